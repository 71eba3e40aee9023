/*
 * Fills two grids, item lines and recharges, from one period and one branch, and prints or exports
 * the grid whose page is in front. Prepare sets the controls and loads today; after that a reading
 * starts with SpeedButton1, not with the radio buttons, which just enable or disable the dates.
 * Both paths go through openFor, which hands two datasets of zelvoraDMForm and a layout callback
 * for each to a background reader. done stops a running read before it closes those datasets.
 */
#include "stats/zhtj.h"

#include "app/formregistry.h"
#include "stats/branchchoice.h"
#include "stats/statswindow.h"
#include "data/zelvoraDM.h"
#include "core/formats.h"
#include "stats/hycztjreport.h"
#include "stats/memberstats.h"
#include "stats/spxfmxreport.h"
#include "ui/dateedit.h"
#include "ui/dbgrid.h"
#include "ui/flatbutton.h"
#include "ui/fonts.h"
#include "ui/gridexport.h"
#include "ui/guard.h"
#include "ui/progressstrip.h"

#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

REGISTER_FORM(TzhtjForm, zhtjForm);

namespace {
// With the branch column the lines still fit the page's width.
const QList<int> kLineWidths = {120, 70, 70, 100, 60, 60, 60, 70, 70, 60};
// Least widths in column order. They add up to 721, and with the grid's 14-pixel row header to 735
// of the 766 available; a longer title or text still widens its column.
const QList<int> kRechargeWidths = {80, 80, 80, 80, 131, 70, 70, 70, 60};

QString moneyCell(const QVariant& v) { return fmt::money(v); }
} // namespace

TzhtjForm::TzhtjForm(QWidget* parent) : QDialog(parent)
{
    stats::setUpWindow(this, "zhtjForm", QStringLiteral("综合统计"), {772, 506});

    Panel1 = ui::panel(this, "Panel1", {0, 0, 772, 62});
    RadioButton1 = ui::radio(Panel1, "RadioButton1", QStringLiteral("当日数据"), {12, 20, 80, 22});
    RadioButton2 = ui::radio(Panel1, "RadioButton2", QStringLiteral("当月数据"), {100, 20, 80, 22});
    RadioButton3 = ui::radio(Panel1, "RadioButton3", QStringLiteral("从"), {188, 20, 40, 22});
    DateEdit1 = ui::place(new ui::DateEdit(Panel1), "DateEdit1", {230, 20, 100, 22});
    Label1 = ui::label(Panel1, "Label1", QStringLiteral("至"), {336, 21, 14, 20});
    DateEdit2 = ui::place(new ui::DateEdit(Panel1), "DateEdit2", {354, 20, 100, 22});
    SpeedButton1 = ui::flatButton(Panel1, "SpeedButton1", QStringLiteral("统计"), QStyle::SP_BrowserReload, 584, 4);
    SpeedButton2 = ui::flatButton(Panel1, "SpeedButton2", QStringLiteral("打印"), QStyle::SP_FileIcon, 644, 4);
    SpeedButton3 = ui::flatButton(Panel1, "SpeedButton3", QStringLiteral("导出"), QStyle::SP_DialogSaveButton, 704, 4);
    Branch = std::make_unique<stats::BranchChoice>(Panel1, QRect{462, 21, 36, 20}, QRect{498, 20, 82, 22});

    PageControl1 = ui::place(new QTabWidget(this), "PageControl1", {0, 62, 772, 444});
    TabSheet1 = ui::place(new QWidget, "TabSheet1", {});
    TabSheet2 = ui::place(new QWidget, "TabSheet2", {});
    PageControl1->addTab(TabSheet1, QStringLiteral("消费记录"));
    PageControl1->addTab(TabSheet2, QStringLiteral("充值记录"));
    DBGrid1 = ui::place(new ui::DBGrid(TabSheet1), "DBGrid1", {0, 0, 766, 418});
    // The datasets belong to zelvoraDMForm, which must exist before this window is built; the
    // grids only point at them.
    DBGrid1->setDataset(&zelvoraDMForm->ADOQ_spxfmx);
    DBGrid2 = ui::place(new ui::DBGrid(TabSheet2), "DBGrid2", {0, 0, 766, 418});
    DBGrid2->setDataset(&zelvoraDMForm->ADOQ_hycz);
    Strip = new ui::ProgressStrip(this);

    ui::onEvent(RadioButton1, &QRadioButton::clicked, this, &TzhtjForm::RadioButton1Click);
    ui::onEvent(RadioButton2, &QRadioButton::clicked, this, &TzhtjForm::RadioButton2Click);
    ui::onEvent(RadioButton3, &QRadioButton::clicked, this, &TzhtjForm::RadioButton3Click);
    ui::onEvent(SpeedButton1, &QToolButton::clicked, this, &TzhtjForm::SpeedButton1Click);
    ui::onEvent(SpeedButton2, &QToolButton::clicked, this, &TzhtjForm::SpeedButton2Click);
    ui::onEvent(SpeedButton3, &QToolButton::clicked, this, &TzhtjForm::SpeedButton3Click);
}

// Defined here because the header just declares BranchChoice, and the unique_ptr needs the
// complete type to delete it.
TzhtjForm::~TzhtjForm() = default;

// Today is the fallback: it is returned for RadioButton1 and also if no button is checked.
goodsstats::Period TzhtjForm::chosenPeriod() const
{
    if (RadioButton2->isChecked()) return goodsstats::Period::ThisMonth;
    if (RadioButton3->isChecked()) return goodsstats::Period::Range;
    return goodsstats::Period::Today;
}

// resetColumns must come first, as it drops the widths, titles and formatters and shows hidden
// columns again; the branch column comes last so that the reset cannot undo its set-up. Formatter
// columns count from 0, so 4 and 7 are the fifth and eighth fields, and a change in the query's
// field order must be followed here.
void TzhtjForm::layOutLines()
{
    DBGrid1->resetColumns();
    DBGrid1->setColumnWidths(kLineWidths);
    DBGrid1->setFormatter(4, moneyCell);
    DBGrid1->setFormatter(7, moneyCell);
    Branch->showColumn(DBGrid1, zelvoraDMForm->ADOQ_spxfmx);
}

void TzhtjForm::layOutRecharges()
{
    DBGrid2->resetColumns();
    DBGrid2->setColumnWidths(kRechargeWidths);
    // The sixth and seventh fields, counted from 0.
    DBGrid2->setFormatter(5, moneyCell);
    DBGrid2->setFormatter(6, moneyCell);
    Branch->showColumn(DBGrid2, zelvoraDMForm->ADOQ_hycz);
}

void TzhtjForm::openFor(const goodsstats::DayRange& range)
{
    auto& lines = zelvoraDMForm->ADOQ_spxfmx;
    auto& recharges = zelvoraDMForm->ADOQ_hycz;
    // Years of lines take seconds: read off the interface's thread, shown as they come. The
    // lines carry the branch of their visit.
    const QString branch = Branch->chosen();
    // Panel1 goes along with the strip, and the branch is read once above, so both pages are
    // filtered by the same choice. Each dataset brings its own date field and the layout that
    // belongs to its columns.
    stats::openDayRangeInBackground(
        *Strip, {Panel1},
        {{&lines, QStringLiteral("消费时间"), stats::RowConditions().inBranch(branch), [this] { layOutLines(); }},
         {&recharges, QStringLiteral("交费日期"), stats::RowConditions().inBranch(branch), [this] { layOutRecharges(); }}},
        range.from, range.to);
}

// The branch list is refilled before openFor, which reads the chosen branch. setChecked does not
// emit clicked, so RadioButton1Click does not run and the dates have to be disabled here. Passing
// today as both ends gives a range of one day.
void TzhtjForm::Prepare()
{
    Branch->refill(zelvoraDMForm->mainADOC);
    RadioButton1->setChecked(true);
    const QDate today = QDate::currentDate();
    DateEdit1->setDate(today);
    DateEdit2->setDate(today);
    DateEdit1->setEnabled(false);
    DateEdit2->setEnabled(false);
    openFor({today, today});
    PageControl1->setCurrentWidget(TabSheet1);
}

void TzhtjForm::Open()
{
    Prepare();
    exec();
}

void TzhtjForm::RadioButton1Click()
{
    DateEdit1->setEnabled(false);
    DateEdit2->setEnabled(false);
}

void TzhtjForm::RadioButton2Click()
{
    DateEdit1->setEnabled(false);
    DateEdit2->setEnabled(false);
}

void TzhtjForm::RadioButton3Click()
{
    DateEdit1->setEnabled(true);
    DateEdit2->setEnabled(true);
}

// Both dates are passed whatever the period; periodRange gets the period with them and works out
// the days to read.
void TzhtjForm::SpeedButton1Click()
{
    openFor(goodsstats::periodRange(chosenPeriod(), QDate::currentDate(), DateEdit1->date(), DateEdit2->date()));
}

void TzhtjForm::SpeedButton2Click()
{
    const QDate today = QDate::currentDate();
    // Evaluated in the branch taken below, so only the text of the page in front is made.
    const auto text = [&](const QString& prefix) {
        return goodsstats::periodText(prefix, chosenPeriod(), today, DateEdit1->text(), DateEdit2->text());
    };
    if (PageControl1->currentWidget() == TabSheet2) {
        hycztjreportForm->Preview(this, text(QStringLiteral("充值时间：")));
    } else {
        spxfmxreportForm->Preview(this, text(QStringLiteral("统计时间：")));
    }
}

void TzhtjForm::SpeedButton3Click()
{
    if (PageControl1->currentWidget() == TabSheet2) ui::exportGrid(this, *DBGrid2, QStringLiteral("充值记录"));
    else ui::exportGrid(this, *DBGrid1, QStringLiteral("消费记录"));
}

// The grids keep their datasets attached; a closed dataset counts as zero rows and columns in the
// model.
void TzhtjForm::FormClose()
{
    zelvoraDMForm->ADOQ_spxfmx.close();
    zelvoraDMForm->ADOQ_hycz.close();
}

// accept() and reject() both end here. While a read is running the window stays open: the strip is
// asked to stop and then calls done again with the same result, which finds it idle and goes on.
// The datasets are closed before QDialog::done hides the window and lets exec() return.
void TzhtjForm::done(int r)
{
    if (Strip->busy()) {
        Strip->stopThen([this, r] { done(r); });
        return;
    }
    ui::guarded(this, [this] { FormClose(); });
    QDialog::done(r);
}
