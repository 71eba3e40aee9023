/*
 * Runs a modal window in which rows of an exchange goods list are taken, with a quantity, into a
 * working list and then booked against a member's points. ExchangeFor calls Prepare, which empties
 * the working list and resets the form's state, then blocks in exec until the window ends. Adding
 * and removing rows go through the shared connection, reopen the working dataset and keep
 * SelectedPoints in step. Confirming reads the balance again, books the list and leaves the new
 * balance in PointsAfter for ExchangeFor to return. The datasets belong to zelvoraDMForm, and done
 * closes them, so a showing has to start with Prepare.
 */
#include "visits/xzdhsp.h"

#include "app/formregistry.h"
#include "core/text.h"
#include "data/zelvoraDM.h"
#include "settings/goodsfields.h"
#include "ui/dbgrid.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"
#include "ui/messages.h"
#include "ui/widgets.h"
#include "visits/exchange.h"
#include "visits/visitfields.h"

#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

REGISTER_FORM(TxzdhspForm, xzdhspForm);

namespace {
using text::q;
} // namespace

TxzdhspForm::TxzdhspForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(q("xzdhspForm"));
    setWindowTitle(q("选择兑换商品"));
    setModal(true);
    // Wider than the 536 first drawn, so that the goods' columns show whole beside a scroll bar.
    setFixedSize(560, 366);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);

    GroupBox1 = ui::group(this, "GroupBox1", q("兑换商品清单"), {8, 4, 280, 310});
    DBGrid1 = ui::place(new ui::DBGrid(GroupBox1), "DBGrid1", {8, 20, 264, 240});
    Label1 = ui::label(GroupBox1, "Label1", q("兑换数量："), {8, 274, 66, 20});
    Edit1 = ui::edit(GroupBox1, "Edit1", {74, 272, 76, 24});
    // Limits what can be typed; BitBtn1Click still has readQuantity check the text for empty, zero
    // and non-numeric input.
    ui::allowWholeNumbers(Edit1);
    BitBtn1 = ui::button(GroupBox1, "BitBtn1", q("增加"), {190, 270, 80, 28});

    GroupBox2 = ui::group(this, "GroupBox2", q("已选商品"), {296, 4, 256, 310});
    DBGrid2 = ui::place(new ui::DBGrid(GroupBox2), "DBGrid2", {8, 20, 240, 240});
    BitBtn2 = ui::button(GroupBox2, "BitBtn2", q("删除"), {166, 270, 80, 28});

    BitBtn3 = ui::button(this, "BitBtn3", q("确定"), {176, 324, 86, 32});
    BitBtn4 = ui::button(this, "BitBtn4", q("取消"), {298, 324, 86, 32});

    // The grids keep the addresses of datasets held by zelvoraDMForm, so that form must exist
    // before this one is built.
    DBGrid1->setDataset(&zelvoraDMForm->ADODS_dhsp);
    DBGrid2->setDataset(&zelvoraDMForm->ADODS_tmpdhsp);

    ui::onEvent(DBGrid1, &ui::DBGrid::cellDoubleClicked, this, &TxzdhspForm::BitBtn1Click);
    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TxzdhspForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TxzdhspForm::BitBtn2Click);
    ui::onEvent(BitBtn3, &QPushButton::clicked, this, &TxzdhspForm::BitBtn3Click);
    ui::onEvent(BitBtn4, &QPushButton::clicked, this, &TxzdhspForm::BitBtn4Click);
    FormCreate();
}

void TxzdhspForm::FormCreate()
{
    MemberPoints = 0;
    SelectedPoints = 0;
}

void TxzdhspForm::setupGrids()
{
    for (ui::DBGrid* g : {DBGrid1, DBGrid2}) {
        g->hideColumnAt(0);  // 商品编号
        g->setColumn(1, 110);
        g->setColumn(2, 50);
        g->setColumn(3, 50);
    }
}

void TxzdhspForm::Prepare(qint64 memberPoints, const QString& cardNo, const QString& memberName)
{
    zelvoraDMForm->ADODS_dhsp.reopen();
    // Cleared before the reopen below, so that the right-hand grid starts empty and not with the
    // goods of an earlier showing.
    exchange::clearChosen(zelvoraDMForm->mainADOC);
    zelvoraDMForm->ADODS_tmpdhsp.reopen();
    setupGrids();
    Edit1->setText(q("1"));
    MemberPoints = memberPoints;
    SelectedPoints = 0;
    CardNo = cardNo;
    MemberName = memberName;
    // The form can be shown again and again: without the reset, a cancelled showing would return
    // the balance of an earlier exchange.
    PointsAfter.reset();
}

std::optional<qint64> TxzdhspForm::ExchangeFor(qint64 memberPoints, const QString& cardNo, const QString& memberName)
{
    Prepare(memberPoints, cardNo, memberName);
    exec();
    return PointsAfter;
}

void TxzdhspForm::BitBtn1Click()
{
    const db::Dataset& goods = zelvoraDMForm->ADODS_dhsp;
    if (!goods.isOpen() || goods.isEmpty()) return;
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
    const QString name = goods.value(fields::goods::kName).toString();
    db::Dataset& chosen = zelvoraDMForm->ADODS_tmpdhsp;
    // Goods are matched by name, not code. BitBtn2Click also removes by name, so a name must not
    // stand in the chosen list twice.
    for (int i = 0; i < chosen.recordCount(); ++i) {
        if (chosen.valueAt(i, fields::goods::kName).toString() == name) {
            ui::showWarning(this, q("该商品已存在已选商品列表中！"));
            return;
        }
    }
    // The goods list holds points for one piece, the chosen list gets the total of the row: 3
    // pieces at 200 points are stored as 600.
    const qint64 points = n.pieces * goods.value(fields::exchange::kPoints).toLongLong();
    exchange::choose(zelvoraDMForm->mainADOC, goods.value(fields::goods::kCode).toString(), name, n.pieces, points);
    chosen.reopen();
    chosen.last();
    setupGrids();
    SelectedPoints += points;
}

void TxzdhspForm::BitBtn2Click()
{
    db::Dataset& chosen = zelvoraDMForm->ADODS_tmpdhsp;
    if (!chosen.isOpen() || chosen.isEmpty()) return;
    // Points and name are read before the reopen, while the cursor is still on the row. The points
    // are already the row's total, so they are subtracted without multiplying by the pieces.
    const qint64 points = chosen.value(fields::exchange::kPoints).toLongLong();
    const int row = chosen.recNo();
    exchange::unchoose(zelvoraDMForm->mainADOC, chosen.value(fields::goods::kName).toString());
    SelectedPoints -= points;
    chosen.reopen();
    // Keeps the cursor near the removed row. With rows 0 to 2, removing row 2 leaves two rows and
    // qMin(2, 1) gives row 1; removing the only row gives -1.
    chosen.setRecNo(qMin(row, chosen.recordCount() - 1));
    setupGrids();
}

void TxzdhspForm::BitBtn3Click()
{
    db::Connection& c = zelvoraDMForm->mainADOC;
    // The points as stored now, not as the history window read them.
    MemberPoints = exchange::memberPoints(c, CardNo);
    // An exact match passes: 500 points cover 500 selected, but not 600.
    if (MemberPoints < SelectedPoints) {
        ui::showWarning(this, q("会员积分不够，无法兑换！"));
        return;
    }
    if (!ui::confirm(this, q("确定兑换商品吗？"))) return;
    // The booking has its own outcome for too few points, since the balance may change while the
    // question above is open. Every outcome but Done leaves the window open and PointsAfter unset.
    const exchange::Result r = exchange::exchangeChosen(c, CardNo, MemberName, QDate::currentDate());
    switch (r.outcome) {
    case exchange::Outcome::Done:
        break;
    case exchange::Outcome::NotEnoughPoints:
        ui::showWarning(this, q("会员积分不够，无法兑换！"));
        return;
    case exchange::Outcome::MemberMissing:
    case exchange::Outcome::RecordMissing:
        return;
    }
    MemberPoints = r.points;
    SelectedPoints = 0;
    // Set before accept, because accept ends the exec that ExchangeFor is waiting in.
    PointsAfter = r.points;
    accept();
}

void TxzdhspForm::BitBtn4Click() { reject(); }

void TxzdhspForm::FormClose()
{
    zelvoraDMForm->ADODS_dhsp.close();
    zelvoraDMForm->ADODS_tmpdhsp.close();
}

// QDialog sends accept, reject and the title bar's close button through done, so overriding it
// closes the datasets whichever way the window ends.
void TxzdhspForm::done(int r)
{
    FormClose();
    QDialog::done(r);
}
