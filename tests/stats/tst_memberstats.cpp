/*
 * Drives the member statistics windows, their launcher, printed reports, chart and CSV export, and
 * compares the results with values worked out by hand. The usual test sets up a TestInstall,
 * inserts members, visits, item lines or recharges, calls a form's Prepare, fills in its fields
 * and then calls a button handler directly. Results are read from the datasets that the forms
 * share through zelvoraDMForm, from the grid's shown text, or from the report document returned by
 * printed. Order matters: data goes in before the Prepare that should see it, and fields are set
 * after Prepare but before the handler that queries.
 */
#include "data/zelvoraDM.h"
#include "core/formats.h"
#include "fixture.h"
#include "modalwatcher.h"
#include "printed.h"
#include "signin/session.h"
#include "stats/branchchoice.h"
#include "stats/hycztj.h"
#include "stats/hycztjreport.h"
#include "stats/hyqktj.h"
#include "stats/hyxfhzreport.h"
#include "stats/hyxftj.h"
#include "stats/memberstats.h"
#include "stats/rowfilter.h"
#include "report/mypreview.h"
#include "stats/tjbb.h"
#include "ui/dateedit.h"
#include "ui/dbgrid.h"
#include "ui/gridexport.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using report::BandKind;

namespace {
// Decodes the literal as UTF-8, which the Chinese table names, field names and captions here need;
// a Latin-1 reading would turn them into other text and no name would match.
QString s(const char* t) { return QString::fromUtf8(t); }

// A visit with its stored amount; settled visits are member visits paid by card.
void visit(const char* no, const char* card, const char* time, double amount, bool settled = true,
           const char* level = "普通会员")
{
    // An empty card stands for a walk-in, who gets a name made from the last five characters of
    // the visit number: visit "V3" with card "" becomes 顾客V3, while card "0001" becomes 会员0001.
    const QString c = s(card);
    // One flag drives both the settled state and the way of payment, so an unsettled visit has 0
    // in both and no test gets a mixture by accident.
    fx::openVisit({.no = s(no), .card = c, .name = c.isEmpty() ? s("顾客") + s(no).right(5) : s("会员") + c,
                   .level = s(level), .scheme = s("不优惠"), .time = s(time), .settled = settled ? 1 : 0,
                   .way = settled ? 1 : 0});
    // The amount is not among the values passed to openVisit, so it is written by a second
    // statement that finds the visit by its number. Visit numbers must therefore be distinct
    // within a test, or one amount would overwrite another.
    fx::conn().execute(s("update [顾客消费] set [消费金额/次数]=:a where [消费编号]=:n"),
                       {{s(":a"), amount}, {s(":n"), s(no)}});
}

// Adds one item line to a visit. The line's price and the visit's amount are passed separately, so
// a test that wants them to agree must give matching numbers, such as a visit of 50 with lines of
// 20 and 30.
void item(const char* visitNo, const char* goods, const char* time, double price, double qty = 1, int mark = 1)
{
    // The goods name is derived from the number, so S001 is called 商品S001; tests that search by
    // goods name call fx::addLine themselves to choose the name.
    fx::addLine({.visit = s(visitNo), .goods = s(goods), .name = s("商品") + s(goods), .price = price, .qty = qty,
                 .mark = mark, .time = s(time)});
}

// Inserts a recharge with fixed level, scheme and operator. The statement names no columns, so the
// values must stay in the order of the table's columns, and a new column in the table means a new
// value here.
void recharge(const char* card, const char* name, const char* time, double paid, double bonus, const char* branch = "")
{
    fx::conn().execute(s("insert into [会员充值] values(:a,:b,'普通会员','不优惠',:c,:d,:e,'超级用户',:f)"),
                       {{s(":a"), s(card)}, {s(":b"), s(name)}, {s(":c"), s(time)}, {s(":d"), paid}, {s(":e"), bonus},
                        {s(":f"), s(branch)}});
}

// Reads the stored values of one field in row order, so a comparison checks which rows are present
// and how they are sorted. For the text as formatted for the user, use gridColumn.
QStringList column(const db::Dataset& ds, const char* field)
{
    QStringList out;
    for (int r = 0; r < ds.recordCount(); ++r) out << ds.valueAt(r, s(field)).toString();
    return out;
}

// The text of every cell of a grid column, as shown.
QStringList gridColumn(ui::DBGrid* g, int col)
{
    // Goes through the grid's own model rather than the dataset, so number formatting counts: a
    // binary sum of 0.1 and 0.2 must come out here as "0.3".
    QStringList out;
    for (int r = 0; r < g->datasetModel()->rowCount(); ++r) out << g->datasetModel()->displayText(r, col);
    return out;
}

// Texts of one table column of a laid-out report's bands of one kind.
QStringList reportColumn(const report::Document& d, BandKind kind, int col)
{
    // Pages are walked in order and their texts appended, so a table running over several pages
    // gives one continuous column. Items that are not text are skipped.
    QStringList out;
    for (const report::Page& p : d.pages)
        for (const report::Placed& it : p.items)
            if (it.kind == report::Placed::Text && it.band == kind && it.column == col) out << it.text;
    return out;
}

// Sets both ends of a day range. Nothing is queried here; the new range takes effect when the
// page's query button handler is called.
void setRange(ui::DateEdit* from, ui::DateEdit* to, const QDate& a, const QDate& b)
{
    from->setDate(a);
    to->setDate(b);
}

// The day most tests query. Visit and recharge times are written out as text for the days around
// it, so moving this date means changing those strings as well.
const QDate kDay(2026, 12, 10);
} // namespace

// Each slot is one test, and a slot whose name ends in _data supplies the rows for the test of the
// same name. Tests that touch the database build their own TestInstall, so a row of data never
// sees what an earlier row inserted.
class TestMemberStats : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this before every test and every data row, so the operator that a rights test
    // signs in does not carry over into the next one.
    void init() { LoginSession::CurrentOperator = s("超级用户"); }

    // ---- launcher

    void launcherButtonsRefuseWithoutTheirRight_data()
    {
        // The button number selects fcShapeBtn1 to fcShapeBtn8, and the refusal is the exact
        // message expected for it, so a button that checks a neighbour's right fails here.
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("situation") << 1 << s("对不起，您无权进行会员情况统计！");
        QTest::newRow("consumption") << 2 << s("对不起，您无权进行会员消费统计！");
        QTest::newRow("recharge") << 3 << s("对不起，您无权进行会员充值统计！");
        QTest::newRow("exchange") << 4 << s("对不起，您无权进行兑换商品统计！");
        QTest::newRow("stock") << 5 << s("对不起，您无权进行库存商品统计！");
        QTest::newRow("goods") << 6 << s("对不起，您无权进行商品消费统计！");
        QTest::newRow("comprehensive") << 7 << s("对不起，您无权进行综合统计！");
        QTest::newRow("commission") << 8 << s("对不起，您无权进行员工提成统计！");
    }
    void launcherButtonsRefuseWithoutTheirRight()
    {
        QFETCH(int, button);
        QFETCH(QString, refusal);
        TestInstall t;
        // Every other statistics right, so only the button's own right is missing.
        const QString own = tjbbForm->findChild<QPushButton*>(QStringLiteral("fcShapeBtn%1").arg(button))->text();
        // Lists the general right 统计报表 together with the eight single rights. The operator must
        // hold the general one, so that a refusal can only come from the button's own right.
        QStringList granted{s("统计报表"), s("会员情况统计"), s("会员消费统计"), s("会员充值统计"), s("兑换商品统计"),
                            s("库存商品统计"), s("商品消费统计"), s("综合统计"), s("员工提成统计")};
        // Relies on the button's caption being the same text as its right. If a caption were
        // changed alone, nothing would be removed, the operator would hold every right and the
        // expected refusal would not come.
        granted.removeAll(own);
        fx::addOperator(s("小王"), s("1"), granted);
        LoginSession::CurrentOperator = s("小王");
        // Closed beforehand so that the check at the end means something: if the dataset is open
        // then, the refused click opened it.
        zelvoraDMForm->ADOQ_hyxfhz.close();
        ModalWatcher w;
        // Registers the three member windows so that one opening by mistake is recorded in
        // windowsSeen. The handlers have nothing to do, as no window is expected.
        for (const char* win : {"hyqktjForm", "hyxftjForm", "hycztjForm"}) w.onWindow(s(win), [](QWidget*) {});
        tjbbForm->findChild<QPushButton*>(QStringLiteral("fcShapeBtn%1").arg(button))->click();
        // Exactly one message is allowed; a second would mean the click went on after the refusal.
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, refusal);
        QCOMPARE(w.last().caption, s("提示信息"));
        QCOMPARE(w.last().icon, QMessageBox::Critical);
        QVERIFY(w.windowsSeen().isEmpty());
        // Nothing was prepared either.
        QVERIFY(!zelvoraDMForm->ADOQ_hyxfhz.isOpen());
    }

    void launcherOpensTheMemberWindowsPreparedForToday_data()
    {
        // Two ways past the rights check: the super user, for whom the table holds no rows at all,
        // and an ordinary operator who was given just the three rights needed.
        QTest::addColumn<QString>("operatorName");
        QTest::newRow("super user, no rights rows read") << s("超级用户");
        QTest::newRow("operator holding the rights") << s("小李");
    }
    void launcherOpensTheMemberWindowsPreparedForToday()
    {
        QFETCH(QString, operatorName);
        TestInstall t;
        // Emptied first, so the super user's row shows that access does not depend on stored
        // rights, and the operator's row rests on nothing but the rights added next.
        fx::conn().execute(s("delete from [工作人员操作权限]"));
        if (operatorName != s("超级用户"))
            fx::addOperator(operatorName, s("1"), {s("会员情况统计"), s("会员消费统计"), s("会员充值统计")});
        LoginSession::CurrentOperator = operatorName;
        const QDate today = QDate::currentDate();
        // Keeps the date and the blank after it, 11 characters as in "2026-12-10 ", so that a time
        // of day can be appended directly.
        const QString now = fmt::dayStart(today).left(11);
        // The last second of yesterday is the closest a record can come without belonging to
        // today, so a range starting even one second early would pick up Y1.
        const QString yesterday = fmt::dayEnd(today.addDays(-1));
        fx::addMember({.card = "0001"});
        fx::addMember({.card = "0002"});
        visit("T1", "0001", qPrintable(now + s("08:00:00")), 12);
        visit("Y1", "0002", qPrintable(yesterday), 99);
        recharge("0001", "甲", qPrintable(now + s("09:00:00")), 100, 0);
        recharge("0002", "乙", qPrintable(yesterday), 50, 0);

        // Filled while each window is open and compared afterwards, because the datasets are
        // closed again by the time a click handler returns.
        QStringList members, visits, recharges, seen;
        ModalWatcher w;
        w.onWindow(s("hyqktjForm"), [&](QWidget*) { members = column(zelvoraDMForm->ADODS_hyxx, "会员卡号"); });
        // A failed QCOMPARE in this lambda only leaves the lambda; the test is still marked as
        // failed, but the rest of its body goes on.
        w.onWindow(s("hyxftjForm"), [&](QWidget*) {
            visits = column(zelvoraDMForm->ADOQ_hyxfhz, "消费编号");
            QCOMPARE(hyxftjForm->PageControl1->currentIndex(), 0);
            // The end date of the third page is checked too, so today's date has to reach the
            // ranking page and not just the page shown first.
            QCOMPARE(hyxftjForm->DateEdit6->date(), today);
        });
        w.onWindow(s("hycztjForm"), [&](QWidget*) { recharges = column(zelvoraDMForm->ADOQ_hycz, "会员卡号"); });
        tjbbForm->fcShapeBtn1Click();
        tjbbForm->fcShapeBtn2Click();
        tjbbForm->fcShapeBtn3Click();
        // Zero messages although three windows opened: windows that have a handler are listed in
        // windowsSeen and not counted here.
        QCOMPARE(w.count(), 0);
        QCOMPARE(w.windowsSeen(), QStringList({s("hyqktjForm"), s("hyxftjForm"), s("hycztjForm")}));
        QCOMPARE(members, QStringList({s("0001"), s("0002")}));   // all members, whatever the date
        // Only today's visit and recharge are expected, so Y1 and the second recharge, both at
        // yesterday's last second, prove the lower limit.
        QCOMPARE(visits, QStringList{s("T1")});
        QCOMPARE(recharges, QStringList{s("0001")});
        // Closing a window closes its datasets.
        QVERIFY(!zelvoraDMForm->ADODS_hyxx.isOpen());
        // The consumption window owns several queries, and the ranking query is checked as well as
        // the summary, so closing has to cover more than the page in view.
        QVERIFY(!zelvoraDMForm->ADOQ_hyxfhz.isOpen());
        QVERIFY(!zelvoraDMForm->ADOQ_hyxfph.isOpen());
        QVERIFY(!zelvoraDMForm->ADOQ_hycz.isOpen());
    }

    // ---- day ranges

    void aRangeCoversBothEndDaysWhole_data()
    {
        // Both ends are whole days: the query must run from the first second of the start day to
        // the last second of the end day.
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("visits");
        // Visits: V1 at the last second before the 10th, V2 at its first second, V3 at its last
        // second, V4 at the first second after it, V5 on the 12th at noon.
        QTest::newRow("one day, start and end the same") << kDay << kDay << QStringList({s("V2"), s("V3")});
        QTest::newRow("two days") << kDay.addDays(-1) << kDay << QStringList({s("V1"), s("V2"), s("V3")});
        QTest::newRow("three days") << kDay << kDay.addDays(2) << QStringList({s("V2"), s("V3"), s("V4"), s("V5")});
        QTest::newRow("a day without visits") << kDay.addDays(5) << kDay.addDays(5) << QStringList{};
        // From the 10th to the 9th gives a lower limit later than the upper one, so the result is
        // empty; the two dates are not swapped.
        QTest::newRow("end before start") << kDay << kDay.addDays(-1) << QStringList{};
    }
    void aRangeCoversBothEndDaysWhole()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, visits);
        TestInstall t;
        fx::addMember({.card = "0001"});
        // Times sit on both sides of each midnight. For the 10th alone, V2 equals the lower limit
        // and V3 the upper one, so both comparisons must include equality, while V1 and V4 miss by
        // one second.
        visit("V1", "0001", "2026-12-09 23:59:59", 1);
        visit("V2", "0001", "2026-12-10 00:00:00", 1);
        visit("V3", "0001", "2026-12-10 23:59:59", 1);
        visit("V4", "0001", "2026-12-11 00:00:00", 1);
        visit("V5", "0001", "2026-12-12 12:00:00", 1);
        hyxftjForm->Prepare();
        setRange(hyxftjForm->DateEdit1, hyxftjForm->DateEdit2, from, to);
        hyxftjForm->SpeedButton1Click();
        QCOMPARE(column(zelvoraDMForm->ADOQ_hyxfhz, "消费编号"), visits);
        // Checks the bound parameters as well as the rows, since a wrong limit could still return
        // the right rows when no visit lies in the gap.
        QCOMPARE(zelvoraDMForm->ADOQ_hyxfhz.param(s("time1")).toString(), fmt::dayStart(from));
        QCOMPARE(zelvoraDMForm->ADOQ_hyxfhz.param(s("time2")).toString(), fmt::dayEnd(to));
    }

    // ---- member consumption

    void summaryTakesSettledMemberVisitsDetailsAndRankingAlsoUnsettled()
    {
        TestInstall t;
        // One visit differs from V1 in each respect that a query may filter on: V2 is unsettled,
        // V3 has no card and V4 is on another day. A query that drops a condition therefore shows
        // one extra row that tells which.
        fx::addMember({.card = "0001"});
        fx::addMember({.card = "0002"});
        visit("V1", "0001", "2026-12-10 09:00:00", 30);
        visit("V2", "0002", "2026-12-10 10:00:00", 50, false);   // still in the shop
        visit("V3", "", "2026-12-10 11:00:00", 70);               // walk-in
        visit("V4", "0001", "2026-12-11 09:00:00", 40);           // another day
        item("V1", "S001", "2026-12-10 09:05:00", 30);
        item("V2", "S002", "2026-12-10 10:05:00", 50);
        item("V3", "S003", "2026-12-10 11:05:00", 70);
        item("V4", "S004", "2026-12-11 09:05:00", 40);
        hyxftjForm->Prepare();
        // Each page has its own pair of dates and its own query button: 1 and 2 with SpeedButton1
        // for the summary, 3 and 4 with SpeedButton4 for the item lines, 5 and 6 with SpeedButton7
        // for the ranking.
        setRange(hyxftjForm->DateEdit1, hyxftjForm->DateEdit2, kDay, kDay);
        setRange(hyxftjForm->DateEdit3, hyxftjForm->DateEdit4, kDay, kDay);
        setRange(hyxftjForm->DateEdit5, hyxftjForm->DateEdit6, kDay, kDay);
        hyxftjForm->SpeedButton1Click();
        hyxftjForm->SpeedButton4Click();
        hyxftjForm->SpeedButton7Click();
        auto& dm = *zelvoraDMForm;
        QCOMPARE(column(dm.ADOQ_hyxfhz, "消费编号"), QStringList{s("V1")});
        // S002 belongs to the unsettled V2 and must be listed, while S003 drops out because its
        // visit has no card and S004 because it falls on the 11th.
        QCOMPARE(column(dm.ADOQ_hyxfmx, "商品编号"), QStringList({s("S001"), s("S002")}));
        // Ranking: highest total first, unsettled counted, walk-in and other day left out.
        QCOMPARE(column(dm.ADOQ_hyxfph, "会员卡号"), QStringList({s("0002"), s("0001")}));
        QCOMPARE(column(dm.ADOQ_hyxfph, "消费次数"), QStringList({s("1"), s("1")}));
        // The summary grid hides the visit number; the items of the first visit show below.
        QVERIFY(hyxftjForm->DBGrid1->isColumnHidden(0));
        // No row has been clicked yet: the query itself has to load the items of the visit it
        // lands on.
        QCOMPARE(column(dm.ADOQ_hyxfhzmx, "商品编号"), QStringList{s("S001")});
    }

    void clickingAVisitShowsItsItemsAndAnEmptySummaryShowsNone()
    {
        TestInstall t;
        fx::addMember({.card = "0001"});
        fx::addMember({.card = "0002", .level = "金卡会员"});
        visit("V1", "0001", "2026-12-10 09:00:00", 30);
        visit("V2", "0002", "2026-12-10 10:00:00", 50, true, "金卡会员");
        item("V1", "S001", "2026-12-10 09:05:00", 30);
        item("V2", "S002", "2026-12-10 10:05:00", 20, 1, 1);
        // The second line has a different mark, so the item grid must list lines of either mark.
        item("V2", "S003", "2026-12-10 10:06:00", 30, 1, 2);
        auto& dm = *zelvoraDMForm;
        hyxftjForm->Prepare();
        setRange(hyxftjForm->DateEdit1, hyxftjForm->DateEdit2, kDay, kDay);
        hyxftjForm->SpeedButton1Click();
        // Records count from 0, so this is V2. The click handler takes the visit from the current
        // record, which is why the position is set before the call.
        dm.ADOQ_hyxfhz.setRecNo(1);
        hyxftjForm->DBGrid1CellClick();
        QCOMPARE(column(dm.ADOQ_hyxfhzmx, "商品编号"), QStringList({s("S002"), s("S003")}));

        // A card fragment that matches no visit: the item grid shows nothing.
        hyxftjForm->Edit1->setText(s("9"));
        hyxftjForm->SpeedButton1Click();
        QCOMPARE(dm.ADOQ_hyxfhz.recordCount(), 0);
        // With no visit to show, the item query is given a text that is not the number of any
        // visit here. It then yields no rows, instead of keeping the lines of the visit shown
        // before.
        QCOMPARE(dm.ADOQ_hyxfhzmx.param(s("xfbh")).toString(), s("XXXYYYZZZ"));
        QCOMPARE(dm.ADOQ_hyxfhzmx.recordCount(), 0);
        // A click on the empty grid has no current visit to read, and must leave the item grid
        // empty too.
        hyxftjForm->DBGrid1CellClick();
        QCOMPARE(dm.ADOQ_hyxfhzmx.recordCount(), 0);
        // The printed summary of an empty day: one page, column headers, a zero total.
        const report::Document doc = printed([] { hyxftjForm->SpeedButton2Click(); });
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(doc.pages.first().count(BandKind::Detail), 0);
        QVERIFY(doc.pages.first().texts(BandKind::Summary).contains(s("0.00")));
    }

    void consumptionFiltersJoinWithAndAndDoNotAccumulate_data()
    {
        // Level is an index into the level list, where 0 sets no condition; card and goods are
        // fragments, and an empty one sets none.
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("goods");
        QTest::addColumn<QStringList>("items");
        // Items: 0001 普通会员 洗剪吹, 0001 普通会员 烫发, 0012 金卡会员 烫发 (the level list:
        // 所有等级, 普通会员, 金卡会员).
        QTest::newRow("no condition") << 0 << s("") << s("") << QStringList({s("A"), s("B"), s("C")});
        QTest::newRow("level equals") << 2 << s("") << s("") << QStringList{s("C")};
        // The blanks around 12 must be trimmed before matching, as no card number contains one;
        // the fragment is then found in 0012 but not in 0001.
        QTest::newRow("card fragment") << 0 << s(" 12 ") << s("") << QStringList{s("C")};
        QTest::newRow("goods fragment") << 0 << s("") << s("烫") << QStringList({s("B"), s("C")});
        QTest::newRow("all three") << 1 << s("0001") << s("烫发") << QStringList{s("B")};
        // Taken as a wildcard, % would match all three goods names. Taken as a plain character it
        // matches none, which is expected here.
        QTest::newRow("pattern characters are literal") << 0 << s("") << s("%") << QStringList{};
        // Level 金卡会员 fits only C and card 0001 fits only A and B. Joined with AND nothing is left;
        // joined with OR all three would appear.
        QTest::newRow("conditions that exclude each other") << 2 << s("0001") << s("") << QStringList{};
    }
    void consumptionFiltersJoinWithAndAndDoNotAccumulate()
    {
        QFETCH(int, level);
        QFETCH(QString, card);
        QFETCH(QString, goods);
        QFETCH(QStringList, items);
        TestInstall t;
        fx::addLevel({.code = "003", .name = "金卡会员"});
        fx::addMember({.card = "0001"});
        fx::addMember({.card = "0012", .level = "金卡会员"});
        visit("V1", "0001", "2026-12-10 09:00:00", 1);
        visit("V2", "0012", "2026-12-10 10:00:00", 1, true, "金卡会员");
        fx::conn().execute(s("update [顾客消费] set [会员等级]='普通会员' where [消费编号]='V1'"));
        // A and B share a visit but not a goods name, while B and C share the goods name but not
        // the card, so each single condition picks a different set of lines.
        fx::addLine({.visit = "V1", .goods = "A", .name = "洗剪吹", .time = "2026-12-10 09:01:00"});
        fx::addLine({.visit = "V1", .goods = "B", .name = "烫发", .mark = 2, .time = "2026-12-10 09:02:00"});
        fx::addLine({.visit = "V2", .goods = "C", .name = "烫发", .time = "2026-12-10 10:01:00"});
        // The lines carry the level at the time of the visit.
        fx::conn().execute(s("update [消费商品] set [会员等级]=(select [会员等级] from [顾客消费] where "
                             "[顾客消费].[消费编号]=[消费商品].[消费编号])"));
        hyxftjForm->Prepare();
        // Makes sure that index 2 in the data rows really means 金卡会员; the level is added before
        // Prepare for that reason.
        QCOMPARE(hyxftjForm->ComboBox2->itemText(2), s("金卡会员"));
        setRange(hyxftjForm->DateEdit3, hyxftjForm->DateEdit4, kDay, kDay);
        // A first query with another condition, which must not stay in force.
        hyxftjForm->Edit3->setText(s("洗"));
        hyxftjForm->SpeedButton4Click();
        // This first result must be A alone. Were 洗 still in force for the next query, the search
        // for 烫 would find nothing instead of B and C.
        QCOMPARE(column(zelvoraDMForm->ADOQ_hyxfmx, "商品编号"), QStringList{s("A")});
        hyxftjForm->ComboBox2->setCurrentIndex(level);
        hyxftjForm->Edit2->setText(card);
        hyxftjForm->Edit3->setText(goods);
        hyxftjForm->SpeedButton4Click();
        QCOMPARE(column(zelvoraDMForm->ADOQ_hyxfmx, "商品编号"), items);
    }

    void rankingOrdersByTotalAndShowsItWithoutBinaryNoise()
    {
        TestInstall t;
        fx::addMember({.card = "0001"});
        fx::addMember({.card = "0002"});
        fx::addMember({.card = "0003"});
        // 0.1 + 0.2 is 0.30000000000000004 in binary; the ranking shows and prints 0.3.
        visit("V1", "0001", "2026-12-10 09:00:00", 0.1);
        visit("V2", "0001", "2026-12-10 09:30:00", 0.2, false);
        visit("V3", "0002", "2026-12-10 10:00:00", 100);
        visit("V4", "0003", "2026-12-10 11:00:00", 5);
        hyxftjForm->Prepare();
        setRange(hyxftjForm->DateEdit5, hyxftjForm->DateEdit6, kDay, kDay);
        hyxftjForm->SpeedButton7Click();
        QCOMPARE(column(zelvoraDMForm->ADOQ_hyxfph, "会员卡号"), QStringList({s("0002"), s("0003"), s("0001")}));
        // Column 7 is the total and column 6 the number of visits. The grid drops needless zeros,
        // while the report below prints the same totals with two decimals.
        QCOMPARE(gridColumn(hyxftjForm->DBGrid4, 7), QStringList({s("100"), s("5"), s("0.3")}));
        QCOMPARE(gridColumn(hyxftjForm->DBGrid4, 6), QStringList({s("1"), s("1"), s("2")}));
        const report::Document doc = printed([] { hyxftjForm->SpeedButton8Click(); });
        QCOMPARE(reportColumn(doc, BandKind::Detail, 7), QStringList({s("100.00"), s("5.00"), s("0.30")}));
        // The totals are the sums of the rows above them: 1 + 1 + 2 = 4 visits and 100 + 5 + 0.30
        // = 105.30.
        QCOMPARE(reportColumn(doc, BandKind::Summary, 6), QStringList{s("4")});
        QCOMPARE(reportColumn(doc, BandKind::Summary, 7), QStringList{s("105.30")});
        QCOMPARE(reportColumn(doc, BandKind::ColumnHeader, 7), QStringList{s("消费金额/次数")});
    }

    // ---- printing what the grid shows

    void reportsPrintTheFilteredRowsOfTheirGridWithExactTotals_data()
    {
        // View 0 is the visit summary, 1 the item lines and 2 the recharges. In each, the rows of
        // 0002 lie inside the date range, so only the search text keeps them out of the report.
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("subtitles");
        QTest::addColumn<QStringList>("cards");
        QTest::addColumn<QStringList>("totals");
        // Visits of 0001 (10.10 and 20.25, items 3.535 -> 3.54 and 1.545 -> 1.54), 0002 (5.05).
        QTest::newRow("summary") << 0 << s("会员消费汇总表")
                                 << QStringList({s("会员等级：所有等级"), s("消费时间：2026-12-10 至 2026-12-11")})
                                 << QStringList({s("0001"), s("0001")}) << QStringList({s("合计："), s("30.35")});
        // The amounts are price times rate: 10.10 x 0.35 = 3.535 and 10.30 x 0.15 = 1.545. Shown
        // as 3.54 and 1.54 they add up to 5.08; rounding both halves upward would give 5.09.
        QTest::newRow("details") << 1 << s("会员消费明细表")
                                 << QStringList({s("会员等级：所有等级"), s("消费时间：2026-12-10 至 2026-12-11")})
                                 << QStringList({s("0001"), s("0001")})
                                 << QStringList({s("数量合计："), s("2"), s("金额合计："), s("5.08")});
        // Payments and bonuses are totalled separately: 100.10 + 200.20 = 300.30 and 0.10 + 0.20 =
        // 0.30, sums that are not exact in binary. The recharge of 999 with a bonus of 99 must not
        // show in either.
        QTest::newRow("recharges") << 2 << s("会员充值统计表")
                                   << QStringList{s("充值时间：2026-12-10 至 2026-12-11")}
                                   << QStringList({s("0001"), s("0001")})
                                   << QStringList({s("合计金额："), s("300.30"), s("0.30")});
    }
    void reportsPrintTheFilteredRowsOfTheirGridWithExactTotals()
    {
        QFETCH(int, view);
        QFETCH(QString, title);
        QFETCH(QStringList, subtitles);
        QFETCH(QStringList, cards);
        QFETCH(QStringList, totals);
        TestInstall t;
        fx::addMember({.card = "0001", .name = "甲"});
        fx::addMember({.card = "0002", .name = "乙"});
        visit("V1", "0001", "2026-12-10 09:00:00", 10.10);
        visit("V2", "0001", "2026-12-11 09:00:00", 20.25);
        // This visit falls in the same days as the others, so a total taken over the date range
        // alone would be 35.40 instead of 30.35.
        visit("V3", "0002", "2026-12-11 10:00:00", 5.05);
        fx::addLine({.visit = "V1", .goods = "A", .price = 10.10, .rate = 0.35, .time = "2026-12-10 09:01:00"});
        fx::addLine({.visit = "V2", .goods = "B", .price = 10.30, .rate = 0.15, .time = "2026-12-11 09:01:00"});
        fx::addLine({.visit = "V3", .goods = "C", .price = 5.05, .time = "2026-12-11 10:01:00"});
        recharge("0001", "甲", "2026-12-10 12:00:00", 100.10, 0.10);
        recharge("0001", "甲", "2026-12-11 12:00:00", 200.20, 0.20);
        recharge("0002", "乙", "2026-12-11 13:00:00", 999, 99);

        const QDate to = kDay.addDays(1);
        report::Document doc;
        ui::DBGrid* grid = nullptr;
        // Position of the card number in the grid. It is 0 for recharges and 1 on both consumption
        // pages, whereas the printed table has it in column 0 for all three.
        int cardColumn = 0;
        if (view == 2) {
            hycztjForm->Prepare();
            setRange(hycztjForm->DateEdit1, hycztjForm->DateEdit2, kDay, to);
            // Recharges are narrowed by the member's name and the consumption pages by card
            // number; both lead to the same two rows of 0001.
            hycztjForm->Edit1->setText(s("甲"));
            hycztjForm->SpeedButton1Click();
            doc = printed([] { hycztjForm->SpeedButton2Click(); });
            grid = hycztjForm->DBGrid1;
        } else {
            hyxftjForm->Prepare();
            setRange(hyxftjForm->DateEdit1, hyxftjForm->DateEdit2, kDay, to);
            setRange(hyxftjForm->DateEdit3, hyxftjForm->DateEdit4, kDay, to);
            // Both pages are filled in whichever view is tested, since each reads its own date and
            // card fields and ignores the other's.
            hyxftjForm->Edit1->setText(s("0001"));
            hyxftjForm->Edit2->setText(s("0001"));
            if (view == 0) {
                hyxftjForm->SpeedButton1Click();
                doc = printed([] { hyxftjForm->SpeedButton2Click(); });
                grid = hyxftjForm->DBGrid1;
                cardColumn = 1;
            } else {
                hyxftjForm->SpeedButton4Click();
                doc = printed([] { hyxftjForm->SpeedButton5Click(); });
                grid = hyxftjForm->DBGrid3;
                cardColumn = 1;
            }
        }
        QCOMPARE(doc.pageCount(), 1);
        const QStringList titleTexts = doc.pages.first().texts(BandKind::Title);
        // The title band must hold exactly these texts in this order, so an additional subtitle
        // fails as well as a missing one.
        QCOMPARE(titleTexts, QStringList{title} + subtitles);
        // The report's rows are the grid's rows, in its order.
        QCOMPARE(gridColumn(grid, cardColumn), cards);
        QCOMPARE(reportColumn(doc, BandKind::Detail, 0), cards);
        // Both lists are sorted because only the texts of the total row matter here, not the order
        // in which they were placed on the page.
        QStringList summary = doc.pages.first().texts(BandKind::Summary);
        summary.sort();
        totals.sort();
        QCOMPARE(summary, totals);
    }

    void situationReportPrintsTheFilteredMembers()
    {
        TestInstall t;
        fx::addMember({.card = "0001", .name = "甲"});
        fx::addMember({.card = "0002", .name = "乙"});
        fx::addMember({.card = "1002", .name = "丙"});
        hyqktjForm->Prepare();
        // The fragment 002 is found at the end of both 0002 and 1002 but not in 0001, so the match
        // is not tied to the start of the number.
        hyqktjForm->Edit1->setText(s("002"));
        hyqktjForm->SpeedButton1Click();
        const report::Document doc = printed([] { hyqktjForm->SpeedButton2Click(); });
        QCOMPARE(doc.pages.first().texts(BandKind::Title), QStringList{s("会员情况统计报表")});
        QCOMPARE(reportColumn(doc, BandKind::Detail, 0), QStringList({s("0002"), s("1002")}));
        QCOMPARE(reportColumn(doc, BandKind::Detail, 2), QStringList({s("乙"), s("丙")}));
    }

    // ---- member situation

    void situationFiltersByJoinDateLevelAndCard_data()
    {
        // An invalid date leaves that end of the range open, and level 0 with an empty card sets
        // no condition.
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QStringList>("members");
        // Joined: 0001 on the 9th, 0002 on the 10th, 0003 on the 11th, 0004 never recorded.
        // Levels: 0001 and 0003 金卡会员, 0002 金卡会员VIP, 0004 普通会员. List: 所有名称, 普通会员,
        // 金卡会员, 金卡会员VIP.
        const QStringList all{s("0001"), s("0002"), s("0003"), s("0004")};
        QTest::newRow("no condition shows everyone") << QDate() << QDate() << 0 << s("") << all;
        QTest::newRow("joined from the day, that day included") << kDay << QDate() << 0 << s("")
                                                                 << QStringList({s("0002"), s("0003")});
        // 0004 has no join date and is missing here although there is no lower limit: a member
        // without a date fails any date condition, and appears only when none is set.
        QTest::newRow("joined up to the day, that day included") << QDate() << kDay << 0 << s("")
                                                                 << QStringList({s("0001"), s("0002")});
        QTest::newRow("one day") << kDay << kDay << 0 << s("") << QStringList{s("0002")};
        // 金卡会员 is also the beginning of 金卡会员VIP, so a level matched as a fragment would wrongly
        // bring in 0002.
        QTest::newRow("level equals the name exactly") << QDate() << QDate() << 2 << s("")
                                                       << QStringList({s("0001"), s("0003")});
        QTest::newRow("level and card") << QDate() << QDate() << 2 << s("3") << QStringList{s("0003")};
        // The quote must be treated as text to search for. No card contains one, so the result is
        // empty and no error is raised.
        QTest::newRow("quote in the card text") << QDate() << QDate() << 0 << s("'") << QStringList{};
    }
    void situationFiltersByJoinDateLevelAndCard()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, level);
        QFETCH(QString, card);
        QFETCH(QStringList, members);
        TestInstall t;
        fx::addLevel({.code = "003", .name = "金卡会员"});
        fx::addLevel({.code = "004", .name = "金卡会员VIP"});
        fx::addMember({.card = "0001", .level = "金卡会员"});
        fx::addMember({.card = "0002", .level = "金卡会员VIP"});
        fx::addMember({.card = "0003", .level = "金卡会员"});
        fx::addMember({.card = "0004"});
        // Writes the join date directly to the table so that each member gets a known one; an
        // empty QVariant stores null, which is the state wanted for 0004.
        auto joined = [](const char* card, const QVariant& day) {
            fx::conn().execute(s("update [会员信息] set [加入日期]=:d where [会员卡号]=:k"), {{s(":d"), day}, {s(":k"), s(card)}});
        };
        joined("0001", kDay.addDays(-1));
        joined("0002", kDay);
        joined("0003", kDay.addDays(1));
        joined("0004", QVariant());
        hyqktjForm->Prepare();
        QCOMPARE(hyqktjForm->ComboBox1->itemText(0), s("所有名称"));
        QCOMPARE(hyqktjForm->ComboBox1->itemText(3), s("金卡会员VIP"));
        // Unlike the other windows, this one starts with no dates at all, and an empty date edit
        // means no limit.
        QVERIFY(hyqktjForm->DateEdit1->isNull() && hyqktjForm->DateEdit2->isNull());
        // A first query with another condition, which must not stay in force.
        hyqktjForm->Edit1->setText(s("0004"));
        hyqktjForm->SpeedButton1Click();
        QCOMPARE(column(zelvoraDMForm->ADODS_hyxx, "会员卡号"), QStringList{s("0004")});

        // An invalid date is not passed on; the edit is left as Prepare emptied it, which keeps
        // that end of the range open.
        if (from.isValid()) hyqktjForm->DateEdit1->setDate(from);
        if (to.isValid()) hyqktjForm->DateEdit2->setDate(to);
        hyqktjForm->ComboBox1->setCurrentIndex(level);
        hyqktjForm->Edit1->setText(card);
        hyqktjForm->SpeedButton1Click();
        QCOMPARE(column(zelvoraDMForm->ADODS_hyxx, "会员卡号"), members);
    }

    // A stored date is the day the formats read from it, whatever its form.
    void dayConditionsReadTheStoredDay_data()
    {
        // The stored value may be text, a date object or null. Both answers are false where no day
        // can be read, so such a row is dropped from either kind of range.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("onOrAfter");   // on or after 2026-03-10
        QTest::addColumn<bool>("onOrBefore");  // on or before 2026-03-10
        QTest::newRow("stored form, that day") << QVariant(s("2026-03-10 23:59:59")) << true << true;
        QTest::newRow("stored form, the day before") << QVariant(s("2026-03-09 00:00:00")) << false << true;
        QTest::newRow("stored form, the day after") << QVariant(s("2026-03-11 00:00:00")) << true << false;
        QTest::newRow("a date alone") << QVariant(s("2026-03-10")) << true << true;
        QTest::newRow("spaces around") << QVariant(s(" 2026-03-11 08:00:00 ")) << true << false;
        QTest::newRow("a date object") << QVariant(QDate(2026, 3, 9)) << false << true;
        QTest::newRow("no such day") << QVariant(s("2026-02-30 00:00:00")) << false << false;
        // The hour 24 is no valid time, but the day part can still be read, and only the day is
        // compared; the row therefore counts as the 10th.
        QTest::newRow("no such time, the day counts") << QVariant(s("2026-03-10 24:00:00")) << true << true;
        QTest::newRow("not a date") << QVariant(s("unknown")) << false << false;
        QTest::newRow("no date") << QVariant() << false << false;
    }
    void dayConditionsReadTheStoredDay()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, onOrAfter);
        QFETCH(bool, onOrBefore);
        TestInstall t;
        const QDate day(2026, 3, 10);
        // Checks the expectation against parseDbDate first, so the row filter and the date parser
        // are held to the same reading of each value.
        QCOMPARE(fmt::parseDbDate(stored).isValid() && fmt::parseDbDate(stored) >= day, onOrAfter);
        // A query that returns its own parameter as a single row, so any stored value can be tried
        // without a table that might convert it.
        db::Dataset ds(&fx::conn(), s("days"), s("select :d as [日期]"));
        ds.setParam(s("d"), stored);
        ds.open();
        // True when the single row survives the conditions. The same dataset serves both checks,
        // so applyTo has to replace the earlier condition: for the 9th the first call hides the
        // row and the second must bring it back.
        const auto passes = [&](const stats::RowConditions& c) {
            c.applyTo(ds);
            return ds.recordCount() == 1;
        };
        QCOMPARE(passes(stats::RowConditions().onOrAfter(s("日期"), day)), onOrAfter);
        QCOMPARE(passes(stats::RowConditions().onOrBefore(s("日期"), day)), onOrBefore);
    }

    void birthYearKeys_data()
    {
        // Null, empty text and text that is not a date all share the key 未填, so members without a
        // usable birthday form one group.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("key");
        QTest::newRow("a date") << QVariant(s("1988-05-02 00:00:00")) << s("1988");
        QTest::newRow("a date object") << QVariant(QDate(2001, 12, 31)) << s("2001");
        QTest::newRow("no date") << QVariant() << s("未填");
        QTest::newRow("empty text") << QVariant(s("")) << s("未填");
        QTest::newRow("not a date") << QVariant(s("unknown")) << s("未填");
    }
    void birthYearKeys()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, key);
        QCOMPARE(stats::birthYearKey(stored), key);
    }

    void birthYearCountsStartAfreshAndAreWrittenWhole()
    {
        TestInstall t;
        // Two birthdays in 1988 fall in different months and must share one bar, and two members
        // have no birthday, which gives 1, 2 and 2 for the three keys.
        fx::addMember({.card = "0001", .birthday = QDate(1988, 5, 2)});
        fx::addMember({.card = "0002", .birthday = QDate(1988, 12, 31)});
        fx::addMember({.card = "0003", .birthday = QDate(1975, 1, 1)});
        fx::addMember({.card = "0004"});
        fx::addMember({.card = "0005"});
        // A count that only added or updated years would keep this 1900 row, which is not in the
        // expected list.
        fx::conn().execute(s("insert into [出生日期统计] values('1900',7)"));   // left over from before
        const QList<stats::Bar> expected{{s("1975"), 1}, {s("1988"), 2}, {s("未填"), 2}};
        // Reopens the count table before reading it, so each comparison sees what is stored now
        // and not rows loaded before the last rebuild, and closes it again afterwards.
        auto bars = [] {
            db::Dataset& t = zelvoraDMForm->ADODS_csrqtj;
            t.reopen();
            QList<stats::Bar> b = stats::barsOf(t, s("出生日期"), s("人数"));
            t.close();
            return b;
        };
        // Compares length, order, labels and values, so the years must also come out sorted, with
        // 未填 last.
        auto same = [](const QList<stats::Bar>& a, const QList<stats::Bar>& b) {
            if (a.size() != b.size()) return false;
            for (int i = 0; i < a.size(); ++i)
                if (a[i].label != b[i].label || a[i].value != b[i].value) return false;
            return true;
        };
        // The return value is the number of members counted, five, and not the number of bars,
        // which is three.
        QCOMPARE(stats::rebuildBirthYearCounts(zelvoraDMForm->ADODS_listhyxx), 5);
        QVERIFY(same(bars(), expected));
        QVERIFY(!zelvoraDMForm->ADODS_listhyxx.isOpen());
        // A second count starts from an empty table again.
        stats::rebuildBirthYearCounts(zelvoraDMForm->ADODS_listhyxx);
        QVERIFY(same(bars(), expected));
        // A write that fails half-way leaves the previous counts whole.
        fx::addMember({.card = "0006", .birthday = QDate(2000, 1, 1)});
        // Refuses just the row for 未填, so rows for the years can be written before the failure.
        // For the old counts to survive, the emptying of the table and those inserts must be
        // undone together.
        fx::refuseWrites(s("boom"), s("insert on [出生日期统计]"), s("new.[出生日期]='未填'"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, stats::rebuildBirthYearCounts(zelvoraDMForm->ADODS_listhyxx));
        // Still the counts from before 0006 was added: there is no bar for 2000, and none of the
        // old bars is lost.
        QVERIFY(same(bars(), expected));
    }

    void chartCountsAllMembersByTheChosenContent_data()
    {
        // Content is the index in ComboBox2. The four rows count the same three members in
        // different ways, so each list of values adds up to 3.
        QTest::addColumn<int>("content");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QList<qint64>>("values");
        QTest::newRow("by level") << 0 << QStringList({s("普通会员"), s("金卡会员")}) << QList<qint64>{2, 1};
        QTest::newRow("by scheme") << 1 << QStringList({s("不优惠"), s("存款优惠")}) << QList<qint64>{1, 2};
        QTest::newRow("by birth year") << 2 << QStringList({s("1990"), s("未填")}) << QList<qint64>{1, 2};
        QTest::newRow("by occupation") << 3 << QStringList({s("教师"), s("未填")}) << QList<qint64>{1, 2};
    }
    void chartCountsAllMembersByTheChosenContent()
    {
        QFETCH(int, content);
        QFETCH(QStringList, labels);
        QFETCH(QList<qint64>, values);
        TestInstall t;
        // 0001 is the only member with a birthday and, after the update below, the only one with
        // an occupation; the other two fall under 未填 in both of those charts.
        fx::addMember({.card = "0001", .scheme = "存款优惠", .birthday = QDate(1990, 3, 3)});
        fx::addMember({.card = "0002", .scheme = "存款优惠", .level = "金卡会员"});
        fx::addMember({.card = "0003"});
        fx::conn().execute(s("update [会员信息] set [单位职业]='教师' where [会员卡号]='0001'"));
        hyqktjForm->Prepare();
        // The table page's filter does not narrow the chart.
        hyqktjForm->Edit1->setText(s("0003"));
        hyqktjForm->SpeedButton1Click();
        hyqktjForm->ComboBox2->setCurrentIndex(content);
        hyqktjForm->SpeedButton4Click();
        QStringList gotLabels;
        QList<qint64> gotValues;
        for (const stats::Bar& b : hyqktjForm->chartBars()) gotLabels << b.label, gotValues << b.value;
        QCOMPARE(gotLabels, labels);
        QCOMPARE(gotValues, values);
        QChart* chart = hyqktjForm->DBChart1->chart();
        // One series for all bars, titled with the text of the chosen content.
        QCOMPARE(chart->series().size(), 1);
        QCOMPARE(chart->title(), hyqktjForm->ComboBox2->currentText());
        // Another count replaces the series; closing frees it.
        hyqktjForm->SpeedButton4Click();
        QCOMPARE(chart->series().size(), 1);
        // Closing has to remove the series from the chart and close the member list that the table
        // page opened.
        hyqktjForm->SpeedButton6Click();
        QVERIFY(chart->series().isEmpty());
        QVERIFY(!zelvoraDMForm->ADODS_hyxx.isOpen());
    }

    void chartWithoutContentDoesNothing()
    {
        TestInstall t;
        fx::addMember({.card = "0001"});
        hyqktjForm->Prepare();
        // Index -1 is a combo box with nothing selected. The handler must stop before it opens the
        // query, which the last check confirms.
        hyqktjForm->ComboBox2->setCurrentIndex(-1);
        hyqktjForm->SpeedButton4Click();
        QVERIFY(hyqktjForm->chartBars().isEmpty());
        QVERIFY(hyqktjForm->DBChart1->chart()->series().isEmpty());
        QVERIFY(!zelvoraDMForm->ADODS_hyqk.isOpen());
    }

    // ---- recharges

    void rechargeSearchMatchesCardNumbersAndNames_data()
    {
        // One search field serves both card number and name, and a recharge is listed when either
        // contains the text.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows");
        // Recharges: 0012 "王12", 0001 "李三", 0002 "张1"; plus 0001 on another day.
        QTest::newRow("empty text shows the day") << s("  ") << QStringList({s("0012"), s("0001"), s("0002")});
        QTest::newRow("a card fragment") << s("0001") << QStringList{s("0001")};
        QTest::newRow("a name fragment") << s("李") << QStringList{s("0001")};
        // Both the card 0012 and the name 王12 contain 12, yet the row must appear once.
        QTest::newRow("in card numbers and in names") << s("12") << QStringList{s("0012")};
        // 0012 and 0001 match by card number and 0002 only by its name 张1, so a search limited to
        // one of the two fields loses a row.
        QTest::newRow("a digit in both kinds") << s("1") << QStringList({s("0012"), s("0001"), s("0002")});
        // As a wildcard the underscore stands for any single character and would match every row;
        // as plain text it occurs in none.
        QTest::newRow("wildcards are literal") << s("_") << QStringList{};
    }
    void rechargeSearchMatchesCardNumbersAndNames()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, rows);
        TestInstall t;
        recharge("0012", "王12", "2026-12-10 09:00:00", 10, 0);
        recharge("0001", "李三", "2026-12-10 10:00:00", 20, 0);
        recharge("0002", "张1", "2026-12-10 23:59:59", 30, 0);
        // Same card and name as the second recharge but one second past the day, so the date range
        // must still hold when the text matches.
        recharge("0001", "李三", "2026-12-11 00:00:00", 40, 0);
        hycztjForm->Prepare();
        setRange(hycztjForm->DateEdit1, hycztjForm->DateEdit2, kDay, kDay);
        hycztjForm->Edit1->setText(text);
        hycztjForm->SpeedButton1Click();
        QCOMPARE(column(zelvoraDMForm->ADOQ_hycz, "会员卡号"), rows);
    }

    // Recharges of all branches by default, of the one chosen, searched within it; a salon of
    // one shop sees no choice and no branch column.
    void rechargesOfOneBranchOrAll_data()
    {
        QTest::addColumn<QString>("branch");   // as chosen; '' = 全部门店
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("all branches") << "" << "" << QStringList{"0001", "0002", "0003"};
        QTest::newRow("one branch") << "西门店" << "" << QStringList{"0002", "0003"};
        QTest::newRow("one branch searched") << "西门店" << "0003" << QStringList{"0003"};
        QTest::newRow("the other branch") << "东门店" << "" << QStringList{"0001"};
    }
    void rechargesOfOneBranchOrAll()
    {
        QFETCH(QString, branch);
        QFETCH(QString, text);
        QFETCH(QStringList, rows);
        TestInstall t;
        // Prepared first while no recharge carries a branch: the choice and the grid column must
        // both stay hidden.
        hycztjForm->Prepare();
        // The form is not on screen, so isVisible would be false either way; isVisibleTo tells
        // whether the box would appear once the form is shown.
        QVERIFY(!hycztjForm->Branch->box->isVisibleTo(hycztjForm));
        QVERIFY(hycztjForm->DBGrid1->isColumnHidden(zelvoraDMForm->ADOQ_hycz.fieldIndex(s("门店"))));

        recharge("0001", "甲", "2026-12-10 09:00:00", 10, 0, "东门店");
        recharge("0002", "乙", "2026-12-10 10:00:00", 20, 0, "西门店");
        recharge("0003", "丙", "2026-12-10 11:00:00", 30, 0, "西门店");
        // Prepared a second time because the branches to choose from have changed; the same form
        // must now offer them.
        hycztjForm->Prepare();
        QVERIFY(hycztjForm->Branch->box->isVisibleTo(hycztjForm));
        QCOMPARE(hycztjForm->Branch->box->currentText(), s("全部门店"));
        // Three entries: the one for all branches, 东门店 and 西门店, which is listed once although two
        // recharges carry it.
        QCOMPARE(hycztjForm->Branch->box->count(), 3);
        // Left alone for the rows with no branch, so those test the choice that Prepare makes by
        // default.
        if (!branch.isEmpty()) hycztjForm->Branch->box->setCurrentText(branch);
        setRange(hycztjForm->DateEdit1, hycztjForm->DateEdit2, kDay, kDay);
        hycztjForm->Edit1->setText(text);
        hycztjForm->SpeedButton1Click();
        QCOMPARE(column(zelvoraDMForm->ADOQ_hycz, "会员卡号"), rows);
        // The branch column stays visible even when a single branch is chosen; it depends on
        // branches being in use, not on the current choice.
        QVERIFY(!hycztjForm->DBGrid1->isColumnHidden(zelvoraDMForm->ADOQ_hycz.fieldIndex(s("门店"))));
    }

    // The visit summary the same: all branches by default, or the one chosen.
    void visitsOfOneBranchOrAll_data()
    {
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QStringList>("visits");
        QTest::newRow("all branches") << "" << QStringList{"V1", "V2", "V3"};
        QTest::newRow("one branch") << "西门店" << QStringList{"V2", "V3"};
    }
    void visitsOfOneBranchOrAll()
    {
        QFETCH(QString, branch);
        QFETCH(QStringList, visits);
        TestInstall t;
        hyxftjForm->Prepare();
        QVERIFY(!hyxftjForm->Branch->box->isVisibleTo(hyxftjForm));
        QVERIFY(hyxftjForm->DBGrid1->isColumnHidden(zelvoraDMForm->ADOQ_hyxfhz.fieldIndex(s("门店"))));

        const char* branches[] = {"东门店", "西门店", "西门店"};
        for (int i = 0; i < 3; ++i) {
            const QString no = QStringLiteral("V%1").arg(i + 1);
            // The byte array from toUtf8 is a temporary that lives until the end of this
            // statement, long enough for visit to read the pointer. Storing the pointer in a
            // variable first would leave it dangling.
            visit(no.toUtf8().constData(), "0001", "2026-12-10 10:00:00", 10);
            // The visit helper sets no branch, so it is written afterwards; V1 goes to 东门店 and V2
            // and V3 to 西门店.
            fx::conn().execute(s("update [顾客消费] set [门店]=:b where [消费编号]=:n"), {{s(":b"), s(branches[i])}, {s(":n"), no}});
        }
        hyxftjForm->Prepare();
        QVERIFY(hyxftjForm->Branch->box->isVisibleTo(hyxftjForm));
        if (!branch.isEmpty()) hyxftjForm->Branch->box->setCurrentText(branch);
        setRange(hyxftjForm->DateEdit1, hyxftjForm->DateEdit2, kDay, kDay);
        hyxftjForm->SpeedButton1Click();
        QCOMPARE(column(zelvoraDMForm->ADOQ_hyxfhz, "消费编号"), visits);
        QVERIFY(!hyxftjForm->DBGrid1->isColumnHidden(zelvoraDMForm->ADOQ_hyxfhz.fieldIndex(s("门店"))));
    }

    // Item lines through their visit's branch, the ranking of the branch's visits; all
    // branches (with the visits of before there were branches) by default.
    void linesAndRankingOfOneBranchOrAll_data()
    {
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("ranking");   // card=visits|total
        // V4 carries no branch and so counts only here: 0002 has 30 + 10 = 40 and 0001 has 10 + 25
        // = 35. Under 东门店, 0002 falls to one visit of 30.
        QTest::newRow("all branches") << "" << QStringList{"S1", "S2", "S3", "S4"}
                                      << QStringList{"0002=2|40", "0001=2|35"};
        QTest::newRow("east") << "东门店" << QStringList{"S1", "S3"} << QStringList{"0002=1|30", "0001=1|10"};
        // Only V2 belongs to 西门店, so 0002 disappears from the ranking altogether instead of
        // staying with a zero.
        QTest::newRow("west") << "西门店" << QStringList{"S2"} << QStringList{"0001=1|25"};
    }
    void linesAndRankingOfOneBranchOrAll()
    {
        QFETCH(QString, branch);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, ranking);
        TestInstall t;
        fx::addMember({.card = "0001"});
        fx::addMember({.card = "0002"});
        hyxftjForm->Prepare();
        // isHidden looks at the box's own state and not at its parents, so the answer does not
        // depend on whether the part of the window holding it is showing.
        QVERIFY(hyxftjForm->Branch2->box->isHidden());
        QVERIFY(hyxftjForm->Branch3->box->isHidden());

        visit("V1", "0001", "2026-12-10 09:00:00", 10);
        visit("V2", "0001", "2026-12-10 10:00:00", 25);
        visit("V3", "0002", "2026-12-10 11:00:00", 30);
        visit("V4", "0002", "2026-12-10 08:00:00", 10);   // before there were branches
        item("V1", "S1", "2026-12-10 09:05:00", 10);
        item("V2", "S2", "2026-12-10 10:05:00", 25);
        item("V3", "S3", "2026-12-10 11:05:00", 30);
        item("V4", "S4", "2026-12-10 12:05:00", 10);
        // V4 is left out on purpose, which keeps its branch as it was when the visit was created.
        const QList<std::pair<QString, QString>> branchOf{{"V1", "东门店"}, {"V2", "西门店"}, {"V3", "东门店"}};
        for (const auto& [no, b] : branchOf)
            fx::conn().execute(s("update [顾客消费] set [门店]=:b where [消费编号]=:n"), {{s(":b"), b}, {s(":n"), no}});
        hyxftjForm->Prepare();
        // The item lines and the ranking each have their own branch choice, so both must be
        // offered and both are set before querying.
        for (stats::BranchChoice* b : {hyxftjForm->Branch2.get(), hyxftjForm->Branch3.get()}) {
            QVERIFY(!b->box->isHidden());
            QCOMPARE(b->box->currentText(), s("全部门店"));
            if (!branch.isEmpty()) b->box->setCurrentText(branch);
        }
        setRange(hyxftjForm->DateEdit3, hyxftjForm->DateEdit4, kDay, kDay);
        setRange(hyxftjForm->DateEdit5, hyxftjForm->DateEdit6, kDay, kDay);
        hyxftjForm->SpeedButton4Click();
        hyxftjForm->SpeedButton7Click();
        auto& dm = *zelvoraDMForm;
        QCOMPARE(column(dm.ADOQ_hyxfmx, "商品编号"), lines);
        QStringList ranked;
        // Joins card, visit count and total into one text per row, such as 0002=2|40, so a single
        // comparison covers membership, order and figures. The total comes from the grid to get
        // its shown form.
        for (int r = 0; r < dm.ADOQ_hyxfph.recordCount(); ++r)
            ranked << dm.ADOQ_hyxfph.valueAt(r, s("会员卡号")).toString() + "=" + dm.ADOQ_hyxfph.valueAt(r, s("消费次数")).toString() +
                          "|" + gridColumn(hyxftjForm->DBGrid4, 7)[r];
        QCOMPARE(ranked, ranking);
    }

    // ---- export

    void exportWritesTheShownRowsAndColumns()
    {
        TestInstall t;
        fx::addMember({.card = "0001"});
        fx::addMember({.card = "0002"});
        visit("V1", "0001", "2026-12-10 09:00:00", 30.5);
        visit("V2", "0002", "2026-12-10 10:00:00", 50);
        // The remark holds a comma, a blank and quotes, the characters that would break a CSV line
        // if written as they are.
        fx::conn().execute(s("update [顾客消费] set [消费备注]='烫, \"卷\"' where [消费编号]='V1'"));
        hyxftjForm->Prepare();
        setRange(hyxftjForm->DateEdit1, hyxftjForm->DateEdit2, kDay, kDay);
        hyxftjForm->Edit1->setText(s("0001"));
        hyxftjForm->SpeedButton1Click();
        QTemporaryDir dir;
        const QString file = dir.filePath(s("summary.csv"));
        ModalWatcher w;
        // Runs while the save dialog is open. The accept of QFileDialog is protected, so it is
        // called by name through the meta-object, and the direct connection makes it finish before
        // the handler returns.
        w.onWindow(s("SaveDialog1"), [&](QWidget* d) {
            auto* fd = qobject_cast<QFileDialog*>(d);
            fd->selectFile(file);
            QMetaObject::invokeMethod(fd, "accept", Qt::DirectConnection);
        });
        hyxftjForm->SpeedButton3Click();
        QCOMPARE(w.lastText(), s("恭喜，您已经成功导出数据！"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The file starts with the UTF-8 byte order mark, three bytes that are skipped before the
        // text is split into lines.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        // Lines end in CR LF, and skipping empty parts keeps a line break at the end of the file
        // from counting as another line.
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(s("\r\n"), Qt::SkipEmptyParts);
        // The hidden visit number is left out; the filter holds; a comma and quotes are quoted.
        QCOMPARE(lines, QStringList({s("会员卡号,会员姓名,会员等级,优惠方式,消费时间,消费金额/次数,所得积分,操作员,消费备注"),
                                     s("0001,会员0001,普通会员,不优惠,2026-12-10 09:00:00,30.50,0,超级用户,\"烫, \"\"卷\"\"\"")}));
    }

    void exportThatCannotWriteFailsAndCancelWritesNothing()
    {
        TestInstall t;
        hycztjForm->Prepare();
        QTemporaryDir dir;
        QString error;
        // The folder does not exist and must not be created: the writer returns false and puts a
        // reason into the error text.
        QVERIFY(!ui::writeGridCsv(*hycztjForm->DBGrid1, dir.filePath(s("missing/folder/x.csv")), &error));
        QVERIFY(!error.isEmpty());
        {
            // The watcher lives only in this block, so its window handling ends before the
            // directory is checked.
            ModalWatcher w;
            w.onWindow(s("SaveDialog1"), [](QWidget*) {});   // closed without a choice
            hycztjForm->SpeedButton3Click();
            // Cancelling is not an error and not a success, so neither kind of message may appear.
            QCOMPARE(w.count(), 0);
            QCOMPARE(w.windowsSeen(), QStringList{s("SaveDialog1")});
        }
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }
};

// Supplies main with the application object that the forms need. The .moc file has to be included
// below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestMemberStats)
#include "tst_memberstats.moc"
