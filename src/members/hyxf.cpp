/*
 * Takes a payment into a member's card and carries it from entry to printed receipt. PrepareFor
 * stores the scheme's kind and factor, CurrencyEdit1Change uses them to propose the credited
 * amount while the payment is typed, and BitBtn1Click sends both amounts to
 * recharge::rechargeCard. A booked recharge is announced to the rest of the program, then the
 * dialog closes and the receipt preview opens. ShowFor reports the outcome through m_booked.
 */
#include "members/hyxf.h"

#include "app/formregistry.h"
#include "app/notifier.h"
#include "data/zelvoraDM.h"
#include "core/formats.h"
#include "members/cardops.h"
#include "members/hyxfreport.h"
#include "members/recharge.h"
#include "signin/session.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"
#include "ui/messages.h"
#include "ui/moneyedit.h"
#include "ui/numberinput.h"
#include "ui/widgets.h"
#include "core/text.h"

#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

REGISTER_FORM(ThyxfForm, hyxfForm);

namespace {
using text::q;
}

ThyxfForm::ThyxfForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(q("hyxfForm"));
    setWindowTitle(q("会员续费"));
    setModal(true);
    setFixedSize(432, 228);

    GroupBox1 = ui::group(this, "GroupBox1", q("会员卡信息"), {8, 6, 416, 102});
    Label1 = ui::label(GroupBox1, "Label1", q("会员卡号："), {14, 22, 70, 20});
    Label7 = ui::label(GroupBox1, "Label7", {}, {84, 22, 120, 20});
    Label2 = ui::label(GroupBox1, "Label2", q("会员姓名："), {214, 22, 70, 20});
    Label8 = ui::label(GroupBox1, "Label8", {}, {284, 22, 124, 20});
    Label3 = ui::label(GroupBox1, "Label3", q("优惠方式："), {14, 48, 70, 20});
    Label9 = ui::label(GroupBox1, "Label9", {}, {84, 48, 324, 20});
    Label4 = ui::label(GroupBox1, "Label4", q("卡内余额："), {14, 74, 70, 20});
    Label10 = ui::label(GroupBox1, "Label10", {}, {84, 74, 200, 20});
    ui::valueLabels({Label7, Label8, Label9, Label10});

    Label5 = ui::label(this, "Label5", q("续费金额："), {22, 126, 70, 20});
    CurrencyEdit1 = ui::place(new ui::MoneyEdit(this), "CurrencyEdit1", {92, 124, 110, 24});
    Label6 = ui::label(this, "Label6", q("实际续费："), {222, 126, 70, 20});
    CurrencyEdit2 = ui::place(new ui::MoneyEdit(this), "CurrencyEdit2", {292, 124, 110, 24});

    BitBtn1 = ui::button(this, "BitBtn1", q("确定"), {120, 176, 80, 30});
    BitBtn2 = ui::button(this, "BitBtn2", q("取消"), {232, 176, 80, 30});

    ui::onEvent(CurrencyEdit1, &QLineEdit::textChanged, this, &ThyxfForm::CurrencyEdit1Change);
    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &ThyxfForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &ThyxfForm::BitBtn2Click);
    ui::enterMovesFocus(this);
}

// m_booked is cleared before each exec() because the same form object can be shown repeatedly;
// without that, a cancelled showing would repeat the answer of an earlier booked one.
bool ThyxfForm::ShowFor(const cardops::MemberCard& m)
{
    if (!PrepareFor(m)) return false;
    m_booked = false;
    exec();
    return m_booked;
}

bool ThyxfForm::PrepareFor(const cardops::MemberCard& m)
{
    if (!m.found) return false;
    if (!m.usable()) {
        ui::showWarning(this, q("该会员卡的状态是不可用，不能续费！"));
        return false;
    }
    if (!m.schemeFound) return false;
    Kind = m.kind;
    UnitPrice = m.unitPrice;
    // The member's factor counts for a deposit bonus scheme alone. Other kinds use 1, so a factor
    // left in their record has no influence on the description or the proposed credit.
    Factor = Kind == recharge::DepositBonus ? m.factor : Decimal(1);

    Label9->setText(recharge::schemeDescription(Kind, Factor, m.step, m.cash, UnitPrice));
    if (Kind == recharge::CountCard) {
        Label4->setText(q("余额次数："));
        Label10->setText(fmt::times(m.balance));
    } else {
        Label4->setText(q("卡内余额："));
        Label10->setText(fmt::yuan(m.balance));
    }
    Label7->setText(m.card);
    Label8->setText(m.name);
    KeptLevel = m.level;
    KeptScheme = m.scheme;
    // Kind and Factor must be set by now: changing this box can trigger CurrencyEdit1Change, which
    // calculates with them. The credited box is zeroed afterwards, so it starts at 0 whatever that
    // handler wrote.
    CurrencyEdit1->setValue(Decimal());
    CurrencyEdit2->setValue(Decimal());
    CurrencyEdit1->setFocus();
    CurrencyEdit1->selectAll();
    return true;
}

// Runs at every change of the text. While the entry cannot be read as an amount, the previous
// proposal stays in place and no message interrupts the typing.
void ThyxfForm::CurrencyEdit1Change()
{
    bool ok = false;
    const Decimal paid = CurrencyEdit1->value(&ok);
    if (!ok) return;
    CurrencyEdit2->setValue(recharge::creditedAmount(Kind, Factor, paid));
}

void ThyxfForm::BitBtn1Click()
{
    Decimal paid, credited;
    if (!ui::readMoney(this, CurrencyEdit1, q("续费金额"), &paid)) return;
    // Rounding precedes the zero test so that a payment which vanishes at two decimals is refused:
    // 0.004 would become 0.00.
    paid = paid.roundedToCents();
    if (paid.isZero()) {
        ui::showError(this, q("交费金额不能是零！"));
        CurrencyEdit1->setFocus();
        return;
    }
    if (!ui::readMoney(this, CurrencyEdit2, q("实际续费"), &credited)) return;
    // The credited amount is taken from its own box, not calculated again, so what stands there at
    // confirmation is what is booked.
    credited = credited.roundedToCents();

    recharge::Request r;
    r.card = Label7->text();
    r.paid = paid;
    r.credited = credited;
    r.operatorName = LoginSession::CurrentOperator;
    // The time is taken once and kept in the request, which gives the booking and the receipt the
    // same moment.
    r.when = QDateTime::currentDateTime();
    const recharge::Result res = recharge::rechargeCard(zelvoraDMForm->mainADOC, r);
    // Each refusal leaves the dialog open with its entries and m_booked false, so the amount can
    // be corrected and sent again. Only Done goes past the switch.
    switch (res.outcome) {
    case recharge::Outcome::Done:
        break;
    case recharge::Outcome::CardUnusable:
        ui::showWarning(this, q("该会员卡的状态是不可用，不能续费！"));
        return;
    case recharge::Outcome::ZeroPayment:
        ui::showError(this, q("交费金额不能是零！"));
        CurrencyEdit1->setFocus();
        return;
    case recharge::Outcome::NotMultiple:
        ui::showWarning(this, q("续费金额应为:") + fmt::money(res.unitPrice) + q("的倍数！"));
        CurrencyEdit1->setFocus();
        return;
    case recharge::Outcome::NoServices:
        ui::showWarning(this, q("该计次卡没有服务项目，不能续费！"));
        return;
    case recharge::Outcome::TooLarge:
        ui::showError(this, fmt::entryRefusal(fmt::Entry::TooLarge, q("续费金额")));
        CurrencyEdit1->setFocus();
        return;
    case recharge::Outcome::MemberMissing:
    case recharge::Outcome::SchemeMissing:
        return;
    }

    m_booked = true;
    // After an upgrade the member list starts again from its first member.
    app::notifier().memberChanged(res.card);
    if (!res.newLevel.isEmpty()) app::notifier().memberListChanged();
    accept();
    // Previewed after accept() so that the modal dialog is already hidden when the receipt window
    // appears.
    hyxfreportForm->Preview(res, r.operatorName, r.when);
}

void ThyxfForm::BitBtn2Click() { reject(); }
