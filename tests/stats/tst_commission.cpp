// The commission figures and the two work tables they fill, on the connection given (no window).
#include "core/formats.h"
#include "core/progress.h"
#include "db/dataset.h"
#include "db/server.h"
#include "db/transaction.h"
#include "fixture.h"
#include "stats/commission_stats.h"

#include <QtTest>

namespace {

// Builds the figure from text, so 10.10 enters a test as an exact decimal and not as the nearest
// double.
Decimal dec(const char* s) { return Decimal::parse(QString::fromUtf8(s)); }

// Read once when the program starts, so the records booked and the range asked for stay on the
// same day even when a run passes midnight.
const QDate kToday = QDate::currentDate();

// Puts the summary table into one string of name=amount pairs, so a single comparison covers the
// rows, their order and their amounts. An empty table gives an empty string.
QString summaryEmployees()
{
    // Ordering by rowid returns the rows as the rebuild inserted them, which lets the callers
    // check the order of employees too.
    db::Dataset ds(&fx::conn(), "s", "select [员工姓名],[提成金额] from [员工提成汇总] order by rowid");
    ds.open();
    QStringList out;
    for (int r = 0; r < ds.recordCount(); ++r)
        out << ds.valueAt(r, 0).toString() + "=" + Decimal::fromVariant(ds.valueAt(r, 1)).toString(2);
    return out.join(';');
}

} // namespace

// Qt Test runs the private slots one by one. A slot ending in _data fills the table for the slot
// of the same name, which then runs once per row. Tests that need tables set up their own
// TestInstall first.
class TestCommission : public QObject {
    Q_OBJECT

private slots:
    void recordCommission_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<Decimal>("unit");
        QTest::addColumn<Decimal>("qty");
        QTest::addColumn<Decimal>("rate");
        QTest::addColumn<Decimal>("expected");
        // 2 x 50 = 100, and 10 percent of that is 10.
        QTest::newRow("percent of the line amount") << 1 << dec("50") << dec("2") << dec("10") << dec("10");
        // The rate is money per unit here: 2 x 5 = 10. The unit price of 50 plays no part.
        QTest::newRow("fixed amount per unit") << 2 << dec("50") << dec("2") << dec("5") << dec("10");
        // 3 x 4 = 12; read as a percentage, the same record would give 4 percent of 240 = 9.60.
        QTest::newRow("kind 0 is a fixed amount too") << 0 << dec("80") << dec("3") << dec("4") << dec("12");
        // 35 percent of 10.10 is 3.535, halfway between two cents; the even one is 3.54.
        QTest::newRow("half cent up to the even cent") << 1 << dec("10.10") << dec("1") << dec("35") << dec("3.54");
        // 15 percent of 10.30 is 1.545, again halfway, but now the even cent lies below: 1.54.
        // Plain rounding up of halves would pass the row before and fail here.
        QTest::newRow("half cent down to the even cent") << 1 << dec("10.30") << dec("1") << dec("15") << dec("1.54");
        // 1.5 x 3.33 = 4.995, a half cent that goes up to the even 5.00.
        QTest::newRow("fractional quantity fixed") << 2 << dec("0") << dec("1.5") << dec("3.33") << dec("5.00");
        // A negative quantity carries its sign through: -1 x 20 at 10 percent takes 2 back from
        // the employee.
        QTest::newRow("returned quantity earns back") << 1 << dec("20") << dec("-1") << dec("10") << dec("-2");
    }
    void recordCommission()
    {
        QFETCH(int, kind);
        QFETCH(Decimal, unit);
        QFETCH(Decimal, qty);
        QFETCH(Decimal, rate);
        QFETCH(Decimal, expected);
        // Both sides are compared as text with two places, so an expected 10 matches a result of
        // 10.00.
        QCOMPARE(commission::recordCommission(kind, unit, qty, rate).toString(2), expected.toString(2));
    }

    void commissionInWholeCentsIsTheExactCommission_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("unit");
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("rate");
        // Tells whether recordCommissionCents can take the record in whole cents; where it is
        // false the function has to decline instead of returning a rounded guess.
        QTest::addColumn<bool>("inCents");
        QTest::newRow("percentage") << 1 << 50.0 << 2.0 << 10.0 << true;
        QTest::newRow("half cent up to the even cent") << 1 << 10.10 << 1.0 << 35.0 << true;
        QTest::newRow("half cent down to the even cent") << 1 << 10.30 << 1.0 << 15.0 << true;
        QTest::newRow("rate with cents") << 1 << 88.88 << 3.0 << 12.5 << true;
        // -1.545 goes to -1.54: halves go to the even cent on the negative side as well, so a
        // return cancels the sale it reverses.
        QTest::newRow("returned quantity, half cent") << 1 << 10.30 << -1.0 << 15.0 << true;
        QTest::newRow("returned quantity, half cent up") << 1 << 10.10 << -1.0 << 35.0 << true;
        QTest::newRow("fixed amount") << 2 << 0.0 << 3.0 << 3.33 << true;
        // 1.5 x 3.33 = 4.995 cannot be reached by multiplying whole units with whole cents, so the
        // caller has to use the decimals.
        QTest::newRow("fractional quantity: exact decimals") << 2 << 0.0 << 1.5 << 3.33 << false;
        QTest::newRow("amount past cents: exact decimals") << 1 << 10.005 << 1.0 << 10.0 << false;
        // A rate of 0.125 has a third decimal place, which whole hundredths of a percent cannot
        // hold.
        QTest::newRow("rate past hundredths: exact decimals") << 1 << 10.0 << 1.0 << 0.125 << false;
    }
    void commissionInWholeCentsIsTheExactCommission()
    {
        QFETCH(int, kind);
        QFETCH(double, unit);
        QFETCH(double, qty);
        QFETCH(double, rate);
        QFETCH(bool, inCents);
        qint64 cents = 0;
        // The return value is the answer to "can this be done in cents"; the amount is looked at
        // below only when it is true.
        QCOMPARE(commission::recordCommissionCents(kind, unit, qty, rate, &cents), inCents);
        if (!inCents) return;
        const Decimal exact = commission::recordCommission(kind, Decimal::fromDouble(unit), Decimal::fromDouble(qty),
                                                           Decimal::fromDouble(rate));
        // Dividing a whole number of cents by 100 is exact at two places, so a difference found
        // here comes from the cents calculation itself and not from the conversion back.
        QCOMPARE(Decimal(cents).dividedBy(Decimal(100), 2).toString(2), exact.toString(2));
    }

    void totalsFollowFirstMeetingAndAddRoundedRecords()
    {
        // Each 0.005 record rounds to 0.00 on its own; the total is the sum the details show.
        const QList<commission::Record> records = {
            {"李四", 1, dec("0.05"), dec("1"), dec("10")},
            {"王丽", 2, dec("0"), dec("2"), dec("5")},
            {"李四", 1, dec("0.05"), dec("1"), dec("10")},
            {"李四", 1, dec("50"), dec("2"), dec("10")},
        };
        // Rounding only the final sum would give 李四 0.005 + 0.005 + 10 = 10.01. Rounding record by
        // record gives 0 + 0 + 10 = 10.00. His three records are not adjacent, so the grouping
        // cannot depend on neighbours.
        const QList<commission::Total> t = commission::totalsOf(records);
        QCOMPARE(t.size(), 2);
        QCOMPARE(t[0].employee, QString("李四"));
        QCOMPARE(t[0].amount.toString(2), QString("10.00"));
        QCOMPARE(t[1].employee, QString("王丽"));
        QCOMPARE(t[1].amount.toString(2), QString("10.00"));
    }

    // ---- the commission work tables ----

    void summaryCoversBothEndDaysAndKeepsDeletedEmployees()
    {
        TestInstall t(false);
        fx::addEmployee("王丽");
        // The first and last day both count; the records further down lie exactly one day outside
        // on either side.
        const QDate from = kToday.addDays(-3), to = kToday.addDays(-1);
        // After the date come kind, rate, quantity and unit price: 10 percent of 2 x 50.
        fx::addCommission("王丽", from, 1, 10, 2, 50);            // 10
        fx::addCommission("已离职", to, 2, 5, 2, 0);              // 10, no row in 员工信息
        fx::addCommission("王丽", to, 2, 1.5, 3, 0);              // 4.5
        // If the range let this day or the one after it in, 王丽 would gain 10 for each.
        fx::addCommission("王丽", from.addDays(-1), 1, 10, 1, 100);   // before the range
        fx::addCommission("王丽", to.addDays(1), 1, 10, 1, 100);      // after it
        // The result is the number of employees written, not the number of records read.
        QCOMPARE(commission::rebuildSummary(fx::conn(), from, to), 2);
        QCOMPARE(summaryEmployees(), QString("王丽=14.50;已离职=10.00"));
        // A second query starts from an empty table.
        QCOMPARE(commission::rebuildSummary(fx::conn(), from, from), 1);
        QCOMPARE(summaryEmployees(), QString("王丽=10.00"));
    }

    void failedSummaryRebuildKeepsThePreviousResult()
    {
        TestInstall t(false);
        fx::addCommission("王丽", kToday, 1, 10, 2, 50);
        commission::rebuildSummary(fx::conn(), kToday, kToday);
        fx::addCommission("坏账", kToday, 1, 10, 1, 10);
        // Makes the database refuse the summary row of 坏账, so the rebuild fails while it is
        // writing.
        fx::refuseWrites("拒收", "insert on [员工提成汇总]", "new.[员工姓名]='坏账'", "拒收");
        QVERIFY_THROWS_EXCEPTION(db::DbError, commission::rebuildSummary(fx::conn(), kToday, kToday));
        // The error must leave the table as the first rebuild wrote it, with no trace of 坏账.
        QCOMPARE(summaryEmployees(), QString("王丽=10.00"));
    }

    void detailsShowKindRateAndAmount()
    {
        TestInstall t(false);
        fx::addCommission("王丽", kToday, 1, 10, 2, 50, "张三");
        fx::addCommission("王丽", kToday, 2, 5, 2, 30, "李四");
        fx::addCommission("李四", kToday, 1, 10, 2, 50);
        // Two of the three records belong to 王丽; the one of 李四 must stay out.
        QCOMPARE(commission::rebuildDetails(fx::conn(), "王丽", kToday, kToday), 2);
        db::Dataset ds(&fx::conn(), "d", "select * from [员工提成明细] order by rowid");
        ds.open();
        QCOMPARE(ds.recordCount(), 2);
        QCOMPARE(ds.valueAt(0, "顾客名称").toString(), QString("张三"));
        QCOMPARE(ds.valueAt(0, "提成类型").toString(), QString("按比例提成"));
        // The line amount is 2 x 50 = 100, from which 10 percent makes the 10 checked below.
        QCOMPARE(Decimal::fromVariant(ds.valueAt(0, "消费总额")), dec("100"));
        QCOMPARE(Decimal::fromVariant(ds.valueAt(0, "提成比例")), dec("10"));
        QCOMPARE(Decimal::fromVariant(ds.valueAt(0, "提成金额")), dec("10"));
        QCOMPARE(ds.valueAt(1, "提成类型").toString(), QString("按金额提成"));
        QCOMPARE(Decimal::fromVariant(ds.valueAt(1, "消费总额")), dec("60"));
        // With a fixed amount the stored 5 is money per unit and not a percentage, so the details
        // show a rate of 0, while the commission is still 2 x 5 = 10.
        QCOMPARE(Decimal::fromVariant(ds.valueAt(1, "提成比例")), dec("0"));
        QCOMPARE(Decimal::fromVariant(ds.valueAt(1, "提成金额")), dec("10"));
        QCOMPARE(ds.valueAt(1, "日期").toString(), fmt::dbDate(kToday));
        ds.close();
        // An employee without records gives 0, and the rows of the previous employee must be gone
        // as well.
        QCOMPARE(commission::rebuildDetails(fx::conn(), "XXXYYYZZZ", kToday, kToday), 0);
        QCOMPARE(fx::count("员工提成明细"), 0);
    }

    // The details take whole cents where that is exact and the exact decimals elsewhere: each
    // stored figure is the one the exact decimals give, and the summary is their sum.
    void detailsAndSummaryHoldTheExactFigures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("unit");
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("rate");
        QTest::newRow("percentage in cents") << 1 << 88.88 << 3.0 << 12.5;
        QTest::newRow("half cent to the even cent") << 1 << 10.10 << 1.0 << 35.0;
        QTest::newRow("returned quantity") << 1 << 10.30 << -1.0 << 15.0;
        QTest::newRow("fixed amount per unit") << 2 << 66.6 << 3.0 << 3.33;
        QTest::newRow("fractional quantity") << 2 << 20.0 << 1.5 << 3.33;
        QTest::newRow("fractional quantity, percentage") << 1 << 19.99 << 0.5 << 10.0;
        QTest::newRow("amount past cents") << 1 << 10.005 << 1.0 << 10.0;
        QTest::newRow("rate past hundredths") << 1 << 10.0 << 1.0 << 0.125;
        // 7 x 123456789.01 = 864197523.07, a sum large enough to show lost digits in the cents or
        // in the stored double.
        QTest::newRow("large amount") << 1 << 123456789.01 << 7.0 << 33.33;
    }
    void detailsAndSummaryHoldTheExactFigures()
    {
        QFETCH(int, kind);
        QFETCH(double, unit);
        QFETCH(double, qty);
        QFETCH(double, rate);
        TestInstall t(false);
        // The same record is booked twice, so both detail rows must be equal and the summary is
        // twice the one figure.
        fx::addCommission("王丽", kToday, kind, rate, qty, unit);
        fx::addCommission("王丽", kToday, kind, rate, qty, unit);
        QCOMPARE(commission::rebuildDetails(fx::conn(), "王丽", kToday, kToday), 2);
        // The record as the engine keeps it (a server column may hold fewer places).
        db::Dataset record(&fx::conn(), "r", "select [消费金额],[数量],[提成比例] from [员工提成]");
        record.open();
        const Decimal u = Decimal::fromVariant(record.valueAt(0, 0)), q = Decimal::fromVariant(record.valueAt(0, 1)),
                      r = Decimal::fromVariant(record.valueAt(0, 2));
        // Worked out from the values read back, so a column that keeps fewer places changes the
        // expectation together with the result.
        const Decimal each = commission::recordCommission(kind, u, q, r);
        db::Dataset ds(&fx::conn(), "d", "select [消费总额],[提成比例],[提成金额] from [员工提成明细]");
        ds.open();
        for (int row = 0; row < 2; ++row) {
            // As stored: the double the exact decimal binds as.
            const auto stored = [](const Decimal& d) { return Decimal::fromDouble(d.toDouble()); };
            QCOMPARE(Decimal::fromVariant(ds.valueAt(row, 0)), stored(commission::lineAmount(u, q)));
            QCOMPARE(Decimal::fromVariant(ds.valueAt(row, 1)), stored(commission::shownRate(kind, r)));
            QCOMPARE(Decimal::fromVariant(ds.valueAt(row, 2)), stored(each));
        }
        QCOMPARE(commission::rebuildSummary(fx::conn(), kToday, kToday), 1);
        // The summary adds the rounded records: with two of 3.535 it is 3.54 + 3.54 = 7.08 and not
        // 7.07.
        QCOMPARE(summaryEmployees(), "王丽=" + (each + each).toString(2));
    }

    // Summed on a reader of its own off this thread, the summary is the same; stopped, it stays
    // as it was.
    void summaryOnAReaderAndStopped()
    {
        TestInstall t(false);
        {
            // One transaction spares the 3000 inserts a commit each.
            db::Transaction tx(fx::conn());
            // Odd numbers give 王丽 a fixed amount, even ones give 李四 a percentage, with quantities
            // running from 1 to 3.
            for (int i = 0; i < 3000; ++i) fx::addCommission(i % 2 ? "王丽" : "李四", kToday, 1 + i % 2, 10, 1 + i % 3, 10.05);
            tx.commit();
        }
        QCOMPARE(commission::rebuildSummary(fx::conn(), kToday, kToday), 2);
        const QString onMain = summaryEmployees();
        // Emptied by hand, so the match below can only come from the run on the reader.
        fx::conn().execute("delete from [员工提成汇总]");
        db::Connection reader;
        db::openInstalledReader(reader);
        work::Progress progress;
        QCOMPARE(commission::rebuildSummary(fx::conn(), kToday, kToday, &reader, &progress), 2);
        QCOMPARE(summaryEmployees(), onMain);

        // This record would raise the total of 王丽 by 100, which would show if the stopped run
        // wrote anything.
        fx::addCommission("王丽", kToday, 2, 100, 1, 0);
        work::Progress stopped;
        // The stop is asked for before the run starts; the rebuild answers with -1, which differs
        // from 0 for a range without records.
        stopped.requestStop();
        QCOMPARE(commission::rebuildSummary(fx::conn(), kToday, kToday, &reader, &stopped), -1);
        QCOMPARE(summaryEmployees(), onMain);
    }

    // Both tables are filled first, so the two zero counts show that something was removed.
    void clearingEmptiesBothWorkTables()
    {
        TestInstall t(false);
        fx::addCommission("王丽", kToday, 1, 10, 2, 50);
        commission::rebuildSummary(fx::conn(), kToday, kToday);
        commission::rebuildDetails(fx::conn(), "王丽", kToday, kToday);
        commission::clearWorkTables(fx::conn());
        QCOMPARE(fx::count("员工提成汇总"), 0);
        QCOMPARE(fx::count("员工提成明细"), 0);
    }
};

// The moc file included below is needed because the Q_OBJECT class is defined in a source file;
// without it the link would miss the class's meta-object.
QTEST_MAIN(TestCommission)
#include "tst_commission.moc"
