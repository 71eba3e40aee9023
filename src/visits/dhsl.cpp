/*
 * Asks for a new quantity for one exchange record and hands the change to exchange::changeRecord.
 * ChangeRecord fills the dialog through Prepare, blocks in exec and returns PointsAfter, which the
 * confirm button sets on the way out. An empty PointsAfter therefore tells the caller that there
 * is nothing to refresh.
 */
#include "visits/dhsl.h"

#include "app/formregistry.h"
#include "data/zelvoraDM.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"
#include "ui/messages.h"
#include "ui/widgets.h"
#include "core/text.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

REGISTER_FORM(TdhslForm, dhslForm);

namespace {
using text::q;
} // namespace

TdhslForm::TdhslForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(q("dhslForm"));
    setWindowTitle(q("修改兑换商品"));
    setModal(true);
    setFixedSize(236, 138);

    Label1 = ui::label(this, "Label1", q("兑换数量："), {24, 34, 66, 20});
    Edit1 = ui::edit(this, "Edit1", {92, 32, 118, 24});
    ui::allowWholeNumbers(Edit1);
    BitBtn1 = ui::button(this, "BitBtn1", q("确定"), {30, 88, 75, 28});
    BitBtn2 = ui::button(this, "BitBtn2", q("取消"), {130, 88, 75, 28});

    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TdhslForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TdhslForm::BitBtn2Click);
    FormCreate();
    ui::enterMovesFocus(this);
}

void TdhslForm::FormCreate()
{
    OldQuantity = 0;
    MemberPoints = 0;
    OldPoints = 0;
    OldRemaining = 0;
}

// The whole record is kept, not just its quantity, because changeRecord finds the stored row by
// comparing its fields. Clearing PointsAfter keeps a cancelled dialog from returning the result of
// an earlier run.
void TdhslForm::Prepare(const exchange::Record& r, qint64 memberPoints, const QString& cardNo)
{
    Edit1->setText(QString::number(r.quantity));
    MemberPoints = memberPoints;
    OldPoints = r.points;
    OldRemaining = r.remaining;
    OldQuantity = r.quantity;
    CardNo = cardNo;
    OldRecord = r;
    PointsAfter.reset();
}

std::optional<qint64> TdhslForm::ChangeRecord(const exchange::Record& r, qint64 memberPoints, const QString& cardNo)
{
    Prepare(r, memberPoints, cardNo);
    exec();
    return PointsAfter;
}

void TdhslForm::BitBtn1Click()
{
    // Both refusals of the text leave the dialog open with the focus back in the edit, and nothing
    // has been written at that point.
    const exchange::Quantity n = exchange::readQuantity(Edit1->text());
    if (n.check == exchange::QuantityCheck::EmptyOrZero) {
        ui::showWarning(this, q("兑换商品数量不能为空或零！"));
        Edit1->setFocus();
        return;
    }
    if (n.check == exchange::QuantityCheck::NotANumber) {
        ui::showError(this, q("兑换数量不是有效的数字！"));
        Edit1->setFocus();
        return;
    }
    // The member's points and the record are read afresh inside the write.
    const exchange::Result r = exchange::changeRecord(zelvoraDMForm->mainADOC, CardNo, OldRecord, n.pieces);
    switch (r.outcome) {
    case exchange::Outcome::Done:
        break;
    case exchange::Outcome::NotEnoughPoints:
        ui::showWarning(this, q("会员积分不够，无法兑换！"));
        // The dialog stays open here, so a smaller quantity can be tried at once.
        return;
    case exchange::Outcome::MemberMissing:
        // PointsAfter stays empty: without a member there is no balance to report.
        reject();
        return;
    case exchange::Outcome::RecordMissing:
        // Taken back or changed meanwhile: the list is shown as stored.
        PointsAfter = r.points;
        reject();
        return;
    }
    MemberPoints = r.points;
    // Must be set before accept, since ChangeRecord returns it as soon as exec ends.
    PointsAfter = r.points;
    accept();
}

void TdhslForm::BitBtn2Click() { reject(); }
