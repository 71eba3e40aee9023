/*
 * Drives the statistics windows through their own buttons, boxes and dates against a test
 * database, and checks the grids, printouts and export that result. Rows are booked through the
 * fixture or direct SQL, a window is filled by Prepare, a query button is pressed, and the helpers
 * read back the texts a user would see. The windows and the datasets in zelvoraDMForm are shared
 * global objects, so a test that uses them sets up a TestInstall before anything else and lets the
 * window go through FormClose or reject. Whether a window offers a choice of branch is settled in
 * Prepare, so tests that add branches close it and prepare it again. Long readings run while
 * events are still handled, which the tests with a timer use to step in halfway.
 */
#include "data/zelvoraDM.h"
#include "core/formats.h"
#include "db/transaction.h"
#include "fixture.h"
#include "modalwatcher.h"
#include "signin/session.h"
#include "stats/branchchoice.h"
#include "stats/dhspreport.h"
#include "stats/dhsptj.h"
#include "stats/goodsstats.h"
#include "stats/hycztj.h"
#include "stats/hycztjreport.h"
#include "stats/hyxftj.h"
#include "stats/kcsptj.h"
#include "report/mypreview.h"
#include "stats/spjthreport.h"
#include "stats/spkcreport.h"
#include "stats/spxfhzreport.h"
#include "stats/spxfmxreport.h"
#include "stats/spxftj.h"
#include "stats/tjbb.h"
#include "stats/ygtctj.h"
#include "stats/ygtctjreport.h"
#include "stats/zhtj.h"
#include "ui/progressstrip.h"
#include "ui/dateedit.h"
#include "ui/dbgrid.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using goodsstats::Period;
using report::BandKind;

// Lets the enum travel through test data columns and QFETCH. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(Period)

namespace {

Decimal dec(const char* s) { return Decimal::parse(QString::fromUtf8(s)); }
// The ISO form serves twice: in the expected print titles, and with a time appended as the moment
// of a visit or line.
QString day(const QDate& d) { return d.toString("yyyy-MM-dd"); }

// The windows open on the current day, so rows booked on this date appear without touching the
// date fields.
const QDate kToday = QDate::currentDate();

// Goods and points are fixed; only what the exchange search and its total depend on can be varied.
void addExchange(const QString& card, const QString& name, const QDate& date, int qty)
{
    fx::conn().execute("insert into [兑换商品记录] ([会员卡号],[会员姓名],[兑换日期],[商品编号],[商品名称],[数量],[兑换积分])"
                       " values(:a,:b,:c,'D01','毛巾',:d,100)",
                       {{":a", card}, {":b", name}, {":c", fmt::dbDate(date)}, {":d", qty}});
}

// A negative quantity books a return. The row holds just the goods code, so a test also has to add
// the goods, from which the list gets name and cost.
void addPurchase(const QString& code, const QDate& date, double qty)
{
    fx::conn().execute("insert into [商品进退单] ([日期],[商品编号],[数量],[操作员]) values(:a,:b,:c,'超级用户')",
                       {{":a", fmt::dbDate(date)}, {":b", code}, {":c", qty}});
}

// The moment is half past nine and not midnight, so a range ending on that day must reach past its
// start to include the recharge. Leaving the branch out stands for a recharge booked before there
// were branches.
void addRecharge(const QString& card, const QDate& date, double amount, const QString& branch = {})
{
    fx::conn().execute("insert into [会员充值] ([会员卡号],[会员姓名],[交费日期],[交费金额],[门店]) values(:a,'张三',:b,:c,:d)",
                       {{":a", card}, {":b", fmt::dbDateTime(QDateTime(date, QTime(9, 30)))}, {":c", amount}, {":d", branch}});
}

// A consumption line at a moment of a day.
void addLineAt(const QString& visit, const QDate& d, const QString& time, const QString& code, const QString& name,
               const QString& category, double price, double qty)
{
    // The time is passed as text so a test can place lines on the very first and last second of a
    // day.
    fx::addLine({.visit = visit, .goods = code, .name = name, .category = category, .price = price, .qty = qty,
                 .time = day(d) + " " + time});
}

// Column texts of a grid, row by row, as it shows them.
QStringList gridColumn(ui::DBGrid* g, int col)
{
    // Reads the model's display text, so formatting such as 10.00 is checked too. Columns count
    // from 0 and include hidden ones: in the purchase list the hidden date is 0, which puts the
    // quantity at 5.
    QStringList out;
    for (int r = 0; r < g->datasetModel()->rowCount(); ++r) out << g->datasetModel()->displayText(r, col);
    return out;
}

// What a printout says, taken out of the preview as plain texts so it can still be compared after
// the preview is gone.
struct Printed {
    // Title and summary texts of all pages one after another; tests ask whether a text is
    // contained, not where it stands.
    QStringList title;
    // Detail cells by row and column. A cell that printed nothing but has a later cell in its row
    // is an empty string.
    QList<QStringList> rows;
    QStringList summary;
    // Stays 0 when no preview opened, which tells a printout without rows from no printout at all.
    int pages = 0;
};

// Presses the print button and reads the preview that opens.
Printed printThrough(QAbstractButton* button)
{
    Printed out;
    ModalWatcher w;
    // Registered before the click, because the preview opens inside it and the texts have to be
    // collected while that window exists.
    w.onWindow("MivoPreview", [&](QWidget* p) {
        const report::Document& doc = static_cast<TMivoPreview*>(p)->document();
        out.pages = doc.pageCount();
        for (const report::Page& page : doc.pages) {
            out.title << page.texts(BandKind::Title);
            out.summary << page.texts(BandKind::Summary);
            for (const report::Placed& it : page.items) {
                // Lines, frames and texts outside a column are passed over. The row number is used
                // without a page offset, so it has to count through the whole document.
                if (it.band != BandKind::Detail || it.kind != report::Placed::Text || it.column < 0) continue;
                while (out.rows.size() <= it.row) out.rows << QStringList();
                while (out.rows[it.row].size() <= it.column) out.rows[it.row] << QString();
                // The lists were grown just above to reach this cell, so the items may come in any
                // order.
                out.rows[it.row][it.column] = it.text;
            }
        }
    });
    // Returns once the preview has closed; by then the handler has filled the result.
    button->click();
    return out;
}

} // namespace

class TestGoodsStats : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and data row. The launcher test signs in other
    // operators, and without the reset a later test could run under one lacking rights.
    void init() { LoginSession::CurrentOperator = "超级用户"; }

    // ---- the commission window ----

    void commissionWindowFiltersByEmployeeAndFollowsTheClickedRow()
    {
        TestInstall t;
        fx::addEmployee("王丽");
        fx::addEmployee("李四");
        // 10 percent of 2 x 50 = 10 for 李四. The next two are fixed amounts, 2 x 5 and 1 x 5, which
        // make 15 for 王丽.
        fx::addCommission("李四", kToday, 1, 10, 2, 50, "甲");
        fx::addCommission("王丽", kToday, 2, 5, 2, 0, "乙");
        fx::addCommission("王丽", kToday, 2, 5, 1, 0, "丙");
        // Leftovers of an earlier query are gone when the window is prepared.
        fx::conn().execute("insert into [员工提成汇总] ([员工姓名],[提成金额]) values('旧',1)");
        ygtctjForm->Prepare();
        QCOMPARE(ygtctjForm->ComboBox1->itemText(0), QString("所有员工"));
        // The entry for all employees and the two added above.
        QCOMPARE(ygtctjForm->ComboBox1->count(), 3);
        QCOMPARE(ygtctjForm->DBGrid1->datasetModel()->rowCount(), 0);
        QCOMPARE(ygtctjForm->DBGrid2->datasetModel()->rowCount(), 0);

        ygtctjForm->SpeedButton1->click();
        // The order is that of the first record met, not that of the employee list, where 王丽 was
        // added first.
        QCOMPARE(gridColumn(ygtctjForm->DBGrid1, 0), QStringList({"李四", "王丽"}));
        QCOMPARE(gridColumn(ygtctjForm->DBGrid1, 1), QStringList({"10.00", "15.00"}));
        // The first employee's records until another row is clicked.
        QCOMPARE(gridColumn(ygtctjForm->DBGrid2, 2), QStringList({"甲"}));
        // Sends the grid's own signal for row 1, column 0, the row of 王丽, which needs no mouse
        // position.
        emit ygtctjForm->DBGrid1->cellClicked(1, 0);
        QCOMPARE(gridColumn(ygtctjForm->DBGrid2, 2), QStringList({"乙", "丙"}));
        // Fixed amounts show a rate of 0, since their 5 is not a percentage.
        QCOMPARE(gridColumn(ygtctjForm->DBGrid2, 5), QStringList({"0", "0"}));

        ygtctjForm->ComboBox1->setCurrentIndex(ygtctjForm->ComboBox1->findText("王丽"));
        ygtctjForm->SpeedButton1->click();
        QCOMPARE(gridColumn(ygtctjForm->DBGrid1, 0), QStringList({"王丽"}));
        // With one employee chosen, 王丽 is the first row, so her records show without a click.
        QCOMPARE(gridColumn(ygtctjForm->DBGrid2, 2), QStringList({"乙", "丙"}));
        // Each new query's details keep the set-up of the window's opening.
        QCOMPARE(gridColumn(ygtctjForm->DBGrid2, 0), QStringList({fmt::listDate(fmt::dbDate(kToday)), fmt::listDate(fmt::dbDate(kToday))}));
        QCOMPARE(gridColumn(ygtctjForm->DBGrid2, 6), QStringList({"10.00", "5.00"}));

        const Printed p = printThrough(ygtctjForm->SpeedButton2);
        // The title repeats the range of the query, both ends written out even when they are the
        // same day.
        QVERIFY(p.title.contains("统计时间：" + day(kToday) + " 至 " + day(kToday)));
        QCOMPARE(p.rows, QList<QStringList>({{"王丽", "15.00"}}));
        QVERIFY(p.summary.contains("15.00"));
        ygtctjForm->FormClose();
    }

    // Commissions through their visit's branch: all branches by default (with the records of
    // before there were branches), or the one chosen, its details the same; the choice is
    // not there for a salon of one shop.
    void commissionOfOneBranchOrAll_data()
    {
        QTest::addColumn<QString>("branch");   // as chosen; '' = 全部门店
        QTest::addColumn<QStringList>("employees");
        QTest::addColumn<QStringList>("totals");
        QTest::addColumn<QStringList>("firstDetails");   // customers of the first employee's records
        // 17.00 for 王丽 is 10 (乙, west) + 5 (丙, east) + 2 (丁, no branch). East and west together
        // come to 15, so a commission without a branch is found under all branches alone.
        QTest::newRow("all branches") << "" << QStringList{"李四", "王丽"} << QStringList{"10.00", "17.00"}
                                      << QStringList{"甲"};
        QTest::newRow("east") << "东门店" << QStringList{"李四", "王丽"} << QStringList{"10.00", "5.00"}
                              << QStringList{"甲"};
        QTest::newRow("west") << "西门店" << QStringList{"王丽"} << QStringList{"10.00"} << QStringList{"乙"};
    }
    void commissionOfOneBranchOrAll()
    {
        QFETCH(QString, branch);
        QFETCH(QStringList, employees);
        QFETCH(QStringList, totals);
        QFETCH(QStringList, firstDetails);
        TestInstall t;
        fx::addEmployee("王丽");
        fx::addEmployee("李四");
        fx::addCommission("李四", kToday, 1, 10, 2, 50, "甲");
        fx::addCommission("王丽", kToday, 2, 5, 2, 0, "乙");
        fx::addCommission("王丽", kToday, 2, 5, 1, 0, "丙");
        fx::addCommission("王丽", kToday, 2, 2, 1, 0, "丁");
        ygtctjForm->Prepare();
        // isHidden asks about the box itself, whether or not the window around it is on screen.
        QVERIFY(ygtctjForm->Branch->box->isHidden());
        ygtctjForm->FormClose();

        fx::openVisit({.no = "V1", .time = day(kToday) + " 09:00:00", .branch = "东门店"});
        fx::openVisit({.no = "V2", .time = day(kToday) + " 10:00:00", .branch = "西门店"});
        fx::openVisit({.no = "V3", .time = day(kToday) + " 08:00:00"});   // before there were branches
        // The commissions were booked without a visit number, so they are tied to their visits
        // afterwards through the customer's name, which is different for each record.
        const QList<std::pair<QString, QString>> visitOf{{"甲", "V1"}, {"乙", "V2"}, {"丙", "V1"}, {"丁", "V3"}};
        for (const auto& [customer, visit] : visitOf)
            fx::conn().execute("update [员工提成] set [消费编号]=:v where [顾客名称]=:c", {{":v", visit}, {":c", customer}});
        // Prepared a second time, since the branches exist only now and the choice is set up at
        // this point.
        ygtctjForm->Prepare();
        QVERIFY(ygtctjForm->Branch->box->isVisibleTo(ygtctjForm));
        QCOMPARE(ygtctjForm->Branch->box->currentText(), QString("全部门店"));
        if (!branch.isEmpty()) ygtctjForm->Branch->box->setCurrentText(branch);
        ygtctjForm->SpeedButton1->click();
        QCOMPARE(gridColumn(ygtctjForm->DBGrid1, 0), employees);
        QCOMPARE(gridColumn(ygtctjForm->DBGrid1, 1), totals);
        QCOMPARE(gridColumn(ygtctjForm->DBGrid2, 2), firstDetails);
        // A row clicked after the choice was changed keeps the branch of the summary shown.
        ygtctjForm->Branch->box->setCurrentIndex(0);
        // The last row is 王丽 for all three choices, the one employee with records in both
        // branches.
        emit ygtctjForm->DBGrid1->cellClicked(employees.size() - 1, 0);
        // Under all branches she has 乙, 丙 and 丁. For east it must still be 丙 alone and for west 乙
        // alone; three rows would mean that the click had followed the box instead of the summary.
        QCOMPARE(gridColumn(ygtctjForm->DBGrid2, 2).size(), branch.isEmpty() ? 3 : 1);
        ygtctjForm->FormClose();
    }

    void commissionWindowWithNobodyInRangeShowsNoDetails()
    {
        TestInstall t;
        fx::addEmployee("王丽");
        // The only record belongs to someone other than the employee asked for, so the range has
        // data but the answer has none.
        fx::addCommission("李四", kToday, 1, 10, 2, 50);
        ygtctjForm->Prepare();
        ygtctjForm->ComboBox1->setCurrentIndex(ygtctjForm->ComboBox1->findText("王丽"));
        ygtctjForm->SpeedButton1->click();
        QCOMPARE(ygtctjForm->DBGrid1->datasetModel()->rowCount(), 0);
        QCOMPARE(ygtctjForm->DBGrid2->datasetModel()->rowCount(), 0);
        const Printed p = printThrough(ygtctjForm->SpeedButton2);
        // A query without rows still prints one page, with a total of 0.00.
        QCOMPARE(p.pages, 1);
        QVERIFY(p.rows.isEmpty());
        QVERIFY(p.summary.contains("0.00"));
        ygtctjForm->FormClose();
    }

    // ---- goods consumption ----

    void goodsConsumptionOpensOnTodayAndGroupsByCodeNameAndCategory()
    {
        TestInstall t;
        fx::addCategory("产品类");
        fx::openVisit({.no = "V1", .time = day(kToday) + " 09:00:00"});                  // walk-in, open
        fx::openVisit({.no = "V2", .time = day(kToday.addDays(-1)) + " 09:00:00", .settled = 1, .way = 2});
        // The first and the last second of today both belong to it, while the line of yesterday at
        // 23:59:59 must not show yet.
        addLineAt("V1", kToday, "00:00:00", "P01", "洗发水", "产品类", 48, 1);
        addLineAt("V1", kToday, "23:59:59", "P01", "洗发水", "服务类", 48, 2);   // category changed meanwhile
        addLineAt("V1", kToday, "12:00:00", "S01", "洗剪吹", "服务类", 30, 1);
        addLineAt("V2", kToday.addDays(-1), "23:59:59", "P01", "洗发水", "产品类", 48, 5);
        spxftjForm->Prepare();
        QCOMPARE(spxftjForm->ComboBox1->itemText(0), QString("所有类别"));
        QVERIFY(spxftjForm->ComboBox2->findText("产品类") > 0);
        // P01 appears twice because its two lines carry different categories; the grouping goes by
        // what the line holds, not by the goods' present category.
        QCOMPARE(gridColumn(spxftjForm->DBGrid1, 0), QStringList({"P01", "P01", "S01"}));
        QCOMPARE(gridColumn(spxftjForm->DBGrid1, 2), QStringList({"产品类", "服务类", "服务类"}));
        QCOMPARE(gridColumn(spxftjForm->DBGrid1, 3), QStringList({"1", "2", "1"}));
        QCOMPARE(gridColumn(spxftjForm->DBGrid1, 4), QStringList({"48.00", "96.00", "30.00"}));
        // The details list the walk-in's unsettled lines by time.
        QCOMPARE(gridColumn(spxftjForm->DBGrid2, 3), QStringList({"洗发水", "洗剪吹", "洗发水"}));

        spxftjForm->DateEdit1->setDate(kToday.addDays(-1));
        spxftjForm->ComboBox1->setCurrentIndex(spxftjForm->ComboBox1->findText("产品类"));
        spxftjForm->SpeedButton1->click();
        // 1 of today and 5 of yesterday make 6, and 6 x 48 = 288.00. The two pieces sold under 服务类
        // are left out by the category.
        QCOMPARE(gridColumn(spxftjForm->DBGrid1, 3), QStringList({"6"}));
        QCOMPARE(gridColumn(spxftjForm->DBGrid1, 4), QStringList({"288.00"}));

        const Printed p = printThrough(spxftjForm->SpeedButton2);
        QVERIFY(p.title.contains("统计时间：" + day(kToday.addDays(-1)) + " 至 " + day(kToday)));
        QCOMPARE(p.rows, QList<QStringList>({{"P01", "洗发水", "产品类", "6", "288.00"}}));
        QVERIFY(p.summary.contains("合计栏："));
        QVERIFY(p.summary.contains("288.00"));
        spxftjForm->FormClose();
    }

    // Ranges of more than a year are read through the goods index: the same rows as the lines
    // of the days give, and no sorting of the lines.
    void goodsTotalsAreTheSameOverShortAndLongRanges_data()
    {
        // Counts the days with today included, so a value of 1 starts the range today and 366
        // starts it 365 days back.
        QTest::addColumn<int>("days");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("one day") << 1 << QStringList{"P01|洗发水|产品类|2|96.00", "S01|洗剪吹|服务类|1|30.00"};
        // Takes in the line booked 365 days ago at midnight: 2 + 1 = 3 pieces, 144.00. The line of
        // one day earlier stays out.
        QTest::newRow("a year") << 366
                                << QStringList{"P01|洗发水|产品类|3|144.00", "S01|洗剪吹|服务类|1|30.00"};
        QTest::newRow("a year and a day")
            << 367 << QStringList{"P01|洗发水(大)|产品类|4|240.00", "P01|洗发水|产品类|3|144.00", "S01|洗剪吹|服务类|1|30.00"};
        // Starts 3652 days back, which lets in the 7 pieces of that day but not the 9 booked one
        // second before it began.
        QTest::newRow("ten years") << 3653
                                   << QStringList{"P01|洗发水(大)|产品类|4|240.00", "P01|洗发水|产品类|3|144.00",
                                                  "S01|洗剪吹|服务类|1|30.00", "S01|洗剪吹|美发类|7|210.00"};
    }
    void goodsTotalsAreTheSameOverShortAndLongRanges()
    {
        QFETCH(int, days);
        QFETCH(QStringList, rows);
        TestInstall t;
        fx::addCategory("产品类");
        fx::openVisit({.no = "V1", .time = day(kToday) + " 09:00:00", .settled = 1, .way = 2});
        addLineAt("V1", kToday, "23:59:59", "P01", "洗发水", "产品类", 48, 2);
        addLineAt("V1", kToday, "10:00:00", "S01", "洗剪吹", "服务类", 30, 1);
        addLineAt("V1", kToday.addDays(-365), "00:00:00", "P01", "洗发水", "产品类", 48, 1);
        // Renamed since: its own row.
        addLineAt("V1", kToday.addDays(-366), "00:00:00", "P01", "洗发水(大)", "产品类", 60, 4);
        // A category of then: its own row too.
        addLineAt("V1", kToday.addDays(-3652), "08:00:00", "S01", "洗剪吹", "美发类", 30, 7);
        addLineAt("V1", kToday.addDays(-3653), "23:59:59", "S01", "洗剪吹", "美发类", 30, 9);   // the day before
        addLineAt("V1", kToday.addDays(1), "00:00:00", "S01", "洗剪吹", "服务类", 30, 11);     // tomorrow
        spxftjForm->Prepare();
        // 1 - days, because the first day counts: for 367 this gives 366 days back, the day of the
        // renamed goods.
        spxftjForm->DateEdit1->setDate(kToday.addDays(1 - days));
        spxftjForm->SpeedButton1->click();
        QStringList shown;
        for (int r = 0; r < spxftjForm->DBGrid1->datasetModel()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 5; ++c) cells << spxftjForm->DBGrid1->datasetModel()->displayText(r, c);
            shown << cells.join('|');
        }
        // Sorted so that the comparison does not depend on the order the query returns. An opening
        // bracket sorts before the bar, so 洗发水(大) comes ahead of 洗发水 in the expected rows.
        shown.sort();
        QCOMPARE(shown, rows);
        // The plan is asked for in SQLite's own syntax, which a server would not understand.
        if (!fx::onServer()) {
            // The engine's plan: no sorting of the lines for a long range.
            db::Dataset plan(&fx::conn(), "plan", "explain query plan " +
                             goodsstats::goodsTotalsStatement(kToday.addDays(1 - days), kToday));
            plan.setParam("time1", fmt::dayStart(kToday.addDays(1 - days)));
            plan.setParam("time2", fmt::dayEnd(kToday));
            plan.open();
            QStringList steps;
            // SQLite puts the readable text of a step in the last column of the plan.
            for (int r = 0; r < plan.recordCount(); ++r) steps << plan.valueAt(r, plan.fieldCount() - 1).toString();
            // SQLite reports a temporary B-tree "FOR GROUP BY" when it has to sort rows to group
            // them. That is expected up to 366 days; beyond, the index has to deliver the groups
            // in order.
            QCOMPARE(steps.join('\n').contains("FOR GROUP BY"), days <= 366);
        }
        spxftjForm->FormClose();
    }

    // Goods totals and lines of one branch (through their visit) or of all: the branches add up
    // to all of them with what was booked before there were branches; over a short and a long
    // range alike. A salon of one shop sees no choice on either page.
    void goodsOfOneBranchOrAll_data()
    {
        QTest::addColumn<QString>("branch");   // as chosen; '' = 全部门店
        QTest::addColumn<int>("days");
        QTest::addColumn<QStringList>("totals");
        QTest::addColumn<QStringList>("lines");
        // S01 adds up to 1 + 1 + 2 = 4 pieces: one without a branch, one east, two west. The lines
        // are listed by time, the one without a branch at 08:00 first.
        QTest::newRow("all branches, a day") << "" << 1 << QStringList{"P01|2|96.00", "S01|4|120.00"}
                                             << QStringList{"洗剪吹", "洗剪吹", "洗发水", "洗剪吹"};
        QTest::newRow("east, a day") << "东门店" << 1 << QStringList{"P01|2|96.00", "S01|1|30.00"}
                                     << QStringList{"洗剪吹", "洗发水"};
        QTest::newRow("west, a day") << "西门店" << 1 << QStringList{"S01|2|60.00"} << QStringList{"洗剪吹"};
        // The five pieces of 400 days ago join in: 4 + 5 = 9, which is 270.00.
        QTest::newRow("all branches, two years") << "" << 731 << QStringList{"P01|2|96.00", "S01|9|270.00"}
                                                 << QStringList{"洗剪吹", "洗剪吹", "洗剪吹", "洗发水", "洗剪吹"};
        // 2 of today and 5 of 400 days ago, both from the west; the piece without a branch does
        // not count here.
        QTest::newRow("west, two years") << "西门店" << 731 << QStringList{"S01|7|210.00"}
                                         << QStringList{"洗剪吹", "洗剪吹"};
    }
    void goodsOfOneBranchOrAll()
    {
        QFETCH(QString, branch);
        QFETCH(int, days);
        QFETCH(QStringList, totals);
        QFETCH(QStringList, lines);
        TestInstall t;
        fx::addCategory("产品类");
        spxftjForm->Prepare();
        // The second page is behind the first: its own choice is what is asked.
        QVERIFY(spxftjForm->Branch1->box->isHidden());
        QVERIFY(spxftjForm->Branch2->box->isHidden());
        // The column is looked up by field name in the dataset behind the grid, so the check holds
        // when columns are moved.
        QVERIFY(spxftjForm->DBGrid2->isColumnHidden(zelvoraDMForm->ADOQ_spxfmx.fieldIndex("门店")));
        spxftjForm->FormClose();

        fx::openVisit({.no = "V1", .time = day(kToday) + " 09:00:00", .branch = "东门店"});
        fx::openVisit({.no = "V2", .time = day(kToday) + " 09:00:00", .branch = "西门店"});
        fx::openVisit({.no = "V3", .time = day(kToday.addDays(-400)) + " 09:00:00", .branch = "西门店"});
        fx::openVisit({.no = "V4", .time = day(kToday) + " 08:00:00"});   // before there were branches
        addLineAt("V4", kToday, "08:00:00", "S01", "洗剪吹", "服务类", 30, 1);
        addLineAt("V1", kToday, "10:00:00", "S01", "洗剪吹", "服务类", 30, 1);
        addLineAt("V1", kToday, "11:00:00", "P01", "洗发水", "产品类", 48, 2);
        addLineAt("V2", kToday, "12:00:00", "S01", "洗剪吹", "服务类", 30, 2);
        addLineAt("V3", kToday.addDays(-400), "10:00:00", "S01", "洗剪吹", "服务类", 30, 5);
        spxftjForm->Prepare();
        // The two pages have separate choices, and each must have its own entries and default.
        for (stats::BranchChoice* b : {spxftjForm->Branch1.get(), spxftjForm->Branch2.get()}) {
            QVERIFY(!b->box->isHidden());
            QCOMPARE(b->box->currentText(), QString("全部门店"));
            // All branches, east and west. The visit without a branch adds no entry.
            QCOMPARE(b->box->count(), 3);
            if (!branch.isEmpty()) b->box->setCurrentText(branch);
        }
        spxftjForm->DateEdit1->setDate(kToday.addDays(1 - days));
        // The second page has its own dates and query button, so the range is set twice and both
        // queries are run.
        spxftjForm->DateEdit3->setDate(kToday.addDays(1 - days));
        spxftjForm->SpeedButton1->click();
        spxftjForm->SpeedButton4->click();
        QStringList shown;
        for (int r = 0; r < spxftjForm->DBGrid1->datasetModel()->rowCount(); ++r)
            shown << QStringList{gridColumn(spxftjForm->DBGrid1, 0)[r], gridColumn(spxftjForm->DBGrid1, 3)[r],
                                 gridColumn(spxftjForm->DBGrid1, 4)[r]}.join('|');
        QCOMPARE(shown, totals);
        QCOMPARE(gridColumn(spxftjForm->DBGrid2, 3), lines);
        QVERIFY(!spxftjForm->DBGrid2->isColumnHidden(zelvoraDMForm->ADOQ_spxfmx.fieldIndex("门店")));
        spxftjForm->FormClose();
    }

    // Every statistics window reads off the interface's thread: the panel with "停止" is up
    // while it reads, the buttons of all its pages wait, and closing the window stops the reading and
    // closes it once the reading has ended.
    void statisticsShowTheirPanelAndCloseOnlyOnceTheReadingHasEnded_data()
    {
        // The part after the slash picks the page of the window; without it the first page is
        // meant.
        QTest::addColumn<QString>("window");
        QTest::newRow("recharges") << "hycztjForm";
        QTest::newRow("member visits") << "hyxftjForm";
        QTest::newRow("member items") << "hyxftjForm/items";
        QTest::newRow("member ranking") << "hyxftjForm/ranking";
        QTest::newRow("goods totals") << "spxftjForm";
        QTest::newRow("goods lines") << "spxftjForm/lines";
    }
    void statisticsShowTheirPanelAndCloseOnlyOnceTheReadingHasEnded()
    {
        QFETCH(QString, window);
        TestInstall t;
        fx::addMember({.card = "0001", .name = "张三"});
        {
            db::Transaction tx(zelvoraDMForm->mainADOC);
            // 6000 visits over 300 days, each with a line and a recharge, keep the reading going
            // long enough for the timer below to fire during it.
            for (int i = 0; i < 6000; ++i) {
                const QDate d = kToday.addDays(-(i % 300));
                const QString no = QString("V%1").arg(i);
                fx::openVisit({.no = no, .card = "0001", .name = "张三", .time = day(d) + " 09:00:00", .settled = 1, .way = 1});
                addLineAt(no, d, "10:00:00", QString("S%1").arg(i % 40), "洗剪吹", "服务类", 30, 1);
                addRecharge("0001", d, 100);
            }
            tx.commit();
        }
        QDialog* w = nullptr;
        QAbstractButton* query = nullptr;
        QWidget* panel = nullptr;
        ui::ProgressStrip* strip = nullptr;
        db::Dataset* read = nullptr;
        // 400 days back covers the 300 days booked, so the query has to read all the rows.
        const auto range = [&](ui::DateEdit* from, ui::DateEdit* to) {
            from->setDate(kToday.addDays(-400));
            to->setDate(kToday);
        };
        auto& dm = *zelvoraDMForm;
        // Picks the query button, its panel, the window's progress strip and the dataset being
        // read; the rest of the test is the same for all six pages.
        if (window == "hycztjForm") {
            hycztjForm->Prepare();
            range(hycztjForm->DateEdit1, hycztjForm->DateEdit2);
            w = hycztjForm, query = hycztjForm->SpeedButton1, panel = hycztjForm->Panel1, strip = hycztjForm->Strip;
            read = &dm.ADOQ_hycz;
        } else if (window.startsWith("hyxftjForm")) {
            hyxftjForm->Prepare();
            w = hyxftjForm, strip = hyxftjForm->Strip;
            if (window.endsWith("items")) {
                range(hyxftjForm->DateEdit3, hyxftjForm->DateEdit4);
                query = hyxftjForm->SpeedButton4, panel = hyxftjForm->Panel2, read = &dm.ADOQ_hyxfmx;
            } else if (window.endsWith("ranking")) {
                range(hyxftjForm->DateEdit5, hyxftjForm->DateEdit6);
                query = hyxftjForm->SpeedButton7, panel = hyxftjForm->Panel3, read = &dm.ADOQ_hyxfph;
            } else {
                range(hyxftjForm->DateEdit1, hyxftjForm->DateEdit2);
                query = hyxftjForm->SpeedButton1, panel = hyxftjForm->Panel1, read = &dm.ADOQ_hyxfhz;
            }
        } else {
            spxftjForm->Prepare();
            w = spxftjForm, strip = spxftjForm->Strip;
            if (window.endsWith("lines")) {
                range(spxftjForm->DateEdit3, spxftjForm->DateEdit4);
                query = spxftjForm->SpeedButton4, panel = spxftjForm->Panel2, read = &dm.ADOQ_spxfmx;
            } else {
                range(spxftjForm->DateEdit1, spxftjForm->DateEdit2);
                query = spxftjForm->SpeedButton1, panel = spxftjForm->Panel1, read = &dm.ADOQ_spxfhz;
            }
        }
        // A first run without interference shows that the query delivers rows and puts its panel
        // away again, so what differs in the second run comes from the closing.
        query->click();
        QVERIFY(read->isOpen());
        QVERIFY(read->recordCount() > 0);
        QVERIFY(strip->isHidden());

        bool panelShown = false, buttonsPaused = false;
        // The query button returns only when the reading is over, so a timer is the way to look at
        // the window in between.
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            // Waits until the strip is up and then acts a single time; later ticks must not close
            // the window again.
            if (strip->isHidden() || panelShown) return;
            panelShown = true;
            // Every page's buttons: a second query must not start inside the first.
            buttonsPaused = !panel->isEnabled() && strip->BitBtn1->text() == "停止";
            // Goes by object name, because the strip's own stop button has to remain usable while
            // the others wait.
            for (QToolButton* b : w->findChildren<QToolButton*>())
                if (b->objectName().startsWith("SpeedButton") && b->isEnabled()) buttonsPaused = false;
            // Asks the window to close in the middle of the reading, which has to stop the reading
            // first instead of closing the dataset under it.
            w->reject();
        });
        poll.start(0);
        query->click();
        // The handler uses local variables by reference, so the timer is stopped as soon as the
        // click returns.
        poll.stop();
        QVERIFY(panelShown);
        QVERIFY(buttonsPaused);
        QVERIFY(panel->isEnabled());
        // The close may follow a little after the click, so this keeps handling events until the
        // dataset is closed or the wait times out.
        QTRY_VERIFY(!read->isOpen());   // closed by the window, after the reading
        QVERIFY(!strip->busy());
        QVERIFY(strip->isHidden());
    }

    void goodsNameFilterIsLiteralAndConditionsDoNotPileUp()
    {
        TestInstall t;
        fx::openVisit({.no = "V1", .time = day(kToday) + " 09:00:00"});
        // In a LIKE pattern an unescaped 100% would match 烫发1000 as well, so the two names tell a
        // literal search from a pattern.
        addLineAt("V1", kToday, "10:00:00", "S01", "烫发100%", "服务类", 100, 1);
        addLineAt("V1", kToday, "11:00:00", "S02", "烫发1000", "服务类", 200, 1);
        spxftjForm->Prepare();
        spxftjForm->PageControl1->setCurrentWidget(spxftjForm->TabSheet2);
        // The spaces around the text have to be cut off; with them neither name would match.
        spxftjForm->Edit2->setText(" 100% ");
        spxftjForm->SpeedButton4->click();
        QCOMPARE(gridColumn(spxftjForm->DBGrid2, 3), QStringList({"烫发100%"}));
        spxftjForm->Edit2->clear();
        spxftjForm->SpeedButton4->click();
        // Both lines are back, so the earlier condition was replaced by the new query and not
        // added to.
        QCOMPARE(gridColumn(spxftjForm->DBGrid2, 3), QStringList({"烫发100%", "烫发1000"}));

        spxftjForm->Edit2->setText("1000");
        spxftjForm->SpeedButton4->click();
        const Printed p = printThrough(spxftjForm->SpeedButton5);
        QCOMPARE(p.rows.size(), 1);
        // value() gives an empty string for a missing column, so a wrong layout fails the
        // comparison instead of stopping the program.
        QCOMPARE(p.rows[0].value(2), QString("烫发1000"));
        QVERIFY(p.summary.contains("200.00"));
        spxftjForm->FormClose();
    }

    // ---- stock, purchases and returns ----

    void theStockPrintoutValuesEachRowExactlyLikeTheGrid()
    {
        TestInstall t;
        // 0.35 x 10.1 = 3.535 and 0.15 x 10.3 = 1.545: two exact half cents, one going up and one
        // going down.
        fx::addGoods({.code = "P01", .name = "洗发水", .price = 48, .cost = 0.35, .stock = 10.1, .category = "服务类"});
        fx::addGoods({.code = "P02", .name = "护发素", .price = 48, .cost = 0.15, .stock = 10.3, .category = "服务类"});
        kcsptjForm->Prepare();
        const Printed p = printThrough(kcsptjForm->SpeedButton2);
        QCOMPARE(p.rows.size(), 2);
        // 3.535 and 1.545 go to the even cent; the total adds the printed values.
        QCOMPARE(p.rows[0].value(5), QString("3.54"));
        QCOMPARE(p.rows[1].value(5), QString("1.54"));
        // 3.54 + 1.54 = 5.08, the sum a reader of the printout gets by adding the rows.
        QVERIFY2(p.summary.contains("5.08"), qPrintable(p.summary.join('|')));
        kcsptjForm->FormClose();
    }

    void stockQueryFiltersTheListReadAtOpening()
    {
        TestInstall t;
        fx::addCategory("产品类");
        fx::addGoods({.code = "P01", .name = "洗发水", .price = 48, .cost = 0.35, .stock = 10.1, .category = "产品类"});
        fx::addGoods({.code = "S01", .name = "洗剪吹", .price = 30, .cost = 0, .stock = 0});
        kcsptjForm->Prepare();
        QCOMPARE(gridColumn(kcsptjForm->DBGrid1, 0), QStringList({"P01", "S01"}));
        // 0.35 x 10.1 is exactly 3.535: the even cent, not the double's 3.53.
        QCOMPARE(gridColumn(kcsptjForm->DBGrid1, 5).value(0), QString("3.54"));

        // Changes the stock behind the window's back. The query must still show 10.1, because it
        // narrows the list already read and does not read the goods again.
        fx::conn().execute("update [商品信息] set [数量]=99 where [商品编号]='P01'");
        kcsptjForm->ComboBox1->setCurrentIndex(kcsptjForm->ComboBox1->findText("产品类"));
        kcsptjForm->SpeedButton1->click();
        QCOMPARE(gridColumn(kcsptjForm->DBGrid1, 0), QStringList({"P01"}));
        QCOMPARE(gridColumn(kcsptjForm->DBGrid1, 4), QStringList({"10.1"}));

        const Printed p = printThrough(kcsptjForm->SpeedButton2);
        // The printout follows the filtered grid: S01, still in the list read at opening, must not
        // be printed.
        QCOMPARE(p.rows.size(), 1);
        QCOMPARE(p.rows[0].value(0), QString("P01"));
        QVERIFY(p.title.contains("商品库存情况表"));
        kcsptjForm->FormClose();
    }

    void returnsLowerThePurchaseTotalsOverBothEndDays()
    {
        TestInstall t;
        fx::addGoods({.code = "P01", .name = "洗发水", .price = 48, .cost = 20, .category = "服务类"});
        const QDate from = kToday.addDays(-2);
        // Bought 10, returned 3, and 100 more on the day before the range, which would stand out
        // in the totals.
        addPurchase("P01", from, 10);
        addPurchase("P01", kToday, -3);
        addPurchase("P01", from.addDays(-1), 100);
        kcsptjForm->Prepare();
        // The page opens on today alone, so the return shows and the purchase of two days ago does
        // not.
        QCOMPARE(gridColumn(kcsptjForm->DBGrid2, 5), QStringList({"-3"}));
        QVERIFY(kcsptjForm->DBGrid2->isColumnHidden(0));

        kcsptjForm->PageControl1->setCurrentWidget(kcsptjForm->TabSheet2);
        kcsptjForm->DateEdit1->setDate(from);
        kcsptjForm->SpeedButton4->click();
        QCOMPARE(gridColumn(kcsptjForm->DBGrid2, 5), QStringList({"10", "-3"}));
        // Valued at the cost of 20 and not at the selling price of 48: 10 x 20 and -3 x 20.
        QCOMPARE(gridColumn(kcsptjForm->DBGrid2, 6), QStringList({"200.00", "-60.00"}));

        const Printed p = printThrough(kcsptjForm->SpeedButton5);
        QVERIFY(p.title.contains("统计时间：" + day(from) + " 至 " + day(kToday)));
        QCOMPARE(p.rows.size(), 2);
        // 10 - 3 = 7 pieces, and 200 - 60 = 140.00.
        QVERIFY(p.summary.contains("7"));
        QVERIFY(p.summary.contains("140.00"));

        // The export leaves the hidden date column out.
        QTemporaryDir dir;
        const QString file = dir.filePath("jth.csv");
        ModalWatcher w;
        // The file dialog is modal, so its answer is prepared before the export button is pressed.
        w.onWindow("SaveDialog1", [&](QWidget* d) {
            auto* fd = qobject_cast<QFileDialog*>(d);
            fd->selectFile(file);
            // accept is protected in QFileDialog, so it is called by name through the meta-object.
            QMetaObject::invokeMethod(fd, "accept", Qt::DirectConnection);
        });
        kcsptjForm->SpeedButton6->click();
        QCOMPARE(w.lastText(), QString("恭喜，您已经成功导出数据！"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The byte order mark is removed so the first heading can be compared, and skipping empty
        // parts drops the piece after the last line break.
        const QStringList lines = QString::fromUtf8(f.readAll()).remove(QChar(0xFEFF)).split("\r\n", Qt::SkipEmptyParts);
        // One line of headings and the two rows of the range.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith("商品编号,商品名称,进价"));
        // The columns of the grid without its first, hidden one: the row begins with the code and
        // not with the date.
        QVERIFY(lines[2].startsWith("P01,洗发水,20.00,48.00,-3,-60.00"));
        kcsptjForm->FormClose();
    }

    // ---- exchanges ----

    void exchangeSearchMatchesCardOrNameOverTheRange()
    {
        TestInstall t;
        // The quantities are 1, 2, 4 and 8, so each possible total belongs to one set of rows; the
        // 3 expected below can only be the first two.
        addExchange("0012", "王芳", kToday.addDays(-1), 1);
        addExchange("0300", "李12", kToday, 2);
        addExchange("0400", "赵六", kToday, 4);
        addExchange("0012", "王芳", kToday.addDays(-2), 8);
        dhsptjForm->Prepare();
        QCOMPARE(gridColumn(dhsptjForm->DBGrid1, 0), QStringList({"0300", "0400"}));
        QCOMPARE(gridColumn(dhsptjForm->DBGrid1, 2).value(0), day(kToday));
        dhsptjForm->DateEdit1->setDate(kToday.addDays(-1));
        // Matches the card 0012 and, through the name, 李12, whose card does not contain 12.
        dhsptjForm->Edit1->setText("12");
        dhsptjForm->SpeedButton1->click();
        // 赵六 drops out by the text, and the second exchange of 王芳 by its date, one day before the
        // range.
        QCOMPARE(gridColumn(dhsptjForm->DBGrid1, 0), QStringList({"0012", "0300"}));
        const Printed p = printThrough(dhsptjForm->SpeedButton2);
        QVERIFY(p.title.contains("兑换时间：" + day(kToday.addDays(-1)) + " 至 " + day(kToday)));
        QVERIFY(p.summary.contains("数量合计："));
        QVERIFY(p.summary.contains("3"));
        dhsptjForm->FormClose();
    }

    // ---- comprehensive statistics ----

    void periodRange_data()
    {
        QTest::addColumn<Period>("period");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        const QDate d1(2026, 3, 2), d2(2026, 5, 9);
        QTest::newRow("today") << Period::Today << QDate(2026, 12, 20) << QDate(2026, 12, 20) << QDate(2026, 12, 20);
        QTest::newRow("this month") << Period::ThisMonth << QDate(2026, 12, 20) << QDate(2026, 12, 1) << QDate(2026, 12, 20);
        // On the first of a month, "this month" is that one day; the range must not reach back
        // into January.
        QTest::newRow("first of the month is today alone")
            << Period::ThisMonth << QDate(2026, 2, 1) << QDate(2026, 2, 1) << QDate(2026, 2, 1);
        // The two dates given are taken as they are; today has no influence.
        QTest::newRow("range") << Period::Range << QDate(2026, 12, 20) << d1 << d2;
    }
    void periodRange()
    {
        QFETCH(Period, period);
        QFETCH(QDate, today);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        // The same two dates are passed for all periods, so the rows for today and this month also
        // show that the date fields are ignored there.
        const goodsstats::DayRange r = goodsstats::periodRange(period, today, QDate(2026, 3, 2), QDate(2026, 5, 9));
        QCOMPARE(r.from, from);
        QCOMPARE(r.to, to);
    }

    void periodText_data()
    {
        QTest::addColumn<Period>("period");
        QTest::addColumn<QString>("text");
        QTest::newRow("today: one date") << Period::Today << "充值时间：2026-12-20";
        QTest::newRow("this month") << Period::ThisMonth << "充值时间：2026-12-01 至 2026-12-20";
        // The dates of the fields arrive as text and are put in unchanged, while the other periods
        // are formatted from today's date.
        QTest::newRow("range: the edits' texts") << Period::Range << "充值时间：2026-03-02 至 2026-05-09";
    }
    void periodText()
    {
        QFETCH(Period, period);
        QFETCH(QString, text);
        QCOMPARE(goodsstats::periodText("充值时间：", period, QDate(2026, 12, 20), "2026-03-02", "2026-05-09"), text);
    }

    void comprehensiveRecomputesOnlyOnCompute()
    {
        TestInstall t;
        // Forty days back lies outside today and, whatever the date, outside the current month
        // too.
        const QDate earlier = kToday.addDays(-40);
        fx::openVisit({.no = "V1", .time = day(kToday) + " 09:00:00"});
        addLineAt("V1", kToday, "10:00:00", "S01", "洗剪吹", "服务类", 30, 1);
        addLineAt("V1", earlier, "10:00:00", "S02", "染发", "服务类", 200, 1);
        addRecharge("0012", kToday, 100);
        addRecharge("0013", earlier, 300);
        zhtjForm->Prepare();
        QVERIFY(zhtjForm->RadioButton1->isChecked());
        // The date fields are open for input only while the range is chosen.
        QVERIFY(!zhtjForm->DateEdit1->isEnabled());
        QCOMPARE(gridColumn(zhtjForm->DBGrid1, 3), QStringList({"洗剪吹"}));
        QCOMPARE(gridColumn(zhtjForm->DBGrid2, 0), QStringList({"0012"}));

        zhtjForm->RadioButton3->click();
        QVERIFY(zhtjForm->DateEdit1->isEnabled());
        zhtjForm->DateEdit1->setDate(earlier);
        QCOMPARE(gridColumn(zhtjForm->DBGrid1, 3), QStringList({"洗剪吹"}));   // not yet computed
        zhtjForm->SpeedButton1->click();
        // Ordered by time, so the line of forty days ago comes first.
        QCOMPARE(gridColumn(zhtjForm->DBGrid1, 3), QStringList({"染发", "洗剪吹"}));
        QCOMPARE(gridColumn(zhtjForm->DBGrid2, 5), QStringList({"300.00", "100.00"}));

        // Going back to today also needs the compute button; choosing the period alone leaves the
        // grids as they are.
        zhtjForm->RadioButton1->click();
        zhtjForm->SpeedButton1->click();
        // One print button serves both pages and prints the one in front, so the page is set
        // before each press.
        zhtjForm->PageControl1->setCurrentWidget(zhtjForm->TabSheet2);
        const Printed recharges = printThrough(zhtjForm->SpeedButton2);
        QVERIFY(recharges.title.contains("充值时间：" + day(kToday)));
        QCOMPARE(recharges.rows.size(), 1);
        zhtjForm->PageControl1->setCurrentWidget(zhtjForm->TabSheet1);
        const Printed lines = printThrough(zhtjForm->SpeedButton2);
        QVERIFY(lines.title.contains("统计时间：" + day(kToday)));
        QCOMPARE(lines.rows.size(), 1);
        QVERIFY(lines.summary.contains("30.00"));
        zhtjForm->FormClose();
    }

    // Lines through their visit's branch, recharges by their own: all branches by default, or
    // the one chosen; the branches' totals add up to all of them (with what was booked before
    // there were branches). A salon of one shop sees no choice and no branch column.
    void comprehensiveOfOneBranchOrAll_data()
    {
        QTest::addColumn<QString>("branch");   // as chosen; '' = 全部门店
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("linesTotal");
        QTest::addColumn<QStringList>("recharges");
        QTest::addColumn<QString>("rechargesTotal");
        // 30 + 200 + 2 x 25 + 10 = 290.00 for the lines and 100 + 300 + 5 = 405.00 for the
        // recharges. East and west fall 10 and 5 short of that, the amounts booked without a
        // branch.
        QTest::newRow("all branches") << "" << QStringList{"洗剪吹", "染发", "护理", "烫发"} << "290.00"
                                      << QStringList{"0012", "0013", "0014"} << "405.00";
        QTest::newRow("east") << "东门店" << QStringList{"洗剪吹"} << "30.00" << QStringList{"0012"} << "100.00";
        QTest::newRow("west") << "西门店" << QStringList{"染发", "护理"} << "250.00" << QStringList{"0013"} << "300.00";
    }
    void comprehensiveOfOneBranchOrAll()
    {
        QFETCH(QString, branch);
        QFETCH(QStringList, lines);
        QFETCH(QString, linesTotal);
        QFETCH(QStringList, recharges);
        QFETCH(QString, rechargesTotal);
        TestInstall t;
        auto& lineRows = zelvoraDMForm->ADOQ_spxfmx;
        auto& rechargeRows = zelvoraDMForm->ADOQ_hycz;
        // One visit without a branch is enough for the first opening, where neither the choice nor
        // the branch columns may show.
        fx::openVisit({.no = "V0", .time = day(kToday) + " 08:00:00"});
        addLineAt("V0", kToday, "08:00:00", "S01", "洗剪吹", "服务类", 30, 1);
        zhtjForm->Prepare();
        QVERIFY(!zhtjForm->Branch->box->isVisibleTo(zhtjForm));
        QVERIFY(zhtjForm->DBGrid1->isColumnHidden(lineRows.fieldIndex("门店")));
        QVERIFY(zhtjForm->DBGrid2->isColumnHidden(rechargeRows.fieldIndex("门店")));
        zhtjForm->FormClose();

        // Removes the line of the first opening, which would otherwise add 30.00 to the totals of
        // all branches.
        fx::conn().execute("delete from [消费商品]");
        fx::openVisit({.no = "V1", .time = day(kToday) + " 09:00:00", .branch = "东门店"});
        fx::openVisit({.no = "V2", .time = day(kToday) + " 09:00:00", .branch = "西门店"});
        fx::openVisit({.no = "V3", .time = day(kToday) + " 09:00:00"});   // before there were branches
        addLineAt("V1", kToday, "10:00:00", "S01", "洗剪吹", "服务类", 30, 1);
        addLineAt("V2", kToday, "11:00:00", "S02", "染发", "服务类", 200, 1);
        addLineAt("V2", kToday, "12:00:00", "S03", "护理", "服务类", 25, 2);
        addLineAt("V3", kToday, "13:00:00", "S04", "烫发", "服务类", 10, 1);
        addRecharge("0012", kToday, 100, "东门店");
        addRecharge("0013", kToday, 300, "西门店");
        // No branch given, so this recharge of 5 belongs to the total of all branches alone.
        addRecharge("0014", kToday, 5);
        zhtjForm->Prepare();
        QVERIFY(zhtjForm->Branch->box->isVisibleTo(zhtjForm));
        QCOMPARE(zhtjForm->Branch->box->currentText(), QString("全部门店"));
        QCOMPARE(zhtjForm->Branch->box->count(), 3);
        if (!branch.isEmpty()) zhtjForm->Branch->box->setCurrentText(branch);
        // One press fills both grids: lines are filtered through their visit's branch, recharges
        // by the branch in their own row.
        zhtjForm->SpeedButton1->click();
        QCOMPARE(gridColumn(zhtjForm->DBGrid1, 3), lines);
        QCOMPARE(gridColumn(zhtjForm->DBGrid2, 0), recharges);
        QVERIFY(!zhtjForm->DBGrid1->isColumnHidden(lineRows.fieldIndex("门店")));
        QVERIFY(!zhtjForm->DBGrid2->isColumnHidden(rechargeRows.fieldIndex("门店")));

        zhtjForm->PageControl1->setCurrentWidget(zhtjForm->TabSheet1);
        const Printed printedLines = printThrough(zhtjForm->SpeedButton2);
        QCOMPARE(printedLines.rows.size(), lines.size());
        // On failure the summary texts are printed, which shows the total that came out instead.
        QVERIFY2(printedLines.summary.contains(linesTotal), qPrintable(printedLines.summary.join(' ')));
        zhtjForm->PageControl1->setCurrentWidget(zhtjForm->TabSheet2);
        const Printed printedRecharges = printThrough(zhtjForm->SpeedButton2);
        QCOMPARE(printedRecharges.rows.size(), recharges.size());
        QVERIFY2(printedRecharges.summary.contains(rechargesTotal), qPrintable(printedRecharges.summary.join(' ')));
        zhtjForm->FormClose();
    }

    void comprehensiveStatisticShowsItsPanelAndClosesOnlyOnceTheReadingHasEnded()
    {
        TestInstall t;
        fx::openVisit({.no = "V1", .time = day(kToday) + " 09:00:00"});
        {
            db::Transaction tx(zelvoraDMForm->mainADOC);
            // All 6000 lines hang on a single visit, spread over 300 days; only their number
            // matters, to make the reading last.
            for (int i = 0; i < 6000; ++i) addLineAt("V1", kToday.addDays(-(i % 300)), "10:00:00", "S01", "洗剪吹", "服务类", 30, 1);
            tx.commit();
        }
        zhtjForm->Prepare();
        zhtjForm->RadioButton3->click();
        zhtjForm->DateEdit1->setDate(kToday.addDays(-400));
        zhtjForm->DateEdit2->setDate(kToday);
        zhtjForm->SpeedButton1->click();
        // All rows booked must arrive in the undisturbed run, before the second run is broken off.
        QCOMPARE(zhtjForm->DBGrid1->model()->rowCount(), 6000);
        QVERIFY(zhtjForm->Strip->isHidden());

        // While it reads: the panel with "停止" is up, the window's buttons wait, and closing
        // the window stops the reading and closes it once the reading has ended.
        bool panelShown = false, buttonsPaused = false;
        QTimer poll;
        // Acts once, on the first tick that finds the strip up: notes the state of the buttons,
        // then closes the window during the reading.
        connect(&poll, &QTimer::timeout, [&] {
            if (zhtjForm->Strip->isHidden() || panelShown) return;
            panelShown = true;
            buttonsPaused = !zhtjForm->Panel1->isEnabled() && zhtjForm->Strip->BitBtn1->text() == "停止";
            zhtjForm->reject();
        });
        poll.start(0);
        zhtjForm->SpeedButton1->click();
        // Stopped before the checks, since the handler refers to local variables.
        poll.stop();
        QVERIFY(panelShown);
        QVERIFY(buttonsPaused);
        QVERIFY(zhtjForm->Panel1->isEnabled());
        QTRY_VERIFY(!zelvoraDMForm->ADOQ_spxfmx.isOpen());   // FormClose ran, after the reading
        QVERIFY(!zhtjForm->Strip->busy());
        QVERIFY(zhtjForm->Strip->isHidden());
    }

    // ---- the launcher's buttons ----

    void launcherButtonsCheckTheirRight_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("window");
        // Button name, the right it asks for, and the window it opens; the name of the right also
        // appears in the refusal message.
        QTest::newRow("exchanges") << "fcShapeBtn4" << "兑换商品统计" << "dhsptjForm";
        QTest::newRow("stock") << "fcShapeBtn5" << "库存商品统计" << "kcsptjForm";
        QTest::newRow("goods") << "fcShapeBtn6" << "商品消费统计" << "spxftjForm";
        QTest::newRow("comprehensive") << "fcShapeBtn7" << "综合统计" << "zhtjForm";
        QTest::newRow("commission") << "fcShapeBtn8" << "员工提成统计" << "ygtctjForm";
    }
    void launcherButtonsCheckTheirRight()
    {
        QFETCH(QString, button);
        QFETCH(QString, function);
        QFETCH(QString, window);
        TestInstall t;
        // 王丽 has no rights at all and 李四 just the one under test, so a button that checks a
        // different right fails for 李四.
        fx::addOperator("王丽", "1", {});
        fx::addOperator("李四", "1", {function});
        auto* b = tjbbForm->findChild<QPushButton*>(button);
        QVERIFY(b);
        {
            // The operator is changed directly, without signing in; the button has to look at the
            // current operator when it is pressed.
            LoginSession::CurrentOperator = "王丽";
            ModalWatcher w;
            b->click();
            QCOMPARE(w.count(), 1);
            QCOMPARE(w.last().text, "对不起，您无权进行" + function + "！");
            QCOMPARE(w.last().icon, QMessageBox::Critical);
            // The refusal has to come instead of the window, not in addition to it.
            QVERIFY(!w.windowsSeen().contains(window));
        }
        // 超级用户 has no right entered here and must still get in.
        for (const QString op : {"李四", "超级用户"}) {
            LoginSession::CurrentOperator = op;
            ModalWatcher w;
            bool opened = false;
            w.onWindow(window, [&](QWidget* d) {
                opened = true;
                // The window is modal, so it has to be closed from here for the click below to
                // return.
                static_cast<QDialog*>(d)->reject();
            });
            b->click();
            QVERIFY2(opened, qPrintable(op));
            // With the right in place, no message may appear along the way.
            QCOMPARE(w.count(), 0);
        }
    }
};

QTEST_MAIN(TestGoodsStats)
#include "tst_goodsstats.moc"
