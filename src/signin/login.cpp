/*
 * Signs an operator in at program start or ends the program. The constructor builds the window and
 * FormCreate() fills the operator list from the database, so the data module must exist before
 * this form. The selected name is kept in CurrentOperator, and BitBtn1Click() passes it with the
 * typed password to signin::checkPassword(). On success the dialog hides itself and announces the
 * shop name, the operator and the sign-in through the notifier. Closing the window instead quits
 * the application.
 */
#include "signin/login.h"

#include "app/formregistry.h"
#include "app/notifier.h"
#include "app/splash.h"
#include "data/zelvoraDM.h"
#include "reminders/mrtx.h"
#include "signin/access.h"
#include "signin/credentials.h"
#include "signin/throttle.h"
#include "ui/fonts.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/passwordedit.h"
#include "ui/widgets.h"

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

    Label1 = ui::label(this, "Label1", QStringLiteral("操作人员"), {40, 28, 70, 26});

    ComboBox1 = ui::place(new QComboBox(this), "ComboBox1", {116, 28, 184, 26});
    ComboBox1->setEditable(false);

    Label2 = ui::label(this, "Label2", QStringLiteral("用户密码"), {40, 70, 70, 26});

    Edit1 = ui::edit(this, "Edit1", {116, 70, 184, 26});
    ui::maskWithStars(Edit1);

    BitBtn1 = ui::defaultButton(this, "BitBtn1", QStringLiteral("用户登录"), {60, 114, 100, 30});

    BitBtn2 = ui::button(this, "BitBtn2", QStringLiteral("关闭系统"), {180, 114, 100, 30});

    Panel2 = ui::panel(this, "Panel2", {0, 166, 340, 40}, QFrame::Sunken);
    Label3 = ui::label(Panel2, "Label3", QStringLiteral("提示：首次登录后，请及时更改超级用户的初始密码。"), {2, 2, 336, 36});
    Label3->setFont(fonts::songti(12));
    Label3->setAlignment(Qt::AlignCenter);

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
    ComboBox1->addItems(signin::operatorNames(zelvoraDMForm->mainADOC));
    // With an empty operator table the index is -1 and CurrentOperator becomes empty.
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
    // Set by hand because QComboBox emits activated only for a choice made by the user, not for
    // setCurrentIndex().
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
    // Filled in only for MustWait, the one case below that reads it.
    int wait = 0;
    switch (signin::checkPassword(zelvoraDMForm->mainADOC, CurrentOperator, Edit1->text(), signin::Purpose::Login, &wait)) {
    // Each refusal returns from the method and leaves the dialog open for another try; only
    // Accepted breaks out of the switch and reaches the sign-in steps below.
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
    case signin::Check::MustWait:
        ui::showError(this, QStringLiteral("密码输错的次数太多，请等待%1后再登录！").arg(throttle::waitText(wait)));
        Edit1->clear();
        Edit1->setFocus();
        return;
    case signin::Check::Accepted:
        break;
    }
    // The typed password is not kept anywhere once it has done its work.
    Edit1->clear();
    TsplashForm::destroySplash();
    // Hidden, not closed: close() would run closeEvent(), which quits the application.
    hide();
    // Shop name and operator are announced before signedIn(), so that they are already out when
    // the sign-in itself is reported.
    app::notifier().shopNameChanged(signin::shopName(zelvoraDMForm->mainADOC));
    app::notifier().operatorChanged(CurrentOperator);
    app::notifier().signedIn();
    // The reminders come last, after the sign-in has been announced, and only when the setting in
    // the database is on.
    if (signin::dailyRemindersOn(zelvoraDMForm->mainADOC)) mrtxForm->ShowAfterLogin();
}

void TLoginForm::BitBtn2Click()
{
    // Goes through closeEvent(), so this button ends the program the same way as the window's own
    // close button.
    close();
}

void TLoginForm::closeEvent(QCloseEvent* e)
{
    if (zelvoraDMForm) zelvoraDMForm->disconnect();
    e->accept();
    // Closing this window means leaving the program, so the event loop is told to end explicitly
    // and does not depend on whether other windows are still open.
    QApplication::quit();
}
