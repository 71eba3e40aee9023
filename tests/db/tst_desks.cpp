#include "data/zelvoraDM.h"
#include "core/decimal.h"
#include "db/dataset.h"
#include "db/server.h"
#include "fixture.h"
#include "frontdesk.h"
#include "members/cardops.h"
#include "members/recharge.h"
#include "reminders/dailyreminders.h"
#include "visits/checkout.h"
#include "visits/visitno.h"

#include <QProcess>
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

// A desk as a program of its own (lanxing_desk): an installation in a folder of its own whose
// lanxing.conf names the test's server database and the desk's branch.
struct DeskProgram {
    QTemporaryDir home;
    QString branch;
    QProcess process;
    QString errors() { return QString::fromUtf8(process.readAllStandardError()); }
};

void install(DeskProgram& d, const QString& database, const QString& branch)
{
    d.branch = branch;
    const QString conf = d.home.filePath(s("lanxing.conf"));
    fx::writeServerSettings(conf, database);
    QFile f(conf);
    if (!f.open(QIODevice::Append)) throw std::runtime_error("lanxing.conf");
    f.write((s("[desk]\nbranch=") + branch + u'\n').toUtf8());
}

QProcessEnvironment environmentOf(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(s("LANXING_HOME"), home);
    return env;
}

// Starts the desk with the operator's password; it logs in and waits for the word to begin.
void start(DeskProgram& d, quint64 seed, int rounds, const QStringList& cards)
{
    d.process.setProcessEnvironment(environmentOf(d.home.path()));
    d.process.start(s(LANXING_DESK), QStringList{QString::number(seed), QString::number(rounds)} + cards);
    d.process.write((TestInstall::kSuperPassword + u'\n').toUtf8());
}

bool waitUntilReady(DeskProgram& d)
{
    while (!d.process.canReadLine())
        if (!d.process.waitForReadyRead(30000)) return false;
    return d.process.readLine().trimmed() == "ready";
}

// What a desk says it booked.
struct Booked {
    QStringList visitNos, walkInNames;
    QMap<QString, Decimal> change;
    int checkouts = -1, recharges = -1, transfers = -1;
};

Booked readBooked(const QByteArray& output)
{
    Booked b;
    for (const QString& line : QString::fromUtf8(output).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList w = line.split(u' ');
        if (w.value(0) == s("visit")) {
            b.visitNos << w.value(1);
            if (!w.value(2).startsWith(s("会员"))) b.walkInNames << w.value(2);
        } else if (w.value(0) == s("card")) {
            b.change[w.value(1)] = Decimal::parse(w.value(2));
        } else if (w.value(0) == s("did")) {
            b.checkouts = w.value(2).toInt();
            b.recharges = w.value(4).toInt();
            b.transfers = w.value(6).toInt();
        }
    }
    return b;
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

    // Two programs as two desks, each an installation of its own on the one server database
    // with a branch of its own, working the same cards at the same moment: every card ends at
    // what the two desks say they booked, no visit number or walk-in name is given twice, the
    // stock of what was sold is right, the journal proves it all and records each desk's branch.
    // And the lock is the installation's: both run at once, a second program on one is refused.
    void twoProgramsAsTwoDesksBookEverythingOnce()
    {
        TestInstall t(false);
        frontdesk::addCatalogue();
        const QStringList cards{s("D001"), s("D002"), s("D003")};
        const Decimal opening = d("3000");
        for (const QString& card : cards)
            fx::addMember({.card = card, .name = s("会员") + card, .scheme = s("存款优惠"), .balance = 3000});
        fx::startJournal();
        const auto stockOf = [](const char* goods) {
            return Decimal::fromVariant(fx::scalar(s("select [数量] from [商品信息] where [商品编号]=:g"), {{s(":g"), s(goods)}}));
        };
        const Decimal stockBefore[] = {stockOf("P001"), stockOf("P002")};

        DeskProgram east, west, again;
        install(east, t.serverDatabase(), s("东门店"));
        install(west, t.serverDatabase(), s("西门店"));
        const int rounds = 100;
        start(east, 20261221, rounds, cards);
        start(west, 20261222, rounds, cards);
        QVERIFY2(waitUntilReady(east), qPrintable(east.errors()));
        QVERIFY2(waitUntilReady(west), qPrintable(west.errors()));
        // Both desks are running; a second program on the east desk's installation is not.
        again.process.setProcessEnvironment(environmentOf(east.home.path()));
        again.process.start(s(LANXING_DESK), QStringList{s("1"), s("1")} + cards);
        QVERIFY(again.process.waitForFinished(30000));
        QCOMPARE(again.process.exitCode(), 3);
        const QString refusal = again.errors();
        QVERIFY2(refusal.contains(s("澜星美容美发管理系统已经在运行，不能再次启动！")), qPrintable(refusal));

        // The word to begin reaches both before either is waited for.
        for (DeskProgram* desk : {&east, &west}) desk->process.write("go\n");
        for (DeskProgram* desk : {&east, &west}) QVERIFY(desk->process.waitForBytesWritten(10000));
        for (DeskProgram* desk : {&east, &west}) {
            QVERIFY(desk->process.waitForFinished(120000));
            QVERIFY2(desk->process.exitCode() == 0, qPrintable(desk->errors()));
        }
        const Booked e = readBooked(east.process.readAllStandardOutput()), w = readBooked(west.process.readAllStandardOutput());
        QCOMPARE(e.checkouts + e.recharges + e.transfers + e.walkInNames.size(), rounds);
        QCOMPARE(w.checkouts + w.recharges + w.transfers + w.walkInNames.size(), rounds);

        for (const QString& card : cards) QCOMPARE(balanceOf(card), opening + e.change.value(card) + w.change.value(card));
        const QStringList visitNos = e.visitNos + w.visitNos, names = e.walkInNames + w.walkInNames;
        QCOMPARE(QSet<QString>(visitNos.begin(), visitNos.end()).size(), visitNos.size());
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
        QCOMPARE(fx::count(s("顾客消费")), visitNos.size());
        const QString soldOf = s("select ifnull(sum(l.[数量]),0) from [消费商品] l join [顾客消费] v on v.[消费编号]=l.[消费编号] "
                                 "where v.[是否结帐]<>0 and l.[商品编号]=:g");
        QCOMPARE(stockOf("P001"), stockBefore[0] - Decimal::fromVariant(fx::scalar(soldOf, {{s(":g"), s("P001")}})));
        QCOMPARE(stockOf("P002"), stockBefore[1] - Decimal::fromVariant(fx::scalar(soldOf, {{s(":g"), s("P002")}})));

        for (const auto& [desk, booked] : {std::pair{&east, &e}, std::pair{&west, &w}}) {
            const db::Params branch{{s(":md"), desk->branch}};
            for (const QString& no : booked->visitNos)
                QCOMPARE(fx::scalar(s("select [门店] from [顾客消费] where [消费编号]=:v"), {{s(":v"), no}}).toString(), desk->branch);
            QCOMPARE(fx::count(s("会员充值"), s("[门店]=:md"), branch), booked->recharges);
            QCOMPARE(fx::count(s("资金流水"), s("[门店]=:md and [类别]='充值'"), branch), booked->recharges);
            QCOMPARE(fx::count(s("资金流水"), s("[门店]=:md and [类别]='转帐转出'"), branch), booked->transfers);
            QCOMPARE(fx::count(s("资金流水"), s("[门店]=:md and [类别]='登录'"), branch), 1);
        }
        // The desks took turns at the journal, not one after the other.
        int turns = 0;
        QString last;
        for (const journal::StoredRow& r : fx::journalRows())
            if (!r.branch.isEmpty() && r.branch != last) {
                ++turns;
                last = r.branch;
            }
        QVERIFY2(turns >= 10, "the two desks did not work at the same time");

        QCOMPARE(fx::journalProblems(), QString());
        QProcess check;
        check.setProcessEnvironment(environmentOf(east.home.path()));
        check.start(s(LANXING_BINARY), {s("--check")});
        QVERIFY(check.waitForFinished(60000));
        QVERIFY2(check.exitCode() == 0, check.readAllStandardOutput().constData());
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
