/*
 * Runs the dialog that gives a member a new card number and password. ShowFor passes the member
 * through PrepareFor, which either refuses or fills the labels and empties the boxes, and then
 * blocks in exec. BitBtn1Click builds a request from the labels and boxes for cardops::changeCard,
 * whose outcome decides between leaving the dialog open and finishing. Label7 therefore serves as
 * state: it holds the old number from preparation to confirmation, and m_changed carries the
 * result back to ShowFor.
 */
#include "members/hyhk.h"

#include "app/formregistry.h"
#include "app/notifier.h"
#include "data/zelvoraDM.h"
#include "core/formats.h"
#include "members/cardops.h"
#include "members/recharge.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"
#include "ui/messages.h"
#include "ui/passwordedit.h"
#include "ui/widgets.h"
#include "core/text.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

REGISTER_FORM(ThyhkForm, hyhkForm);

namespace {
using text::q;
// Shared by PrepareFor and BitBtn1Click, which can meet the same refusal before and after the
// dialog is shown.
const char* const kOpenVisit = "该会员还有未结帐的消费，请结帐后再换卡！";
}

ThyhkForm::ThyhkForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(q("hyhkForm"));
    setWindowTitle(q("会员换卡"));
    setModal(true);
    setFixedSize(405, 238);

    GroupBox1 = ui::group(this, "GroupBox1", q("会员卡信息"), {8, 6, 389, 102});
    Label1 = ui::label(GroupBox1, "Label1", q("会员卡号："), {12, 22, 70, 20});
    Label7 = ui::label(GroupBox1, "Label7", {}, {82, 22, 110, 20});
    Label2 = ui::label(GroupBox1, "Label2", q("会员姓名："), {200, 22, 70, 20});
    Label8 = ui::label(GroupBox1, "Label8", {}, {270, 22, 112, 20});
    Label3 = ui::label(GroupBox1, "Label3", q("卡的类型："), {12, 48, 70, 20});
    Label9 = ui::label(GroupBox1, "Label9", {}, {82, 48, 110, 20});
    Label4 = ui::label(GroupBox1, "Label4", q("卡的名称："), {200, 48, 70, 20});
    Label10 = ui::label(GroupBox1, "Label10", {}, {270, 48, 112, 20});
    Label5 = ui::label(GroupBox1, "Label5", q("卡内余额/次数："), {12, 74, 98, 20});
    Label11 = ui::label(GroupBox1, "Label11", {}, {110, 74, 86, 20});
    Label6 = ui::label(GroupBox1, "Label6", q("累计消费："), {200, 74, 70, 20});
    Label12 = ui::label(GroupBox1, "Label12", {}, {270, 74, 112, 20});
    ui::valueLabels({Label7, Label8, Label9, Label10, Label11, Label12});

    // Made in the order in which they are filled in, since Qt's default tab order follows
    // construction: new number, old password, new password, confirmation.
    Label13 = ui::label(this, "Label13", q("新的卡号："), {16, 122, 70, 20});
    Edit1 = ui::edit(this, "Edit1", {86, 120, 112, 24});
    Label14 = ui::label(this, "Label14", q("旧卡密码："), {210, 122, 70, 20});
    Edit2 = ui::edit(this, "Edit2", {280, 120, 112, 24});
    Label15 = ui::label(this, "Label15", q("新卡密码："), {16, 156, 70, 20});
    Edit3 = ui::edit(this, "Edit3", {86, 154, 112, 24});
    Label16 = ui::label(this, "Label16", q("确认密码："), {210, 156, 70, 20});
    Edit4 = ui::edit(this, "Edit4", {280, 154, 112, 24});
    for (QLineEdit* e : {Edit2, Edit3, Edit4}) ui::maskWithStars(e);

    BitBtn1 = ui::button(this, "BitBtn1", q("确定"), {110, 196, 80, 30});
    BitBtn2 = ui::button(this, "BitBtn2", q("取消"), {215, 196, 80, 30});

    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &ThyhkForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &ThyhkForm::BitBtn2Click);
    ui::enterMovesFocus(this);
}

bool ThyhkForm::ShowFor(const cardops::MemberCard& m)
{
    if (!PrepareFor(m)) return false;
    // Reset for each showing, because the form can be shown again and a cancel would otherwise
    // return an earlier success.
    m_changed = false;
    exec();
    return m_changed;
}

bool ThyhkForm::PrepareFor(const cardops::MemberCard& m)
{
    // A member or scheme that was not found ends here without a message, and ShowFor returns
    // false.
    if (!m.found || !m.schemeFound) return false;
    if (!m.usable()) {
        ui::showWarning(this, q("该会员卡状态为不可用，不能换卡！"));
        return false;
    }
    // Asked before the dialog opens, so that nobody types passwords for a change that would be
    // refused; changeCard can still answer OpenVisit later.
    if (cardops::hasOpenVisit(zelvoraDMForm->mainADOC, m.card)) {
        ui::showWarning(this, q(kOpenVisit));
        return false;
    }
    Label7->setText(m.card);
    Label8->setText(m.name);
    Label9->setText(m.level);
    Label10->setText(m.scheme);
    Label11->setText(fmt::balance(m.balance, m.countCard()));
    Label12->setText(fmt::balance(m.total, m.countCard()));
    // The boxes keep their text between showings, so the last member's passwords would otherwise
    // still be there.
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4}) e->clear();
    Edit1->setFocus();
    return true;
}

void ThyhkForm::BitBtn1Click()
{
    cardops::ChangeRequest r;
    r.oldCard = Label7->text();
    r.newCard = Edit1->text();
    r.oldPassword = Edit2->text();
    r.newPassword = Edit3->text();
    r.confirmPassword = Edit4->text();
    switch (cardops::changeCard(zelvoraDMForm->mainADOC, r)) {
    case cardops::ChangeOutcome::EmptyNumber:
        ui::showError(this, q("会员卡号不能为空！"));
        Edit1->setFocus();
        return;
    case cardops::ChangeOutcome::NumberExists:
        ui::showError(this, q("会员卡号已存在！"));
        Edit1->setFocus();
        return;
    // Ends without a message; the dialog stays open.
    case cardops::ChangeOutcome::MemberMissing:
        return;
    case cardops::ChangeOutcome::WrongOldPassword:
        ui::showWarning(this, q("输入的旧密码不正确，请重新输入！"));
        Edit2->setFocus();
        return;
    case cardops::ChangeOutcome::PasswordsDiffer:
        ui::showWarning(this, q("两次输入的会员密码不相同，请重新输入！"));
        Edit3->setFocus();
        return;
    case cardops::ChangeOutcome::CardUnusable:
        ui::showWarning(this, q("该会员卡状态为不可用，不能换卡！"));
        return;
    case cardops::ChangeOutcome::OpenVisit:
        ui::showWarning(this, q(kOpenVisit));
        return;
    case cardops::ChangeOutcome::Done:
        break;
    }
    // Reached through Done alone: each refusal above returns with the dialog open and the entries
    // untouched, so one of them can be corrected.
    m_changed = true;
    // The member now goes by the new number. It is announced without outer spaces: " 1024 " goes
    // out as "1024".
    app::notifier().memberChanged(Edit1->text().trimmed());
    ui::showWarning(this, q("会员换卡成功！"));
    accept();
}

void ThyhkForm::BitBtn2Click() { reject(); }
