/*
 * Runs a modal dialog with two goods views, the stock and the purchases and returns of a date
 * range. Both grids sit on datasets owned by zelvoraDMForm, and the two print reports read the
 * same datasets. The stock is read once in Prepare() and afterwards only filtered in memory, while
 * each query on the second page runs the SQL again for its dates and then filters the rows by
 * category and name. Prepare() has to come before the dialog is shown, because the constructor
 * reads no rows. Closing the dialog takes the filters off and closes both datasets.
 */
#include "stats/kcsptj.h"

#include "app/formregistry.h"
#include "stats/statswindow.h"
#include "stats/goodsfilter.h"
#include "data/zelvoraDM.h"
#include "core/formats.h"
#include "stats/goodsstats.h"
#include "stats/memberstats.h"
#include "stats/rowfilter.h"
#include "stats/spjthreport.h"
#include "stats/spkcreport.h"
#include "ui/dateedit.h"
#include "ui/dbgrid.h"
#include "ui/flatbutton.h"
#include "ui/fonts.h"
#include "ui/gridexport.h"
#include "ui/guard.h"

#include <QTabWidget>

REGISTER_FORM(TkcsptjForm, kcsptjForm);

namespace {
const QList<int> kStockWidths = {80, 120, 70, 70, 70, 70, 70, 80};
// Column 0 (日期) is hidden; the widths are those of columns 1 to 9.
const QList<int> kPurchaseWidths = {64, 110, 50, 50, 61, 66, 64, 60, 100};

QString moneyCell(const QVariant& v) { return fmt::money(v); }

// The value of a row as price x quantity worked out exactly, not the database's double product.
ui::RowFormatter exactValue(const QString& priceField, const QString& quantityField)
{
    // The field names are captured by value because the grid calls the formatter long after this
    // function has returned. The cell's own value is ignored: price and quantity are read from the
    // same row, so a price of 12.5 and a quantity of 3 give 37.5.
    return [priceField, quantityField](const db::Dataset& ds, int row, const QVariant&) {
        return fmt::money(goodsstats::exactValue(ds, row, priceField, quantityField));
    };
}

} // namespace

// zelvoraDMForm must exist before this form, since the grids are bound here to the addresses of
// its datasets.
TkcsptjForm::TkcsptjForm(QWidget* parent) : QDialog(parent)
{
    stats::setUpWindow(this, "kcsptjForm", QStringLiteral("库存商品统计"), {692, 506});

    PageControl1 = ui::place(new QTabWidget(this), "PageControl1", {0, 0, 692, 506});
    TabSheet1 = ui::place(new QWidget, "TabSheet1", {});
    TabSheet2 = ui::place(new QWidget, "TabSheet2", {});
    PageControl1->addTab(TabSheet1, QStringLiteral("商品库存情况"));
    PageControl1->addTab(TabSheet2, QStringLiteral("商品进退货情况"));

    Panel1 = ui::panel(TabSheet1, "Panel1", {0, 0, 686, 62});
    Label1 = ui::label(Panel1, "Label1", QStringLiteral("商品类别："), {8, 21, 62, 20});
    ComboBox1 = ui::dropDown(Panel1, "ComboBox1", {70, 19, 120, 22});
    Label2 = ui::label(Panel1, "Label2", QStringLiteral("商品名称："), {206, 21, 62, 20});
    Edit1 = ui::edit(Panel1, "Edit1", {268, 19, 130, 22});
    SpeedButton1 = ui::flatButton(Panel1, "SpeedButton1", QStringLiteral("查询"), QStyle::SP_FileDialogContentsView, 502, 4);
    SpeedButton2 = ui::flatButton(Panel1, "SpeedButton2", QStringLiteral("打印"), QStyle::SP_FileIcon, 562, 4);
    SpeedButton3 = ui::flatButton(Panel1, "SpeedButton3", QStringLiteral("导出"), QStyle::SP_DialogSaveButton, 622, 4);
    DBGrid1 = ui::place(new ui::DBGrid(TabSheet1), "DBGrid1", {0, 62, 686, 418});
    DBGrid1->setDataset(&zelvoraDMForm->ADODS_kcsptj);

    // Two rows of filters; the hint about returns under the names.
    Panel2 = ui::panel(TabSheet2, "Panel2", {0, 0, 686, 62});
    Label3 = ui::label(Panel2, "Label3", QStringLiteral("所属类别："), {8, 8, 62, 20});
    ComboBox2 = ui::dropDown(Panel2, "ComboBox2", {70, 6, 110, 22});
    Label4 = ui::label(Panel2, "Label4", QStringLiteral("统计日期："), {192, 8, 62, 20});
    DateEdit1 = ui::place(new ui::DateEdit(Panel2), "DateEdit1", {254, 6, 100, 22});
    Label5 = ui::label(Panel2, "Label5", QStringLiteral("至"), {358, 8, 14, 20});
    DateEdit2 = ui::place(new ui::DateEdit(Panel2), "DateEdit2", {374, 6, 100, 22});
    Label6 = ui::label(Panel2, "Label6", QStringLiteral("商品名称："), {8, 35, 62, 20});
    Edit2 = ui::edit(Panel2, "Edit2", {70, 33, 110, 22});
    Label7 = ui::label(Panel2, "Label7", QStringLiteral("负数为退货"), {192, 35, 120, 20});
    Label7->setStyleSheet(QStringLiteral("color: rgb(200, 0, 0);"));
    SpeedButton4 = ui::flatButton(Panel2, "SpeedButton4", QStringLiteral("查询"), QStyle::SP_FileDialogContentsView, 502, 4);
    SpeedButton5 = ui::flatButton(Panel2, "SpeedButton5", QStringLiteral("打印"), QStyle::SP_FileIcon, 562, 4);
    SpeedButton6 = ui::flatButton(Panel2, "SpeedButton6", QStringLiteral("导出"), QStyle::SP_DialogSaveButton, 622, 4);
    DBGrid2 = ui::place(new ui::DBGrid(TabSheet2), "DBGrid2", {0, 62, 686, 418});
    DBGrid2->setDataset(&zelvoraDMForm->ADOQ_spjth);

    ui::onEvent(SpeedButton1, &QToolButton::clicked, this, &TkcsptjForm::SpeedButton1Click);
    ui::onEvent(SpeedButton2, &QToolButton::clicked, this, &TkcsptjForm::SpeedButton2Click);
    ui::onEvent(SpeedButton3, &QToolButton::clicked, this, &TkcsptjForm::SpeedButton3Click);
    ui::onEvent(SpeedButton4, &QToolButton::clicked, this, &TkcsptjForm::SpeedButton4Click);
    ui::onEvent(SpeedButton5, &QToolButton::clicked, this, &TkcsptjForm::SpeedButton5Click);
    ui::onEvent(SpeedButton6, &QToolButton::clicked, this, &TkcsptjForm::SpeedButton6Click);
    // Enter in a name box runs the query of its own page. The category lists and date edits are
    // not connected here, so a new choice there takes effect at the next query.
    ui::onEvent(Edit1, &QLineEdit::returnPressed, this, &TkcsptjForm::SpeedButton1Click);
    ui::onEvent(Edit2, &QLineEdit::returnPressed, this, &TkcsptjForm::SpeedButton4Click);
}

// Formatters are attached by column position, counted from 0, not by field name. A change in the
// order of the dataset's fields must be followed here and in kStockWidths.
void TkcsptjForm::layOutStock()
{
    DBGrid1->resetColumns();
    DBGrid1->setColumnWidths(kStockWidths);
    DBGrid1->setFormatter(2, moneyCell);
    DBGrid1->setFormatter(3, moneyCell);
    DBGrid1->setRowFormatter(5, exactValue(QStringLiteral("进货单价"), QStringLiteral("数量")));
}

void TkcsptjForm::layOutPurchases()
{
    // The columns are set up from scratch after each reopening of the query, so hiding, widths and
    // formatters have to be applied again together.
    DBGrid2->resetColumns();
    DBGrid2->hideColumnAt(0);
    // The hidden column still counts as position 0, hence the shift by one: the first width, 64,
    // goes to column 1 and the ninth, 100, to column 9.
    for (int i = 0; i < kPurchaseWidths.size(); ++i) DBGrid2->setColumn(i + 1, kPurchaseWidths[i]);
    DBGrid2->setFormatter(3, moneyCell);
    DBGrid2->setFormatter(4, moneyCell);
    // Returns carry a negative quantity, so their value turns negative too: a price of 20 and a
    // quantity of -2 give -40.
    DBGrid2->setRowFormatter(6, exactValue(QStringLiteral("进价"), QStringLiteral("进货数量")));
}

void TkcsptjForm::Prepare()
{
    const QStringList categories = goodsstats::categoryNames(zelvoraDMForm->mainADOC);
    stats::fillCategories(ComboBox1, categories);
    stats::fillCategories(ComboBox2, categories);
    // Taken once, so that both date edits and the first query agree on the day even if midnight
    // passes meanwhile.
    const QDate today = QDate::currentDate();
    DateEdit1->setDate(today);
    DateEdit2->setDate(today);
    Edit1->clear();
    Edit2->clear();

    const ui::FitColumnsOnce fit;   // reopened, filtered and set up: measured once
    auto& stock = zelvoraDMForm->ADODS_kcsptj;
    // The filter comes off before the reopening, so the first view holds all the stock whatever
    // was typed in an earlier query.
    stock.setFiltered(false);
    stock.reopen();
    layOutStock();

    auto& purchases = zelvoraDMForm->ADOQ_spjth;
    purchases.setFiltered(false);
    stats::openDayRange(purchases, today, today);
    layOutPurchases();
    PageControl1->setCurrentWidget(TabSheet1);
}

void TkcsptjForm::Open()
{
    // If a dataset cannot be opened and Prepare() throws, exec() is not reached and no half-filled
    // dialog appears.
    Prepare();
    exec();
}

void TkcsptjForm::SpeedButton1Click()
{
    // The stock read at opening is filtered, not read again.
    auto& ds = zelvoraDMForm->ADODS_kcsptj;
    // applyTo() looks fields up by name and needs an open dataset, so without stock rows the query
    // does nothing.
    if (!ds.isOpen()) return;
    stats::goodsConditions(ComboBox1, Edit1).applyTo(ds);
}

void TkcsptjForm::SpeedButton4Click()
{
    const ui::FitColumnsOnce fit;   // reopened, filtered and set up: measured once
    auto& ds = zelvoraDMForm->ADOQ_spjth;
    // The order matters: the old filter goes first, the new rows are read, the conditions then
    // find their fields in the open dataset, and the layout comes last. An invalid date makes
    // openDayRange() throw after it has closed the query, so the later steps are skipped and the
    // old rows are gone.
    ds.setFiltered(false);
    stats::openDayRange(ds, DateEdit1->date(), DateEdit2->date());
    stats::goodsConditions(ComboBox2, Edit2).applyTo(ds);
    layOutPurchases();
}

void TkcsptjForm::SpeedButton2Click() { spkcreportForm->Preview(this); }

void TkcsptjForm::SpeedButton5Click()
{
    spjthreportForm->Preview(this, stats::rangeText(QStringLiteral("统计时间："), DateEdit1->text(), DateEdit2->text()));
}

void TkcsptjForm::SpeedButton3Click() { ui::exportGrid(this, *DBGrid1, QStringLiteral("商品库存情况")); }

void TkcsptjForm::SpeedButton6Click() { ui::exportGrid(this, *DBGrid2, QStringLiteral("商品进退货情况")); }

void TkcsptjForm::FormClose()
{
    // The datasets belong to zelvoraDMForm and not to this dialog, so their filters and rows would
    // otherwise stay behind after it closes.
    for (db::Dataset* ds : {&zelvoraDMForm->ADODS_kcsptj, &zelvoraDMForm->ADOQ_spjth}) {
        ds->setFiltered(false);
        ds->close();
    }
}

// QDialog passes through done() on accept, on reject and when the window of a shown dialog is
// closed, which makes it the one place for the clean-up. The datasets are released first, then the
// base class hides the dialog and ends exec() with r.
void TkcsptjForm::done(int r)
{
    ui::guarded(this, [this] { FormClose(); });
    QDialog::done(r);
}
