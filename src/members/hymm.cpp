/*
 * Runs one modal password prompt for several callers. VerifyPassword, ReportCardLost and
 * CancelCardLoss all end in AskPassword, which fills the fields through Prepare, runs the dialog
 * and answers Passed. The use code stored by Prepare decides in BitBtn1Click whether an accepted
 * password also changes the card's lost state, so Prepare has to run before each showing.
 */
#include "members/hymm.h"

#include "app/formregistry.h"
#include "app/notifier.h"
#include "data/zelvoraDM.h"
#include "members/cardops.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"
#include "ui/messages.h"
#include "ui/passwordedit.h"
#include "ui/widgets.h"
#include "core/text.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

REGISTER_FORM(ThymmForm, hymmForm);

namespace {
using text::q;
}

ThymmForm::ThymmForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(q("hymmForm"));
    setWindowTitle(q("会员密码"));
    setModal(true);
    setFixedSize(214, 176);

    Label1 = ui::label(this, "Label1", q("会员卡号："), {14, 18, 70, 22});
    Edit1 = ui::edit(this, "Edit1", {84, 17, 116, 24});
    Edit1->setEnabled(false);
    Label2 = ui::label(this, "Label2", q("会员姓名："), {14, 54, 70, 22});
    Edit2 = ui::edit(this, "Edit2", {84, 53, 116, 24});
    Edit2->setEnabled(false);
    Label3 = ui::label(this, "Label3", q("会员密码："), {14, 90, 70, 22});
    Edit3 = ui::edit(this, "Edit3", {84, 89, 116, 24});
    ui::maskWithStars(Edit3);

    BitBtn1 = ui::button(this, "BitBtn1", q("确定"), {22, 132, 75, 28});
    BitBtn2 = ui::button(this, "BitBtn2", q("取消"), {117, 132, 75, 28});

    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &ThymmForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &ThymmForm::BitBtn2Click);
    ui::enterMovesFocus(this);
}

// The result of exec() is ignored on purpose of the flag: Prepare sets Passed to false and only an
// accepted password sets it, so cancelling or closing the window answers false.
bool ThymmForm::AskPassword(const QString& card, const QString& name, const QString& caption, int use)
{
    Prepare(card, name, caption, use);
    exec();
    return Passed;
}

void ThymmForm::Prepare(const QString& card, const QString& name, const QString& caption, int use)
{
    Edit1->setText(card);
    Edit2->setText(name);
    Edit3->clear();
    setWindowTitle(caption);
    Use = use;
    Passed = false;
    // The window may still be hidden here; Qt remembers the focus widget and gives it the keyboard
    // once the window becomes active.
    Edit3->setFocus();
}

bool ThymmForm::VerifyPassword(const QString& card, const QString& name, int use)
{
    return AskPassword(card, name, q("验证密码"), use);
}

void ThymmForm::ReportCardLost(const cardops::MemberCard& m)
{
    if (!m.found) return;
    // A card that is already unusable is turned away before any password is asked. CancelCardLoss
    // makes the opposite test.
    if (!m.usable()) {
        ui::showWarning(this, q("该会员卡已挂失！"));
        return;
    }
    AskPassword(m.card, m.name, q("会员卡挂失"), ReportLost);
}

void ThymmForm::CancelCardLoss(const cardops::MemberCard& m)
{
    if (!m.found) return;
    if (m.usable()) {
        ui::showWarning(this, q("该会员卡未被挂失！"));
        return;
    }
    AskPassword(m.card, m.name, q("会员卡取消挂失"), CancelLoss);
}

void ThymmForm::BitBtn1Click()
{
    db::Connection& c = zelvoraDMForm->mainADOC;
    const QString card = Edit1->text().trimmed();
    if (Use == ReportLost || Use == CancelLoss) {
        // One call both checks the password and changes the state, so nothing is compared here
        // first. The last argument is true for a loss report and false for its cancellation.
        const auto outcome = cardops::setCardLost(c, card, Edit3->text(), Use == ReportLost);
        if (outcome == cardops::LossOutcome::MemberMissing) return;
        if (outcome == cardops::LossOutcome::WrongPassword) {
            ui::showError(this, q("会员卡密码不正确！"));
            Edit3->setFocus();
            return;
        }
        // Reached only after the card was changed, so listeners reload the new state.
        app::notifier().memberChanged(card);
        ui::showWarning(this, Use == ReportLost ? q("会员卡挂失成功！") : q("会员卡取消挂失成功！"));
    } else {
        bool found = false;
        const QString stored = cardops::storedPassword(c, card, &found);
        if (!found) return;
        if (!cardops::passwordMatches(Edit3->text(), stored)) {
            ui::showError(this, q("会员卡密码不正确！"));
            Edit3->setFocus();
            return;
        }
    }
    Passed = true;
    accept();
}

void ThymmForm::BitBtn2Click() { reject(); }
