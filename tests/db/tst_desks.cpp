#include "data/zelvoraDM.h"
#include "core/decimal.h"
#include "db/dataset.h"
#include "db/server.h"
#include "fixture.h"
#include "members/cardops.h"
#include "members/recharge.h"
#include "reminders/dailyreminders.h"
#include "visits/checkout.h"
#include "visits/visitno.h"

#include <QtTest>
#include <atomic>
#include <barrier>
#include <functional>
#include <thread>

// Two front desks on one server database: each desk its own connection, working the same
// members at the same time.
namespace {
QString s(const char* t) { return QString::fromUtf8(t); }
Decimal d(const char* t) { return Decimal::parse(QString::fromUtf8(t)); }

// Runs each desk's work on its own connection in a thread of its own, all at once.
QStringList runDesks(const QList<std::function<void(db::Connection&)>>& desks)
{
    QStringList errors;
    std::mutex m;
    std::vector<std::thread> threads;
    std::atomic<int> ready{0};
    for (const auto& work : desks)
        threads.emplace_back([&, work] {
            try {
                db::Connection c;
                db::openInstalled(c);
                ++ready;
                while (ready < int(desks.size())) std::this_thread::yield();
                work(c);
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> g(m);
                errors << QString::fromUtf8(e.what());
            }
        });
    for (auto& t : threads) t.join();
    return errors;
}

Decimal balanceOf(const QString& card)
{
    return Decimal::fromVariant(fx::scalar(s("select [卡内金额] from [会员信息] where [会员卡号]=:k"), {{s(":k"), card}}));
}
} // namespace

class TestDesks : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        if (!fx::onServer()) QSKIP("desks share a server database");
    }

    void workTablesBelongToEachDesk()
    {
        TestInstall t(false);
        t.db().execute(s("insert into [临时消费商品] ([商品名称]) values('甲的')"));
        db::Connection other;
        db::openInstalled(other);
        QCOMPARE(other.scalar(s("select count(*) from [临时消费商品]")).toInt(), 0);
        other.execute(s("delete from [临时消费商品]"));
        other.execute(s("insert into [临时消费商品] ([商品名称]) values('乙的')"));
        QCOMPARE(fx::scalar(s("select [商品名称] from [临时消费商品]")).toString(), s("甲的"));
        QCOMPARE(fx::count(s("临时消费商品")), 1);
    }

    void anotherDesksVisitIsSeenOnTheNextRefresh()
    {
        TestInstall t(false);
        db::Dataset& list = zelvoraDMForm->ADODS_listgk;
        list.open();
        QCOMPARE(list.recordCount(), 0);
        db::Connection other;
        db::openInstalled(other);
        const auto opened = visits::openVisit(other, {QString(), s("顾客21001"), s("女"), QString(), QString(), s("小李"),
                                                      QDateTime(QDate(2026, 12, 21), QTime(10, 0))});
        QCOMPARE(int(opened.outcome), int(visits::OpenOutcome::Opened));
        list.reopen();
        QCOMPARE(list.recordCount(), 1);
        QCOMPARE(list.value(s("顾客名称")).toString(), s("顾客21001"));
    }

    // Checkouts, recharges and transfers on the same cards from two desks at once: every one
    // is booked once, the balances are the sum of them, and no visit number is given twice.
    void twoDesksWorkingTheSameCardsLoseNothing()
    {
        TestInstall t(false);
        fx::addMember({.card = s("A001"), .name = s("张三"), .balance = 1000});
        fx::addMember({.card = s("B001"), .name = s("李四"), .balance = 100});
        const int rounds = 15;
        const QDate day(2026, 12, 21);
        auto deskA = [&](db::Connection& c) {
            for (int i = 0; i < rounds; ++i) {
                const auto v = visits::openVisit(c, {s("A001"), s("张三"), s("女"), s("普通会员"), s("不优惠"), s("甲"),
                                                     QDateTime(day, QTime(9, 0).addSecs(i))});
                if (v.outcome != visits::OpenOutcome::Opened) throw std::runtime_error("visit not opened");
                const auto r = checkout::settle(c, {v.visitNo, s("A001"), checkout::ByCard, d("3.30"), d("10"), QString()});
                if (r.outcome != checkout::Outcome::Done) throw std::runtime_error("checkout refused");
                recharge::rechargeCard(c, {s("B001"), d("10"), d("10"), s("甲"), QDateTime(day, QTime(9, 30))});
                // A walk-in at the same time as the other desk's.
                visits::openVisit(c, {QString(), s("顾客甲%1").arg(i), s("男"), QString(), QString(), s("甲"), QDateTime(day, QTime(11, 0))});
            }
        };
        auto deskB = [&](db::Connection& c) {
            for (int i = 0; i < rounds; ++i) {
                const auto r = cardops::transfer(c, {s("A001"), s("B001"), false, d("5.05")});
                if (r.outcome != cardops::TransferOutcome::Done) throw std::runtime_error("transfer refused");
                recharge::rechargeCard(c, {s("A001"), d("20"), d("20"), s("乙"), QDateTime(day, QTime(10, 30))});
                visits::openVisit(c, {QString(), s("顾客乙%1").arg(i), s("女"), QString(), QString(), s("乙"), QDateTime(day, QTime(11, 0))});
            }
        };
        const QStringList errors = runDesks({deskA, deskB});
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        // A: 1000 - 15 x 3.30 - 15 x 5.05 + 15 x 20; B: 100 + 15 x 5.05 + 15 x 10
        QCOMPARE(balanceOf(s("A001")), d("1174.75"));
        QCOMPARE(balanceOf(s("B001")), d("325.75"));
        QCOMPARE(fx::count(s("会员充值")), 2 * rounds);
        QCOMPARE(fx::count(s("顾客消费")), 3 * rounds);
        QCOMPARE(fx::scalar(s("select count(distinct [消费编号]) from [顾客消费]")).toInt(), 3 * rounds);
        QCOMPARE(fx::scalar(s("select [消费次数] from [会员信息] where [会员卡号]='A001'")).toInt(), rounds);
    }

    // Each desk's window proposes the day's next walk-in name when it opens; two windows open at
    // once propose the same name, and the two visits still get two names.
    void twoDesksNeverGiveTheSameWalkInName()
    {
        TestInstall t(false);
        const int rounds = 20;
        const QDateTime when(QDate(2026, 12, 21), QTime(11, 0));
        std::barrier proposed(2);
        auto desk = [&](db::Connection& c) {
            for (int i = 0; i < rounds; ++i) {
                visits::NewVisit v{QString(), visits::nextWalkInName(c, when.date()).value_or(QString()), s("女"), QString(),
                                   QString(), s("甲"), when};
                v.walkInNameProposed = true;
                proposed.arrive_and_wait();
                const bool opened = visits::openVisit(c, v).outcome == visits::OpenOutcome::Opened;
                proposed.arrive_and_wait();
                if (!opened) throw std::runtime_error("visit not opened");
            }
        };
        const QStringList errors = runDesks({desk, desk});
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(fx::count(s("顾客消费")), 2 * rounds);
        QCOMPARE(fx::scalar(s("select count(distinct [顾客名称]) from [顾客消费]")).toInt(), 2 * rounds);
        QCOMPARE(fx::scalar(s("select max([顾客名称]) from [顾客消费]")).toString(), s("顾客21040"));
    }

    // The login's daily reminders are built on the server too: a low balance, not a count card's.
    void aDesksDailyRemindersAreBuiltOnTheServer()
    {
        TestInstall t(false);
        fx::addScheme({.code = s("002"), .name = s("洗剪吹十次卡"), .kind = 3, .unitPrice = 300});
        fx::addMember({.card = s("A001"), .name = s("张三"), .balance = 20});
        fx::addMember({.card = s("B001"), .name = s("李四"), .scheme = s("洗剪吹十次卡"), .balance = 2});
        fx::addMember({.card = s("C001"), .name = s("王五"), .balance = 500});
        t.db().execute(s("update [提醒项目] set [余额提醒]=1,[余额提醒金额]=50"));
        reminders::generateDailyReminders(t.db(), QDate(2026, 12, 21));
        QCOMPARE(fx::scalar(s("select [会员卡号] from [每日提醒]")).toString(), s("A001"));
        QCOMPARE(fx::count(s("每日提醒")), 1);
    }
};

QTEST_MAIN(TestDesks)
#include "tst_desks.moc"
