/*
 * Lists points exchanges of a day range in a grid over ADOQ_dhsptj, a dataset owned by the data
 * module and shared with the printed report. Prepare() and the query button follow the same path:
 * drop the filter, reopen the day range, lay out the grid again; the query button also turns the
 * search text into a row filter. Printing and exporting work on what the last query left there,
 * and closing the window removes the filter and closes the dataset.
 */
#include "stats/dhsptj.h"

#include "app/formregistry.h"
#include "stats/statswindow.h"
#include "data/zelvoraDM.h"
#include "core/formats.h"
#include "stats/dhspreport.h"
#include "stats/memberstats.h"
#include "stats/rowfilter.h"
#include "ui/dateedit.h"
#include "ui/dbgrid.h"
#include "ui/flatbutton.h"
#include "ui/fonts.h"
#include "ui/gridexport.h"
#include "ui/guard.h"

REGISTER_FORM(TdhsptjForm, dhsptjForm);

namespace {
const QList<int> kColumnWidths = {90, 90, 90, 90, 120, 90, 90};
}

TdhsptjForm::TdhsptjForm(QWidget* parent) : QDialog(parent)
{
    stats::setUpWindow(this, "dhsptjForm", QStringLiteral("兑换商品统计"), {712, 506});

    Panel1 = ui::panel(this, "Panel1", {0, 0, 712, 62});
    Label1 = ui::label(Panel1, "Label1", QStringLiteral("会员卡号："), {8, 21, 62, 20});
    Edit1 = ui::edit(Panel1, "Edit1", {70, 19, 120, 22});
    Label2 = ui::label(Panel1, "Label2", QStringLiteral("兑换日期："), {206, 21, 62, 20});
    DateEdit1 = ui::place(new ui::DateEdit(Panel1), "DateEdit1", {268, 19, 100, 22});
    Label3 = ui::label(Panel1, "Label3", QStringLiteral("至"), {372, 21, 14, 20});
    DateEdit2 = ui::place(new ui::DateEdit(Panel1), "DateEdit2", {388, 19, 100, 22});
    SpeedButton1 = ui::flatButton(Panel1, "SpeedButton1", QStringLiteral("查询"), QStyle::SP_FileDialogContentsView, 524, 4);
    SpeedButton2 = ui::flatButton(Panel1, "SpeedButton2", QStringLiteral("打印"), QStyle::SP_FileIcon, 584, 4);
    SpeedButton3 = ui::flatButton(Panel1, "SpeedButton3", QStringLiteral("导出"), QStyle::SP_DialogSaveButton, 644, 4);
    DBGrid1 = ui::place(new ui::DBGrid(this), "DBGrid1", {0, 62, 712, 444});
    DBGrid1->setDataset(&zelvoraDMForm->ADOQ_dhsptj);

    ui::onEvent(SpeedButton1, &QToolButton::clicked, this, &TdhsptjForm::SpeedButton1Click);
    ui::onEvent(SpeedButton2, &QToolButton::clicked, this, &TdhsptjForm::SpeedButton2Click);
    ui::onEvent(SpeedButton3, &QToolButton::clicked, this, &TdhsptjForm::SpeedButton3Click);
    ui::onEvent(Edit1, &QLineEdit::returnPressed, this, &TdhsptjForm::SpeedButton1Click);
}

// Both callers run this after reopening the dataset. The widths and the date format follow the
// reset, so they are set on the fresh columns.
void TdhsptjForm::layOutGrid()
{
    DBGrid1->resetColumns();
    DBGrid1->setColumnWidths(kColumnWidths);
    DBGrid1->setFormatter(2, [](const QVariant& v) { return fmt::listDate(v); });
}

void TdhsptjForm::Prepare()
{
    const ui::FitColumnsOnce fit;   // reopened, filtered and set up: measured once
    const QDate today = QDate::currentDate();
    DateEdit1->setDate(today);
    DateEdit2->setDate(today);
    Edit1->clear();
    auto& ds = zelvoraDMForm->ADOQ_dhsptj;
    // The dataset outlives the window, so a filter left on it would hide part of today's rows.
    ds.setFiltered(false);
    stats::openDayRange(ds, today, today);
    layOutGrid();
}

void TdhsptjForm::Open()
{
    Prepare();
    exec();
}

void TdhsptjForm::SpeedButton1Click()
{
    const ui::FitColumnsOnce fit;   // reopened, filtered and set up: measured once
    auto& ds = zelvoraDMForm->ADOQ_dhsptj;
    // The previous search comes off before the new range is read; the conditions built from the
    // current text go on afterwards.
    ds.setFiltered(false);
    stats::openDayRange(ds, DateEdit1->date(), DateEdit2->date());
    // The one search box finds card numbers and member names alike.
    stats::RowConditions c;
    c.contains({QStringLiteral("会员卡号"), QStringLiteral("会员姓名")}, Edit1->text());
    c.applyTo(ds);
    layOutGrid();
}

void TdhsptjForm::SpeedButton2Click()
{
    // The label takes the texts of the two date edits as they stand at the click.
    dhsptjreportForm->Preview(this, stats::rangeText(QStringLiteral("兑换时间："), DateEdit1->text(), DateEdit2->text()));
}

void TdhsptjForm::SpeedButton3Click() { ui::exportGrid(this, *DBGrid1, QStringLiteral("兑换商品统计")); }

void TdhsptjForm::FormClose()
{
    auto& ds = zelvoraDMForm->ADOQ_dhsptj;
    ds.setFiltered(false);
    ds.close();
}

// The close button, Esc and reject() all end in done(), so the dataset is released here whichever
// way the window is left.
void TdhsptjForm::done(int r)
{
    ui::guarded(this, [this] { FormClose(); });
    QDialog::done(r);
}
