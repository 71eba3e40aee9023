#include "history.h"

#include "fixture.h"

#include "db/journal.h"

#include <QtTest>

namespace {
history::Sizes small()
{
    history::Sizes s;
    s.seed = 7;
    s.members = 120;
    s.years = 1;
    s.visitsPerDay = 8;
    s.employees = 4;
    s.goods = 8;
    s.inShop = 3;
    s.lastDay = QDate(2024, 3, 10);
    return s;
}
} // namespace

class TestHistgen : public QObject {
    Q_OBJECT
private slots:
    void aGeneratedHistoryKeepsEveryBalanceEqualToItsHistory()
    {
        TestInstall t(false);
        const history::Counts n = history::generate(t.db(), small());
        QVERIFY(n.visits > 2000);
        QVERIFY(n.lines > n.visits);
        QVERIFY(n.commissions > 0 && n.recharges > n.members && n.exchanges > 0 && n.purchases > 0);
        QCOMPARE(history::checkBalances(t.db()), QStringList());
    }

    void theJournalOfAGeneratedHistoryPassesTheCheck()
    {
        TestInstall t(false);
        history::Sizes sizes = small();
        sizes.inShop = 12;   // every customer of the last day still in the shop
        const history::Counts n = history::generate(t.db(), sizes);
        // Among them count-card members, whose uses went when their lines were rung up.
        QVERIFY(fx::count("顾客消费", "[是否结帐]=0 and [优惠方式] in (select [会员卡名称] from [储值卡] where [优惠编号]=3)") > 0);
        const journal::Report r = journal::verify(t.db());
        QVERIFY2(r.ok(), qPrintable(r.problems.join('\n')));
        QCOMPARE(r.rows, n.journal);
        QCOMPARE(r.cards, n.members);
        // Every settled visit was checked against its rows, those on account and cancelled too.
        QCOMPARE(r.visits, qint64(fx::count("顾客消费", "[是否结帐]<>0")));
        // Every way of paying and every kind the generator makes has its rows.
        for (const QString& way : {journal::way::Card, journal::way::Cash, journal::way::CreditCard, journal::way::CountCard,
                                   journal::way::Account})
            QVERIFY2(fx::count("资金流水", "[收款方式]=:w", {{":w", way}}) > 0, qPrintable(way));
        for (const QString& kind : {journal::kind::Registration, journal::kind::Recharge, journal::kind::Checkout,
                                    journal::kind::OnAccount, journal::kind::Cancel, journal::kind::CountUse,
                                    journal::kind::Exchange})
            QVERIFY2(fx::count("资金流水", "[类别]=:k", {{":k", kind}}) > 0, qPrintable(kind));
        // What the desk took in at registrations and recharges is what 会员充值 books.
        QCOMPARE(Decimal::fromVariant(fx::scalar("select sum([收款金额]) from [资金流水] where [类别] in ('开户','充值')")).roundedToCents(),
                 Decimal::fromVariant(fx::scalar("select sum([交费金额]) from [会员充值]")).roundedToCents());
    }

    // The generator builds the indexes at the end: the database has every one a new one has.
    void theGeneratedDatabaseHasTheIndexesOfANewOne()
    {
        TestInstall t(false);
        const auto indexes = [&] {
            return t.db().scalar("select group_concat([sql], ';') from (select [sql] from sqlite_master where [type]='index' "
                                 "and [sql] is not null order by [name])").toString();
        };
        const QString fresh = indexes();
        QVERIFY(fresh.contains("[资金流水]"));
        history::generate(t.db(), small());
        QCOMPARE(indexes(), fresh);
    }

    void theSameSeedGivesTheSameHistory()
    {
        const auto digest = [] {
            TestInstall t(false);
            history::generate(t.db(), small());
            return t.db().scalar(QString("select group_concat([消费编号]||[会员卡号]||[消费金额/次数]||[结帐方式], ',') "
                                         "from [顾客消费]")).toString();
        };
        const QString a = digest();
        QCOMPARE(digest(), a);
    }

    void rowsHaveTheShapesTheProgramWrites()
    {
        TestInstall t(false);
        history::generate(t.db(), small());
        // Customers in the shop on the last day, and every other visit closed.
        QCOMPARE(fx::count("顾客消费", "[是否结帐]=0"), 3);
        QCOMPARE(fx::count("顾客消费", "[是否结帐]=0 and [消费时间]<'2024-03-10 00:00:00'"), 0);
        QCOMPARE(fx::count("顾客消费", "length([消费编号])<>11 or [会员卡号] is null"), 0);
        QCOMPARE(fx::count("顾客消费", "[会员卡号]='' and [顾客名称] not like '顾客%'"), 0);
        // Every line belongs to a visit, every commission row to a line with the same mark.
        QCOMPARE(fx::count("消费商品", "[消费编号] not in (select [消费编号] from [顾客消费])"), 0);
        QCOMPARE(fx::count("员工提成", "not exists (select 1 from [消费商品] l where l.[消费编号]=[员工提成].[消费编号] "
                                     "and l.[标记编号]=[员工提成].[标记编号])"), 0);
        // Cancelled visits have no lines; bills on account have their 挂帐 row and no payment.
        QCOMPARE(fx::count("消费商品", "[消费编号] in (select [消费编号] from [顾客消费] where [消费备注]='顾客退单')"), 0);
        QCOMPARE(fx::count("挂帐", "[单号] not in (select [消费编号] from [顾客消费] where [是否结帐]<>0 and [结帐方式]=0)"), 0);
        for (int way : {1, 2, 3}) QVERIFY(fx::count("顾客消费", QString("[结帐方式]=%1").arg(way)) > 0);
        QCOMPARE(fx::count("事件提醒", "[提醒方式]='5:生日提醒'"), fx::count("会员信息"));
    }

    void theCheckFindsAHistoryThatDisagrees_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("expected");
        QTest::newRow("balance") << "update [会员信息] set [卡内金额]=[卡内金额]+0.01 where rowid=(select min(rowid) from [会员信息] "
                                    "where [优惠方式] in ('不优惠','充值优惠','消费返现'))" << "卡内金额";
        QTest::newRow("points") << "update [会员信息] set [会员积分]=[会员积分]+1 where rowid=(select min(rowid) from [会员信息] "
                                   "where [优惠方式]='不优惠')" << "会员积分";
        QTest::newRow("visits") << "update [会员信息] set [消费次数]=[消费次数]+1 where rowid=1" << "消费次数";
        QTest::newRow("lost recharge") << "delete from [会员充值] where rowid=(select min(rowid) from [会员充值] where [交费金额]>0 and [优惠方式]<>'护理套餐卡' "
                                          "and [优惠方式]<>'洗剪吹十次卡')" << "卡内金额";
        QTest::newRow("changed bill") << "update [顾客消费] set [消费金额/次数]=[消费金额/次数]+1 where rowid=(select min(rowid) "
                                         "from [顾客消费] where [会员卡号]<>'' and [结帐方式]=2)" << "累计消费";
        QTest::newRow("uses") << "update [计次卡消费] set [剩余次数]=[剩余次数]-1 where rowid=1" << "剩余次数";
        QTest::newRow("stock") << "update [商品信息] set [数量]=[数量]-1 where [商品编号]='P001'" << "数量";
    }
    void theCheckFindsAHistoryThatDisagrees()
    {
        QFETCH(QString, fault);
        QFETCH(QString, expected);
        TestInstall t(false);
        history::generate(t.db(), small());
        QVERIFY(t.db().execute(fault) == 1);
        const QStringList diffs = history::checkBalances(t.db());
        QVERIFY2(!diffs.isEmpty(), qPrintable(fault));
        QVERIFY2(diffs.first().contains(expected), qPrintable(diffs.first()));
    }
};

QTEST_MAIN(TestHistgen)
#include "tst_histgen.moc"
