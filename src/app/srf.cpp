/*
 * Lets the user pick an input method from those the platform lists and stores the name in the INI
 * file. The window is registered with the form registry and built by createAll.
 */
#include "app/srf.h"

#include "app/formregistry.h"
#include "app/ime.h"
#include "ui/guard.h"
#include "ui/widgets.h"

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

    QFrame* panel = ui::panel(this, "Panel1", {8, 8, 284, 154});
    Label1 = ui::label(panel, "Label1", QStringLiteral("请选择输入法："), {16, 14, 200, 20});
    ComboBox1 = ui::dropDown(panel, "ComboBox1", {16, 38, 252, 24});
    // Read once, when the window is built; methods installed later do not appear. This may be the
    // first imePlatform() call, which then probes the frameworks here.
    ComboBox1->addItems(imePlatform().installed());
    BitBtn1 = ui::defaultButton(panel, "BitBtn1", QStringLiteral("确定"), {56, 76, 75, 28});
    BitBtn2 = ui::button(panel, "BitBtn2", QStringLiteral("取消"), {152, 76, 75, 28});
    Label2 = ui::label(panel, "Label2", QStringLiteral("注：软件重启后输入法设置生效！"), {16, 118, 252, 20});
    Label2->setStyleSheet(QStringLiteral("color: red;"));

    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TsrfForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TsrfForm::BitBtn2Click);
}

void TsrfForm::BitBtn1Click()
{
    // Only the setting is written; the switchers already on the edit boxes keep their name.
    writeImeSetting(ComboBox1->currentText().trimmed());
    accept();
}

void TsrfForm::BitBtn2Click() { reject(); }
