/*
 * Runs the shift-change dialog, from filling the operator list to switching the signed-in
 * operator. PrepareAndShow resets the fields and blocks in exec while the slots do the work.
 * BitBtn1Click has signin::checkPassword judge the attempt, and a refusal keeps the dialog open
 * with the password cleared. On acceptance it changes the session, announces the new name and
 * closes; cancelling leaves the current operator in place.
 */
#include "signin/relogin.h"

#include "app/formregistry.h"
#include "app/notifier.h"
#include "data/zelvoraDM.h"
#include "signin/access.h"
#include "signin/credentials.h"
#include "signin/throttle.h"
#include "signin/session.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"
#include "ui/messages.h"
#include "ui/passwordedit.h"
#include "ui/widgets.h"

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

    Panel1 = ui::place(new QFrame(this), "Panel1", {8, 8, 284, 104});
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);

    Label1 = ui::label(Panel1, "Label1", QStringLiteral("操作人员："), {20, 18, 80, 24});

    ComboBox1 = ui::place(new QComboBox(Panel1), "ComboBox1", {100, 18, 160, 24});
    ComboBox1->setEditable(false);

    Label2 = ui::label(Panel1, "Label2", QStringLiteral("用户密码："), {20, 60, 80, 24});

    Edit1 = ui::edit(Panel1, "Edit1", {100, 60, 160, 24});
    ui::maskWithStars(Edit1);

    BitBtn1 = ui::button(this, "BitBtn1", QStringLiteral("登录"), {56, 126, 80, 30});

    BitBtn2 = ui::button(this, "BitBtn2", QStringLiteral("取消"), {164, 126, 80, 30});

    // activated is sent when the user picks an entry, not when code calls setCurrentIndex, so
    // filling the list in PrepareAndShow does not trigger ComboBox1Click.
    ui::onEvent(ComboBox1, &QComboBox::activated, this, &TreloginForm::ComboBox1Click);
    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TreloginForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TreloginForm::BitBtn2Click);
    ui::enterMovesFocus(this);
}

void TreloginForm::PrepareAndShow()
{
    ComboBox1->clear();
    ComboBox1->addItems(signin::operatorNames(zelvoraDMForm->mainADOC));
    // With an empty list the index is -1 and currentText is empty, so the login button then
    // submits an empty name.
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
    int wait = 0;
    // wait is passed by address to bring back the seconds still to wait, which the MustWait branch
    // puts into words: 120 is shown as 2分钟.
    const signin::Check check = signin::checkPassword(zelvoraDMForm->mainADOC, name, Edit1->text(), signin::Purpose::ShiftChange, &wait);
    if (check == signin::Check::MustWait) {
        ui::showError(this, QStringLiteral("密码输错的次数太多，请等待%1后再换班登录！").arg(throttle::waitText(wait)));
        Edit1->clear();
        Edit1->setFocus();
        return;
    }
    // Any other result short of Accepted gets this one message, so the text does not tell a
    // missing operator from a wrong password.
    if (check != signin::Check::Accepted) {
        ui::showError(this, QStringLiteral("输入密码不正确，不能换班登录！"));
        Edit1->clear();
        Edit1->setFocus();
        return;
    }
    Edit1->clear();
    // Set before the notification, so a listener that reads the session already finds the new
    // name. CurrentOperator is a reference to the journal's own variable, so later journal rows
    // carry the new name too.
    LoginSession::CurrentOperator = name;
    app::notifier().operatorChanged(name);
    accept();
}

void TreloginForm::BitBtn2Click() { reject(); }
