/*
 * Sums each employee's commission over a date range into a work table for the upper grid and lists
 * one employee's records in the lower one. A query rebuilds the summary, reopens and filters its
 * dataset, then passes the current row's employee to showDetails, which rebuilds the second table;
 * a click on a summary row enters at that last step. A dataset is closed before its table is
 * rebuilt and opened afterwards. m_branch keeps the branch of the summary on show, so the details
 * always match it.
 */
#include "stats/ygtctj.h"

#include "app/formregistry.h"
#include "data/zelvoraDM.h"
#include "core/formats.h"
#include "stats/branchchoice.h"
#include "stats/commission_stats.h"
#include "stats/goodsstats.h"
#include "stats/memberstats.h"
#include "stats/rowfilter.h"
#include "stats/ygtctjreport.h"
#include "ui/dateedit.h"
#include "ui/dbgrid.h"
#include "ui/flatbutton.h"
#include "ui/fonts.h"
#include "ui/gridexport.h"
#include "ui/guard.h"
#include "ui/progressstrip.h"
#include "core/progress.h"

#include <QApplication>
#include <QGroupBox>
#include <QScopeGuard>

REGISTER_FORM(TygtctjForm, ygtctjForm);

namespace {
// The summary's key when it shows no row: no commission record has this employee.
const QString kNoEmployee = QStringLiteral("XXXYYYZZZ");

QString moneyCell(const QVariant& v) { return fmt::money(v); }

// The hourglass while the work tables are rebuilt.
struct BusyCursor {
    // Qt stacks override cursors, so each one set needs exactly one restore; the destructor
    // supplies it even when a rebuild throws.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

TygtctjForm::TygtctjForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ygtctjForm"));
    setWindowTitle(QStringLiteral("员工提成统计"));
    setModal(true);
    setFixedSize(692, 506);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFont(fonts::pointFont({QStringLiteral("宋体"), QStringLiteral("SimSun")}, 9));

    Panel1 = ui::panel(this, "Panel1", {0, 0, 692, 62});
    Label1 = ui::label(Panel1, "Label1", QStringLiteral("员工姓名："), {8, 21, 62, 20});
    ComboBox1 = ui::dropDown(Panel1, "ComboBox1", {70, 19, 110, 22});
    Label2 = ui::label(Panel1, "Label2", QStringLiteral("统计日期："), {196, 21, 62, 20});
    DateEdit1 = ui::place(new ui::DateEdit(Panel1), "DateEdit1", {258, 19, 100, 22});
    Label3 = ui::label(Panel1, "Label3", QStringLiteral("至"), {362, 21, 14, 20});
    DateEdit2 = ui::place(new ui::DateEdit(Panel1), "DateEdit2", {378, 19, 100, 22});
    SpeedButton1 = ui::flatButton(Panel1, "SpeedButton1", QStringLiteral("查询"), QStyle::SP_FileDialogContentsView, 504, 4);
    SpeedButton2 = ui::flatButton(Panel1, "SpeedButton2", QStringLiteral("打印"), QStyle::SP_FileIcon, 564, 4);
    SpeedButton3 = ui::flatButton(Panel1, "SpeedButton3", QStringLiteral("导出"), QStyle::SP_DialogSaveButton, 624, 4);

    Branch = std::make_unique<stats::BranchChoice>(Panel1, QRect{8, 36, 62, 20}, QRect{70, 34, 110, 22});

    GroupBox1 = ui::group(this, "GroupBox1", QStringLiteral("员工提成汇总"), {0, 64, 692, 200});
    DBGrid1 = ui::place(new ui::DBGrid(GroupBox1), "DBGrid1", {4, 18, 684, 178});
    DBGrid1->setDataset(&zelvoraDMForm->ADODS_ygtchz);
    GroupBox2 = ui::group(this, "GroupBox2", QStringLiteral("员工提成明细"), {0, 266, 692, 240});
    DBGrid2 = ui::place(new ui::DBGrid(GroupBox2), "DBGrid2", {4, 18, 684, 218});
    DBGrid2->setDataset(&zelvoraDMForm->ADODS_ygtcmx);
    Strip = new ui::ProgressStrip(this);

    ui::onEvent(SpeedButton1, &QToolButton::clicked, this, &TygtctjForm::SpeedButton1Click);
    ui::onEvent(SpeedButton2, &QToolButton::clicked, this, &TygtctjForm::SpeedButton2Click);
    ui::onEvent(SpeedButton3, &QToolButton::clicked, this, &TygtctjForm::SpeedButton3Click);
    // The signal carries row and column but the slot takes only the row, hence a lambda, with the
    // call wrapped in ui::guarded.
    connect(DBGrid1, &ui::DBGrid::cellClicked, this,
            [this](int row, int) { ui::guarded(this, [&] { DBGrid1CellClick(row); }); });
}

// Defined where BranchChoice is complete, as the unique_ptr member needs that to delete it.
TygtctjForm::~TygtctjForm() = default;

// The two widths make 635 of the grid's 684; column 1 holds the money.
void TygtctjForm::layOutSummary()
{
    DBGrid1->resetColumns();
    DBGrid1->setColumnWidths({317, 318});
    DBGrid1->setFormatter(1, moneyCell);
}

// Seven columns of 90 make 630 of 684. Column 0 is shown as a date, 4 and 6 as money.
void TygtctjForm::layOutDetails()
{
    DBGrid2->resetColumns();
    DBGrid2->setColumnWidths({90, 90, 90, 90, 90, 90, 90});
    DBGrid2->setFormatter(0, [](const QVariant& v) { return fmt::listDate(v); });
    DBGrid2->setFormatter(4, moneyCell);
    DBGrid2->setFormatter(6, moneyCell);
}

void TygtctjForm::showDetails(const QString& employee)
{
    zelvoraDMForm->ADODS_ygtcmx.close();
    // Takes m_branch and not Branch->chosen(), since the choice may have been changed after the
    // summary was made.
    commission::rebuildDetails(zelvoraDMForm->mainADOC, employee, DateEdit1->date(), DateEdit2->date(), m_branch);
    // Laid out when the window was prepared: the grid fits its columns to the new rows as they
    // open, the set-up kept (a set-up again measured the formatted columns twice more).
    zelvoraDMForm->ADODS_ygtcmx.open();
}

void TygtctjForm::Prepare()
{
    ComboBox1->clear();
    // Must stay the first entry: SpeedButton1Click treats index 0 as no restriction.
    ComboBox1->addItem(QStringLiteral("所有员工"));
    ComboBox1->addItems(goodsstats::employeeNames(zelvoraDMForm->mainADOC));
    ComboBox1->setCurrentIndex(0);
    const QDate today = QDate::currentDate();
    DateEdit1->setDate(today);
    DateEdit2->setDate(today);
    Branch->refill(zelvoraDMForm->mainADOC);
    Branch->makeRoom({Label1, ComboBox1, Label2, DateEdit1, Label3, DateEdit2}, 12);
    // No summary has been made yet, so no branch belongs to one.
    m_branch.clear();

    // Both datasets are closed before their tables are emptied, then opened on the empty tables so
    // that the grids have columns to lay out.
    closeWorkTables();
    commission::clearWorkTables(zelvoraDMForm->mainADOC);
    const ui::FitColumnsOnce fit;   // reopened, filtered and set up: measured once
    zelvoraDMForm->ADODS_ygtchz.open();
    layOutSummary();
    zelvoraDMForm->ADODS_ygtcmx.open();
    layOutDetails();
}

void TygtctjForm::Open()
{
    Prepare();
    exec();
}

void TygtctjForm::SpeedButton1Click()
{
    auto& summary = zelvoraDMForm->ADODS_ygtchz;
    {
        // Years of records take seconds: summed off the interface's thread.
        work::Progress progress;
        // `progress` is declared before the guard, so it still exists when the strip finishes. The
        // block ends the strip before the summary is reopened and the details are rebuilt.
        Strip->follow(progress, QStringLiteral("正在统计，请稍候......"), {Panel1, GroupBox1, GroupBox2});
        const auto done = qScopeGuard([this] { Strip->finish(); });
        summary.setFiltered(false);
        summary.close();
        const QString branch = Branch->chosen();
        // A negative result ends the query here: the summary is reopened, while m_branch and the
        // details keep their state.
        if (commission::rebuildSummary(zelvoraDMForm->mainADOC, DateEdit1->date(), DateEdit2->date(),
                                       &zelvoraDMForm->reader(), &progress, branch) < 0) {
            summary.open();
            return;
        }
        // Stored only after a successful rebuild, so it never names a branch the summary was not
        // made for.
        m_branch = branch;
    }
    BusyCursor busy;
    const ui::FitColumnsOnce fit;   // reopened, filtered and set up: measured once
    summary.open();
    stats::RowConditions c;
    // Index 0 stands for all employees and -1 for no selection; both leave the rows unrestricted.
    c.equalsUnlessAll(QStringLiteral("员工姓名"), ComboBox1->currentText(), ComboBox1->currentIndex() <= 0);
    c.applyTo(summary);
    layOutSummary();
    // With an empty summary the details are still rebuilt, for a key that matches nothing, so the
    // previous employee's records do not stay on show.
    showDetails(summary.isEmpty() ? kNoEmployee : summary.value(QStringLiteral("员工姓名")).toString());
}

void TygtctjForm::DBGrid1CellClick(int row)
{
    auto& summary = zelvoraDMForm->ADODS_ygtchz;
    // With three records only rows 0 to 2 pass; a closed summary or any other row leaves the
    // details as they are.
    if (!summary.isOpen() || row < 0 || row >= summary.recordCount()) return;
    BusyCursor busy;
    showDetails(summary.valueAt(row, QStringLiteral("员工姓名")).toString());
}

void TygtctjForm::SpeedButton2Click()
{
    ygtctjreportForm->Preview(this, stats::rangeText(QStringLiteral("统计时间："), DateEdit1->text(), DateEdit2->text()));
}

void TygtctjForm::SpeedButton3Click() { ui::exportGrid(this, *DBGrid1, QStringLiteral("员工提成汇总")); }

// Shared by Prepare, which empties the tables next, and FormClose. The summary's filter is
// switched off too, because the dataset outlives the window and would carry it into the next
// opening.
void TygtctjForm::closeWorkTables()
{
    auto& summary = zelvoraDMForm->ADODS_ygtchz;
    summary.setFiltered(false);
    summary.close();
    zelvoraDMForm->ADODS_ygtcmx.close();
}

void TygtctjForm::FormClose() { closeWorkTables(); }

// During a summing the close is put off: the strip is told to stop, and done runs again with the
// same code once that has happened. Only the pass that finds the strip idle closes the datasets
// and then the dialog.
void TygtctjForm::done(int r)
{
    if (Strip->busy()) {
        Strip->stopThen([this, r] { done(r); });
        return;
    }
    ui::guarded(this, [this] { FormClose(); });
    QDialog::done(r);
}
