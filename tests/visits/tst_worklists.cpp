// The work lists dialogs edit before they confirm: the count-card list with its commission rows
// the count-card catalogue's two service lists, the chosen exchange goods and the rows the
// settings window deletes, on the connection given (no window); the marks their lines get in the
// visit when two desks confirm into it.
#include "db/dataset.h"
#include "db/server.h"
#include "fixture.h"
#include "settings/cards.h"
#include "settings/settings.h"
#include "visits/consumption.h"
#include "visits/countcard.h"
#include "visits/exchange.h"
#include "visits/listops.h"

#include <QtTest>

namespace {

// Both the SQL text and the Chinese names go through this, so the bytes of each literal are read
// as UTF-8.
QString s(const char* t) { return QString::fromUtf8(t); }

// Ties a commission row to a work line by nothing but the mark. It always writes through the
// fixture's own connection, so a share for a second desk has to go through listLine instead.
void addShare(const char* employee, qint64 mark)
{
    fx::conn().execute(s("insert into [临时员工提成] ([员工姓名],[提成比例],[数量],[消费金额],[提成类别],[标记编号]) "
                         "values(:ygxm,10,1,30,1,:bjbh)"),
                       {{s(":ygxm"), s(employee)}, {s(":bjbh"), mark}});
}

// A table's rows as "a/b" per row, in stored order.
QStringList rows(const QString& sql)
{
    // The rows come in whatever order the query gives, so a caller that compares positions has to
    // put an order by in its SQL.
    db::Dataset ds(&fx::conn(), s("rows"), sql);
    ds.open();
    QStringList out;
    for (int r = 0; r < ds.recordCount(); ++r) {
        QStringList cells;
        for (int f = 0; f < ds.fieldCount(); ++f) cells << ds.valueAt(r, f).toString();
        out << cells.join(u'/');
    }
    return out;
}

// Ordering by rowid makes the place of a row part of the comparison: a service that was moved has
// to turn up at the end.
QStringList leftList() { return rows(s("select [服务项目] from [所有项目] order by rowid")); }
QStringList rightList() { return rows(s("select [服务项目],[服务次数] from [选中项目] order by rowid")); }

void catalogue()
{
    fx::addGoods({.code = s("S001"), .name = s("洗剪吹")});
    fx::addGoods({.code = s("S002"), .name = s("烫发")});
    fx::addGoods({.code = s("S003"), .name = s("护理")});
    // The card stores 护理 before 洗剪吹, the reverse of the goods above, so a test can tell whether a
    // list follows the card or the catalogue.
    fx::addCountCardService(s("护理十次卡"), s("护理"), 10);
    fx::addCountCardService(s("护理十次卡"), s("洗剪吹"), 5);
}

// The two lists that confirm lines into a visit, each with its own work numbers.
enum class Path { Items, CountCard };
// Opening the visit, both confirmations, the return and the queries have to use the same number,
// or the lines would not meet in one visit.
const QString kVisit = QStringLiteral("20261220001");

// A count-card member with two services on the card, and a visit of theirs open.
void countCardVisit()
{
    fx::addScheme({.code = s("004"), .name = s("护理十次卡"), .kind = 3, .unitPrice = 880});
    fx::addMember({.card = s("0020"), .name = s("孙美玲"), .scheme = s("护理十次卡")});
    // The insert names no columns, so it relies on the table's column order. The two names must
    // match the goods of the count-card data rows further down, and each starts with 5 uses.
    for (const char* service : {"面部护理", "头皮护理"})
        fx::conn().execute(s("insert into [计次卡消费] values('0020',:f,5)"), {{s(":f"), s(service)}});
    fx::openVisit({.no = kVisit, .card = s("0020"), .name = s("孙美玲"), .scheme = s("护理十次卡")});
}

// Lists one line of `goods` on the desk's list of `path`, with one share of `employee`.
void listLine(db::Connection& c, Path path, const QString& goods, const QString& employee)
{
    // Set by whichever list takes the line; the share inserted at the end carries it and so
    // belongs to that line.
    qint64 mark = 0;
    if (path == Path::Items) {
        consumption::prepareWorkLists(c);
        const Decimal price(30);
        mark = consumption::addWorkLine(c, {goods, goods, price, Decimal(1), Decimal(1), price, price});
    } else {
        // This empties the pending count-card lines and the shares, so on one connection it must
        // not run between listing a line and confirming it.
        countcard::prepareWorkLists(c);
        mark = countcard::addWorkLine(c, goods, 1);
    }
    // Written through c, so that the share lies on the same desk as its line. Both paths use this
    // one share table.
    c.execute(s("insert into [临时员工提成] ([员工姓名],[提成比例],[数量],[消费金额],[提成类别],[标记编号]) "
                "values(:ygxm,10,1,30,1,:bjbh)"),
              {{s(":ygxm"), employee}, {s(":bjbh"), mark}});
}

bool confirmLines(db::Connection& c, Path path)
{
    // Both confirmations carry the same moment, so the time cannot be what keeps the two lines
    // apart.
    const QDateTime when(QDate(2026, 12, 20), QTime(10, 30));
    if (path == Path::Items)
        return consumption::confirm(c, {kVisit, s("0020"), s("孙美玲"), s("普通会员"), s("护理十次卡"), s("超级用户"), when})
                   .outcome == consumption::Outcome::Done;
    // Each path has an Outcome type of its own; reducing both to a bool lets the test treat the
    // paths alike.
    return countcard::confirm(c, {kVisit, s("0020"), s("孙美玲"), s("普通会员"), s("护理十次卡"), s("超级用户"), when})
               .outcome == countcard::Outcome::Done;
}

// Each line of the visit with the shares found by its mark, as "line/employee", sorted here (the
// engines sort Chinese text apart).
QStringList linesWithShares()
{
    // The left join keeps a line without a share, shown as "line/". If two lines with one share
    // each had the same mark, each line would match both shares and four rows would come back
    // instead of two.
    QStringList out = rows(s("select [消费商品].[商品名称],[员工提成].[员工姓名] from [消费商品] left join [员工提成] "
                             "on [员工提成].[消费编号]=[消费商品].[消费编号] and [员工提成].[标记编号]=[消费商品].[标记编号]"));
    out.sort();
    return out;
}

} // namespace

// QtTest keeps the data columns by metatype, which addColumn and QFETCH need for Path. The macro
// belongs at global scope, hence its place after the namespace.
Q_DECLARE_METATYPE(Path)

class TestWorkLists : public QObject {
    Q_OBJECT

private slots:
    void countCardLinesKeepTheirOwnCommission()
    {
        TestInstall t(false);
        const qint64 first = countcard::addWorkLine(fx::conn(), s("护理"), 2);
        const qint64 second = countcard::addWorkLine(fx::conn(), s("洗剪吹"), 1);
        QVERIFY(second != first);
        addShare("王丽", first);
        addShare("李娜", second);
        addShare("赵敏", second);

        // The line goes together with both of its shares, 李娜 and 赵敏, while the line and the share
        // under the first mark stay.
        countcard::deleteWorkLine(fx::conn(), second);
        QCOMPARE(rows(s("select [服务项目],[消费次数] from [临时计次卡消费]")), QStringList{s("护理/2")});
        QCOMPARE(rows(s("select [员工姓名] from [临时员工提成]")), QStringList{s("王丽")});

        // A mark is never handed out again, so an old share can never join a new line.
        const qint64 third = countcard::addWorkLine(fx::conn(), s("烫发"), 1);
        // The deleted line had the latest mark, which is the case that catches numbering by
        // highest plus one: with marks 1 and 2, deleting 2 would hand out 2 again.
        QVERIFY(third != first && third != second);

        countcard::prepareWorkLists(fx::conn());
        QCOMPARE(fx::count(s("临时计次卡消费")), 0);
        QCOMPARE(fx::count(s("临时员工提成")), 0);
    }

    // Two desks number their work lines from the same point, and the count-card list numbers apart
    // from the item list: the lines confirmed into one visit still get marks of their own, their
    // shares follow them, and returning one line takes nothing of the other.
    void linesConfirmedIntoOneVisitKeepMarksOfTheirOwn_data()
    {
        // Each row below must stream its values in this column order. The two goods of a row have
        // to differ, because the test later finds the first line by its name.
        QTest::addColumn<Path>("first");
        QTest::addColumn<QString>("firstGoods");
        QTest::addColumn<Path>("second");
        QTest::addColumn<QString>("secondGoods");
        QTest::addColumn<bool>("twoDesks");
        QTest::newRow("items on two desks") << Path::Items << s("烫发") << Path::Items << s("洗剪吹") << true;
        QTest::newRow("count-card uses on two desks") << Path::CountCard << s("面部护理") << Path::CountCard << s("头皮护理") << true;
        QTest::newRow("items and count-card uses on two desks") << Path::Items << s("烫发") << Path::CountCard << s("面部护理") << true;
        // With one desk the second line is listed only after the first confirmation, since both
        // lists keep their shares in the same table.
        QTest::newRow("count-card uses then items on one desk") << Path::CountCard << s("头皮护理") << Path::Items << s("烫发") << false;
    }
    void linesConfirmedIntoOneVisitKeepMarksOfTheirOwn()
    {
        QFETCH(Path, first);
        QFETCH(QString, firstGoods);
        QFETCH(Path, second);
        QFETCH(QString, secondGoods);
        QFETCH(bool, twoDesks);
        TestInstall t(false);
        countCardVisit();
        // Declared outside the if so that it outlives deskB, which may refer to it; with one desk
        // it stays unopened.
        db::Connection other;
        if (twoDesks) db::openInstalled(other);
        db::Connection& deskA = t.db();
        db::Connection& deskB = twoDesks ? other : t.db();

        listLine(deskA, first, firstGoods, s("王丽"));
        // Two desks both list before either confirms, so neither can number its work line with
        // knowledge of the other's.
        if (twoDesks) listLine(deskB, second, secondGoods, s("李娜"));
        QVERIFY(confirmLines(deskA, first));
        if (!twoDesks) listLine(deskB, second, secondGoods, s("李娜"));
        QVERIFY(confirmLines(deskB, second));

        QCOMPARE(fx::scalar(s("select count(distinct [标记编号]) from [消费商品] where [消费编号]=:v"), {{s(":v"), kVisit}}).toInt(), 2);
        QStringList both{firstGoods + s("/王丽"), secondGoods + s("/李娜")};
        both.sort();
        QCOMPARE(linesWithShares(), both);

        // The mark is read back from the visit, because the one given in the work list need not be
        // the one the confirmed line carries.
        const qint64 mark = fx::scalar(s("select [标记编号] from [消费商品] where [商品名称]=:n"), {{s(":n"), firstGoods}}).toLongLong();
        // The return runs on the second desk's connection for a line the first desk confirmed. The
        // casts to int let a mismatch print its values.
        QCOMPARE(int(listops::returnLine(deskB, kVisit, s("0020"), mark)), int(listops::Outcome::Done));
        QCOMPARE(linesWithShares(), QStringList{secondGoods + s("/李娜")});
        // linesWithShares starts from the lines, so a share left behind without its line would not
        // show there; the share table is therefore read directly.
        QCOMPARE(rows(s("select [员工姓名] from [员工提成]")), QStringList{s("李娜")});
    }

    void failedLineRemovalKeepsLineAndCommission()
    {
        TestInstall t(false);
        const qint64 mark = countcard::addWorkLine(fx::conn(), s("护理"), 2);
        addShare("王丽", mark);
        const QStringList before = fx::rowsOf({s("临时计次卡消费"), s("临时员工提成")});
        // Only deletes on the line table are refused. Should the shares be removed first, the
        // failure has to bring them back for the snapshots to match.
        fx::refuseWrites(s("拒删"), s("delete on [临时计次卡消费]"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, countcard::deleteWorkLine(fx::conn(), mark));
        QCOMPARE(fx::rowsOf({s("临时计次卡消费"), s("临时员工提成")}), before);
    }

    void exchangeChoiceChangesOneRowAtATime()
    {
        TestInstall t(false);
        exchange::choose(fx::conn(), s("D1"), s("毛巾"), 2, 100);
        exchange::choose(fx::conn(), s("D2"), s("梳子"), 1, 30);
        exchange::choose(fx::conn(), s("D1"), s("毛巾"), 1, 50);
        // Two rows carry this name and one goes, the earlier: 2/100 leaves and 1/50 stays, after
        // 梳子 in stored order.
        exchange::unchoose(fx::conn(), s("毛巾"));
        QCOMPARE(rows(s("select [商品编号],[商品名称],[数量],[兑换积分] from [临时兑换商品] order by rowid")),
                 (QStringList{s("D2/梳子/1/30"), s("D1/毛巾/1/50")}));
        exchange::clearChosen(fx::conn());
        QCOMPARE(fx::count(s("临时兑换商品")), 0);
    }

    void pointsGoodsListedTwiceLeaveOneAtATime()
    {
        TestInstall t(false);
        // Both rows have the same code and name, so only the returned value can tell
        // deletePointsGoods which one to take; the row with 6 points goes and the one with 8
        // stays.
        const qint64 first = settings::addPointsGoods(fx::conn(), s("P2"), s("护手霜"), 6);
        const qint64 second = settings::addPointsGoods(fx::conn(), s("P2"), s("护手霜"), 8);
        QVERIFY(first != second);
        settings::deletePointsGoods(fx::conn(), first);
        QCOMPARE(rows(s("select [商品编号],[商品名称],[所得积分] from [积分商品]")), QStringList{s("P2/护手霜/8")});
    }

    void deletedEmployeeKeepsTheCommissionHistory()
    {
        TestInstall t(false);
        fx::addEmployee(s("王丽"));
        fx::addEmployee(s("李娜"));
        fx::addCommission(s("王丽"), QDate::currentDate(), 1, 10, 1, 30);
        settings::deleteEmployee(fx::conn(), s("王丽"));
        QCOMPARE(rows(s("select [员工姓名] from [员工信息]")), QStringList{s("李娜")});
        // The commission row holds the employee's name itself, so it can still be found after the
        // employee's row is gone.
        QCOMPARE(fx::count(s("员工提成"), s("[员工姓名]='王丽'")), 1);
    }

    void serviceListsOfACard_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QStringList>("right");
        // A null name stands for a card not yet stored. The left list is then the whole catalogue
        // in the order it was added.
        QTest::newRow("new card: every goods on the left")
            << QString() << QStringList{s("洗剪吹"), s("烫发"), s("护理")} << QStringList{};
        // Services on the card are taken out of the left list, so of three goods only 烫发 remains
        // there, and the right side follows the card's own order.
        QTest::newRow("stored card: its services with their uses on the right")
            << s("护理十次卡") << QStringList{s("烫发")} << QStringList{s("护理/10"), s("洗剪吹/5")};
        QTest::newRow("unknown card: nothing on the right")
            << s("没有的卡") << QStringList{s("洗剪吹"), s("烫发"), s("护理")} << QStringList{};
    }
    void serviceListsOfACard()
    {
        QFETCH(QString, card);
        QFETCH(QStringList, left);
        QFETCH(QStringList, right);
        TestInstall t(false);
        catalogue();
        // What a dialog left behind is gone.
        fx::conn().execute(s("insert into [选中项目] ([服务项目],[服务次数]) values('旧的',3)"));
        fx::conn().execute(s("insert into [所有项目] ([服务项目]) values('旧的')"));
        cards::fillServiceLists(fx::conn(), card);
        QCOMPARE(leftList(), left);
        QCOMPARE(rightList(), right);
    }

    void servicesMoveOneRowAtATime()
    {
        TestInstall t(false);
        catalogue();
        fx::addGoods({.code = s("S004"), .name = s("烫发")});   // a name stored twice is listed twice
        cards::fillServiceLists(fx::conn(), s("护理十次卡"));
        QCOMPARE(leftList(), (QStringList{s("烫发"), s("烫发")}));

        // Two left rows match the name but just one may go. The service joins the end of the right
        // list with the 4 uses given here.
        cards::moveServiceToCard(fx::conn(), s("烫发"), 4);
        QCOMPARE(leftList(), QStringList{s("烫发")});
        QCOMPARE(rightList(), (QStringList{s("护理/10"), s("洗剪吹/5"), s("烫发/4")}));

        // The service returns to the end of the left list, not to its catalogue place, and its 10
        // uses are dropped because that list is read by name only.
        cards::moveServiceBack(fx::conn(), s("护理"));
        QCOMPARE(leftList(), (QStringList{s("烫发"), s("护理")}));
        const QList<cards::Service> chosen = cards::chosenServices(fx::conn());
        QCOMPARE(chosen.size(), 2);
        QCOMPARE(chosen[0].name, s("洗剪吹"));
        QCOMPARE(chosen[1].name, s("烫发"));
        QCOMPARE(chosen[1].uses, 4);
    }

    void failedMoveChangesNeitherList()
    {
        TestInstall t(false);
        catalogue();
        cards::fillServiceLists(fx::conn(), s("护理十次卡"));
        const QStringList before = fx::rowsOf({s("所有项目"), s("选中项目")});
        // Only the removal from the left list is refused, not the insert on the right, so a move
        // that inserts first must undo that insert when the delete fails.
        fx::refuseWrites(s("拒删"), s("delete on [所有项目]"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, cards::moveServiceToCard(fx::conn(), s("烫发"), 1));
        QCOMPARE(fx::rowsOf({s("所有项目"), s("选中项目")}), before);
    }
};

// Supplies main and runs the private slots. The moc include after it is needed because the
// Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestWorkLists)
#include "tst_worklists.moc"
