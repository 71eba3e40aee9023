#include "signin/login.h"

#include "app/formregistry.h"
#include "app/splash.h"
#include "app/zelvoraDM.h"
#include "mainwin/main.h"
#include "reminders/mrtx.h"
#include "signin/credentials.h"
#include "ui/fonts.h"
#include "ui/guard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

REGISTER_FORM(TLoginForm, LoginForm);

TLoginForm::TLoginForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("LoginForm"));
    setWindowTitle(QStringLiteral("欢迎使用澜星美容美发管理系统"));
    setFont(fonts::songti(14));
    setFixedSize(340, 206);

    Label1 = new QLabel(QStringLiteral("操作人员"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(40, 28, 70, 26);

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false);
    ComboBox1->setGeometry(116, 28, 184, 26);

    Label2 = new QLabel(QStringLiteral("用户密码"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(40, 70, 70, 26);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->setGeometry(116, 70, 184, 26);

    BitBtn1 = new QPushButton(QStringLiteral("用户登录"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn1->setGeometry(60, 114, 100, 30);

    BitBtn2 = new QPushButton(QStringLiteral("关闭系统"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    BitBtn2->setGeometry(180, 114, 100, 30);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setFrameShadow(QFrame::Sunken);
    Panel2->setGeometry(0, 166, 340, 40);
    Label3 = new QLabel(QStringLiteral("提示：首次登录后，请及时更改超级用户的初始密码。"), Panel2);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setFont(fonts::songti(12));
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setGeometry(2, 2, 336, 36);

    setTabOrder(ComboBox1, Edit1);
    setTabOrder(Edit1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);

    ui::onEvent(ComboBox1, &QComboBox::activated, this, &TLoginForm::ComboBox1Click);
    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TLoginForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TLoginForm::BitBtn2Click);

    FormCreate();
}

void TLoginForm::FormCreate()
{
    ComboBox1->clear();
    ComboBox1->addItems(signin::operatorNames());
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
    CurrentOperator = ComboBox1->currentText();
    Edit1->clear();
}

void TLoginForm::ComboBox1Click()
{
    CurrentOperator = ComboBox1->currentText();
    Edit1->setFocus();
}

void TLoginForm::BitBtn1Click()
{
    switch (signin::checkPassword(CurrentOperator, Edit1->text())) {
    case signin::Check::NoSuchOperator:
        ui::showError(this, QStringLiteral("查无此人！"));
        ComboBox1->setCurrentIndex(-1);
        ComboBox1->setFocus();
        return;
    case signin::Check::WrongPassword:
        ui::showError(this, QStringLiteral("您输入的密码不对，不能登录！"));
        Edit1->clear();
        Edit1->setFocus();
        return;
    case signin::Check::Accepted:
        break;
    }
    // The typed password is not kept anywhere once it has done its work.
    Edit1->clear();
    TsplashForm::destroySplash();
    hide();
    mainForm->ShowShopName(signin::shopName());
    mainForm->ShowOperator(CurrentOperator);
    mainForm->showMaximized();
    if (signin::dailyRemindersOn()) mrtxForm->ShowAfterLogin();
}

void TLoginForm::BitBtn2Click()
{
    close();
}

void TLoginForm::closeEvent(QCloseEvent* e)
{
    if (zelvoraDMForm) zelvoraDMForm->disconnect();
    e->accept();
    QApplication::quit();
}
