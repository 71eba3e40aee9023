/*
 * Manages the operators on the left and the rights of the selected one on the right. Both grids
 * show datasets of the shared data module: ADODS_gzry holds the operators, and ADOQ_czqx is
 * reopened with the current operator's name whenever the selection changes. Adding, deleting and
 * toggling a right go to the database at once, so there is nothing to save on leaving. Prepare()
 * must run before the dialog is shown, because it opens the datasets, and done() closes them
 * again.
 */
#include "signin/czysz.h"

#include "app/formregistry.h"
#include "data/zelvoraDM.h"
#include "signin/gzrysingle.h"
#include "signin/operatorfields.h"
#include "signin/operators.h"
#include "ui/dbgrid.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/widgets.h"

#include <QFrame>
#include <QPushButton>

REGISTER_FORM(TczszForm, czszForm);

TczszForm::TczszForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("czszForm"));
    setWindowTitle(QStringLiteral("操作人员权限设置"));
    setModal(true);
    setFixedSize(600, 351);

    Panel1 = ui::place(new QFrame(this), "Panel1", {0, 0, 190, 351});
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);

    DBGrid1 = ui::place(new ui::DBGrid(Panel1), "DBGrid1", {6, 6, 118, 339});
    DBGrid1->setCellSelection(true);
    DBGrid1->setDataset(&zelvoraDMForm->ADODS_gzry);

    BitBtn1 = ui::button(Panel1, "BitBtn1", QStringLiteral("增加"), {130, 40, 54, 120});
    BitBtn2 = ui::button(Panel1, "BitBtn2", QStringLiteral("删除"), {130, 190, 54, 120});

    Panel2 = ui::place(new QFrame(this), "Panel2", {190, 0, 410, 351});
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setFrameShadow(QFrame::Raised);

    DBGrid2 = ui::place(new ui::DBGrid(Panel2), "DBGrid2", {6, 6, 398, 339});
    DBGrid2->setCellSelection(true);
    DBGrid2->setDataset(&zelvoraDMForm->ADOQ_czqx);

    ui::onEvent(DBGrid1, &ui::DBGrid::cellClicked, this, &TczszForm::DBGrid1CellClick);
    // Connected by hand because the slot takes only the second argument of the signal, the column;
    // guarded() therefore wraps the call here.
    connect(DBGrid2, &ui::DBGrid::cellClicked, this, [this](int, int column) {
        ui::guarded(this, [&] { DBGrid2CellClick(column); });
    });
    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TczszForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TczszForm::BitBtn2Click);
}

void TczszForm::Prepare()
{
    db::Dataset& list = zelvoraDMForm->ADODS_gzry;
    list.reopen();
    if (list.isEmpty()) {
        // With no operator left to select, the rights query is closed so that it cannot go on
        // showing an earlier operator's rights.
        zelvoraDMForm->ADOQ_czqx.close();
        layoutGrids();
        return;
    }
    list.first();
    showRightsOfCurrent();
}

int TczszForm::Open()
{
    Prepare();
    return exec();
}

void TczszForm::showRightsOfCurrent()
{
    db::Dataset& rights = zelvoraDMForm->ADOQ_czqx;
    // The query is closed before its parameter changes and then opened again, so its rows belong
    // to the operator now current.
    rights.close();
    rights.setParam(QStringLiteral(":czry"), zelvoraDMForm->ADODS_gzry.value(fields::op::kName));
    rights.open();
    layoutGrids();
}

void TczszForm::layoutGrids()
{
    // Columns are reset first, then set up by index. A closed dataset gets no column settings,
    // which lets Prepare() call this with the rights closed.
    DBGrid2->resetColumns();
    if (zelvoraDMForm->ADOQ_czqx.isOpen()) {
        DBGrid2->hideColumnAt(0);
        DBGrid2->setColumn(1, 120);
        DBGrid2->setColumn(2, 150);
        DBGrid2->setColumn(3, 80);
        DBGrid2->setCheckColumn(3);
    }
    DBGrid1->resetColumns();
    if (zelvoraDMForm->ADODS_gzry.isOpen()) DBGrid1->setColumn(0, 80);
}

void TczszForm::DBGrid1CellClick()
{
    db::Dataset& list = zelvoraDMForm->ADODS_gzry;
    if (!list.isOpen() || list.isEmpty() || list.recNo() < 0) return;
    // Rights are written as they are toggled, so nothing is pending here.
    showRightsOfCurrent();
}

void TczszForm::DBGrid2CellClick(int column)
{
    db::Dataset& rights = zelvoraDMForm->ADOQ_czqx;
    if (!rights.isOpen() || rights.isEmpty() || rights.recNo() < 0) return;
    // Only a click in the right's own column toggles it. The comparison needs the grid to number
    // its columns as the dataset numbers its fields, hidden column 0 included.
    if (column != rights.fieldIndex(fields::op::kRight)) return;
    const bool granted = rights.value(fields::op::kRight).toLongLong() != 0;
    // Writes the opposite of the value shown: 0 grants the right, anything else withdraws it.
    // Afterwards only this row is read again.
    operators::setRight(zelvoraDMForm->mainADOC, rights.value(fields::op::kName).toString(),
                        rights.value(fields::op::kFunction).toString(), !granted);
    rights.refreshCurrent();
}

void TczszForm::BitBtn1Click()
{
    if (gzrysingleForm->Open() != QDialog::Accepted) return;
    db::Dataset& list = zelvoraDMForm->ADODS_gzry;
    list.reopen();
    // The selection goes to the first operator after adding, not to the new one, and the rights
    // are loaded to match.
    list.first();
    showRightsOfCurrent();
}

void TczszForm::BitBtn2Click()
{
    db::Dataset& list = zelvoraDMForm->ADODS_gzry;
    if (!list.isOpen() || list.isEmpty() || list.recNo() < 0) return;
    if (!ui::confirm(this, QStringLiteral("确定删除该操作人员吗？"), QStringLiteral("删除"))) return;
    const int keep = list.recNo();
    operators::deleteOperator(zelvoraDMForm->mainADOC, list.value(fields::op::kName).toString());
    list.reopen();
    // Deleting the last remaining operator closes the whole dialog, since there is nothing left to
    // show rights for.
    if (list.isEmpty()) {
        list.close();
        zelvoraDMForm->ADOQ_czqx.close();
        reject();
        return;
    }
    // Row numbers start at 0, and the same position is kept where possible. Of five operators,
    // deleting row 1 selects the one that moved up to row 1; deleting row 4 leaves four, and
    // min(4, 3) selects the new last row.
    list.setRecNo(std::min(keep, list.recordCount() - 1));
    showRightsOfCurrent();
}

void TczszForm::FormClose()
{
    zelvoraDMForm->ADODS_gzry.close();
    zelvoraDMForm->ADOQ_czqx.close();
}

void TczszForm::done(int r)
{
    // accept(), reject() and the close button all arrive here, so the datasets are closed before
    // exec() returns to Open().
    ui::guarded(this, [this] { FormClose(); });
    QDialog::done(r);
}
