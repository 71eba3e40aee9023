/*
 * Runs a three-page window of member consumption: visits with the items of the selected visit,
 * item lines, and a ranking. On each page the filter controls become row conditions and a day
 * range, a background read fills a dataset of the shared data module, and a layout callback then
 * sets up the grid. Printing and export work from the same datasets and grids. Prepare must fill
 * the level and branch lists before the first queries, and done closes the datasets and drops
 * their filters, since they outlive the window.
 */
#include "stats/hyxftj.h"

#include "app/formregistry.h"
#include "stats/statswindow.h"
#include "data/zelvoraDM.h"
#include "core/decimal.h"
#include "core/formats.h"
#include "settings/cards.h"
#include "stats/hyxfhzreport.h"
#include "stats/hyxfmxreport.h"
#include "stats/hyxfphreport.h"
#include "stats/memberstats.h"
#include "stats/branchchoice.h"
#include "stats/rowfilter.h"
#include "ui/dateedit.h"
#include "ui/dbgrid.h"
#include "ui/flatbutton.h"
#include "ui/fonts.h"
#include "ui/gridexport.h"
#include "ui/guard.h"
#include "ui/progressstrip.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

REGISTER_FORM(ThyxftjForm, hyxftjForm);

namespace {

// The key that matches no visit: the item grid shows its columns and nothing else.
const QString kNoVisit = QStringLiteral("XXXYYYZZZ");

// Carries the widgets out of filterRow so that the constructor can spread them over the form's own
// members; it owns nothing, as the widgets belong to their Qt parents.
struct FilterRow {
    QFrame* panel;
    QLabel *levelLabel, *fromLabel, *toLabel, *cardLabel;
    QComboBox* level;
    ui::DateEdit *from, *to;
    QLineEdit* card;
};

// The filter controls every page shares: level and card number in the first row, the date
// range in the second.
FilterRow filterRow(QWidget* page, const char* panel, const char* names[8])
{
    // The names come as label and control pairs in the order level, from, to, card, so the card
    // number uses entries 6 and 7 although it is built second. Qt's default tab order follows
    // construction, which makes it level, card number, from, to, as the rows read on screen.
    FilterRow f;
    f.panel = ui::panel(page, panel, {0, 0, 766, 62});
    f.levelLabel = ui::label(f.panel, names[0], QStringLiteral("会员等级："), {8, 8, 64, 20});
    f.level = ui::dropDown(f.panel, names[1], {72, 6, 130, 22});
    f.cardLabel = ui::label(f.panel, names[6], QStringLiteral("会员卡号："), {220, 8, 64, 20});
    f.card = ui::edit(f.panel, names[7], {284, 6, 130, 22});
    f.fromLabel = ui::label(f.panel, names[2], QStringLiteral("消费日期："), {8, 35, 64, 20});
    f.from = ui::place(new ui::DateEdit(f.panel), names[3], {72, 33, 130, 22});
    f.toLabel = ui::label(f.panel, names[4], QStringLiteral("至"), {204, 35, 14, 20});
    f.to = ui::place(new ui::DateEdit(f.panel), names[5], {220, 33, 130, 22});
    return f;
}

// Index 0 is the 所有等级 entry that Prepare puts first; -1, a list with nothing selected, counts as
// all levels too. The test goes by position, so the entry's wording can change but its place
// cannot.
bool allSelected(const QComboBox* c) { return c->currentIndex() <= 0; }

} // namespace

ThyxftjForm::ThyxftjForm(QWidget* parent) : QDialog(parent)
{
    stats::setUpWindow(this, "hyxftjForm", QStringLiteral("会员消费统计"), {772, 506});

    PageControl1 = ui::place(new QTabWidget(this), "PageControl1", {0, 0, 772, 506});
    TabSheet1 = ui::place(new QWidget, "TabSheet1", {});
    TabSheet2 = ui::place(new QWidget, "TabSheet2", {});
    TabSheet3 = ui::place(new QWidget, "TabSheet3", {});
    PageControl1->addTab(TabSheet1, QStringLiteral("会员消费汇总"));
    PageControl1->addTab(TabSheet2, QStringLiteral("会员消费明细"));
    PageControl1->addTab(TabSheet3, QStringLiteral("会员消费排行"));
    // The grids below are bound to datasets of the shared data module, so that module must be
    // created before this window.
    auto& dm = *zelvoraDMForm;

    const char* n1[8] = {"Label1", "ComboBox1", "Label2", "DateEdit1", "Label3", "DateEdit2", "Label4", "Edit1"};
    FilterRow f1 = filterRow(TabSheet1, "Panel1", n1);
    // Each page copies its row into separately numbered members; the numbering runs on from page
    // to page, so the dates of page two are DateEdit3 and DateEdit4.
    Panel1 = f1.panel, Label1 = f1.levelLabel, ComboBox1 = f1.level, Label2 = f1.fromLabel, DateEdit1 = f1.from;
    Label3 = f1.toLabel, DateEdit2 = f1.to, Label4 = f1.cardLabel, Edit1 = f1.card;
    SpeedButton1 = ui::flatButton(Panel1, "SpeedButton1", QStringLiteral("查询"), QStyle::SP_FileDialogContentsView, 580, 4);
    SpeedButton2 = ui::flatButton(Panel1, "SpeedButton2", QStringLiteral("打印"), QStyle::SP_FileIcon, 640, 4);
    SpeedButton3 = ui::flatButton(Panel1, "SpeedButton3", QStringLiteral("导出"), QStyle::SP_DialogSaveButton, 700, 4);
    Branch = std::make_unique<stats::BranchChoice>(Panel1, QRect{366, 35, 40, 20}, QRect{406, 33, 130, 22});
    DBGrid1 = ui::place(new ui::DBGrid(TabSheet1), "DBGrid1", {0, 62, 766, 228});
    DBGrid1->setDataset(&dm.ADOQ_hyxfhz);
    Panel4 = ui::label(TabSheet1, "Panel4", QStringLiteral("会员消费详细记录"), {0, 290, 766, 22});
    Panel4->setAlignment(Qt::AlignCenter);
    Panel4->setStyleSheet(QStringLiteral("background-color: rgb(192, 220, 192); font-weight: bold;"));
    DBGrid2 = ui::place(new ui::DBGrid(TabSheet1), "DBGrid2", {0, 312, 766, 168});
    DBGrid2->setDataset(&dm.ADOQ_hyxfhzmx);

    const char* n2[8] = {"Label5", "ComboBox2", "Label6", "DateEdit3", "Label7", "DateEdit4", "Label8", "Edit2"};
    FilterRow f2 = filterRow(TabSheet2, "Panel2", n2);
    Panel2 = f2.panel, Label5 = f2.levelLabel, ComboBox2 = f2.level, Label6 = f2.fromLabel, DateEdit3 = f2.from;
    Label7 = f2.toLabel, DateEdit4 = f2.to, Label8 = f2.cardLabel, Edit2 = f2.card;
    Label9 = ui::label(Panel2, "Label9", QStringLiteral("商品名称："), {366, 35, 64, 20});
    Edit3 = ui::edit(Panel2, "Edit3", {430, 33, 140, 22});
    // The second and third pages pass object names of their own for the branch label and list; the
    // first relies on the defaults.
    Branch2 = std::make_unique<stats::BranchChoice>(Panel2, QRect{420, 8, 40, 20}, QRect{460, 6, 110, 22}, "LabelBranch2",
                                                    "ComboBoxBranch2");
    SpeedButton4 = ui::flatButton(Panel2, "SpeedButton4", QStringLiteral("查询"), QStyle::SP_FileDialogContentsView, 580, 4);
    SpeedButton5 = ui::flatButton(Panel2, "SpeedButton5", QStringLiteral("打印"), QStyle::SP_FileIcon, 640, 4);
    SpeedButton6 = ui::flatButton(Panel2, "SpeedButton6", QStringLiteral("导出"), QStyle::SP_DialogSaveButton, 700, 4);
    DBGrid3 = ui::place(new ui::DBGrid(TabSheet2), "DBGrid3", {0, 62, 766, 418});
    DBGrid3->setDataset(&dm.ADOQ_hyxfmx);

    const char* n3[8] = {"Label10", "ComboBox3", "Label11", "DateEdit5", "Label12", "DateEdit6", "Label13", "Edit4"};
    FilterRow f3 = filterRow(TabSheet3, "Panel3", n3);
    Panel3 = f3.panel, Label10 = f3.levelLabel, ComboBox3 = f3.level, Label11 = f3.fromLabel, DateEdit5 = f3.from;
    Label12 = f3.toLabel, DateEdit6 = f3.to, Label13 = f3.cardLabel, Edit4 = f3.card;
    SpeedButton7 = ui::flatButton(Panel3, "SpeedButton7", QStringLiteral("查询"), QStyle::SP_FileDialogContentsView, 580, 4);
    SpeedButton8 = ui::flatButton(Panel3, "SpeedButton8", QStringLiteral("打印"), QStyle::SP_FileIcon, 640, 4);
    SpeedButton9 = ui::flatButton(Panel3, "SpeedButton9", QStringLiteral("导出"), QStyle::SP_DialogSaveButton, 700, 4);
    Branch3 = std::make_unique<stats::BranchChoice>(Panel3, QRect{366, 35, 40, 20}, QRect{406, 33, 130, 22}, "LabelBranch3",
                                                    "ComboBoxBranch3");
    DBGrid4 = ui::place(new ui::DBGrid(TabSheet3), "DBGrid4", {0, 62, 766, 418});
    DBGrid4->setDataset(&dm.ADOQ_hyxfph);
    Strip = new ui::ProgressStrip(this);
    // These texts must be saved here, before any query runs: useBranch overwrites the command text
    // of both datasets, and this copy is its only way back to all branches.
    m_allLines = dm.ADOQ_hyxfmx.commandText();
    m_allRanking = dm.ADOQ_hyxfph.commandText();

    // Of the four grids only the visit grid reacts to a click, because only its rows have a detail
    // grid below.
    ui::onEvent(DBGrid1, &ui::DBGrid::cellClicked, this, &ThyxftjForm::DBGrid1CellClick);
    ui::onEvent(SpeedButton1, &QToolButton::clicked, this, &ThyxftjForm::SpeedButton1Click);
    ui::onEvent(SpeedButton2, &QToolButton::clicked, this, &ThyxftjForm::SpeedButton2Click);
    ui::onEvent(SpeedButton3, &QToolButton::clicked, this, &ThyxftjForm::SpeedButton3Click);
    ui::onEvent(SpeedButton4, &QToolButton::clicked, this, &ThyxftjForm::SpeedButton4Click);
    ui::onEvent(SpeedButton5, &QToolButton::clicked, this, &ThyxftjForm::SpeedButton5Click);
    ui::onEvent(SpeedButton6, &QToolButton::clicked, this, &ThyxftjForm::SpeedButton6Click);
    ui::onEvent(SpeedButton7, &QToolButton::clicked, this, &ThyxftjForm::SpeedButton7Click);
    ui::onEvent(SpeedButton8, &QToolButton::clicked, this, &ThyxftjForm::SpeedButton8Click);
    ui::onEvent(SpeedButton9, &QToolButton::clicked, this, &ThyxftjForm::SpeedButton9Click);
}

// Defined here and not in the header, where BranchChoice is only forward declared: unique_ptr
// needs the complete type to delete it.
ThyxftjForm::~ThyxftjForm() = default;

// Handed to the background read as the layout step of the visit dataset, so it has to work again
// after every query.
void ThyxftjForm::layOutVisits()
{
    DBGrid1->resetColumns();
    // Room for the 门店 column once the salon has branches.
    DBGrid1->setColumnWidths({70, 64, 64, 64, 64, 120, 90, 64, 56, 84, 60});
    // The hidden first column still has its place in the width list above, so 70 belongs to it and
    // the visible columns start with the second number.
    DBGrid1->hideColumnAt(0);
    Branch->showColumn(DBGrid1, zelvoraDMForm->ADOQ_hyxfhz);
}

void ThyxftjForm::layOutVisitItems()
{
    DBGrid2->resetColumns();
    DBGrid2->setColumnWidths({110, 200, 100, 100, 100, 100});
}

// Like the other layout methods it starts from resetColumns, so widths are applied to the columns
// of the dataset as it now stands.
void ThyxftjForm::layOutItems()
{
    DBGrid3->resetColumns();
    DBGrid3->setColumnWidths({118, 64, 64, 64, 64, 100, 46, 40, 50, 64, 56});
}

void ThyxftjForm::layOutRanking()
{
    DBGrid4->resetColumns();
    DBGrid4->setColumnWidths({85, 85, 85, 85, 85, 85, 85, 115});
    // Columns are addressed by position here, 2 for the date and 7 for the total; a change in the
    // order of the ranking's fields must be followed in both calls.
    DBGrid4->setFormatter(2, [](const QVariant& v) { return fmt::listDate(v); });
    // The total is a sum of stored cent values; shown without the binary sum's last-digit noise.
    DBGrid4->setFormatter(7, [](const QVariant& v) {
        // A binary sum such as 0.1 + 0.2 gives 0.30000000000000004 and is rounded back to 30
        // cents; an invalid value is shown as blank text.
        return v.isValid() ? Decimal::fromVariant(v).roundedToCents().toString() : QString();
    });
}

// Refills the item grid for the current row of the visit dataset, both after a visit query and on
// a click in the visit grid.
void ThyxftjForm::openVisitItems()
{
    auto& dm = *zelvoraDMForm;
    const auto& visits = dm.ADOQ_hyxfhz;
    // A closed dataset or one without a current row gives kNoVisit, so the item query is still
    // opened and the grid keeps its columns while showing no rows.
    const QString key = visits.isOpen() && visits.recNo() >= 0 ? visits.value(QStringLiteral("消费编号")).toString() : kNoVisit;
    const ui::FitColumnsOnce fit;   // reopened, filtered and set up: measured once
    // The dataset is closed before the key is replaced, so that open() reads again with the new
    // visit instead of keeping the rows of the last one.
    dm.ADOQ_hyxfhzmx.close();
    dm.ADOQ_hyxfhzmx.setParam(QStringLiteral("xfbh"), key);
    dm.ADOQ_hyxfhzmx.open();
    layOutVisitItems();
}

// Resets every control first and queries last, because the three queries read their conditions
// straight from these controls.
void ThyxftjForm::Prepare()
{
    // 所有等级 must stay the first entry, since allSelected recognises it by its index; the stored
    // levels follow in their stored order.
    QStringList levels{QStringLiteral("所有等级")};
    for (const cards::LevelRange& l : cards::levelsInStoredOrder(zelvoraDMForm->mainADOC)) levels << l.name;
    for (QComboBox* c : {ComboBox1, ComboBox2, ComboBox3}) {
        c->clear();
        c->addItems(levels);
        c->setCurrentIndex(0);
    }
    // Today is read once and given to all six date fields, so the pages cannot disagree if
    // midnight passes in between.
    const QDate today = QDate::currentDate();
    for (ui::DateEdit* d : {DateEdit1, DateEdit2, DateEdit3, DateEdit4, DateEdit5, DateEdit6}) d->setDate(today);
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4}) e->clear();

    // The branch lists are refilled before the queries below, which ask each one for its chosen
    // branch.
    for (stats::BranchChoice* b : {Branch.get(), Branch2.get(), Branch3.get()}) b->refill(zelvoraDMForm->mainADOC);
    queryVisits();
    queryItems();
    queryRanking();
}

void ThyxftjForm::Open()
{
    // Every opening starts from fresh filters and today's rows; whatever was chosen the last time
    // is not kept.
    Prepare();
    PageControl1->setCurrentWidget(TabSheet1);
    exec();
}

// Years of visits take seconds: each page reads off the interface's thread, shown as it comes;
// the buttons of every page wait meanwhile.
void ThyxftjForm::queryVisits()
{
    // The visits can be narrowed to a branch by a row condition, unlike the other two pages, which
    // swap the statement through useBranch. The level condition is left out when the first entry
    // is selected.
    const auto shown = stats::RowConditions()
                           .equalsUnlessAll(QStringLiteral("会员等级"), ComboBox1->currentText(), allSelected(ComboBox1))
                           .contains(QStringLiteral("会员卡号"), Edit1->text())
                           .inBranch(Branch->chosen());
    stats::openDayRangeInBackground(*Strip, {Panel1, Panel2, Panel3},
                                    {{&zelvoraDMForm->ADOQ_hyxfhz, QStringLiteral("消费时间"), shown, [this] { layOutVisits(); }}},
                                    DateEdit1->date(), DateEdit2->date());
    // The detail grid has to follow the new visit rows, or it would still show items of a visit
    // from the previous query.
    openVisitItems();
}

void ThyxftjForm::queryItems()
{
    // This page has one condition more than the others, the item name from Edit3; the branch is
    // not among the conditions, as it is chosen by statement on the next line.
    const auto shown = stats::RowConditions()
                           .equalsUnlessAll(QStringLiteral("会员等级"), ComboBox2->currentText(), allSelected(ComboBox2))
                           .contains(QStringLiteral("会员卡号"), Edit2->text())
                           .contains(QStringLiteral("商品名称"), Edit3->text());
    // Must come before the read is started, because it closes the dataset and changes the
    // statement that the read will run.
    useBranch(zelvoraDMForm->ADOQ_hyxfmx, Branch2->chosen(), m_allLines, stats::memberLinesOfBranchStatement());
    stats::openDayRangeInBackground(*Strip, {Panel1, Panel2, Panel3},
                                    {{&zelvoraDMForm->ADOQ_hyxfmx, QStringLiteral("消费时间"), shown, [this] { layOutItems(); }}},
                                    DateEdit3->date(), DateEdit4->date());
}

void ThyxftjForm::queryRanking()
{
    const auto shown = stats::RowConditions()
                           .equalsUnlessAll(QStringLiteral("会员等级"), ComboBox3->currentText(), allSelected(ComboBox3))
                           .contains(QStringLiteral("会员卡号"), Edit4->text());
    // Choosing the branch inside the statement lets the ranking be computed from that branch
    // alone; filtering finished totals by row could not do that.
    useBranch(zelvoraDMForm->ADOQ_hyxfph, Branch3->chosen(), m_allRanking, stats::memberRankingOfBranchStatement());
    // A ranking comes whole at the end.
    stats::openDayRangeInBackground(*Strip, {Panel1, Panel2, Panel3},
                                    {{&zelvoraDMForm->ADOQ_hyxfph, QString(), shown, [this] { layOutRanking(); }}},
                                    DateEdit5->date(), DateEdit6->date());
}

// The lines and the ranking have no branch column: one branch's are read through a statement of
// their own, all branches' through the one the window came with.
void ThyxftjForm::useBranch(db::Dataset& ds, const QString& branch, const QString& all, const QString& ofBranch)
{
    // Closing and unfiltering first keeps the old rows and conditions from being applied to the
    // new statement. An empty branch restores the saved text and sets no parameter; any other one
    // installs the branch statement and then fills its "branch" parameter.
    ds.close();
    ds.setFiltered(false);
    ds.setCommandText(branch.isEmpty() ? all : ofBranch);
    if (!branch.isEmpty()) ds.setParam(QStringLiteral("branch"), branch);
}

void ThyxftjForm::SpeedButton1Click() { queryVisits(); }
// The click brings no key with it; the visit is taken from the current row of the dataset.
void ThyxftjForm::DBGrid1CellClick() { openVisitItems(); }
void ThyxftjForm::SpeedButton4Click() { queryItems(); }
void ThyxftjForm::SpeedButton7Click() { queryRanking(); }

void ThyxftjForm::SpeedButton2Click()
{
    // Only the subtitle texts are passed on, as the report is already bound to the dataset behind
    // DBGrid1.
    hyxfhzreportForm->Preview(this, ComboBox1->currentText(),
                              stats::rangeText(QStringLiteral("消费时间："), DateEdit1->text(), DateEdit2->text()));
}

void ThyxftjForm::SpeedButton5Click()
{
    // Page two prints through its own report form, with the level from ComboBox2 and the range
    // from DateEdit3 and DateEdit4.
    hyxfmxreportForm->Preview(this, ComboBox2->currentText(),
                              stats::rangeText(QStringLiteral("消费时间："), DateEdit3->text(), DateEdit4->text()));
}

void ThyxftjForm::SpeedButton8Click()
{
    // The range text is labelled 消费时间： as on the other pages: it limits the consumption counted in
    // the ranking, not the joining date printed in it.
    hyxfphreportForm->Preview(this, ComboBox3->currentText(),
                              stats::rangeText(QStringLiteral("消费时间："), DateEdit5->text(), DateEdit6->text()));
}

// Exports the visits of the upper grid; the items in DBGrid2 are not part of it.
void ThyxftjForm::SpeedButton3Click() { ui::exportGrid(this, *DBGrid1, QStringLiteral("会员消费汇总")); }
void ThyxftjForm::SpeedButton6Click() { ui::exportGrid(this, *DBGrid3, QStringLiteral("会员消费明细")); }
void ThyxftjForm::SpeedButton9Click() { ui::exportGrid(this, *DBGrid4, QStringLiteral("会员消费排行")); }

// Qt leads accept, reject and the close button through done, so the clean-up sits here and covers
// each way of closing.
void ThyxftjForm::done(int r)
{
    // When a read has to be stopped first, this call returns with the window still open, and the
    // callback calls done again with the same result code.
    if (stats::stopReadingBeforeClosing(*Strip, [this, r] { done(r); })) return;
    auto& dm = *zelvoraDMForm;
    dm.ADOQ_hyxfhzmx.close();
    // The datasets belong to the data module and remain after the window closes, so rows and
    // filters are dropped here and do not reach their next user.
    for (db::Dataset* ds : {&dm.ADOQ_hyxfhz, &dm.ADOQ_hyxfmx, &dm.ADOQ_hyxfph}) {
        ds->close();
        ds->setFiltered(false);
    }
    // Comes last, since it hides the dialog and ends the exec() started in Open.
    QDialog::done(r);
}
