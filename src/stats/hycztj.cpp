/*
 * Shows the recharges of a day range in a grid over ADOQ_hycz, searched by card number or name and
 * narrowed to a branch. Prepare() and the query button both end in query(), which takes the
 * conditions from the widgets and hands them, with the dataset and the grid layout as a callback,
 * to a background read shown by Strip. Because a read may still be running when the window is
 * left, done() settles that before it touches the dataset.
 */
#include "stats/hycztj.h"

#include "app/formregistry.h"
#include "stats/statswindow.h"
#include "data/zelvoraDM.h"
#include "core/formats.h"
#include "stats/branchchoice.h"
#include "stats/hycztjreport.h"
#include "stats/memberstats.h"
#include "stats/rowfilter.h"
#include "ui/dateedit.h"
#include "ui/dbgrid.h"
#include "ui/flatbutton.h"
#include "ui/fonts.h"
#include "ui/gridexport.h"
#include "ui/guard.h"
#include "ui/progressstrip.h"
#include "ui/widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

REGISTER_FORM(ThycztjForm, hycztjForm);

ThycztjForm::ThycztjForm(QWidget* parent) : QDialog(parent)
{
    stats::setUpWindow(this, "hycztjForm", QStringLiteral("会员充值统计"), {732, 506});

    Panel1 = ui::panel(this, "Panel1", {0, 0, 732, 62});
    Label1 = ui::label(Panel1, "Label1", QStringLiteral("会员卡号："), {8, 21, 64, 20});
    Edit1 = ui::edit(Panel1, "Edit1", {72, 19, 110, 22});
    Label2 = ui::label(Panel1, "Label2", QStringLiteral("充值日期："), {196, 21, 64, 20});
    DateEdit1 = ui::place(new ui::DateEdit(Panel1), "DateEdit1", {260, 19, 110, 22});
    Label3 = ui::label(Panel1, "Label3", QStringLiteral("至"), {374, 21, 14, 20});
    DateEdit2 = ui::place(new ui::DateEdit(Panel1), "DateEdit2", {390, 19, 110, 22});
    SpeedButton1 = ui::flatButton(Panel1, "SpeedButton1", QStringLiteral("查询"), QStyle::SP_FileDialogContentsView, 540, 4);
    SpeedButton2 = ui::flatButton(Panel1, "SpeedButton2", QStringLiteral("打印"), QStyle::SP_FileIcon, 600, 4);
    SpeedButton3 = ui::flatButton(Panel1, "SpeedButton3", QStringLiteral("导出"), QStyle::SP_DialogSaveButton, 660, 4);
    // The branch box starts at y 35 while the search row reaches down to 19 + 22 = 41, an overlap
    // of 6 pixels. Prepare() passes that row's widgets to makeRoom() for this reason.
    Branch = std::make_unique<stats::BranchChoice>(Panel1, QRect{8, 37, 64, 20}, QRect{72, 35, 110, 22});
    DBGrid1 = ui::place(new ui::DBGrid(this), "DBGrid1", {0, 62, 732, 444});
    DBGrid1->setDataset(&zelvoraDMForm->ADOQ_hycz);
    Strip = new ui::ProgressStrip(this);

    ui::onEvent(SpeedButton1, &QToolButton::clicked, this, &ThycztjForm::SpeedButton1Click);
    ui::onEvent(SpeedButton2, &QToolButton::clicked, this, &ThycztjForm::SpeedButton2Click);
    ui::onEvent(SpeedButton3, &QToolButton::clicked, this, &ThycztjForm::SpeedButton3Click);
    ui::onEvent(Edit1, &QLineEdit::returnPressed, this, &ThycztjForm::SpeedButton1Click);
}

// Defined here because destroying the unique_ptr needs the complete BranchChoice, which the header
// only declares.
ThycztjForm::~ThycztjForm() = default;

// Handed to the background read as a callback, so the columns are set up from there and not by
// query() itself.
void ThycztjForm::layOutGrid()
{
    DBGrid1->resetColumns();
    // Room for the 门店 column once the salon has branches.
    DBGrid1->setColumnWidths({70, 70, 70, 80, 120, 70, 70, 60, 80});
    Branch->showColumn(DBGrid1, zelvoraDMForm->ADOQ_hycz);
}

void ThycztjForm::Prepare()
{
    const QDate today = QDate::currentDate();
    DateEdit1->setDate(today);
    DateEdit2->setDate(today);
    Edit1->clear();
    // The branch list has to be filled before query(), which asks it for the chosen branch; the
    // dates and the empty search are likewise set first.
    Branch->refill(zelvoraDMForm->mainADOC);
    Branch->makeRoom({Label1, Edit1, Label2, DateEdit1, Label3, DateEdit2}, 10);
    query();
}

void ThycztjForm::Open()
{
    Prepare();
    exec();
}

void ThycztjForm::query()
{
    // The search text and the branch are taken once, at this call; typing in the box afterwards
    // has no effect until the next query.
    auto& q = zelvoraDMForm->ADOQ_hycz;
    // One search box for both: a fragment of a card number or of a name.
    const auto shown = stats::RowConditions()
                           .contains({QStringLiteral("会员卡号"), QStringLiteral("会员姓名")}, Edit1->text())
                           .inBranch(Branch->chosen());
    // Years of recharges: read off the interface's thread, shown as they come.
    stats::openDayRangeInBackground(*Strip, {Panel1}, {{&q, QStringLiteral("交费日期"), shown, [this] { layOutGrid(); }}},
                                    DateEdit1->date(), DateEdit2->date());
}

void ThycztjForm::SpeedButton1Click() { query(); }

void ThycztjForm::SpeedButton2Click()
{
    hycztjreportForm->Preview(this, stats::rangeText(QStringLiteral("充值时间："), DateEdit1->text(), DateEdit2->text()));
}

void ThycztjForm::SpeedButton3Click() { ui::exportGrid(this, *DBGrid1, QStringLiteral("会员充值统计")); }

void ThycztjForm::done(int r)
{
    // A true answer means the window does not close yet: nothing below runs and the dataset is
    // left alone. The callback repeats done() with the same result code, so the closing passes
    // this check again.
    if (stats::stopReadingBeforeClosing(*Strip, [this, r] { done(r); })) return;
    auto& q = zelvoraDMForm->ADOQ_hycz;
    // The dataset belongs to the data module and stays after the window, so its rows and its
    // filter are dropped here.
    q.close();
    q.setFiltered(false);
    QDialog::done(r);
}
