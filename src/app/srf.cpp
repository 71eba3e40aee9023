#include "app/srf.h"

#include "app/formregistry.h"
#include "app/ime.h"
#include "ui/guard.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

REGISTER_FORM(TsrfForm, srfForm);

TsrfForm::TsrfForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("srfForm"));
    setWindowTitle(QStringLiteral("设置输入法"));
    setModal(true);
    setFixedSize(300, 170);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setGeometry(8, 8, 284, 154);

    Label1 = new QLabel(QStringLiteral("请选择输入法："), panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 14, 200, 20);

    ComboBox1 = new QComboBox(panel);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false);
    ComboBox1->setGeometry(16, 38, 252, 24);
    ComboBox1->addItems(imePlatform().installed());

    BitBtn1 = new QPushButton(QStringLiteral("确定"), panel);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn1->setGeometry(56, 76, 75, 28);

    BitBtn2 = new QPushButton(QStringLiteral("取消"), panel);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(152, 76, 75, 28);

    Label2 = new QLabel(QStringLiteral("注：软件重启后输入法设置生效！"), panel);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setStyleSheet(QStringLiteral("color: red;"));
    Label2->setGeometry(16, 118, 252, 20);

    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TsrfForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TsrfForm::BitBtn2Click);
}

void TsrfForm::BitBtn1Click()
{
    writeImeSetting(ComboBox1->currentText().trimmed());
    accept();
}

void TsrfForm::BitBtn2Click() { reject(); }
