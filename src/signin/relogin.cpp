#include "signin/relogin.h"

#include "app/formregistry.h"
#include "mainwin/main.h"
#include "signin/credentials.h"
#include "signin/session.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

REGISTER_FORM(TreloginForm, reloginForm);

TreloginForm::TreloginForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("reloginForm"));
    setWindowTitle(QStringLiteral("换班登录"));
    setModal(true);
    setFixedSize(300, 170);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setGeometry(8, 8, 284, 104);

    Label1 = new QLabel(QStringLiteral("操作人员："), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(20, 18, 80, 24);

    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false);
    ComboBox1->setGeometry(100, 18, 160, 24);

    Label2 = new QLabel(QStringLiteral("用户密码："), Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(20, 60, 80, 24);

    Edit1 = new QLineEdit(Panel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->setGeometry(100, 60, 160, 24);

    BitBtn1 = new QPushButton(QStringLiteral("登录"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    BitBtn1->setGeometry(56, 126, 80, 30);

    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    BitBtn2->setGeometry(164, 126, 80, 30);

    ui::onEvent(ComboBox1, &QComboBox::activated, this, &TreloginForm::ComboBox1Click);
    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TreloginForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TreloginForm::BitBtn2Click);
    ui::enterMovesFocus(this);
}

void TreloginForm::PrepareAndShow()
{
    ComboBox1->clear();
    ComboBox1->addItems(signin::operatorNames());
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
    Edit1->clear();
    exec();
}

void TreloginForm::ComboBox1Click() { Edit1->setFocus(); }

void TreloginForm::BitBtn1Click()
{
    const QString name = ComboBox1->currentText();
    // The list was read just before the window opened; an operator gone since is refused
    // like a wrong password.
    if (signin::checkPassword(name, Edit1->text()) != signin::Check::Accepted) {
        ui::showError(this, QStringLiteral("输入密码不正确，不能换班登录！"));
        Edit1->clear();
        Edit1->setFocus();
        return;
    }
    Edit1->clear();
    LoginSession::CurrentOperator = name;
    mainForm->ShowOperator(name);
    accept();
}

void TreloginForm::BitBtn2Click() { reject(); }
