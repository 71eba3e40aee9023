/*
 * Lists the goods consumed over a date range on two pages, totals and single lines, each with its
 * own inputs, grid and dataset of zelvoraDMForm. A query goes from a button or the Return key
 * through querySummary or queryDetails into stats::openDayRangeInBackground, which fills the
 * dataset its grid is already bound to and calls the page's set-up function back. The inputs are
 * read at the moment of the query, so Prepare has to fill them first. Both pages share one
 * progress strip, and closing passes through done, which lets a running read end before the
 * datasets are closed.
 */
#include "stats/spxftj.h"

#include "app/formregistry.h"
#include "stats/statswindow.h"
#include "stats/goodsfilter.h"
#include "data/zelvoraDM.h"
#include "core/formats.h"
#include "stats/branchchoice.h"
#include "stats/goodsstats.h"
#include "stats/memberstats.h"
#include "stats/rowfilter.h"
#include "stats/spxfhzreport.h"
#include "stats/spxfmxreport.h"
#include "ui/dateedit.h"
#include "ui/dbgrid.h"
#include "ui/flatbutton.h"
#include "ui/fonts.h"
#include "ui/gridexport.h"
#include "ui/guard.h"
#include "ui/progressstrip.h"

#include <QTabWidget>

REGISTER_FORM(TspxftjForm, spxftjForm);

namespace {
// The five add up to 714, which leaves them inside the 766 of the grid; the ten detail widths
// below come to 740.
const QList<int> kSummaryWidths = {130, 194, 130, 130, 130};
// With the branch column the lines still fit the page's width.
const QList<int> kDetailWidths = {120, 70, 70, 100, 60, 60, 60, 70, 70, 60};

// Display formatter of the money columns: index 4 of the totals, 4 and 7 of the lines.
QString moneyCell(const QVariant& v) { return fmt::money(v); }

} // namespace

// Only builds and wires the widgets; nothing is queried before Prepare. zelvoraDMForm must already
// exist, because both grids are bound to its datasets here.
TspxftjForm::TspxftjForm(QWidget* parent) : QDialog(parent)
{
    stats::setUpWindow(this, "spxftjForm", QStringLiteral("商品消费统计"), {772, 506});

    PageControl1 = ui::place(new QTabWidget(this), "PageControl1", {0, 0, 772, 506});
    // Both pages are created without a parent; addTab below makes the tab widget their owner.
    TabSheet1 = ui::place(new QWidget, "TabSheet1", {});
    TabSheet2 = ui::place(new QWidget, "TabSheet2", {});
    PageControl1->addTab(TabSheet1, QStringLiteral("商品消费汇总"));
    PageControl1->addTab(TabSheet2, QStringLiteral("商品消费明细"));

    Panel1 = ui::panel(TabSheet1, "Panel1", {0, 0, 766, 62});
    Label1 = ui::label(Panel1, "Label1", QStringLiteral("所属类别："), {6, 21, 62, 20});
    ComboBox1 = ui::dropDown(Panel1, "ComboBox1", {66, 19, 92, 22});
    Label2 = ui::label(Panel1, "Label2", QStringLiteral("统计日期："), {164, 21, 62, 20});
    DateEdit1 = ui::place(new ui::DateEdit(Panel1), "DateEdit1", {224, 19, 100, 22});
    Label3 = ui::label(Panel1, "Label3", QStringLiteral("至"), {328, 21, 14, 20});
    DateEdit2 = ui::place(new ui::DateEdit(Panel1), "DateEdit2", {344, 19, 100, 22});
    Label4 = ui::label(Panel1, "Label4", QStringLiteral("商品名称："), {450, 21, 62, 20});
    Edit1 = ui::edit(Panel1, "Edit1", {510, 19, 76, 22});
    SpeedButton1 = ui::flatButton(Panel1, "SpeedButton1", QStringLiteral("查询"), QStyle::SP_FileDialogContentsView, 588, 4);
    SpeedButton2 = ui::flatButton(Panel1, "SpeedButton2", QStringLiteral("打印"), QStyle::SP_FileIcon, 646, 4);
    SpeedButton3 = ui::flatButton(Panel1, "SpeedButton3", QStringLiteral("导出"), QStyle::SP_DialogSaveButton, 704, 4);
    // Starts at y 34 although the row above reaches down to 19 + 22 = 41; Prepare hands that row's
    // widgets to makeRoom.
    Branch1 = std::make_unique<stats::BranchChoice>(Panel1, QRect{6, 36, 62, 20}, QRect{66, 34, 110, 22});
    DBGrid1 = ui::place(new ui::DBGrid(TabSheet1), "DBGrid1", {0, 62, 766, 418});
    DBGrid1->setDataset(&zelvoraDMForm->ADOQ_spxfhz);

    Panel2 = ui::panel(TabSheet2, "Panel2", {0, 0, 766, 62});
    Label5 = ui::label(Panel2, "Label5", QStringLiteral("所属类别："), {6, 21, 62, 20});
    ComboBox2 = ui::dropDown(Panel2, "ComboBox2", {66, 19, 92, 22});
    Label6 = ui::label(Panel2, "Label6", QStringLiteral("统计日期："), {164, 21, 62, 20});
    DateEdit3 = ui::place(new ui::DateEdit(Panel2), "DateEdit3", {224, 19, 100, 22});
    Label7 = ui::label(Panel2, "Label7", QStringLiteral("至"), {328, 21, 14, 20});
    DateEdit4 = ui::place(new ui::DateEdit(Panel2), "DateEdit4", {344, 19, 100, 22});
    Label8 = ui::label(Panel2, "Label8", QStringLiteral("商品名称："), {450, 21, 62, 20});
    Edit2 = ui::edit(Panel2, "Edit2", {510, 19, 76, 22});
    SpeedButton4 = ui::flatButton(Panel2, "SpeedButton4", QStringLiteral("查询"), QStyle::SP_FileDialogContentsView, 588, 4);
    SpeedButton5 = ui::flatButton(Panel2, "SpeedButton5", QStringLiteral("打印"), QStyle::SP_FileIcon, 646, 4);
    SpeedButton6 = ui::flatButton(Panel2, "SpeedButton6", QStringLiteral("导出"), QStyle::SP_DialogSaveButton, 704, 4);
    Branch2 = std::make_unique<stats::BranchChoice>(Panel2, QRect{6, 36, 62, 20}, QRect{66, 34, 110, 22}, "LabelBranch2",
                                                    "ComboBoxBranch2");
    DBGrid2 = ui::place(new ui::DBGrid(TabSheet2), "DBGrid2", {0, 62, 766, 418});
    DBGrid2->setDataset(&zelvoraDMForm->ADOQ_spxfmx);
    // A child of the window and not of a page, as the queries of both pages report to it.
    Strip = new ui::ProgressStrip(this);

    ui::onEvent(SpeedButton1, &QToolButton::clicked, this, &TspxftjForm::SpeedButton1Click);
    ui::onEvent(SpeedButton2, &QToolButton::clicked, this, &TspxftjForm::SpeedButton2Click);
    ui::onEvent(SpeedButton3, &QToolButton::clicked, this, &TspxftjForm::SpeedButton3Click);
    ui::onEvent(SpeedButton4, &QToolButton::clicked, this, &TspxftjForm::SpeedButton4Click);
    ui::onEvent(SpeedButton5, &QToolButton::clicked, this, &TspxftjForm::SpeedButton5Click);
    ui::onEvent(SpeedButton6, &QToolButton::clicked, this, &TspxftjForm::SpeedButton6Click);
    // Return in a name field runs the same slot as that page's query button, so both ways read the
    // same inputs.
    ui::onEvent(Edit1, &QLineEdit::returnPressed, this, &TspxftjForm::SpeedButton1Click);
    ui::onEvent(Edit2, &QLineEdit::returnPressed, this, &TspxftjForm::SpeedButton4Click);
}

// Defined here because the header only forward-declares BranchChoice, and unique_ptr needs the
// complete type to delete it.
TspxftjForm::~TspxftjForm() = default;

// Handed to the read as a callback and run once per query, when enough rows have arrived to fit
// the columns or at the end.
void TspxftjForm::layOutSummary()
{
    DBGrid1->resetColumns();
    DBGrid1->setColumnWidths(kSummaryWidths);
    DBGrid1->setFormatter(4, moneyCell);
}

void TspxftjForm::layOutDetails()
{
    DBGrid2->resetColumns();
    DBGrid2->setColumnWidths(kDetailWidths);
    DBGrid2->setFormatter(4, moneyCell);
    DBGrid2->setFormatter(7, moneyCell);
    // Comes after the reset and the ten widths, so the branch column is dealt with on a grid that
    // is otherwise set up.
    Branch2->showColumn(DBGrid2, zelvoraDMForm->ADOQ_spxfmx);
}

// Runs on every opening, as done has closed both datasets. An exception from a query leaves here,
// and Open then never reaches exec.
void TspxftjForm::Prepare()
{
    const QStringList categories = goodsstats::categoryNames(zelvoraDMForm->mainADOC);
    stats::fillCategories(ComboBox1, categories);
    stats::fillCategories(ComboBox2, categories);
    const QDate today = QDate::currentDate();
    for (ui::DateEdit* d : {DateEdit1, DateEdit2, DateEdit3, DateEdit4}) d->setDate(today);
    Edit1->clear();
    Edit2->clear();
    Branch1->refill(zelvoraDMForm->mainADOC);
    Branch2->refill(zelvoraDMForm->mainADOC);
    Branch1->makeRoom({Label1, ComboBox1, Label2, DateEdit1, Label3, DateEdit2, Label4, Edit1}, 12);
    Branch2->makeRoom({Label5, ComboBox2, Label6, DateEdit3, Label7, DateEdit4, Label8, Edit2}, 12);
    // Each call returns only when its read has ended, so the strip is free again before the
    // details begin.
    querySummary();
    queryDetails();
    PageControl1->setCurrentWidget(TabSheet1);
}

void TspxftjForm::Open()
{
    Prepare();
    exec();
}

// Years of lines take seconds: read off the interface's thread, the lines shown as they come;
// the buttons of both pages wait meanwhile.
void TspxftjForm::querySummary()
{
    auto& ds = zelvoraDMForm->ADOQ_spxfhz;
    // Read once, so that the statement's text and its parameter cannot disagree about the branch.
    const QString branch = Branch1->chosen();
    // The text depends on the branch and goes in before the parameters: the branch below, then
    // time1 and time2 in openDayRangeInBackground.
    ds.setCommandText(goodsstats::goodsTotalsStatement(DateEdit1->date(), DateEdit2->date(), branch));
    if (!branch.isEmpty()) ds.setParam(QStringLiteral("branch"), branch);
    // Totals come whole at the end.
    stats::openDayRangeInBackground(*Strip, {Panel1, Panel2},
                                    {{&ds, QString(), stats::goodsConditions(ComboBox1, Edit1), [this] { layOutSummary(); }}},
                                    DateEdit1->date(), DateEdit2->date());
}

// Here the branch is a row condition and not part of the statement. The time field lets the bar
// follow the rows, which the totals cannot offer. The returned bool is dropped: after a stop the
// rows read so far simply stay in the grid.
void TspxftjForm::queryDetails()
{
    stats::openDayRangeInBackground(
        *Strip, {Panel1, Panel2},
        {{&zelvoraDMForm->ADOQ_spxfmx, QStringLiteral("消费时间"),
          stats::goodsConditions(ComboBox2, Edit2).inBranch(Branch2->chosen()), [this] { layOutDetails(); }}},
        DateEdit3->date(), DateEdit4->date());
}

void TspxftjForm::SpeedButton1Click() { querySummary(); }

void TspxftjForm::SpeedButton4Click() { queryDetails(); }

void TspxftjForm::SpeedButton2Click()
{
    spxfhzreportForm->Preview(this, stats::rangeText(QStringLiteral("统计时间："), DateEdit1->text(), DateEdit2->text()));
}

void TspxftjForm::SpeedButton5Click()
{
    spxfmxreportForm->Preview(this, stats::rangeText(QStringLiteral("统计时间："), DateEdit3->text(), DateEdit4->text()));
}

void TspxftjForm::SpeedButton3Click() { ui::exportGrid(this, *DBGrid1, QStringLiteral("商品消费汇总")); }

void TspxftjForm::SpeedButton6Click() { ui::exportGrid(this, *DBGrid2, QStringLiteral("商品消费明细")); }

// The datasets belong to zelvoraDMForm and outlive this window, so neither rows nor a filter may
// stay behind for the next opening. Closing first means that dropping the filter has no rows to
// bring back into the grids.
void TspxftjForm::FormClose()
{
    for (db::Dataset* ds : {&zelvoraDMForm->ADOQ_spxfhz, &zelvoraDMForm->ADOQ_spxfmx}) {
        ds->close();
        ds->setFiltered(false);
    }
}

// QDialog sends accept, reject and the title bar's close button through here, which makes it the
// one place for the clean-up.
void TspxftjForm::done(int r)
{
    // While a read runs, this call only asks it to stop and leaves the window open. The lambda
    // calls done again with the same result code, and that pass finds the strip idle and goes on.
    if (stats::stopReadingBeforeClosing(*Strip, [this, r] { done(r); })) return;
    ui::guarded(this, [this] { FormClose(); });
    QDialog::done(r);
}
