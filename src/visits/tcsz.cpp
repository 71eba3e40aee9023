/*
 * Asks in a modal dialog for one employee's share of a line's commission and stores it. GiveShare
 * fills the fields and waits in exec; BitBtn1Click checks the entry, writes the share through
 * commission and lowers RemainingShare, from which GiveShare works out its answer. RemainingShare,
 * EmployeeName and EmployeeKey carry the request from one to the other.
 */
#include "visits/tcsz.h"

#include "app/formregistry.h"
#include "data/zelvoraDM.h"
#include "core/formats.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"
#include "ui/messages.h"
#include "ui/widgets.h"
#include "visits/commission.h"
#include "core/text.h"

REGISTER_FORM(TtcszForm, tcszForm);

namespace {
using text::q;
}

TtcszForm::TtcszForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(q("tcszForm"));
    setWindowTitle(q("多员工提成设置"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(352, 188);

    Label1 = ui::label(this, "Label1", {}, {16, 14, 320, 48});
    Label1->setWordWrap(true);
    Label1->setStyleSheet(q("color: blue;"));
    Label2 = ui::label(this, "Label2", q("本员工提成比例："), {40, 84, 110, 20});
    Edit1 = ui::edit(this, "Edit1", {150, 82, 110, 24});
    ui::allowDecimals(Edit1);
    Label3 = ui::label(this, "Label3", q("%"), {266, 84, 30, 20});
    BitBtn1 = ui::button(this, "BitBtn1", q("确定"), {84, 136, 80, 30});
    BitBtn2 = ui::button(this, "BitBtn2", q("取消"), {190, 136, 80, 30});

    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TtcszForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TtcszForm::BitBtn2Click);
    FormCreate();
    ui::enterMovesFocus(this);
}

void TtcszForm::FormCreate()
{
    RemainingShare = Decimal();
    EmployeeName.clear();
    EmployeeKey = 0;
}

std::optional<Decimal> TtcszForm::GiveShare(const Request& r)
{
    Label1->setText(commission::infoLine(r.kind, r.sharing, r.remaining));
    Label2->setText(commission::shareCaption(r.kind));
    Label3->setText(commission::shareUnit(r.kind));
    // Proposes everything that is left; the text is selected below so that typing replaces it.
    Edit1->setText(fmt::money(r.remaining));
    RemainingShare = r.remaining;
    EmployeeName = r.employeeName;
    EmployeeKey = r.employeeKey;
    Edit1->setFocus();
    Edit1->selectAll();
    if (exec() != QDialog::Accepted) return std::nullopt;
    // With 30 left and 12 given, RemainingShare is now 18, so the answer is 30 - 18 = 12.
    return r.remaining - RemainingShare;
}

void TtcszForm::BitBtn1Click()
{
    // A blank entry counts as a share of 0, and the field shows it.
    if (Edit1->text().trimmed().isEmpty()) Edit1->setText(q("0"));
    const commission::Share s = commission::checkShare(Edit1->text(), RemainingShare);
    switch (s.check) {
    case commission::ShareCheck::Ok:
        break;
    case commission::ShareCheck::NotANumber:
        // Cuts the caption's last character, the colon in 本员工提成比例：, so that the message reads as
        // one sentence.
        ui::showError(this, Label2->text().chopped(1) + q("不是有效的数字！"));
        Edit1->setFocus();
        return;
    case commission::ShareCheck::TooMuch:
        ui::showWarning(this, q("员工的提成金额或比例不能超过该商品的剩余提成！"));
        Edit1->setFocus();
        return;
    }
    // Reached only with an accepted value. The refusals above return with the dialog still open
    // and nothing written, and cancelling never comes here.
    commission::giveShare(zelvoraDMForm->mainADOC, EmployeeKey, EmployeeName, s.value);
    RemainingShare -= s.value;
    accept();
}

void TtcszForm::BitBtn2Click() { reject(); }
