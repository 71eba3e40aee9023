/*
 * Shows the members in two ways: a filtered table over ADODS_hyxx, and a bar chart of head counts
 * grouped by a chosen content. The table is read when the window is prepared, and a search then
 * only changes the row filter. The chart runs its own query at the click, gathers the result in
 * m_bars and redraws series and axes from it. ADODS_hyxx belongs to the data module, so done()
 * closes it, and it also empties the chart for the next opening.
 */
#include "stats/hyqktj.h"

#include "app/formregistry.h"
#include "stats/statswindow.h"
#include "data/zelvoraDM.h"
#include "core/formats.h"
#include "settings/cards.h"
#include "stats/hyqktjreport.h"
#include "stats/rowfilter.h"
#include "ui/dateedit.h"
#include "ui/dbgrid.h"
#include "ui/flatbutton.h"
#include "ui/fonts.h"
#include "ui/gridexport.h"
#include "ui/guard.h"
#include "ui/widgets.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QToolButton>
#include <QValueAxis>

REGISTER_FORM(ThyqktjForm, hyqktjForm);

namespace {
// Every column within the window, none past a sideways scroll bar.
const QList<int> kColumnWidths = {64, 72, 56, 38, 62, 68, 90, 64, 84, 62, 76};
}

ThyqktjForm::ThyqktjForm(QWidget* parent) : QDialog(parent)
{
    stats::setUpWindow(this, "hyqktjForm", QStringLiteral("会员情况统计"), {772, 506});

    PageControl1 = ui::place(new QTabWidget(this), "PageControl1", {0, 0, 772, 506});
    // The pages are created without a parent; addTab() below gives them to the tab widget, which
    // then deletes them.
    TabSheet1 = ui::place(new QWidget, "TabSheet1", {});
    TabSheet2 = ui::place(new QWidget, "TabSheet2", {});
    PageControl1->addTab(TabSheet1, QStringLiteral("表格显示"));
    PageControl1->addTab(TabSheet2, QStringLiteral("图表显示"));

    // Table page: filters in two rows at the left, the buttons at the right.
    Panel1 = ui::panel(TabSheet1, "Panel1", {0, 0, 766, 62});
    Label1 = ui::label(Panel1, "Label1", QStringLiteral("会员等级："), {8, 8, 64, 20});
    ComboBox1 = ui::dropDown(Panel1, "ComboBox1", {72, 6, 130, 22});
    Label4 = ui::label(Panel1, "Label4", QStringLiteral("会员卡号："), {220, 8, 64, 20});
    Edit1 = ui::edit(Panel1, "Edit1", {284, 6, 130, 22});
    Label2 = ui::label(Panel1, "Label2", QStringLiteral("加入时间："), {8, 35, 64, 20});
    DateEdit1 = ui::place(new ui::DateEdit(Panel1), "DateEdit1", {72, 33, 130, 22});
    // Lets the edit be empty. SpeedButton1Click passes an empty one on as an invalid QDate instead
    // of a day.
    DateEdit1->setNullable(true);
    Label3 = ui::label(Panel1, "Label3", QStringLiteral("至"), {204, 35, 14, 20});
    DateEdit2 = ui::place(new ui::DateEdit(Panel1), "DateEdit2", {220, 33, 130, 22});
    DateEdit2->setNullable(true);
    SpeedButton1 = ui::flatButton(Panel1, "SpeedButton1", QStringLiteral("查询"), QStyle::SP_FileDialogContentsView, 520, 4);
    SpeedButton2 = ui::flatButton(Panel1, "SpeedButton2", QStringLiteral("打印"), QStyle::SP_FileIcon, 580, 4);
    SpeedButton5 = ui::flatButton(Panel1, "SpeedButton5", QStringLiteral("导出"), QStyle::SP_DialogSaveButton, 640, 4);
    SpeedButton3 = ui::flatButton(Panel1, "SpeedButton3", QStringLiteral("退出"), QStyle::SP_DialogCloseButton, 700, 4);
    DBGrid1 = ui::place(new ui::DBGrid(TabSheet1), "DBGrid1", {0, 62, 766, 418});
    DBGrid1->setDataset(&zelvoraDMForm->ADODS_hyxx);

    // Chart page.
    Panel2 = ui::panel(TabSheet2, "Panel2", {0, 0, 766, 62});
    Label5 = ui::label(Panel2, "Label5", QStringLiteral("按图表显示会员情况    显示内容："), {8, 21, 200, 20});
    ComboBox2 = ui::dropDown(Panel2, "ComboBox2", {208, 19, 140, 22});
    SpeedButton4 = ui::flatButton(Panel2, "SpeedButton4", QStringLiteral("统计"), QStyle::SP_BrowserReload, 640, 4);
    SpeedButton6 = ui::flatButton(Panel2, "SpeedButton6", QStringLiteral("退出"), QStyle::SP_DialogCloseButton, 700, 4);
    DBChart1 = ui::place(new QChartView(TabSheet2), "DBChart1", {0, 62, 766, 418});
    DBChart1->setRenderHint(QPainter::Antialiasing);
    // The view owns this chart for its whole life. What is set here stays; showBars() replaces
    // only the series, the axes and the title.
    QChart* chart = DBChart1->chart();
    chart->setTitle(QStringLiteral("会员情况统计"));
    chart->setTitleFont(fonts::pointFont({QStringLiteral("宋体"), QStringLiteral("SimSun")}, 11, true));
    chart->setPlotAreaBackgroundBrush(Qt::white);
    chart->setPlotAreaBackgroundVisible(true);
    // Each bar's label already stands on the category axis.
    chart->legend()->hide();

    ui::onEvent(SpeedButton1, &QToolButton::clicked, this, &ThyqktjForm::SpeedButton1Click);
    ui::onEvent(SpeedButton2, &QToolButton::clicked, this, &ThyqktjForm::SpeedButton2Click);
    ui::onEvent(SpeedButton3, &QToolButton::clicked, this, &ThyqktjForm::SpeedButton3Click);
    ui::onEvent(SpeedButton4, &QToolButton::clicked, this, &ThyqktjForm::SpeedButton4Click);
    ui::onEvent(SpeedButton5, &QToolButton::clicked, this, &ThyqktjForm::SpeedButton5Click);
    ui::onEvent(SpeedButton6, &QToolButton::clicked, this, &ThyqktjForm::SpeedButton6Click);
    ui::onEvent(Edit1, &QLineEdit::returnPressed, this, &ThyqktjForm::SpeedButton1Click);
    // Comes last because it fills ComboBox2, which must have been created.
    FormCreate();
}

void ThyqktjForm::FormCreate()
{
    // The order of these entries matters: SpeedButton4Click casts the index to
    // stats::ChartContent, so an entry moved or inserted here needs the same change in that enum.
    ComboBox2->clear();
    ComboBox2->addItems({QStringLiteral("按会员等级"), QStringLiteral("按优惠方式"), QStringLiteral("按出生日期"),
                         QStringLiteral("按职业单位")});
}

void ThyqktjForm::layOutGrid()
{
    DBGrid1->resetColumns();
    // The widths add up to 736 of the grid's 766, leaving 30 for the frame and a vertical scroll
    // bar.
    DBGrid1->setColumnWidths(kColumnWidths);
    DBGrid1->setFormatter(1, [](const QVariant& v) { return fmt::listDate(v); });
}

void ThyqktjForm::Prepare()
{
    ComboBox1->clear();
    // Must stay the first entry: the search recognises "all levels" by an index of 0 or less, not
    // by this text, so a level that happened to bear the same name would still be filtered on.
    ComboBox1->addItem(QStringLiteral("所有名称"));
    for (const cards::LevelRange& l : cards::levelsInStoredOrder(zelvoraDMForm->mainADOC)) ComboBox1->addItem(l.name);
    ComboBox1->setCurrentIndex(0);
    DateEdit1->setNull();
    DateEdit2->setNull();
    Edit1->clear();
    ComboBox2->setCurrentIndex(0);

    auto& ds = zelvoraDMForm->ADODS_hyxx;
    const ui::FitColumnsOnce fit;   // reopened, filtered and set up: measured once
    // The filter of an earlier search is removed before reopening, so the window starts with the
    // whole member list, matching the emptied search fields.
    ds.setFiltered(false);
    ds.reopen();
    layOutGrid();
}

void ThyqktjForm::Open()
{
    Prepare();
    PageControl1->setCurrentWidget(TabSheet1);
    exec();
}

void ThyqktjForm::SpeedButton1Click()
{
    const ui::FitColumnsOnce fit;   // reopened, filtered and set up: measured once
    auto& ds = zelvoraDMForm->ADODS_hyxx;
    // An open dataset is not read again: the search filters the rows already there. Prepare() is
    // what fetches fresh ones.
    if (!ds.isOpen()) ds.open();
    // The conditions are rebuilt from all the search fields each time, so nothing of the previous
    // search is added to the new one.
    stats::RowConditions()
        .onOrAfter(QStringLiteral("加入日期"), DateEdit1->isNull() ? QDate() : DateEdit1->date())
        .onOrBefore(QStringLiteral("加入日期"), DateEdit2->isNull() ? QDate() : DateEdit2->date())
        .equalsUnlessAll(QStringLiteral("会员等级"), ComboBox1->currentText(), ComboBox1->currentIndex() <= 0)
        .contains(QStringLiteral("会员卡号"), Edit1->text())
        .applyTo(ds);
}

void ThyqktjForm::SpeedButton2Click() { hyqktjreportForm->Preview(this); }

void ThyqktjForm::SpeedButton5Click() { ui::exportGrid(this, *DBGrid1, QStringLiteral("会员情况统计")); }

// reject() leads to done(), so leaving by this button runs the same clean-up as closing the
// window.
void ThyqktjForm::SpeedButton3Click() { reject(); }
void ThyqktjForm::SpeedButton6Click() { reject(); }

void ThyqktjForm::SpeedButton4Click()
{
    // With nothing selected the index is -1, which must not reach the cast below.
    if (ComboBox2->currentText().isEmpty()) return;
    const auto content = stats::ChartContent(ComboBox2->currentIndex());
    const QString labels = stats::chartLabelField(content);
    auto& dm = *zelvoraDMForm;
    dm.ADODS_hyqk.close();
    // Birth years are counted by rebuildBirthYearCounts() rather than by a single statement. The
    // result dataset is closed before the counts are rebuilt and opened after, so that it reads
    // the new ones.
    if (content == stats::ChartContent::ByBirthYear) {
        dm.ADODS_csrqtj.close();
        stats::rebuildBirthYearCounts(dm.ADODS_listhyxx);
        dm.ADODS_csrqtj.open();
        m_bars = stats::barsOf(dm.ADODS_csrqtj, labels, QStringLiteral("人数"));
    } else {
        // The statement changes with the content, so the dataset was closed above before being
        // given a new one.
        dm.ADODS_hyqk.setCommandText(stats::chartStatement(content));
        dm.ADODS_hyqk.open();
        m_bars = stats::barsOf(dm.ADODS_hyqk, labels, QStringLiteral("人数"));
    }
    showBars(ComboBox2->currentText());
}

void ThyqktjForm::showBars(const QString& title)
{
    QChart* chart = DBChart1->chart();
    // The old series and axes go first; otherwise the chart would keep them beside the new ones.
    freeSeries();
    // One set per bar, stacked on its own category, so every bar has its own colour.
    auto* series = new QStackedBarSeries;
    QStringList categories;
    qint64 highest = 0;
    for (int i = 0; i < m_bars.size(); ++i) {
        auto* set = new QBarSet(m_bars.at(i).label);
        // Each set holds one value per category, zero except at its own. Bars of 4, 7 and 2 become
        // the sets (4,0,0), (0,7,0) and (0,0,2), which stack to heights 4, 7 and 2.
        for (int j = 0; j < m_bars.size(); ++j) *set << (j == i ? qreal(m_bars.at(i).value) : 0.0);
        series->append(set);
        categories << m_bars.at(i).label;
        highest = std::max(highest, m_bars.at(i).value);
    }
    series->setLabelsVisible(true);
    series->setLabelsFormat(QStringLiteral("@value"));
    series->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
    chart->addSeries(series);
    Series1 = series;

    auto* x = new QBarCategoryAxis;
    x->append(categories);
    auto* y = new QValueAxis;
    // Whole-number ticks: people are counted in ones.
    const qint64 top = highest < 10 ? highest + 1 : highest + highest / 10 + 1;
    // Leaves room above the tallest bar: 9 gives a top of 10, 10 gives 12 and 50 gives 56. Without
    // any bars the top is 1, so the range is never empty.
    y->setRange(0, double(top));
    // Up to 10 there is one tick per person, plus the one at zero: a top of 5 takes 6 ticks.
    // Beyond that Qt chooses a rounded range and step, as a tick for each would crowd the axis.
    if (top <= 10) y->setTickCount(int(top) + 1);
    else y->applyNiceNumbers();
    y->setLabelFormat(QStringLiteral("%d"));
    // Qt needs an axis to be in the chart before a series is attached to it. From here the chart
    // owns both axes.
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    chart->setTitle(title);
}

void ThyqktjForm::freeSeries()
{
    QChart* chart = DBChart1->chart();
    // axes() returns a list of its own, so removing axes inside the loop does not disturb it.
    // removeAxis() gives the ownership back, hence the delete.
    for (QAbstractAxis* a : chart->axes()) {
        chart->removeAxis(a);
        delete a;
    }
    chart->removeAllSeries();   // deletes them
    // The series it pointed to has just been deleted.
    Series1 = nullptr;
}

// Every way of leaving the window comes through here. The filter and the rows are dropped from the
// shared dataset, and the chart and its bars are cleared, so a later opening does not show old
// counts.
void ThyqktjForm::done(int r)
{
    auto& ds = zelvoraDMForm->ADODS_hyxx;
    ds.setFiltered(false);
    ds.close();
    freeSeries();
    m_bars.clear();
    QDialog::done(r);
}
