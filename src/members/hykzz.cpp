/*
 * Moves money from the given member's card to another card chosen in the same dialog. PrepareFor
 * checks and shows the paying card; BitBtn1Click opens the chooser in Panel1 on the shared dataset
 * ADODS_zrhy, and BitBtn4Click copies the chosen card into the lower labels. BitBtn2Click builds
 * the request from Label11 and Label15, checks it, asks for the password when one is stored,
 * transfers and announces both cards. The labels are the state between these steps, and accept and
 * reject both pass through done, which closes the dataset.
 */
#include "members/hykzz.h"

#include "app/formregistry.h"
#include "app/notifier.h"
#include "core/formats.h"
#include "core/text.h"
#include "data/zelvoraDM.h"
#include "members/cardops.h"
#include "members/hymm.h"
#include "members/memberfields.h"
#include "members/recharge.h"
#include "ui/dbgrid.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/moneyedit.h"
#include "ui/numberinput.h"
#include "ui/widgets.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

REGISTER_FORM(ThykzzForm, hykzzForm);

namespace {
using text::q;
// Apart from kReceiverGone, these are shown both when a card is picked in the chooser and when the
// transfer is refused, so the two places word a reason alike.
const char* const kSameCard = "转入会员卡不能是转出的会员卡！";
const char* const kReceiverGone = "转入的会员卡不存在，请重新选择！";
const char* const kReceiverCountCard = "转入会员卡是计次卡，不能接受转帐！";
const char* const kReceiverLost = "转入的会员卡已挂失，不能接受转帐！";

} // namespace

ThykzzForm::ThykzzForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(q("hykzzForm"));
    setWindowTitle(q("会员卡转帐"));
    setModal(true);
    setFixedSize(375, 320);

    GroupBox1 = ui::group(this, "GroupBox1", q("会员卡信息"), {8, 4, 359, 74});
    Label1 = ui::label(GroupBox1, "Label1", q("会员卡号："), {12, 22, 70, 20});
    Label11 = ui::label(GroupBox1, "Label11", {}, {82, 22, 100, 20});
    Label2 = ui::label(GroupBox1, "Label2", q("会员姓名："), {186, 22, 70, 20});
    Label12 = ui::label(GroupBox1, "Label12", {}, {256, 22, 98, 20});
    Label3 = ui::label(GroupBox1, "Label3", q("卡内余额："), {12, 46, 70, 20});
    Label13 = ui::label(GroupBox1, "Label13", {}, {82, 46, 100, 20});
    Label4 = ui::label(GroupBox1, "Label4", q("累计消费："), {186, 46, 70, 20});
    Label14 = ui::label(GroupBox1, "Label14", {}, {256, 46, 98, 20});

    Label5 = ui::label(this, "Label5", q("转入会员卡号："), {16, 92, 96, 20});
    Edit1 = ui::edit(this, "Edit1", {112, 90, 150, 24});
    BitBtn1 = ui::button(this, "BitBtn1", q("查询"), {272, 89, 80, 26});

    Label6 = ui::label(this, "Label6", q("转入金额："), {16, 126, 70, 20});
    RadioButton1 = ui::radio(this, "RadioButton1", q("全部金额"), {86, 124, 82, 22});
    RadioButton2 = ui::radio(this, "RadioButton2", q("指定金额"), {172, 124, 82, 22});
    CurrencyEdit1 = ui::place(new ui::MoneyEdit(this), "CurrencyEdit1", {256, 123, 96, 24});

    GroupBox2 = ui::group(this, "GroupBox2", q("转入卡信息"), {8, 158, 359, 74});
    Label7 = ui::label(GroupBox2, "Label7", q("会员卡号："), {12, 22, 70, 20});
    Label15 = ui::label(GroupBox2, "Label15", {}, {82, 22, 100, 20});
    Label8 = ui::label(GroupBox2, "Label8", q("会员姓名："), {186, 22, 70, 20});
    Label16 = ui::label(GroupBox2, "Label16", {}, {256, 22, 98, 20});
    Label9 = ui::label(GroupBox2, "Label9", q("卡内余额："), {12, 46, 70, 20});
    Label17 = ui::label(GroupBox2, "Label17", {}, {82, 46, 100, 20});
    Label10 = ui::label(GroupBox2, "Label10", q("累计消费："), {186, 46, 70, 20});
    Label18 = ui::label(GroupBox2, "Label18", {}, {256, 46, 98, 20});
    ui::valueLabels({Label11, Label12, Label13, Label14, Label15, Label16, Label17, Label18});

    BitBtn2 = ui::button(this, "BitBtn2", q("确定"), {100, 272, 80, 30});
    BitBtn3 = ui::button(this, "BitBtn3", q("取消"), {196, 272, 80, 30});

    // The receiving-card chooser, over the lower part of the dialog until a card is chosen.
    Panel1 = ui::panel(this, "Panel1", {8, 118, 359, 194});
    // A plain child widget paints no background of its own, so the controls underneath would show
    // through. The panel covers y = 118 to 312, which includes the amount row and the confirm
    // buttons but leaves Edit1 and BitBtn1 in reach.
    Panel1->setAutoFillBackground(true);
    DBGrid1 = ui::place(new ui::DBGrid(Panel1), "DBGrid1", {4, 4, 351, 150});
    BitBtn4 = ui::button(Panel1, "BitBtn4", q("确定"), {96, 160, 75, 28});
    BitBtn5 = ui::button(Panel1, "BitBtn5", q("取消"), {188, 160, 75, 28});
    Panel1->hide();
    // Enter in the card box does not press a button.

    ui::onEvent(RadioButton1, &QRadioButton::clicked, this, &ThykzzForm::RadioButton1Click);
    ui::onEvent(RadioButton2, &QRadioButton::clicked, this, &ThykzzForm::RadioButton2Click);
    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &ThykzzForm::BitBtn1Click);
    ui::onEvent(Edit1, &QLineEdit::returnPressed, this, &ThykzzForm::BitBtn1Click);
    ui::onEvent(BitBtn4, &QPushButton::clicked, this, &ThykzzForm::BitBtn4Click);
    ui::onEvent(DBGrid1, &ui::DBGrid::cellDoubleClicked, this, &ThykzzForm::DBGrid1DblClick);
    ui::onEvent(BitBtn5, &QPushButton::clicked, this, &ThykzzForm::BitBtn5Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &ThykzzForm::BitBtn2Click);
    ui::onEvent(BitBtn3, &QPushButton::clicked, this, &ThykzzForm::BitBtn3Click);
}

bool ThykzzForm::ShowFor(const cardops::MemberCard& m)
{
    if (!PrepareFor(m)) return false;
    // Cleared for each showing, so that a cancel does not return the success of an earlier
    // transfer.
    m_done = false;
    exec();
    return m_done;
}

bool ThykzzForm::PrepareFor(const cardops::MemberCard& m)
{
    if (!m.found || !m.schemeFound) return false;
    if (!m.usable()) {
        ui::showWarning(this, q("该会员卡状态为不可用，不能转帐！"));
        return false;
    }
    // The balance of a count card is a number of uses, not money, so there is no amount to move.
    if (m.countCard()) {
        ui::showWarning(this, q("该会员卡为计次卡，不能转帐！"));
        return false;
    }
    Label11->setText(m.card);
    Label12->setText(m.name);
    Label13->setText(fmt::yuan(m.balance));
    Label14->setText(fmt::yuan(m.total));
    SourceBalance = cardops::transferPrecision(Decimal::fromVariant(m.balance));
    Edit1->clear();
    CurrencyEdit1->setValue(Decimal());
    // Set by hand because setChecked does not emit clicked, so RadioButton1Click does not run
    // here. The dialog starts with the whole balance chosen and the amount box shut.
    CurrencyEdit1->setEnabled(false);
    RadioButton1->setChecked(true);
    RadioButton2->setChecked(false);
    // An empty Label15 means that no receiver is chosen; text left from the last showing would aim
    // the next transfer at that card.
    for (QLabel* l : {Label15, Label16, Label17, Label18}) l->clear();
    Panel1->hide();
    Edit1->setFocus();
    return true;
}

void ThykzzForm::RadioButton1Click()
{
    // An amount already typed stays in the box but has no effect, since BitBtn2Click reads it for
    // a specified amount alone.
    if (RadioButton1->isChecked()) CurrencyEdit1->setEnabled(false);
}

void ThykzzForm::RadioButton2Click()
{
    if (RadioButton2->isChecked()) CurrencyEdit1->setEnabled(true);
}

void ThykzzForm::BitBtn1Click()
{
    db::Dataset& list = zelvoraDMForm->ADODS_zrhy;
    // Reopened for each search, so the rows are read afresh. The search controls lie above the
    // chooser, so this can also run while the list is already open.
    list.reopen();
    const QString text = Edit1->text().trimmed();
    if (text.isEmpty()) {
        list.setFiltered(false);
    } else {
        // Searches the card number alone, while the search of the member list also covers the
        // name. An empty box takes the filter off instead.
        list.setContainsFilter({fields::member::kCard}, text);
        list.setFiltered(true);
    }
    DBGrid1->setDataset(&list);
    // The four columns take 65 + 65 + 80 + 90 = 300 of the grid's 351, leaving 51 for its frame,
    // row indicator and scroll bar.
    DBGrid1->setColumnWidths({65, 65, 80, 90});
    Panel1->show();
    Panel1->raise();
    DBGrid1->setFocus();
}

void ThykzzForm::BitBtn4Click()
{
    db::Dataset& list = zelvoraDMForm->ADODS_zrhy;
    // Without a current row there is nothing to take, and the chooser stays open.
    if (!list.isOpen() || list.isEmpty() || list.recNo() < 0) return;
    const QString to = list.value(fields::member::kCard).toString();
    // The row supplies just the number; the card is read again through the connection, so one
    // changed since the search is judged by its present state.
    const cardops::MemberCard m = cardops::readMemberCard(zelvoraDMForm->mainADOC, to);
    if (!m.found || !m.schemeFound) return;
    if (m.countCard()) {
        ui::showWarning(this, q(kReceiverCountCard));
        return;
    }
    // Like a recharge, a transfer does not pay into a card reported lost.
    if (!m.usable()) {
        ui::showWarning(this, q(kReceiverLost));
        return;
    }
    // The paying card itself gets as far as this test, because PrepareFor let it through as a
    // usable card that is not a count card.
    if (to == Label11->text()) {
        ui::showWarning(this, q(kSameCard));
        return;
    }
    // Filled after the checks, because BitBtn2Click sends Label15 as the receiver: a refused pick
    // leaves an earlier choice standing.
    Label15->setText(to);
    Label16->setText(m.name);
    Label17->setText(fmt::yuan(m.balance));
    Label18->setText(fmt::yuan(m.total));
    closeChooser();
    Edit1->clear();
    Edit1->setFocus();
}

void ThykzzForm::DBGrid1DblClick() { BitBtn4Click(); }

void ThykzzForm::BitBtn5Click() { closeChooser(); }

void ThykzzForm::closeChooser()
{
    db::Dataset& list = zelvoraDMForm->ADODS_zrhy;
    // The dataset outlives the dialog, so the filter is taken off with it and the search does not
    // carry over to the next opening.
    list.setFiltered(false);
    list.close();
    Panel1->hide();
}

void ThykzzForm::BitBtn2Click()
{
    cardops::TransferRequest r;
    r.from = Label11->text();
    r.to = Label15->text();
    r.wholeBalance = RadioButton1->isChecked();
    // For the whole balance no amount is read; wholeBalance tells cardops which case applies.
    if (!r.wholeBalance) {
        if (!ui::readMoney(this, CurrencyEdit1, q("转帐金额"), &r.amount)) return;
    }

    db::Connection& c = zelvoraDMForm->mainADOC;
    // Shows the refusal of an outcome; false when there is none.
    auto refused = [this](cardops::TransferOutcome o) {
        using O = cardops::TransferOutcome;
        switch (o) {
        case O::Done: return false;
        // Gives no message but still reaches the return true below, so the transfer stops.
        case O::SourceMissing: break;
        case O::SourceUnusable: ui::showWarning(this, q("该会员卡状态为不可用，不能转帐！")); break;
        case O::SourceCountCard: ui::showWarning(this, q("该会员卡为计次卡，不能转帐！")); break;
        case O::NoSurplus: ui::showWarning(this, q("没有多余的金额可以转帐！")); break;
        case O::ZeroAmount:
            ui::showError(this, q("转帐金额不能是零！"));
            CurrencyEdit1->setFocus();
            break;
        case O::AmountTooLarge:
            ui::showWarning(this, q("指定转入的金额超出卡内余额，不能转帐！"));
            CurrencyEdit1->setFocus();
            break;
        case O::NoReceiver:
            ui::showWarning(this, q("请选择转入的会员卡号！"));
            BitBtn1->setFocus();
            break;
        case O::ReceiverMissing: ui::showWarning(this, q(kReceiverGone)); break;
        case O::ReceiverCountCard: ui::showWarning(this, q(kReceiverCountCard)); break;
        case O::ReceiverUnusable: ui::showWarning(this, q(kReceiverLost)); break;
        case O::SameCard: ui::showWarning(this, q(kSameCard)); break;
        }
        return true;
    };
    // Checked before the password, so that nobody is asked for one in vain. The outcome of the
    // transfer itself goes through the same lambda, as the cards may change while the password
    // dialog is open.
    if (refused(cardops::checkTransfer(c, r).outcome)) return;

    bool found = false;
    // A paying card with no stored password skips the question, because && stops at the empty
    // string. When AskPassword returns false, nothing is transferred and the dialog stays open.
    if (!cardops::storedPassword(c, r.from, &found).isEmpty()
        && !hymmForm->AskPassword(r.from, Label12->text(), q("验证密码"), ThymmForm::TransferCheck)) {
        ui::showWarning(this, q("会员密码不正确，无法正常转帐！"));
        return;
    }
    if (refused(cardops::transfer(c, r).outcome)) return;

    // Set once the transfer has reported Done, and before accept lets exec return to ShowFor.
    m_done = true;
    // Two members changed: the member list starts again from its first member.
    app::notifier().memberChanged(r.from);
    app::notifier().memberChanged(r.to);
    // Sent after the two card announcements, so that reopening the list is the last step and
    // decides its current row.
    app::notifier().memberListChanged();
    ui::showWarning(this, q("会员转帐成功！"));
    accept();
}

void ThykzzForm::BitBtn3Click() { reject(); }

void ThykzzForm::FormClose() { closeChooser(); }

void ThykzzForm::done(int r)
{
    // Confirming, cancelling and closing the window all arrive here, so the shared dataset is
    // released however the dialog ends. After a finished choice the chooser is already closed and
    // this repeats the closing.
    FormClose();
    QDialog::done(r);
}
