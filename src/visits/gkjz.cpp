/*
 * Settles one visit, or one bill taken back from the account, in a modal dialog. CheckoutVisit and
 * SettleBill fill the labels, load the lines into the dataset ADOQ_xfmx, run the dialog and return
 * Closed. The buttons read the amounts back from the widgets, pass a request to the checkout
 * functions and, on success, preview the receipt and finish. Label14 carries the card number
 * through all of this, and an empty one means a customer without a card. The datasets belong to
 * the data module, so they are closed before their parameter changes, and the lines are closed
 * again when the dialog ends.
 */
#include "visits/gkjz.h"

#include "app/formregistry.h"
#include "app/notifier.h"
#include "core/formats.h"
#include "core/text.h"
#include "data/zelvoraDM.h"
#include "members/hymm.h"
#include "members/memberfields.h"
#include "signin/session.h"
#include "ui/dateedit.h"
#include "ui/dbgrid.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"
#include "ui/messages.h"
#include "ui/moneyedit.h"
#include "ui/numberinput.h"
#include "ui/widgets.h"
#include "visits/checkout.h"
#include "visits/jzdreport.h"

#include <QDateTime>

REGISTER_FORM(TgkjzForm, gkjzForm);

namespace {
using text::q;

// The message of a refused checkout; empty for none.
QString refusalText(checkout::Outcome o)
{
    // There is no default branch, so a compiler that checks enum switches can point out a new
    // outcome without a text. The return after the switch covers a value outside the enum.
    switch (o) {
    case checkout::Outcome::Done: return {};
    case checkout::Outcome::WalkInByCard: return q("非会员不能储值卡消费！");
    case checkout::Outcome::InsufficientBalance: return q("会员卡内余额不足，不能消费！");
    case checkout::Outcome::ZeroPointsBase: return q("积分基数不能是零！");
    case checkout::Outcome::WalkInOnAccount: return q("非会员不允许挂单！");
    case checkout::Outcome::CountCardOnAccount: return q("计次卡消费不用挂单，直接结帐即可！");
    case checkout::Outcome::NotOpen: return q("该顾客的消费已经结帐，不能重复结帐！");
    case checkout::Outcome::AmountTooLarge: return fmt::entryRefusal(fmt::Entry::TooLarge, q("此次消费金额"));
    }
    return {};
}
} // namespace

TgkjzForm::TgkjzForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(q("gkjzForm"));
    setWindowTitle(q("顾客结帐"));
    setModal(true);
    setFixedSize(575, 423);

    GroupBox1 = ui::group(this, "GroupBox1", q("会员信息"), {8, 4, 559, 76});
    Label1 = ui::label(GroupBox1, "Label1", q("会员卡号："), {12, 22, 70, 20});
    Label14 = ui::label(GroupBox1, "Label14", {}, {82, 22, 104, 20});
    Label2 = ui::label(GroupBox1, "Label2", q("顾客名称："), {196, 22, 70, 20});
    Label15 = ui::label(GroupBox1, "Label15", {}, {266, 22, 104, 20});
    Label3 = ui::label(GroupBox1, "Label3", q("会员等级："), {380, 22, 70, 20});
    Label16 = ui::label(GroupBox1, "Label16", {}, {450, 22, 104, 20});
    Label4 = ui::label(GroupBox1, "Label4", q("卡内余额："), {12, 48, 70, 20});
    Label17 = ui::label(GroupBox1, "Label17", {}, {82, 48, 104, 20});
    Label5 = ui::label(GroupBox1, "Label5", q("消费次数："), {196, 48, 70, 20});
    Label18 = ui::label(GroupBox1, "Label18", {}, {266, 48, 104, 20});
    Label6 = ui::label(GroupBox1, "Label6", q("累计消费："), {380, 48, 70, 20});
    Label19 = ui::label(GroupBox1, "Label19", {}, {450, 48, 104, 20});
    for (QLabel* l : {Label14, Label15, Label16, Label17, Label18, Label19}) l->setStyleSheet(q("color: #0000c0;"));

    GroupBox2 = ui::group(this, "GroupBox2", q("消费明细"), {8, 84, 559, 200});
    DBGrid1 = ui::place(new ui::DBGrid(GroupBox2), "DBGrid1", {8, 20, 543, 142});
    // The grid is bound once; openLines changes what it shows by reopening this same dataset for
    // another visit number.
    DBGrid1->setDataset(&zelvoraDMForm->ADOQ_xfmx);
    Label7 = ui::label(GroupBox2, "Label7", q("消费日期："), {12, 170, 70, 20});
    DateEdit1 = ui::place(new ui::DateEdit(GroupBox2), "DateEdit1", {82, 168, 116, 24});
    Label8 = ui::label(GroupBox2, "Label8", q("商品金额合计："), {330, 170, 98, 20});
    Label20 = ui::label(GroupBox2, "Label20", {}, {428, 170, 120, 20});
    Label20->setStyleSheet(q("color: #c00000; font-weight: bold;"));

    GroupBox3 = ui::group(this, "GroupBox3", q("消费及打折"), {8, 288, 559, 94});
    RadioButton1 = ui::radio(GroupBox3, "RadioButton1", q("储值卡消费"), {16, 18, 110, 22});
    RadioButton2 = ui::radio(GroupBox3, "RadioButton2", q("现金消费"), {150, 18, 100, 22});
    RadioButton3 = ui::radio(GroupBox3, "RadioButton3", q("信用卡消费"), {270, 18, 110, 22});
    Label9 = ui::label(GroupBox3, "Label9", q("此次消费金额共计："), {16, 44, 124, 20});
    CurrencyEdit1 = ui::place(new ui::MoneyEdit(GroupBox3), "CurrencyEdit1", {140, 42, 96, 24});
    Label10 = ui::label(GroupBox3, "Label10", q("元"), {240, 44, 20, 20});
    Label11 = ui::label(GroupBox3, "Label11", q("消费"), {300, 44, 32, 20});
    CurrencyEdit2 = ui::place(new ui::MoneyEdit(GroupBox3), "CurrencyEdit2", {332, 42, 70, 24});
    Label12 = ui::label(GroupBox3, "Label12", q("元积一分"), {406, 44, 70, 20});
    Label13 = ui::label(GroupBox3, "Label13", q("消费备注："), {16, 70, 70, 20});
    Edit1 = ui::edit(GroupBox3, "Edit1", {86, 68, 460, 22});

    BitBtn4 = ui::button(this, "BitBtn4", q("打印"), {140, 388, 90, 30});
    BitBtn1 = ui::button(this, "BitBtn1", q("挂单"), {240, 388, 90, 30});
    BitBtn2 = ui::button(this, "BitBtn2", q("收费确定"), {340, 388, 100, 30});
    BitBtn3 = ui::button(this, "BitBtn3", q("关闭返回"), {450, 388, 100, 30});

    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TgkjzForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TgkjzForm::BitBtn2Click);
    ui::onEvent(BitBtn3, &QPushButton::clicked, this, &TgkjzForm::BitBtn3Click);
    ui::onEvent(BitBtn4, &QPushButton::clicked, this, &TgkjzForm::BitBtn4Click);
    FormCreate();
    ui::enterMovesFocus(this);
}

void TgkjzForm::FormCreate()
{
    VisitNo.clear();
    DiscountScheme.clear();
    OnAccountMode = false;
    Closed = false;
}

// Card payment is the fallback, so RadioButton1 is not tested. OnAccount never comes from here:
// BitBtn1Click names that way itself.
int TgkjzForm::SelectedWay() const
{
    if (RadioButton2->isChecked()) return checkout::ByCash;
    if (RadioButton3->isChecked()) return checkout::ByCreditCard;
    return checkout::ByCard;
}

// ---- preparing

void TgkjzForm::openLines(const QString& visitNo)
{
    // The dataset may still hold the lines of an earlier showing, so it is closed before the new
    // number is set and then opened to run the query again.
    db::Dataset& lines = zelvoraDMForm->ADOQ_xfmx;
    lines.close();
    lines.setParam(q(":xfbh"), visitNo);
    lines.open();
    // Added up as Decimal, so cents stay exact: lines of 38.50 and 20.00 give 58.50, both in
    // Label20 and as the proposed charge. valueAt reads by row number.
    Decimal sum;
    for (int r = 0; r < lines.recordCount(); ++r) sum += Decimal::fromVariant(lines.valueAt(r, q("折后金额")));
    lines.first();
    Label20->setText(fmt::yuan(sum));
    DBGrid1->setColumnWidths({60, 120, 50, 50, 50, 55, 115});
    DBGrid1->hideColumnAt(7);  // 所得积分: read by the checkout, not shown
    // Only a proposal: the user may overtype it, and the checkout takes the amount from this box.
    // Label20 keeps the sum of the lines.
    CurrencyEdit1->setValue(sum);
}

void TgkjzForm::resetPayment(const QString& remark)
{
    // The form object is reused between showings, so each input goes back to its start value here.
    // The points rule is read from the database each time, so a base typed for the last customer
    // does not carry over. Closed must be reset too, or a cancelled showing would return the
    // success of an earlier one.
    DateEdit1->setDate(QDate::currentDate());
    RadioButton1->setChecked(true);
    Edit1->setText(remark);
    CurrencyEdit2->setValue(checkout::readPointsRule(zelvoraDMForm->mainADOC).yuanPerPoint);
    Closed = false;
}

bool TgkjzForm::PrepareForVisit(const ShownVisit& v)
{
    // Tested before anything is changed, so a refusal leaves the form as it was. The member's
    // figures come ready formatted in the ShownVisit and are not read again here.
    if (v.visitNo.isEmpty()) {
        ui::showWarning(this, q("请选择结帐顾客！"));
        return false;
    }
    Label14->setText(v.card);
    Label15->setText(v.name);
    Label16->setText(v.level);
    Label17->setText(v.balance);
    Label18->setText(v.visits);
    Label19->setText(v.total);
    openLines(v.visitNo);
    resetPayment(QString());
    VisitNo = v.visitNo;
    DiscountScheme = v.scheme;
    OnAccountMode = false;
    BitBtn1->setEnabled(true);
    return true;
}

bool TgkjzForm::CheckoutVisit(const ShownVisit& v)
{
    if (!PrepareForVisit(v)) return false;
    exec();
    // The answer is Closed, set only by finish(), and not the result code of exec().
    return Closed;
}

void TgkjzForm::PrepareForBill(const QString& billNo, const QString& card, const QString& remark)
{
    // Cleared first because the card may no longer be found. The labels then stay empty, and the
    // buttons treat the bill like that of a customer without a card, who cannot pay by card.
    for (QLabel* l : {Label14, Label15, Label16, Label17, Label18, Label19}) l->clear();
    DiscountScheme.clear();
    db::Dataset& member = zelvoraDMForm->ADOQ_hykhxx;
    member.close();
    member.setParam(q(":hykh"), card);
    member.open();
    if (member.recordCount() > 0) {
        Label14->setText(member.value(fields::member::kCard).toString());
        Label15->setText(member.value(fields::member::kName).toString());
        Label16->setText(member.value(fields::member::kLevel).toString());
        Label17->setText(fmt::yuan(member.value(fields::member::kBalance)));
        Label18->setText(fmt::times(member.value(fields::member::kVisits)));
        Label19->setText(fmt::yuan(member.value(fields::member::kTotal)));
        DiscountScheme = member.value(fields::member::kScheme).toString();
    }
    // The values are already copied into the labels, so the member query need not stay open while
    // the dialog runs.
    member.close();
    openLines(billNo);
    resetPayment(remark);
    // The bill number takes the place of the visit number: it selects the lines above and goes
    // into the checkout request.
    VisitNo = billNo;
    OnAccountMode = true;
    BitBtn1->setEnabled(false);
}

bool TgkjzForm::SettleBill(const QString& billNo, const QString& card, const QString& remark)
{
    PrepareForBill(billNo, card, remark);
    exec();
    return Closed;
}

// ---- the three actions

void TgkjzForm::previewReceipt(const QString& wayText)
{
    // Built from the labels, so it shows the customer and goods total as they were when the form
    // was prepared. goodsTotal is the sum of the lines, not the charge in CurrencyEdit1.
    TjzdreportForm::Receipt r;
    r.card = Label14->text();
    r.customer = Label15->text();
    r.goodsTotal = Label20->text();
    r.way = wayText;
    r.operatorName = LoginSession::CurrentOperator;
    r.when = QDateTime::currentDateTime();
    jzdreportForm->Preview(this, r);
}

// The visit has left the shop, and the member's figures have changed.
void TgkjzForm::finish()
{
    // Closed is set before accept(), because the caller reads it as soon as exec() returns. The
    // notices go out while VisitNo and Label14 still name this customer; without a card,
    // memberChanged gets an empty text.
    Closed = true;
    app::notifier().visitsChanged({VisitNo});
    app::notifier().memberChanged(Label14->text());
    zelvoraDMForm->ADOQ_xfmx.close();
    accept();
}

// Runs from cheap to final: the card test, the typed amounts, the confirmation, the database
// check, the password and only then the write. Each refusal returns with the dialog still open, so
// the user can correct the input and try again.
void TgkjzForm::BitBtn2Click()
{
    const QString card = Label14->text();
    if (card.isEmpty() && RadioButton1->isChecked()) {
        ui::showWarning(this, refusalText(checkout::Outcome::WalkInByCard));
        return;
    }
    checkout::Request r;
    if (!ui::readMoney(this, CurrencyEdit1, q("此次消费金额"), &r.amount)) return;
    if (!ui::readDecimal(this, CurrencyEdit2, q("积分基数"), &r.yuanPerPoint)) return;
    if (!ui::confirm(this, q("确定结帐吗？"))) return;
    r.visitNo = VisitNo;
    r.card = card;
    r.way = SelectedWay();
    r.remark = Edit1->text();
    r.onAccount = OnAccountMode;

    // Checked before the password is asked for, so the member does not type one for a checkout
    // that is refused anyway.
    const checkout::Outcome refused = checkout::check(zelvoraDMForm->mainADOC, r);
    if (refused != checkout::Outcome::Done) {
        ui::showWarning(this, refusalText(refused));
        if (refused == checkout::Outcome::ZeroPointsBase) CurrencyEdit2->setFocus();
        return;
    }
    // The order of the conditions matters: the member is read only for a card payment, and the
    // password window appears only when the card has a password. A member paying in cash is not
    // asked.
    if (!card.isEmpty() && r.way == checkout::ByCard && checkout::readMember(zelvoraDMForm->mainADOC, card).hasPassword
        && !hymmForm->VerifyPassword(card, Label15->text())) {
        ui::showWarning(this, q("会员密码不正确，无法正常结帐！"));
        return;
    }

    // settle gives an outcome of its own, which must be tested again: time passes while the
    // password window is open, and another desk may have settled the visit since check.
    const checkout::Result res = checkout::settle(zelvoraDMForm->mainADOC, r);
    if (res.outcome != checkout::Outcome::Done) {
        ui::showWarning(this, refusalText(res.outcome));
        return;
    }
    // Comes before finish(), which closes the lines and ends the dialog that serves as the
    // preview's parent.
    previewReceipt(checkout::wayText(r.way));
    finish();
}

void TgkjzForm::BitBtn1Click()
{
    // The button is disabled for a bill already on account, but the slot is public and can be
    // called directly.
    if (OnAccountMode) return;
    const QString card = Label14->text();
    if (card.isEmpty()) {
        ui::showWarning(this, refusalText(checkout::Outcome::WalkInOnAccount));
        return;
    }
    if (checkout::readMember(zelvoraDMForm->mainADOC, card).countCard) {
        ui::showWarning(this, refusalText(checkout::Outcome::CountCardOnAccount));
        return;
    }
    // Carries no payment way and no points base: both are chosen when the bill is taken back and
    // goes through BitBtn2Click.
    checkout::AccountRequest r;
    if (!ui::readMoney(this, CurrencyEdit1, q("此次消费金额"), &r.amount)) return;
    if (!ui::confirm(this, q("是否要对该会员的本次消费进行挂单？"))) return;
    r.visitNo = VisitNo;
    r.card = card;
    r.name = Label15->text();
    r.remark = Edit1->text();
    r.day = QDate::currentDate();
    const checkout::Outcome o = checkout::putOnAccount(zelvoraDMForm->mainADOC, r);
    if (o != checkout::Outcome::Done) {
        ui::showWarning(this, refusalText(o));
        return;
    }
    previewReceipt(checkout::wayText(checkout::OnAccount));
    finish();
}

// Writes nothing and leaves the visit open; the receipt names whichever payment way is checked at
// the moment.
void TgkjzForm::BitBtn4Click() { previewReceipt(checkout::wayText(SelectedWay())); }

void TgkjzForm::BitBtn3Click()
{
    // reject() leads to done(), which closes the lines once more, so closing must work on a
    // dataset that is already closed.
    zelvoraDMForm->ADOQ_xfmx.close();
    reject();
}

void TgkjzForm::FormClose() { zelvoraDMForm->ADOQ_xfmx.close(); }

void TgkjzForm::done(int result)
{
    // accept() and reject() both end here. The lines are closed before the base class hides the
    // window and lets exec() return.
    FormClose();
    QDialog::done(result);
}
