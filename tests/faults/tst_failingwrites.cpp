// Every money operation run with its k-th write, sync or truncate failing, k = 1, 2, 3, ... until
// it completes: each failure is reported, leaves the database as it was before the operation
// (on the connection the program goes on with, and after reopening the file), and the same
// operation run again succeeds.
#include "data/zelvoraDM.h"
#include "core/paths.h"
#include "db/faultvfs.h"
#include "db/journal.h"
#include "db/schema.h"
#include "fixture.h"
#include "maintenance/compact.h"
#include "members/cardops.h"
#include "members/recharge.h"
#include "members/registration.h"
#include "visits/checkout.h"
#include "visits/consumption.h"
#include "visits/countcard.h"
#include "visits/exchange.h"
#include "visits/listops.h"

#include <QFile>
#include <sqlcipher/sqlite3.h>
#include <QtTest>
#include <functional>

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }
Decimal d(const char* t) { return Decimal::parse(QString::fromLatin1(t)); }

using Operation = std::function<void(db::Connection&)>;
using Fault = db::faultvfs::Fault;

const QString kVisit = s("20261220001");
const QString kWalkIn = s("20261220002");
const QString kCountVisit = s("20261220003");
// A fixed moment instead of the clock, so that repeated runs write the same rows and their dumps
// can be compared.
const QDateTime kWhen(QDate(2026, 12, 20), QTime(15, 30));

// A small shop: a deposit-bonus member and a plain member in the shop with a service and a
// product line each, a count-card member, a walk-in, points switched on.
void shop()
{
    fx::addScheme({.code = "002", .name = "存款优惠", .kind = 1, .factor = 1.2});
    fx::addScheme({.code = "004", .name = "护理十次卡", .kind = 3, .unitPrice = 100});
    fx::addCountCardService(s("护理十次卡"), s("面部护理"), 10);
    fx::addCategory(s("洗护用品"));
    fx::addGoods({.code = "S001", .name = "洗剪吹", .price = 30});
    fx::addGoods({.code = "S003", .name = "面部护理", .price = 128});
    fx::addGoods({.code = "P001", .name = "洗发水", .price = 50, .stock = 10, .category = "洗护用品"});
    fx::addMember({.card = "0001", .name = "张三", .scheme = "存款优惠", .balance = 500, .points = 100, .total = 300, .visits = 3});
    fx::addMember({.card = "0002", .name = "李四", .balance = 200, .points = 20});
    fx::addMember({.card = "0020", .name = "孙美玲", .scheme = "护理十次卡", .balance = 10});
    fx::conn().execute(s("insert into [计次卡消费] values('0020','面部护理',10)"));
    fx::conn().execute(s("update [积分设置] set [启用积分]=1,[积分规则]=1,[消费积分]=1,[累计积分]=0"));
    fx::openVisit({.no = kVisit, .card = "0001", .name = "张三", .level = "普通会员", .scheme = "存款优惠"});
    fx::addLine({.visit = kVisit});
    fx::addLine({.visit = kVisit, .goods = "P001", .name = "洗发水", .category = "洗护用品", .price = 50, .qty = 2, .mark = 2});
    fx::openVisit({.no = kWalkIn, .card = "", .name = "顾客20002"});
    fx::addLine({.visit = kWalkIn, .goods = "P001", .name = "洗发水", .category = "洗护用品", .price = 50, .mark = 3});
    fx::openVisit({.no = kCountVisit, .card = "0020", .name = "孙美玲", .scheme = "护理十次卡"});
    // Costs 30 points each: the exchange cases enter two for 60, within the 100 points that shop()
    // gives card 0001.
    fx::conn().execute(s("insert into [兑换商品] values('D01','毛巾',9,30)"));
}

checkout::Request settleRequest(int way, const QString& visit, const QString& card, const char* amount)
{
    return {visit, card, way, d(amount), d("1"), s(" 谢谢 "), false};
}

// A refusal is not a failed write. Thrown as std::runtime_error it passes by the sweep's catch for
// db::DbError and ends the test, instead of being counted as a reported fault.
void expectDone(bool done, const char* what)
{
    if (!done) throw std::runtime_error(std::string("refused: ") + what);
}

// One operation of the sweep. setUp runs before the database file is copied, so its rows belong to
// the saved state; scratch runs again after each restore, and after the reopening that follows a
// failure. run is called many times and must give the same dump whenever it starts from the same
// state.
struct Case {
    QString group;                 // the sweep runs one group per test process, in parallel
    std::function<void()> setUp;   // beyond the shop, written without faults
    Operation run;                 // throws db::DbError on a failing write
    Operation scratch = {};        // the desk's unconfirmed rows, which live as long as its connection
};

// Keyed by the name the test rows carry: a row passes the name as a string and the test looks the
// case up in a map built afresh. The braces fill group, setUp, run and scratch in that order; an
// empty {} leaves a null std::function, which is tested before it is called.
QMap<QString, Case> cases()
{
    using checkout::Outcome;
    QMap<QString, Case> m;
    m[s("checkout by card")] = {s("checkout"), {}, [](db::Connection& c) {
        expectDone(checkout::settle(c, settleRequest(checkout::ByCard, kVisit, s("0001"), "130")).outcome == Outcome::Done, "card");
    }};
    m[s("checkout in cash")] = {s("checkout"), {}, [](db::Connection& c) {
        expectDone(checkout::settle(c, settleRequest(checkout::ByCash, kWalkIn, s(""), "50")).outcome == Outcome::Done, "cash");
    }};
    m[s("checkout by credit card")] = {s("checkout"), {}, [](db::Connection& c) {
        expectDone(checkout::settle(c, settleRequest(checkout::ByCreditCard, kVisit, s("0001"), "130")).outcome == Outcome::Done,
                   "credit card");
    }};
    m[s("bill put on account")] = {s("account"), {}, [](db::Connection& c) {
        expectDone(checkout::putOnAccount(c, {kVisit, s("0001"), s("张三"), d("130"), s("月底结"), QDate(2026, 12, 20)}) == Outcome::Done,
                   "on account");
    }};
    m[s("bill taken back from the account and settled")] = {s("account"), 
        [] { checkout::putOnAccount(fx::conn(), {kVisit, s("0001"), s("张三"), d("130"), {}, QDate(2026, 12, 20)}); },
        [](db::Connection& c) {
            auto r = settleRequest(checkout::ByCard, kVisit, s("0001"), "130");
            r.onAccount = true;
            expectDone(checkout::settle(c, r).outcome == Outcome::Done, "taken back");
        }};
    // The two amounts follow the factor 1.2 of the member's scheme: 100 x 1.2 = 120.
    m[s("recharge with bonus")] = {s("cards"), {}, [](db::Connection& c) {
        expectDone(recharge::rechargeCard(c, {s("0001"), d("100"), d("120"), s("超级用户"), kWhen}).outcome == recharge::Outcome::Done,
                   "recharge");
    }};
    m[s("count-card recharge")] = {s("cards"), {}, [](db::Connection& c) {
        expectDone(recharge::rechargeCard(c, {s("0020"), d("200"), d("200"), s("超级用户"), kWhen}).outcome == recharge::Outcome::Done,
                   "count-card recharge");
    }};
    m[s("transfer")] = {s("cards"), {}, [](db::Connection& c) {
        expectDone(cardops::transfer(c, {s("0002"), s("0001"), false, d("50.5")}).outcome == cardops::TransferOutcome::Done, "transfer");
    }};
    m[s("card change")] = {s("cards"), {}, [](db::Connection& c) {
        expectDone(cardops::changeCard(c, {s("0002"), s("0102"), {}, {}, {}}) == cardops::ChangeOutcome::Done, "card change");
    }};
    m[s("lines confirmed into a visit")] = {s("lines"), {},
        [](db::Connection& c) {
            expectDone(consumption::confirm(c, {kVisit, s("0001"), s("张三"), s("普通会员"), s("存款优惠"), s("超级用户"), kWhen}).outcome
                           == consumption::Outcome::Done,
                       "lines");
        },
        [](db::Connection& c) {
            // The work lists are prepared before the first line goes in, and the line's mark is
            // kept because the commission row below refers to it.
            consumption::prepareWorkLists(c);
            // One at 30 with the factor 0.9 gives 30 x 1 x 0.9 = 27.
            const qint64 mark = consumption::addWorkLine(c, {s("S001"), s("洗剪吹"), d("30"), d("1"), d("0.9"), d("27"), d("27")});
            c.execute(s("insert into [临时员工提成] values('王丽',10,1,27,1,:m)"), {{s(":m"), mark}});
        }};
    m[s("count-card uses")] = {s("countcard"), {},
        [](db::Connection& c) {
            expectDone(countcard::confirm(c, {kCountVisit, s("0020"), s("孙美玲"), s("普通会员"), s("护理十次卡"), s("超级用户"), kWhen}).outcome
                           == countcard::Outcome::Done,
                       "uses");
        },
        [](db::Connection& c) { c.execute(s("insert into [临时计次卡消费] ([服务项目],[消费次数]) values('面部护理',2)")); }};
    m[s("count-card line returned")] = {s("countcard"), 
        [] {
            // confirm takes the uses from this scratch table, so the row has to be there first.
            // The case has no scratch of its own: the return works on the line stored here, after
            // the scratch tables have been made anew.
            fx::conn().execute(s("insert into [临时计次卡消费] ([服务项目],[消费次数]) values('面部护理',2)"));
            countcard::confirm(fx::conn(), {kCountVisit, s("0020"), s("孙美玲"), s("普通会员"), s("护理十次卡"), s("超级用户"), kWhen});
        },
        [](db::Connection& c) {
            // The mark was given out while confirming, so it is looked up. shop() adds no line to
            // this visit, so the confirmed uses are what the query finds.
            const qint64 mark = c.scalar(s("select [标记编号] from [消费商品] where [消费编号]=:v"), {{s(":v"), kCountVisit}}).toLongLong();
            expectDone(listops::returnLine(c, kCountVisit, s("0020"), mark) == listops::Outcome::Done, "return");
        }};
    m[s("line returned")] = {s("lines"), {}, [](db::Connection& c) {
        expectDone(listops::returnLine(c, kVisit, s("0001"), 2) == listops::Outcome::Done, "return");
    }};
    m[s("line given free")] = {s("lines"), {}, [](db::Connection& c) {
        expectDone(listops::giveLineFree(c, kVisit, 1) == listops::Outcome::Done, "gift");
    }};
    m[s("visit cancelled")] = {s("lines"), {}, [](db::Connection& c) {
        expectDone(listops::cancelVisit(c, kVisit, s("0001")) == listops::Outcome::Done, "cancel");
    }};
    m[s("points exchange")] = {s("exchange"), {},
        [](db::Connection& c) {
            expectDone(exchange::exchangeChosen(c, s("0001"), s("张三"), QDate(2026, 12, 20)).outcome == exchange::Outcome::Done, "exchange");
        },
        [](db::Connection& c) { c.execute(s("insert into [临时兑换商品] values('D01','毛巾',2,60)")); }};
    m[s("points exchange taken back")] = {s("exchange"), 
        [] {
            fx::conn().execute(s("insert into [临时兑换商品] values('D01','毛巾',2,60)"));
            exchange::exchangeChosen(fx::conn(), s("0001"), s("张三"), QDate(2026, 12, 20));
        },
        [](db::Connection& c) {
            // The record is read back instead of spelled out, since the exchange in setUp worked
            // out its remaining points. The column order of the select has to match the indexes 0
            // to 5 and the member order of Record below.
            db::Dataset rec(&c, s("rec"), s("select [兑换日期],[商品编号],[商品名称],[数量],[兑换积分],[剩余积分] from [兑换商品记录]"));
            rec.open();
            const exchange::Record r{rec.value(0), rec.value(1).toString(), rec.value(2).toString(),
                                     rec.value(3).toLongLong(), rec.value(4).toLongLong(), rec.value(5).toLongLong()};
            rec.close();
            expectDone(exchange::deleteRecord(c, s("0001"), r).outcome == exchange::Outcome::Done, "taken back");
        }};
    m[s("registration of a count card")] = {s("members"), {}, [](db::Connection& c) {
        members::Registration r;
        r.member.card = s("0300");
        r.member.name = s("王五");
        r.member.state = s("可用");
        r.member.sex = s("男");
        r.member.joined = QDate(2026, 12, 20);
        r.member.birthday = QDate(1990, 3, 4);
        r.member.introducer = s("张三");
        r.introducerCard = s("0001");
        r.scheme = s("护理十次卡");
        r.level = s("普通会员");
        r.paid = d("300");
        r.operatorName = s("超级用户");
        expectDone(members::registerMember(c, r).refusal == members::RegistrationResult::None, "registration");
    }};
    // No outcome is checked here; a deletion that did nothing would still be caught by the sweep,
    // which requires the state after the first run to differ from the state before.
    m[s("member deleted with the history")] = {s("members"), {}, [](db::Connection& c) { members::deleteMember(c, s("0001")); }};
    return m;
}

// Every row of every table, the file's and the desk's scratch tables (not their counters, which
// each connection sets afresh), in a stable order: the whole state of the shop. A time stamp of today is the clock's (the registration's recharge
// record, the journal): masked, so runs compare.
QStringList dump(db::Connection& c)
{
    const QString today = QDate::currentDate().toString(s("yyyy-MM-dd"));
    QStringList out;
    // The condition on sqlite_sequence belongs to the second select alone: the counters in the
    // file are dumped and must come back too. Names are built as main.[x] or temp.[x], so a
    // scratch table cannot hide a table of the same name in the file.
    db::Dataset tables(&c, s("tables"), s("select 'main.['||[name]||']' as t from [sqlite_master] where [type]='table' union all "
                                          "select 'temp.['||[name]||']' from [sqlite_temp_master] where [type]='table' "
                                          "and [name]<>'sqlite_sequence' order by 1"));
    tables.open();
    QStringList names;
    for (int i = 0; i < tables.recordCount(); ++i) names << tables.valueAt(i, 0).toString();
    tables.close();
    for (const QString& t : names) {
        // Needs a rowid in every table. The rowid sets the order but is not among the selected
        // columns, unless a column is an alias for it, so a gap in the numbering alone makes no
        // difference.
        db::Dataset rows(&c, s("rows"), s("select * from %1 order by rowid").arg(t));
        rows.open();
        // A journal row's hash covers its time stamp: masked with it.
        const int hash = t == s("main.[%1]").arg(journal::kTable) ? int(rows.fieldNames().indexOf(s("校验码"))) : -1;
        for (int i = 0; i < rows.recordCount(); ++i) {
            QStringList cells;
            for (int f = 0; f < rows.fieldCount(); ++f) {
                const QString v = rows.valueAt(i, f).toString();
                // The hash column is masked first, then a value that begins with today's date,
                // whatever follows it: for a stamp of today both date and time become "today".
                cells << (f == hash ? s("hash") : v.startsWith(today) ? s("today") : v);
            }
            out << t + u'|' + cells.join(u'|');
        }
    }
    return out;
}

// As the program opens it: with the desk's scratch tables, empty.
void reopen(db::Connection& c)
{
    // Closing the connection discards its temp tables and cached pages, so what is read afterwards
    // comes from the file, and the work tables have to be created again.
    c.close();
    c.open(paths::databaseFile(), install::databasePassword());
    db::createSessionWorkTables(c);
}

// The desk's scratch rows of a case afresh, on tables made anew (their autonumbers from 1, as
// on a connection just opened).
void renewScratch(db::Connection& c, const Case& op)
{
    // The drop has no if exists: the connection must already have its work tables, from reopen or
    // an earlier call. The sweep calls this with faults off, as these statements are not part of
    // the operation under test.
    for (const QString& t : db::workTableNames()) c.execute(s("drop table temp.[%1]").arg(t));
    db::createSessionWorkTables(c);
    if (op.scratch) op.scratch(c);
}

// Copies the saved database back over the open one (the backup API spares a second keying).
void restore(db::Connection& c, db::Connection& saved)
{
    // Destination first, source second. Naming main copies the file's tables but not the temp
    // ones, which is why renewScratch follows in the sweep.
    sqlite3_backup* b = sqlite3_backup_init(c.handle(), "main", saved.handle(), "main");
    QVERIFY(b);
    QCOMPARE(sqlite3_backup_step(b, -1), SQLITE_DONE);
    QCOMPARE(sqlite3_backup_finish(b), SQLITE_OK);
}

} // namespace

// Two sweeps over the fault layer. Both arm the k-th operation, run, read whether the fault fired,
// disarm, and check the state; a run in which nothing fired means k has passed the last write, and
// ends the loop. A case with 3 writes would thus be tried with k = 1, 2 and 3, and complete
// undisturbed at k = 4.
class TestFailingWrites : public QObject {
    Q_OBJECT
private slots:
    // Done before any test opens a database, because SQLite ties a connection to its VFS when it
    // is opened.
    void initTestCase() { db::faultvfs::install(true); }

    void everyFailingWriteLeavesTheStateBeforeAndTheOperationCanBeRunAgain_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("fault");
        QTest::addColumn<bool>("persistent");
        const QString group = qEnvironmentVariable("LANXING_SWEEP_GROUP");
        const auto all = cases();
        for (const QString& name : all.keys()) {
            if (!group.isEmpty() && all[name].group != group) continue;
            QTest::newRow(qPrintable(name + s(", disk full"))) << name << int(Fault::DiskFull) << true;
            QTest::newRow(qPrintable(name + s(", one I/O error"))) << name << int(Fault::IoError) << false;
        }
        // A group such as compaction matches no case here and would leave the table without rows.
        if (!group.isEmpty() && std::none_of(all.begin(), all.end(), [&](const Case& c) { return c.group == group; }))
            QSKIP("no operation of this group");
    }
    void everyFailingWriteLeavesTheStateBeforeAndTheOperationCanBeRunAgain()
    {
        QFETCH(QString, operation);
        QFETCH(int, fault);
        QFETCH(bool, persistent);
        const Case op = cases().value(operation);
        TestInstall t(false);
        db::Connection& c = t.db();
        shop();
        if (op.setUp) op.setUp();
        // Closed before copying, so that the file on disk is complete and nothing is still held by
        // the connection.
        c.close();
        QVERIFY(QFile::copy(paths::databaseFile(), t.home() + s("/before.mvd")));
        reopen(c);
        db::Connection saved;
        saved.open(t.home() + s("/before.mvd"), install::databasePassword());
        renewScratch(c, op);
        // Taken with the scratch rows in place, so a failed operation must leave those as they
        // were too.
        const QStringList before = dump(c);

        db::faultvfs::disarm();
        // The undisturbed run supplies the expected result and the number of writes, which serves
        // the messages and the upper limit on k; the loop's end depends on fired(), not on this
        // count.
        op.run(c);
        const int writes = db::faultvfs::operations();
        const QStringList after = dump(c);
        // If the operation changed nothing, before and after would be equal and the checks below
        // could not tell success from failure.
        QVERIFY(after != before);

        int k = 1;
        for (;; ++k) {
            // Back to the saved state while faults are off: restoring writes to the same database
            // and could otherwise meet the fault meant for the operation.
            restore(c, saved);
            renewScratch(c, op);
            db::faultvfs::arm(k, Fault(fault), persistent);
            QString message;
            bool failed = false;
            try {
                op.run(c);
            } catch (const db::DbError& e) {
                failed = true;
                message = e.message();
            }
            // Read before disarming; the faults then go off before the dumps and the reopening
            // below touch the database.
            const bool fired = db::faultvfs::fired();
            db::faultvfs::disarm();
            if (!fired) {
                QVERIFY2(!failed, qPrintable(message));
                QCOMPARE(dump(c), after);
                break;
            }
            const QString at = s("failing write %1 of %2: ").arg(k).arg(writes);
            if (!failed) {
                // The failure came after the commit point: the operation must be there in full.
                QVERIFY2(dump(c) == after, qPrintable(at + s("reported as done but not stored")));
            } else {
                // The operator is told what happened in the program's own words.
                const QString told = Fault(fault) == Fault::DiskFull ? s("磁盘已满，数据没有保存。") : s("读写数据库文件时出错，数据没有保存。");
                QVERIFY2(message.startsWith(told), qPrintable(at + message));
                QVERIFY2(c.transactionDepth() == 0, qPrintable(at + s("transaction left open")));
                // The program goes on with the same connection.
                QVERIFY2(dump(c) == before, qPrintable(at + s("half written, as the program sees it")));
            }
            // A new connection shows what the file holds, after SQLite has rolled back any journal
            // left behind.
            reopen(c);
            QCOMPARE(c.scalar(s("PRAGMA integrity_check")).toString(), s("ok"));
            // The scratch rows went with the connection; the desk enters them again.
            if (failed && op.scratch) op.scratch(c);
            // For a completed operation the scratch tables are empty now, so equality with after
            // also requires that the operation cleared its own scratch rows.
            QVERIFY2(dump(c) == (failed ? before : after), qPrintable(at + s("half written after reopening")));
            if (failed) {
                // Runs on the new connection with the scratch rows entered again: one failed
                // attempt must not stand in the way of the next.
                op.run(c);
                QVERIFY2(dump(c) == after, qPrintable(at + s("run again, not the same result")));
            }
            // With 12 writes counted the limit is 10 x 12 + 50 = 170; it stops a sweep whose fault
            // fires at each k.
            QVERIFY2(k < 10 * writes + 50, "the operation never completes");
        }
        // Fails if no fault ever fired, which would mean the sweep had tested nothing.
        QVERIFY(k > 1);
        qInfo("%s: %d failing writes tried", qPrintable(operation), k - 1);
    }

    // Compaction writes its copy through the engine: every failing write of it is reported and
    // leaves the database as it was, with no work file behind.
    void compactionWithFailingWritesLeavesTheDatabase_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<bool>("persistent");
        QTest::newRow("disk full") << int(Fault::DiskFull) << true;
        QTest::newRow("one I/O error") << int(Fault::IoError) << false;
    }
    void compactionWithFailingWritesLeavesTheDatabase()
    {
        QFETCH(int, fault);
        QFETCH(bool, persistent);
        if (!qEnvironmentVariableIsEmpty("LANXING_SWEEP_GROUP") && qEnvironmentVariable("LANXING_SWEEP_GROUP") != s("compaction"))
            QSKIP("run in the compaction group");
        TestInstall t(false);
        shop();
        const QStringList before = dump(t.db());
        // Nothing is restored between rounds: compaction must keep the content whether it succeeds
        // or fails, so each round starts from the file the last one left.
        int k = 1;
        for (;; ++k) {
            db::faultvfs::arm(k, Fault(fault), persistent);
            const backup::Result r = compact::compactDatabase();
            const bool fired = db::faultvfs::fired();
            db::faultvfs::disarm();
            const QString at = s("failing write %1: ").arg(k);
            QVERIFY2(!QFile::exists(compact::workFile()), qPrintable(at + s("work file left behind")));
            QVERIFY2(r.connectionError.isEmpty(), qPrintable(at + r.connectionError));
            QVERIFY2(zelvoraDMForm->connected(), qPrintable(at + s("not connected again")));
            QCOMPARE(dump(t.db()), before);
            if (!fired) {
                QVERIFY2(r.ok, qPrintable(r.error));
                break;
            }
            // A fault may fire and compaction still succeed; a message is required just when it
            // reports failure.
            if (!r.ok) QVERIFY2(!r.error.trimmed().isEmpty(), qPrintable(at + s("no message")));
            if (k == 1) qInfo("%s", qPrintable(r.error));
            // There is no undisturbed run to count the writes first, so the limit is a fixed
            // number.
            QVERIFY2(k < 2000, "compaction never completes");
        }
        qInfo("compaction: %d failing writes tried", k - 1);
    }
};

QTEST_MAIN(TestFailingWrites)
#include "tst_failingwrites.moc"
