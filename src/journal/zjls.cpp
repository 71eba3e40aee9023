/*
 * Shows the journal rows of a day range with their totals, and prints, exports or checks them. A
 * query opens the data module's dataset, puts the filter on it, lays out the grid and then sums
 * the rows into m_totals, which the print reuses. The grid, the totals and the printed report all
 * read that one dataset, so it stays open as long as the window does. The check runs on a separate
 * reader connection off the interface's thread, and closing the window has to wait for it.
 */
#include "journal/zjls.h"

#include "app/formregistry.h"
#include "data/zelvoraDM.h"
#include "core/formats.h"
#include "core/progress.h"
#include "db/journal.h"
#include "journal/zjlsreport.h"
#include "stats/memberstats.h"
#include "stats/rowfilter.h"
#include "stats/statswindow.h"
#include "ui/dateedit.h"
#include "ui/dbgrid.h"
#include "ui/flatbutton.h"
#include "ui/gridexport.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/progressstrip.h"
#include "ui/widgets.h"

#include <QHeaderView>
#include <QScopeGuard>
#include <QTableWidget>

REGISTER_FORM(TzjlsForm, zjlsForm);

namespace {
// First item of both drop-downs. The query recognises it by its index, not by this text; the text
// also stands for an empty card or name field on the print.
const QString kAll = QStringLiteral("全部");

QString signedMoney(const Decimal& d) { return fmt::money(d); }

// Enabled only: without the selectable and editable flags a totals cell can be neither picked nor
// changed.
QTableWidgetItem* cell(const QString& text, Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter)
{
    auto* i = new QTableWidgetItem(text);
    i->setTextAlignment(align);
    i->setFlags(Qt::ItemIsEnabled);
    return i;
}
} // namespace

TzjlsForm::TzjlsForm(QWidget* parent) : QDialog(parent)
{
    stats::setUpWindow(this, "zjlsForm", QStringLiteral("资金流水"), {1240, 690});

    Panel1 = ui::panel(this, "Panel1", {0, 0, 1240, 62});
    Label1 = ui::label(Panel1, "Label1", QStringLiteral("日期："), {8, 21, 40, 20});
    DateEdit1 = ui::place(new ui::DateEdit(Panel1), "DateEdit1", {46, 19, 104, 22});
    Label2 = ui::label(Panel1, "Label2", QStringLiteral("至"), {154, 21, 14, 20});
    DateEdit2 = ui::place(new ui::DateEdit(Panel1), "DateEdit2", {170, 19, 104, 22});
    Label3 = ui::label(Panel1, "Label3", QStringLiteral("操作员："), {286, 21, 52, 20});
    ComboBox1 = ui::dropDown(Panel1, "ComboBox1", {338, 19, 100, 22});
    Label4 = ui::label(Panel1, "Label4", QStringLiteral("卡号/姓名："), {450, 21, 68, 20});
    Edit1 = ui::edit(Panel1, "Edit1", {518, 19, 100, 22});
    Label5 = ui::label(Panel1, "Label5", QStringLiteral("类别："), {630, 21, 40, 20});
    ComboBox2 = ui::dropDown(Panel1, "ComboBox2", {668, 19, 84, 22});
    SpeedButton1 = ui::flatButton(Panel1, "SpeedButton1", QStringLiteral("查询"), QStyle::SP_FileDialogContentsView, 998, 4);
    SpeedButton2 = ui::flatButton(Panel1, "SpeedButton2", QStringLiteral("打印"), QStyle::SP_FileIcon, 1058, 4);
    SpeedButton3 = ui::flatButton(Panel1, "SpeedButton3", QStringLiteral("导出"), QStyle::SP_DialogSaveButton, 1118, 4);
    SpeedButton4 = ui::flatButton(Panel1, "SpeedButton4", QStringLiteral("校验"), QStyle::SP_DialogApplyButton, 1178, 4);

    DBGrid1 = ui::place(new ui::DBGrid(this), "DBGrid1", {0, 62, 1240, 330});
    // The grid is bound once, here; later queries reopen and filter the same dataset rather than
    // setting another.
    DBGrid1->setDataset(&zelvoraDMForm->ADOQ_zjls);

    Label6 = ui::label(this, "Label6", QStringLiteral("所列记录合计（按类别、按收款方式）："), {8, 398, 400, 18});
    StringGrid1 = ui::place(new QTableWidget(this), "StringGrid1", {0, 418, 1240, 226});
    StringGrid1->setColumnCount(6);
    StringGrid1->setHorizontalHeaderLabels({QStringLiteral("类别/收款方式"), QStringLiteral("笔数"), QStringLiteral("卡内金额变动"),
                                            QStringLiteral("积分变动"), QStringLiteral("次数变动"), QStringLiteral("收款金额")});
    StringGrid1->verticalHeader()->setVisible(false);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    StringGrid1->verticalHeader()->setDefaultSectionSize(20);
    for (int c = 0; c < 6; ++c) StringGrid1->setColumnWidth(c, c == 0 ? 160 : 120);
    Label7 = ui::label(this, "Label7", QString(), {8, 648, 1224, 18});
    Label8 = ui::label(this, "Label8", QString(), {8, 668, 1224, 18});
    Label8->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Strip = new ui::ProgressStrip(this);

    ui::onEvent(SpeedButton1, &QToolButton::clicked, this, &TzjlsForm::SpeedButton1Click);
    ui::onEvent(SpeedButton2, &QToolButton::clicked, this, &TzjlsForm::SpeedButton2Click);
    ui::onEvent(SpeedButton3, &QToolButton::clicked, this, &TzjlsForm::SpeedButton3Click);
    ui::onEvent(SpeedButton4, &QToolButton::clicked, this, &TzjlsForm::SpeedButton4Click);
    // Enter in the card or name field runs the same query as the button.
    ui::onEvent(Edit1, &QLineEdit::returnPressed, this, &TzjlsForm::SpeedButton1Click);
}

// The width list needs one entry per field, so the dataset must be open before this is called;
// SpeedButton1Click() therefore calls it after opening the day range.
void TzjlsForm::layOutGrid()
{
    DBGrid1->resetColumns();
    // Each column as narrow as its title and values allow, so that all of them stay in sight.
    DBGrid1->setColumnWidths(QList<int>(zelvoraDMForm->ADOQ_zjls.fieldCount(), 36));
}

// Resets the controls first and queries last, because the query reads its range and conditions
// from them. Clearing the drop-downs drops the choice of an earlier opening, and the operators are
// read again so that names new to the journal appear.
void TzjlsForm::Prepare()
{
    const QDate today = QDate::currentDate();
    DateEdit1->setDate(today);
    DateEdit2->setDate(today);
    Edit1->clear();
    auto& conn = zelvoraDMForm->mainADOC;
    ComboBox1->clear();
    ComboBox1->addItem(kAll);
    ComboBox1->addItems(journal::journalOperators(conn));
    ComboBox2->clear();
    ComboBox2->addItem(kAll);
    ComboBox2->addItems(journal::kind::all());
    SpeedButton1Click();
}

void TzjlsForm::Open()
{
    Prepare();
    exec();
}

// The order matters: the previous filter comes off before the new range is opened, the new
// conditions go on next, and the totals are taken last because they are summed from the resulting
// rows.
void TzjlsForm::SpeedButton1Click()
{
    auto& q = zelvoraDMForm->ADOQ_zjls;
    q.setFiltered(false);
    stats::openDayRange(q, DateEdit1->date(), DateEdit2->date());
    // An index of 0 is "全部" and -1 is no choice at all; both leave the column unrestricted.
    stats::RowConditions()
        .equalsUnlessAll(QStringLiteral("操作员"), ComboBox1->currentText(), ComboBox1->currentIndex() <= 0)
        .contains({QStringLiteral("会员卡号"), QStringLiteral("会员姓名")}, Edit1->text())
        .equalsUnlessAll(QStringLiteral("类别"), ComboBox2->currentText(), ComboBox2->currentIndex() <= 0)
        .applyTo(q);
    layOutGrid();
    showTotals();
}

// Sums the rows the dataset holds at this moment instead of querying again, so it must run after
// each change of range or filter. The result stays in m_totals for the print.
void TzjlsForm::showTotals()
{
    const auto& q = zelvoraDMForm->ADOQ_zjls;
    QList<journal::Movement> rows;
    // The values fill Movement by position: their order here must match the order of its fields.
    for (int r = 0; r < q.recordCount(); ++r)
        rows.append({q.valueAt(r, QStringLiteral("类别")).toString(), q.valueAt(r, QStringLiteral("收款方式")).toString(),
                     Decimal::fromVariant(q.valueAt(r, QStringLiteral("金额变动"))),
                     q.valueAt(r, QStringLiteral("积分变动")).toLongLong(), q.valueAt(r, QStringLiteral("次数变动")).toLongLong(),
                     Decimal::fromVariant(q.valueAt(r, QStringLiteral("收款金额")))});
    m_totals = journal::cashUp(rows);

    StringGrid1->setRowCount(0);
    auto addRow = [this](const QStringList& texts) {
        const int r = StringGrid1->rowCount();
        StringGrid1->insertRow(r);
        for (int c = 0; c < texts.size(); ++c)
            StringGrid1->setItem(r, c, cell(texts[c], c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter));
    };
    for (const auto& k : m_totals.kinds)
        addRow({k.kind, QString::number(k.rows), signedMoney(k.balanceChange), QString::number(k.pointsChange),
                QString::number(k.usesChange), fmt::money(k.received)});
    // Money received with a way of payment was already counted under its kind. A single cash row
    // of 100 shows 100 in its kind's row and 100 again here, so the last column is not to be added
    // up from top to bottom.
    for (const auto& w : m_totals.ways)
        addRow({QStringLiteral("收款方式：") + w.way, QString::number(w.rows), QString(), QString(), QString(), fmt::money(w.received)});
    Label7->setText(QStringLiteral("柜台应有：") + journal::heldText(m_totals));
    // The head is asked of the journal through the connection, so the day range and the filter
    // have no influence on it.
    Label8->setText(QStringLiteral("资金流水链头：") + journal::headText(journal::head(zelvoraDMForm->mainADOC)));
}

// One arg() call with all five texts replaces the markers in a single pass; a "%5" typed into the
// card or name field is therefore printed as typed. With chained calls a later value would land in
// it.
QString TzjlsForm::filterText() const
{
    const QString who = Edit1->text().trimmed();
    return QStringLiteral("日期：%1 至 %2    操作员：%3    卡号/姓名：%4    类别：%5")
        .arg(DateEdit1->text(), DateEdit2->text(), ComboBox1->currentText(), who.isEmpty() ? kAll : who,
             ComboBox2->currentText());
}

void TzjlsForm::SpeedButton2Click()
{
    // The head is read at printing: the paper shows the journal as it stands at that moment.
    const journal::Head h = journal::head(zelvoraDMForm->mainADOC);
    // Totals come from the last query, matching the dataset's rows that the report prints; only
    // the head is fresh.
    zjlsreportForm->Preview(this, filterText(), m_totals, h);
}

void TzjlsForm::SpeedButton3Click() { ui::exportGrid(this, *DBGrid1, QStringLiteral("资金流水")); }

void TzjlsForm::SpeedButton4Click()
{
    // Years of rows take seconds: checked on the reader connection off the interface's thread,
    // the window answering meanwhile and "停止" ending it.
    db::Connection& reader = zelvoraDMForm->reader();
    // Declared outside the block below because the strip and the check both use it, and the stop
    // request is still read from it after the strip has finished.
    work::Progress progress;
    Strip->follow(progress, QStringLiteral("正在校验资金流水，请稍候......"), {Panel1});
    journal::Report r;
    {
        // The guard ends the strip when the block is left, also by an exception, and so before a
        // result message opens.
        const auto done = qScopeGuard([&] { Strip->finish(); });
        work::runOffThread(&progress, [&] { r = journal::verify(reader, &progress); });
    }
    // A stop asked for (or the window closed) just as the check ended shows no verdict either.
    if (r.stopped || progress.stopRequested()) return;
    if (r.ok()) ui::showWarning(this, journal::reportText(r));
    else ui::showError(this, journal::reportText(r));
}

// Closing by Esc, the title bar or code comes through here. During a check the call returns
// without closing and leaves the same result code with the strip, to be delivered by a second call
// once the check has been stopped. Only then is the dataset closed, and QDialog::done() comes last
// since it ends the modal exec(). m_totals is left as it was.
void TzjlsForm::done(int r)
{
    if (Strip->busy()) {
        Strip->stopThen([this, r] { done(r); });
        return;
    }
    auto& q = zelvoraDMForm->ADOQ_zjls;
    q.setFiltered(false);
    q.close();
    QDialog::done(r);
}
