/*
 * Exercises the append-only journal of card and visit movements: its chain of hashes, the check
 * that compares it with the cards and visits, the triggers that guard it, and the upgrade that
 * adds it to an older database. Many tests start from buildSalon, change something through plain
 * SQL (after unprotect where a journal row is touched) and read the report of journal::verify.
 * Their literal row numbers, balances and messages come from buildSalon, so a change there has to
 * be carried through them. Where the SQLCipher file and the server behave differently, a test
 * branches on fx::onServer() or skips.
 */
#include "data/zelvoraDM.h"
#include "core/paths.h"
#include "core/progress.h"
#include "db/faultvfs.h"
#include "db/journal.h"
#include "db/schema.h"
#include "db/server.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "fixture.h"

#include <QProcess>
#include <sqlcipher/sqlite3.h>
#include <QtTest>

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

// A small salon whose journal began with two cards - 0001 with money and points, 0002 a count
// card with uses of 洗剪吹 - and then saw a login, a visit settled by card, a count-card visit
// and a shift change: eight rows, the checkout in the middle (row 5), a row moving nothing at
// the end. Each movement is written as its operation writes it: the change, then its row, in
// one transaction.
void buildSalon()
{
    // The starting figures matter to the expected messages further down: the checkout takes 88 and
    // gives 8 points, so card 0001 ends at 500 - 88 = 412 and 30 + 8 = 38 points.
    fx::addMember({.card = "0001", .name = "张三", .balance = 500, .points = 30});
    fx::addScheme({.code = "002", .name = "洗剪吹十次卡", .kind = 3, .unitPrice = 300});
    // The balance of this count card equals the uses inserted in the next statement, 10 in both
    // tables. The visit lowers both by 2, to 8, and the check compares each of them with its own
    // sum in the journal.
    fx::addMember({.card = "0002", .name = "李四", .scheme = "洗剪吹十次卡", .balance = 10});
    fx::conn().execute(s("insert into [计次卡消费] values('0002','洗剪吹',10)"));
    fx::openVisit({.no = "20261220001", .card = "0001", .name = "张三"});
    fx::openVisit({.no = "20261220002", .card = "0002", .name = "李四", .time = "2026-12-20 11:00:00"});
    // The cards, the uses and the two open visits have to exist by now: the journal begins with
    // one row for 0001, one for 0002 and one for the 洗剪吹 uses of 0002. A card added later by plain
    // SQL would have no opening row.
    fx::startJournal();  // rows 1-3

    journal::append(fx::conn(), {.kind = journal::kind::Login, .remark = s("超级用户登录")});  // row 4
    {
        // The card is updated before the row is appended, because the row takes its after-values
        // from the card: 412 and 38. Appended first, row 5 would record 500 and 30.
        db::Transaction tx(fx::conn());
        fx::conn().execute(s("update [会员信息] set [卡内金额]=412,[会员积分]=38 where [会员卡号]='0001'"));
        fx::conn().execute(s("update [顾客消费] set [消费金额/次数]=88,[所得积分]=8,[是否结帐]=1,[结帐方式]=1 "
                             "where [消费编号]='20261220001'"));
        journal::append(fx::conn(), {.kind = journal::kind::Checkout, .card = "0001", .name = s("张三"), .billNo = "20261220001",
                                     .balanceChange = Decimal(-88), .pointsChange = 8, .received = Decimal(88),
                                     .payment = journal::way::Card});  // row 5
        tx.commit();
    }
    {
        db::Transaction tx(fx::conn());
        // One visit lowers two figures, so it needs two rows: row 6 takes 2 from the card's 卡内金额,
        // row 7 takes 2 uses of the service. With one of them left out, either the balance or the
        // 剩余次数 would differ from its sum.
        fx::conn().execute(s("update [会员信息] set [卡内金额]=8 where [会员卡号]='0002'"));
        fx::conn().execute(s("update [计次卡消费] set [剩余次数]=8 where [会员卡号]='0002'"));
        fx::conn().execute(s("update [顾客消费] set [消费金额/次数]=2,[是否结帐]=1,[结帐方式]=1 where [消费编号]='20261220002'"));
        journal::append(fx::conn(), {.kind = journal::kind::Checkout, .card = "0002", .name = s("李四"), .billNo = "20261220002",
                                     .balanceChange = Decimal(-2), .payment = journal::way::CountCard});  // row 6
        journal::append(fx::conn(), {.kind = journal::kind::CountUse, .card = "0002", .name = s("李四"), .billNo = "20261220002",
                                     .usesChange = -2, .service = s("洗剪吹")});  // row 7
        tx.commit();
    }
    // A last row without card or amount lets tests delete it or rewrite its remark without
    // disturbing the sum of a card, so that the result depends on the chain or the head alone.
    journal::append(fx::conn(), {.kind = journal::kind::ShiftChange, .remark = s("交班")});  // row 8
}

QString problemsOf(const journal::Report& r) { return r.problems.join('\n'); }

// What someone holding the database key could do with another tool: the engine's guard first.
void unprotect()
{
    // The server guards updates and deletes with one trigger, while a SQLite trigger serves a
    // single event, so the file has two. While they stand, the engine refuses a changed row and
    // the check would never get to see it.
    if (fx::onServer()) fx::conn().executeScript(s("drop trigger [资金流水_只增] on [资金流水]"));
    else fx::conn().executeScript(s("drop trigger [资金流水_update]; drop trigger [资金流水_delete]"));
}

// Gives row `n` the hash it would have now, chained to the row before it, as a forger who knows
// the algorithm would.
void rehash(qint64 n)
{
    // Read after the edit, so the new hash covers the changed values. Rows after `n` are left as
    // they are: with n = 5, row 5 fits again, but row 6 still carries a hash made from the old
    // one.
    const auto r = journal::storedRow(fx::conn(), n);
    // A failed QVERIFY leaves only this helper; the test is marked as failed, but its caller runs
    // on.
    QVERIFY(r);
    // Row 1 has no predecessor, so the lookup gives null and the chain starts from
    // journal::emptyChain(), as it does for a genuine first row.
    const QVariant previous = fx::scalar(s("select [校验码] from [资金流水] where [编号]=:n"), {{s(":n"), n - 1}});
    fx::conn().execute(s("update [资金流水] set [校验码]=:h where [编号]=:n"),
                       {{s(":h"), journal::rowHash(*r, previous.isNull() ? journal::emptyChain() : previous.toString())},
                        {s(":n"), n}});
}

qint64 rows() { return fx::count(s("资金流水")); }

// The installation's database as a program before the journal left it: no journal, version 0.
void makeOld()
{
    fx::removeBranchColumns();
    // Dropping the table takes its triggers with it. The version has to go back too, since it is
    // what tells the next opening that the journal is still to be added; the server keeps it in a
    // table, the file in user_version.
    fx::conn().execute(s("drop table [资金流水]"));
    if (fx::onServer()) fx::conn().execute(s("drop table [数据库版本]"));
    else fx::conn().executeScript(s("PRAGMA user_version=0"));
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// `lanxing --check` on the installation in `home`: its exit code and what it printed.
int runCheck(const QString& home, QString* out)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child process is pointed at the test's installation through its environment; this
    // process's own environment is not touched.
    env.insert("LANXING_HOME", home);
    env.remove("DISPLAY");
    env.remove("QT_QPA_PLATFORM");  // it must need no display at all
    p.setProcessEnvironment(env);
    p.start(LANXING_BINARY, {"--check"});
    // -1 means that the program did not start, ran for more than 60 seconds or, below, crashed.
    // The tests expect 0, 1 or 2, so it cannot pass for a real answer. In the first two cases
    // `out` stays as the caller gave it.
    if (!p.waitForFinished(60000)) return -1;
    *out = QString::fromLocal8Bit(p.readAllStandardOutput()) + QString::fromLocal8Bit(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

// Each test makes a TestInstall of its own, so the tests share no database and can run alone or in
// another order. A slot ending in _data supplies the rows for the slot of the same name, which
// QtTest then runs once per row.
class TestJournal : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test. The name is static state that stays set for the whole run,
    // and the rows written by journal::append carry it as their 操作员.
    void initTestCase() { journal::Desk::operatorName = s("收银员甲"); }

    void theSalonAsBuiltPassesTheCheck()
    {
        TestInstall t(false);
        buildSalon();
        const journal::Report r = journal::verify(t.db());
        QVERIFY2(r.ok(), qPrintable(problemsOf(r)));
        // Rows 1-3 are the opening, 4 the login, 5 the first checkout, 6 and 7 the count-card
        // visit, 8 the shift change. Both visits count, since both were settled after the journal
        // began.
        QCOMPARE(r.rows, 8);
        QCOMPARE(r.cards, 2);
        QCOMPARE(r.visits, 2);
        // The after-values are read from the card as the movement left it.
        QCOMPARE(Decimal::fromVariant(fx::scalar(s("select [余额] from [资金流水] where [编号]=5"))), Decimal(412));
        QCOMPARE(fx::scalar(s("select [积分] from [资金流水] where [编号]=5")).toInt(), 38);
        QCOMPARE(fx::scalar(s("select [剩余次数] from [资金流水] where [编号]=7")).toInt(), 8);
        // Written in the name of the operator at the desk.
        QCOMPARE(fx::count(s("资金流水"), s("[操作员]<>'收银员甲'")), 0);
    }

    // The hash is part of every salon's file: the same row must hash the same in every version.
    void aRowHashesAsItAlwaysHas()
    {
        journal::StoredRow r;
        r.number = 42;
        r.when = "2026-12-20 10:05:00";
        r.branch = s("人民路店");
        r.op = s("超级用户");
        r.kind = journal::kind::Checkout;
        r.card = "0001";
        r.name = s("张三");
        r.bill = "20261220001";
        // Fractions here and in the balance, beside a whole number in `received`, make the
        // expected hashes depend on how decimals are turned into text as well as on the field
        // order.
        r.balanceChange = Decimal::parse(s("-88.5"));
        r.pointsChange = 8;
        r.usesChange = -2;
        r.service = s("洗剪吹");
        r.balance = Decimal::parse(s("411.5"));
        r.points = 38;
        r.uses = 8;
        r.received = Decimal(88);
        r.payment = journal::way::Card;
        r.remark = s("含赠送0.50元");
        // The same row is hashed after two different predecessors, which also fixes how the
        // previous hash enters the result. If these values change, journals already written no
        // longer pass the check: the remedy is never to paste in the new values.
        QCOMPARE(journal::rowHash(r, journal::emptyChain()), QString("37423d9436995d69af31d20ad8acd4d8781e11c313b7fe3f6a9205d169a97993"));
        QCOMPARE(journal::rowHash(r, QString(64, 'f')), QString("be48bb3e5729089495f38228447597090f0a1ee07b3ac537542d8e38e78d7b8f"));
    }

    // Whatever is changed behind the program's back - a journal row, a card, a visit - the check
    // names it.
    void theCheckFindsWhatWasChangedBehindTheProgramsBack_data()
    {
        QTest::addColumn<QString>("fault");
        // 0 means that no hash is recomputed; journal rows are numbered from 1, so it cannot be
        // mistaken for a row.
        QTest::addColumn<qint64>("rehashRow");   // the forger recomputes this row's 校验码 afterwards
        // Only a part of the joined problem text: one fault can bring further differences with it,
        // and the test asks that this one is among them.
        QTest::addColumn<QString>("expected");
        const QString hashOf5 = s("资金流水第5行的校验码不符");
        QTest::newRow("money of a row") << "update [资金流水] set [金额变动]=-8 where [编号]=5" << qint64(0) << hashOf5;
        QTest::newRow("text of a row") << "update [资金流水] set [操作员]='别人' where [编号]=5" << qint64(0) << hashOf5;
        QTest::newRow("number of a row") << "update [资金流水] set [积分变动]=80 where [编号]=5" << qint64(0) << hashOf5;
        QTest::newRow("way of a row") << "update [资金流水] set [收款方式]='现金' where [编号]=5" << qint64(0) << hashOf5;
        // Changes nothing but the case of the letters in the hash, so the check has to compare the
        // stored text exactly.
        QTest::newRow("hash of a row") << "update [资金流水] set [校验码]=upper([校验码]) where [编号]=5" << qint64(0) << hashOf5;
        // Row 4 is the login, which moves no money, so the sums of the cards still agree; the jump
        // from 3 to 5 is what gives the deletion away.
        QTest::newRow("row deleted in the middle") << "delete from [资金流水] where [编号]=4" << qint64(0)
                                                   << s("资金流水第5行之前缺少1行");
        // The edit agrees with itself (500 - 8 = 492) and row 5 gets a matching hash, so row 5
        // passes. Row 6 was chained to the old hash of row 5 and no longer fits.
        QTest::newRow("row recomputed after its edit") << "update [资金流水] set [金额变动]=-8,[余额]=492 where [编号]=5"
                                                       << qint64(5) << s("资金流水第6行的校验码不符");
        // The new row 9 copies the hash of row 8, which was made for other contents and chained to
        // row 7, so it cannot fit here.
        QTest::newRow("row inserted with a made-up hash")
            << "insert into [资金流水] ([编号],[时间],[门店],[操作员],[类别],[会员卡号],[会员姓名],[单号],[金额变动],[积分变动],"
               "[次数变动],[服务项目],[余额],[积分],[剩余次数],[收款金额],[收款方式],[备注],[校验码]) "
               "select 9,[时间],[门店],[操作员],[类别],[会员卡号],[会员姓名],'',0,0,0,'',0,0,0,0,'',[备注],[校验码] "
               "from [资金流水] where [编号]=8" << qint64(0) << s("资金流水第9行的校验码不符");
        // The number jumps from 8 to 12, so 9, 10 and 11 are missing: three rows.
        QTest::newRow("row inserted with a gap") << "insert into [资金流水] ([编号],[时间],[门店],[操作员],[类别],[会员卡号],"
                                                     "[会员姓名],[单号],[金额变动],[积分变动],[次数变动],[服务项目],[余额],[积分],"
                                                     "[剩余次数],[收款金额],[收款方式],[备注],[校验码]) select 12,[时间],[门店],"
                                                     "[操作员],[类别],'','','',0,0,0,'',0,0,0,0,'','',[校验码] from [资金流水] "
                                                     "where [编号]=8" << qint64(0) << s("资金流水第12行之前缺少3行");
        // Chained correctly, yet money out of nowhere: the card no longer equals its rows.
        QTest::newRow("row inserted and chained")
            << "insert into [资金流水] ([编号],[时间],[门店],[操作员],[类别],[会员卡号],[会员姓名],[单号],[金额变动],[积分变动],"
               "[次数变动],[服务项目],[余额],[积分],[剩余次数],[收款金额],[收款方式],[备注],[校验码]) "
               "select 9,[时间],[门店],[操作员],'充值','0001','张三','',100,0,0,'',512,38,0,0,'','','' "
               "from [资金流水] where [编号]=8" << qint64(9) << s("会员卡 0001 的卡内金额是 412.00，资金流水的合计是 512.00");
        // From here on the journal stays intact and a table beside it is changed. The card shows
        // 412 + 10 = 422, while its rows still add up to 500 - 88 = 412.
        QTest::newRow("balance") << "update [会员信息] set [卡内金额]=[卡内金额]+10 where [会员卡号]='0001'" << qint64(0)
                                 << s("会员卡 0001 的卡内金额是 422.00，资金流水的合计是 412.00");
        QTest::newRow("points") << "update [会员信息] set [会员积分]=0 where [会员卡号]='0001'" << qint64(0)
                                << s("会员卡 0001 的会员积分是 0，资金流水的合计是 38");
        QTest::newRow("uses") << "update [计次卡消费] set [剩余次数]=9 where [会员卡号]='0002'" << qint64(0)
                              << s("会员卡 0002 的“洗剪吹”剩余次数是 9，资金流水的合计是 8");
        // Card 0001 has no journal row for 烫发. A missing sum counts as 0, so uses that appear from
        // nowhere are reported as 3 against 0.
        QTest::newRow("uses given where there were none") << "insert into [计次卡消费] values('0001','烫发',3)" << qint64(0)
                                                          << s("会员卡 0001 的“烫发”剩余次数是 3，资金流水的合计是 0");
        // The journal still holds 412 for a card that has no record left, so the check must also
        // go from the journal to the cards and not just from the cards to the journal.
        QTest::newRow("member gone with its money") << "delete from [会员信息] where [会员卡号]='0001'" << qint64(0)
                                                    << s("会员卡 0001 已不在会员信息中");
        QTest::newRow("amount of a settled visit") << "update [顾客消费] set [消费金额/次数]=80 where [消费编号]='20261220001'"
                                                   << qint64(0) << s("消费单 20261220001 的消费金额/次数是 80.00，资金流水记录的是 88.00");
        // For a count card the column 消费金额/次数 holds uses, not money: the visit used 10 - 8 = 2.
        // The message prints them with two decimals like an amount.
        QTest::newRow("uses of a count-card visit") << "update [顾客消费] set [消费金额/次数]=1 where [消费编号]='20261220002'"
                                                    << qint64(0) << s("消费单 20261220002 的消费金额/次数是 1.00，资金流水记录的是 2.00");
        // The date in 2099 puts the copied visit after the beginning of the journal; visits
        // settled before it are not asked for rows. 是否结帐 is 1 and 结帐方式 is 2, so a checkout row is
        // expected.
        QTest::newRow("a visit settled without rows")
            << "insert into [顾客消费] select '20261220003',[会员卡号],[顾客名称],[顾客性别],[会员等级],[优惠方式],"
               "'2099-01-01 10:00:00',50,0,[操作员],'',1,2,[门店] from [顾客消费] where [消费编号]='20261220001'"
            << qint64(0) << s("消费单 20261220003 已结帐，资金流水中却没有它的结帐记录");
        // The same copy with 结帐方式 0: the bill counts as put on account, and the check asks for a
        // 挂帐 row instead of a checkout row.
        QTest::newRow("a bill on account without rows")
            << "insert into [顾客消费] select '20261220004',[会员卡号],[顾客名称],[顾客性别],[会员等级],[优惠方式],"
               "'2099-01-01 10:00:00',50,0,[操作员],'',1,0,[门店] from [顾客消费] where [消费编号]='20261220001'"
            << qint64(0) << s("消费单 20261220004 已挂帐，资金流水中却没有它的挂帐记录");
    }
    void theCheckFindsWhatWasChangedBehindTheProgramsBack()
    {
        QFETCH(QString, fault);
        QFETCH(qint64, rehashRow);
        QFETCH(QString, expected);
        TestInstall t(false);
        buildSalon();
        // The salon has to pass before the fault goes in; otherwise a difference found afterwards
        // would prove nothing about the fault.
        QVERIFY2(journal::verify(t.db()).ok(), qPrintable(problemsOf(journal::verify(t.db()))));
        unprotect();
        // Exactly one row must be hit. A fault whose condition matches nothing would leave the
        // database whole and the test without meaning.
        QCOMPARE(t.db().execute(fault), 1);
        if (rehashRow) rehash(rehashRow);
        const journal::Report r = journal::verify(t.db());
        QVERIFY2(!r.ok(), qPrintable(fault));
        QVERIFY2(problemsOf(r).contains(expected), qPrintable(problemsOf(r)));
    }

    // The last row deleted breaks no chain; it is found against the head written down (the
    // day's cash-up prints it), which therefore moves with every row.
    void theHeadMovesWithEveryRowSoALastRowDeletedIsFoundAgainstIt()
    {
        TestInstall t(false);
        // A journal without rows still has a head: number 0 and the starting value of the chain,
        // the same value the first row is chained to.
        QCOMPARE(journal::head(t.db()).number, 0);
        QCOMPARE(journal::head(t.db()).hash, journal::emptyChain());
        buildSalon();
        const journal::Head written = journal::head(t.db());
        QCOMPARE(written.number, 8);
        QCOMPARE(written.hash, fx::scalar(s("select [校验码] from [资金流水] where [编号]=8")).toString());
        QCOMPARE(written.hash.size(), 64);
        journal::append(t.db(), {.kind = journal::kind::Login});
        const journal::Head next = journal::head(t.db());
        QCOMPARE(next.number, 9);
        QVERIFY(next.hash != written.hash);

        unprotect();
        // Removes the shift change (8) and the login just added (9). Neither moves anything and
        // rows 1-7 still form an unbroken chain, so verify has nothing to report; only the head
        // noted earlier differs.
        t.db().execute(s("delete from [资金流水] where [编号]>=8"));
        QVERIFY(journal::verify(t.db()).ok());  // nothing in the file itself shows it
        QVERIFY(journal::head(t.db()).hash != written.hash);
        QCOMPARE(journal::head(t.db()).number, 7);
    }

    // The check reads one moment: a member registered at another desk meanwhile is not half seen.
    void theCheckReadsOneMomentWhileAnotherDeskWrites()
    {
        TestInstall t(false);
        buildSalon();
        db::Connection desk;
        if (fx::onServer()) desk.openServer(db::installedServer());
        else desk.open(paths::databaseFile(), install::databasePassword());
        bool committed = true;
        {
            db::ReadSnapshot snapshot(t.db());
            // Read inside the snapshot before the other desk writes, this is the figure that the
            // same count has to repeat after the attempt.
            QCOMPARE(fx::count(s("会员信息")), 2);
            try {
                desk.execute(s("insert into [会员信息] ([会员卡号],[会员姓名],[当前状态],[优惠方式],[会员等级],[卡内金额],[会员密码],"
                               "[会员积分],[自动升级],[会员性别],[单位职业],[证件类型],[累计消费],[消费次数]) "
                               "values('0003','王五','可用','不优惠','普通会员',100,'',0,0,'女','未填','身份证',0,0)"));
            } catch (const db::DbError&) {
                // A refusal is the expected outcome on the file, so it is noted here and compared
                // with the kind of database below instead of failing the test.
                committed = false;
            }
            QCOMPARE(fx::count(s("会员信息")), 2);
            // The file holds the other writer off; the server lets it through and keeps the view.
            QCOMPARE(committed, fx::onServer());
        }
        // With the snapshot gone, the server shows the third member and the file still two, as its
        // insert was refused. The depth of 0 shows that the snapshot left no transaction open.
        QCOMPARE(fx::count(s("会员信息")), committed ? 3 : 2);
        QCOMPARE(t.db().transactionDepth(), 0);
    }

    // The check on the file holds no desk off for its whole run: a desk books a recharge while
    // the check reads the journal, and the check speaks of the moment it began; a row forged
    // meanwhile (its hash made anew) is reported.
    void aDeskCommitsWhileTheCheckRuns_data()
    {
        QTest::addColumn<bool>("forge");
        QTest::newRow("a recharge at another desk") << false;
        QTest::newRow("the last row forged meanwhile") << true;
    }
    void aDeskCommitsWhileTheCheckRuns()
    {
        if (fx::onServer()) QSKIP("the server's snapshot holds off no desk anyway");
        QFETCH(bool, forge);
        TestInstall t(false);
        buildSalon();
        if (forge) unprotect();
        db::Connection desk;
        desk.open(paths::databaseFile(), install::databasePassword());
        // SQLite's trace callback is a plain C function, so the lambda can capture nothing and
        // gets what it needs through this struct. The struct has to outlive the trace, which is
        // switched off again right after the check.
        struct Hook {
            db::Connection* desk;
            bool forge;
            bool momentBegun = false;
            int tried = 0;
            QStringList failures;
        } hook{&desk, forge};
        // Once the check has read in a transaction of its own, the desk writes at the next
        // statement the check starts outside one, with its usual wait for the lock.
        sqlite3_trace_v2(t.db().handle(), SQLITE_TRACE_STMT, [](unsigned, void* h, void* p, void*) {
            auto* hook = static_cast<Hook*>(h);
            // Autocommit is off inside an explicit transaction. Seeing it off means that the check
            // is reading its moment; seeing it on again afterwards means that the transaction has
            // ended and the desk can get the lock.
            if (!sqlite3_get_autocommit(sqlite3_db_handle(static_cast<sqlite3_stmt*>(p)))) {
                hook->momentBegun = true;
                return 0;
            }
            if (!hook->momentBegun || hook->tried > 0) return 0;
            // Counted before the write is tried, so that the desk writes once even if it fails.
            // Later statements of the check pass straight through.
            ++hook->tried;
            // The callback is called from C code, which an exception must not pass through; the
            // message is kept and looked at after the check.
            try {
                db::Connection& c = *hook->desk;
                db::Transaction tx(c);
                if (hook->forge) {
                    c.execute(QStringLiteral("update [资金流水] set [备注]='改过' where [编号]=8"));
                    // Row 8 is read back after its edit and chained to the stored hash of row 7.
                    // As the last row it has no successor to contradict it, so the chain is whole
                    // again and only a comparison with what was read earlier can show the change.
                    auto row = journal::storedRow(c, 8);
                    c.execute(QStringLiteral("update [资金流水] set [校验码]=:h where [编号]=8"),
                              {{QStringLiteral(":h"), journal::rowHash(*row, journal::storedRow(c, 7)->hash)}});
                } else {
                    // The recharge and its row 9 go in together. The card then holds 412 + 100 =
                    // 512, while the check under way must still report on 412 and eight rows.
                    c.execute(QStringLiteral("update [会员信息] set [卡内金额]=[卡内金额]+100 where [会员卡号]='0001'"));
                    journal::append(c, {.kind = journal::kind::Recharge, .card = "0001", .name = QStringLiteral("张三"),
                                        .balanceChange = Decimal(100), .received = Decimal(100), .payment = journal::way::Cash});
                }
                tx.commit();
            } catch (const db::DbError& e) {
                hook->failures << e.message();
            }
            return 0;
        }, &hook);
        const journal::Report r = journal::verify(t.db());
        sqlite3_trace_v2(t.db().handle(), 0, nullptr, nullptr);
        // Exactly one attempt also proves that the check did leave its transaction and go on to
        // another statement; had it held one transaction throughout, this would be 0.
        QCOMPARE(hook.tried, 1);
        QVERIFY2(hook.failures.isEmpty(), qPrintable(hook.failures.join('\n')));
        if (forge) {
            QVERIFY(!r.ok());
            QVERIFY2(problemsOf(r).contains(s("资金流水在校验期间被改动过")), qPrintable(problemsOf(r)));
        } else {
            // As of its moment: eight rows, the card before the recharge.
            QVERIFY2(r.ok(), qPrintable(problemsOf(r)));
            QCOMPARE(r.rows, 8);
            // A new check, now without the trace, takes the later moment: nine rows, and the card
            // agrees with them after the recharge.
            const journal::Report now = journal::verify(t.db());
            QVERIFY2(now.ok(), qPrintable(problemsOf(now)));
            QCOMPARE(now.rows, 9);
        }
    }

    void theCheckCountsItsRowsAndStopsWhenAsked()
    {
        TestInstall t(false);
        buildSalon();
        work::Progress followed;
        const journal::Report whole = journal::verify(t.db(), &followed);
        QVERIFY(whole.ok());
        // Progress counts journal rows, so total and done both reach the eight rows of the salon.
        QCOMPARE(followed.total(), 8);
        QCOMPARE(followed.done(), 8);
        // A stopped check decides nothing, even with no difference found so far.
        fx::conn().execute(s("update [会员信息] set [卡内金额]=1 where [会员卡号]='0001'"));
        work::Progress stopped;
        // The stop is asked for before the check begins, so no row is read. The balance changed
        // above is a real difference that goes unreported, which is why ok() has to be false for a
        // stopped check.
        stopped.requestStop();
        const journal::Report r = journal::verify(t.db(), &stopped);
        QVERIFY(r.stopped);
        QVERIFY(!r.ok());
        QCOMPARE(r.rows, 0);
        QCOMPARE(t.db().transactionDepth(), 0);
    }

    void theEngineRefusesToChangeOrDeleteAJournalRow_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("update") << "update [资金流水] set [金额变动]=0 where [编号]=5";
        // Statements without a condition are tried beside those naming one row, so the guard is
        // seen to refuse both forms.
        QTest::newRow("update of every row") << "update [资金流水] set [备注]=''";
        QTest::newRow("delete") << "delete from [资金流水] where [编号]=8";
        QTest::newRow("delete of every row") << "delete from [资金流水]";
    }
    void theEngineRefusesToChangeOrDeleteAJournalRow()
    {
        QFETCH(QString, statement);
        TestInstall t(false);
        buildSalon();
        const journal::Head before = journal::head(t.db());
        try {
            t.db().execute(statement);
            QFAIL("the engine took it");
        } catch (const db::DbError& e) {
            // The text comes from the guard in the database itself, so this also tells its refusal
            // from another error, such as a misspelt column.
            QVERIFY2(e.message().contains(s("资金流水只能增加，不能修改或删除。")), qPrintable(e.message()));
        }
        QCOMPARE(rows(), 8);
        QCOMPARE(journal::head(t.db()).hash, before.hash);
        QVERIFY(journal::verify(t.db()).ok());
    }

    // A movement and its row stand or fall together: rolled back, neither is left; a row that
    // cannot be written takes the movement down with it.
    void aMovementAndItsRowStandOrFallTogether_data()
    {
        QTest::addColumn<bool>("rowRefused");
        QTest::newRow("movement rolled back") << false;
        QTest::newRow("row refused") << true;
    }
    void aMovementAndItsRowStandOrFallTogether()
    {
        QFETCH(bool, rowRefused);
        TestInstall t(false);
        buildSalon();
        // Makes the insert into 资金流水 fail, so that journal::append throws when the card has
        // already been changed inside the open transaction.
        if (rowRefused) fx::refuseWrites(s("full"), s("insert on [资金流水]"));
        const journal::Head before = journal::head(t.db());
        bool failed = false;
        try {
            // The transaction object is what undoes the work: an exception leaves the block before
            // commit, and its destructor rolls back the update together with the row.
            db::Transaction tx(t.db());
            t.db().execute(s("update [会员信息] set [卡内金额]=[卡内金额]+100 where [会员卡号]='0001'"));
            journal::append(t.db(), {.kind = journal::kind::Recharge, .card = "0001", .name = s("张三"),
                                     .balanceChange = Decimal(100), .received = Decimal(100), .payment = journal::way::Cash});
            // Stands for an operation that fails after both writes succeeded. In the other case
            // append has already thrown; should it not, the commit goes through, `failed` stays
            // false and the test fails.
            if (!rowRefused) throw db::DbError(s("the desk gave up"));
            tx.commit();
        } catch (const db::DbError&) {
            failed = true;
        }
        QVERIFY(failed);
        // The row given up would have been number 9. Its number must be free again, since a gap
        // would be reported as a missing row; the append at the end therefore expects 9.
        QCOMPARE(rows(), 8);
        QCOMPARE(journal::head(t.db()).hash, before.hash);
        QCOMPARE(Decimal::fromVariant(fx::scalar(s("select [卡内金额] from [会员信息] where [会员卡号]='0001'"))), Decimal(412));
        QVERIFY(journal::verify(t.db()).ok());
        // And the next row follows on from the last one kept.
        if (!rowRefused) QCOMPARE(journal::append(t.db(), {.kind = journal::kind::Login}), 9);
    }

    // A database made before the journal: opening it adds the journal in one go, beginning with
    // what every card holds.
    void anOlderDatabaseGetsTheJournalWithOneOpeningRowPerCardAndService()
    {
        TestInstall t(false);
        fx::addMember({.card = "0001", .name = "张三", .balance = 123.45, .points = 30});
        fx::addScheme({.code = "002", .name = "护理套餐卡", .kind = 3, .unitPrice = 880});
        fx::addMember({.card = "0002", .name = "李四", .scheme = "护理套餐卡", .balance = 7});
        fx::addMember({.card = "0003", .name = "王五"});
        // Card 0002 has two services and card 0009 has uses but no member record. Both need
        // opening rows, or their uses would later stand against a sum of 0.
        fx::conn().execute(s("insert into [计次卡消费] values('0002','护理焗油',3),('0002','头皮护理',4),('0009','烫发',2)"));
        makeOld();
        QCOMPARE(db::schemaVersion(t.db()), 0);
        zelvoraDMForm->disconnect();

        zelvoraDMForm->connect();
        QCOMPARE(db::schemaVersion(t.db()), db::kSchemaVersion);
        // One row for each of the three members, plus one for each of the three card and service
        // pairs.
        QCOMPARE(rows(), 3 + 3);
        QCOMPARE(fx::count(s("资金流水"), s("[类别]<>'期初'")), 0);
        QStringList opening;
        db::Statement st(t.db(), s("select [会员卡号],[服务项目],[金额变动],[积分变动],[次数变动],[余额],[剩余次数] "
                                   "from [资金流水] order by [编号]"), {});
        while (st.next())
            opening << QString("%1 %2 %3 %4 %5 = %6 %7").arg(st.value(0).toString(), st.value(1).toString(),
                                                          Decimal::fromVariant(st.value(2)).toString(2), st.value(3).toString(),
                                                          st.value(4).toString(), Decimal::fromVariant(st.value(5)).toString(2),
                                                          st.value(6).toString());
        // Each line reads: card, service, change of money, points and uses, then the balance and
        // uses afterwards. Money and points come once, in the card's own row; the service rows of
        // 0002 move 0.00 but still show its balance of 7.00. The double spaces are empty services.
        QCOMPARE(opening, QStringList({s("0001  123.45 30 0 = 123.45 0"), s("0002  7.00 0 0 = 7.00 0"),
                                       s("0002 护理焗油 0.00 0 3 = 7.00 3"), s("0002 头皮护理 0.00 0 4 = 7.00 4"),
                                       s("0003  0.00 0 0 = 0.00 0"), s("0009 烫发 0.00 0 2 = 0.00 2")}));
        const journal::Report r = journal::verify(t.db());
        QVERIFY2(r.ok(), qPrintable(problemsOf(r)));
        // The journal is guarded like a new database's.
        QVERIFY_THROWS_EXCEPTION(db::DbError, t.db().execute(s("delete from [资金流水]")));

        // Opened again, nothing is added twice.
        zelvoraDMForm->disconnect();
        zelvoraDMForm->connect();
        QCOMPARE(rows(), 6);
    }

    // The file of the program before the journal, as a salon has it: opening it upgrades it.
    void aFileOfTheProgramBeforeTheJournalIsUpgradedWhenOpened()
    {
        if (fx::onServer()) QSKIP("the SQLCipher file only");
        TestInstall t(false);
        // The connection is closed first, so that the file can be exchanged beneath it and the
        // next connect reads the new one.
        zelvoraDMForm->disconnect();
        const QString file = paths::databaseFile();
        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::copy(QStringLiteral(LANXING_TEST_DATA "/before-journal.mvd"), file));
        // QFile::copy carries over the permissions of the source, which may be read-only; the
        // upgrade has to write to the file.
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QString why;
        // The sample file has a key of its own. It has to be stored as the installation's password
        // before connect, which otherwise could not open the file.
        QVERIFY2(install::writeDatabasePassword(QStringLiteral("old-file-test-key"), &why), qPrintable(why));

        zelvoraDMForm->connect();
        QCOMPARE(db::schemaVersion(t.db()), db::kSchemaVersion);
        QStringList opening;
        db::Statement st(t.db(), s("select [类别],[会员卡号],[会员姓名],[服务项目],[金额变动],[积分变动],[次数变动] "
                                   "from [资金流水] order by [编号]"), {});
        while (st.next())
            opening << QString("%1 %2 %3 %4 %5 %6 %7").arg(st.value(0).toString(), st.value(1).toString(), st.value(2).toString(),
                                                         st.value(3).toString(), Decimal::fromVariant(st.value(4)).toString(2),
                                                         st.value(5).toString(), st.value(6).toString());
        // Card 0009 has uses but no member record, so its name is empty and two spaces follow the
        // number.
        QCOMPARE(opening, QStringList({s("期初 0001 张三  1234.56 120 0"), s("期初 0002 李四  7.00 0 0"),
                                       s("期初 0002 李四 洗剪吹 0.00 0 7"), s("期初 0003 王五  0.00 0 0"),
                                       s("期初 0009  洗剪吹 0.00 0 2")}));
        // The visits settled before the journal began are not asked for rows.
        const journal::Report r = journal::verify(t.db());
        QVERIFY2(r.ok(), qPrintable(problemsOf(r)));
        // Two visits are in the file, as counted below, but none falls under the check.
        QCOMPARE(r.visits, 0);
        // What the cards hold is left as it was.
        QCOMPARE(Decimal::fromVariant(fx::scalar(s("select [卡内金额] from [会员信息] where [会员卡号]='0001'"))), Decimal::parse(s("1234.56")));
        QCOMPARE(fx::count(s("顾客消费")), 2);
        QVERIFY_THROWS_EXCEPTION(db::DbError, t.db().execute(s("update [资金流水] set [备注]=''")));
    }

    // A disk failing anywhere in the upgrade leaves the file as it was: a later opening upgrades
    // it from the start.
    void anUpgradeThatFailsLeavesTheFileAsItWas_data()
    {
        QTest::addColumn<double>("at");   // where in the upgrade's writes the disk fails
        QTest::newRow("first write") << 0.0;
        QTest::newRow("halfway") << 0.5;
        QTest::newRow("last write") << 1.0;
    }
    void anUpgradeThatFailsLeavesTheFileAsItWas()
    {
        if (fx::onServer()) QSKIP("the SQLCipher file only");
        QFETCH(double, at);
        // Set up before TestInstall opens the database, because a SQLite connection keeps the VFS
        // it was opened with.
        db::faultvfs::install(true);
        TestInstall t(false);
        // The upgrade writes an opening row for each card, so 300 cards give it a good number of
        // disk writes to fail at.
        for (int i = 0; i < 300; ++i) fx::addMember({.card = QString::asprintf("%04d", i + 1), .name = "张三", .balance = i});
        makeOld();
        zelvoraDMForm->disconnect();
        const QString file = paths::databaseFile();
        const QString copy = file + ".old";
        QVERIFY(QFile::copy(file, copy));

        // How many writes the upgrade makes.
        db::faultvfs::arm(1 << 30, db::faultvfs::Fault::IoError);
        zelvoraDMForm->connect();
        zelvoraDMForm->disconnect();
        const int writes = db::faultvfs::operations();
        QVERIFY(writes > 2);
        // The counting run has upgraded the file, so the old copy goes back in its place before
        // the run that is to fail.
        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::copy(copy, file));

        // Writes are counted from 1. With 40 writes, 0.0 gives 0 and is raised to 1, 0.5 gives 20
        // and 1.0 gives 40.
        const int k = qBound(1, int(writes * at), writes);
        db::faultvfs::arm(k, db::faultvfs::Fault::IoError);
        QVERIFY_THROWS_EXCEPTION(db::DbError, zelvoraDMForm->connect());
        // Makes sure that the planned fault was really reached and the exception did not come from
        // an opening that failed before it.
        QVERIFY(db::faultvfs::fired());
        db::faultvfs::disarm();
        {
            // A bare connection is used because zelvoraDMForm->connect() would upgrade the file at
            // once and hide the state it was left in. The block closes it again before the real
            // opening.
            db::Connection c;
            c.open(file, install::databasePassword());
            QCOMPARE(db::schemaVersion(c), 0);
            QVERIFY(!c.tables().contains(s("资金流水")));
            QCOMPARE(c.scalar(s("select count(*) from [会员信息]")).toInt(), 300);
        }
        zelvoraDMForm->connect();
        QCOMPARE(rows(), 300);
        QVERIFY(journal::verify(t.db()).ok());
    }

    void aDatabaseNewerThanTheProgramIsRefusedAndLeftAlone()
    {
        TestInstall t(false);
        buildSalon();
        if (fx::onServer()) t.db().execute(s("update [数据库版本] set [版本]=:v"), {{s(":v"), db::kSchemaVersion + 1}});
        else t.db().executeScript(QString("PRAGMA user_version=%1").arg(db::kSchemaVersion + 1));
        zelvoraDMForm->disconnect();
        // Taken after the disconnect, when nothing writes to the file any more, so that one
        // changed byte afterwards is due to the refused opening. The server has no file to
        // compare; there the version and the row count stand in for it.
        const QByteArray before = fx::onServer() ? QByteArray() : fileBytes(paths::databaseFile());
        try {
            zelvoraDMForm->connect();
            QFAIL("a newer database was opened");
        } catch (const db::DbError& e) {
            QVERIFY2(e.message().contains(s("该数据库是较新版本的程序建立或升级的（数据库版本 %1，本程序只认识到版本 %2）")
                                              .arg(db::kSchemaVersion + 1).arg(db::kSchemaVersion)),
                     qPrintable(e.message()));
            QVERIFY(e.message().contains(s("数据库没有被改动。")));
        }
        // A refused database must not stay connected, or the program could go on working with a
        // schema it does not know.
        QVERIFY(!t.db().isOpen());
        if (fx::onServer()) {
            db::Connection c;
            c.openServer(db::installedServer());
            QCOMPARE(db::schemaVersion(c), db::kSchemaVersion + 1);
            QCOMPARE(c.scalar(s("select count(*) from [资金流水]")).toInt(), 8);
        } else {
            QCOMPARE(fileBytes(paths::databaseFile()), before);
        }
    }

    // lanxing --check, as the owner runs it: no window, the differences printed, the exit code
    // saying whether all agrees.
    void theCheckCommandPrintsTheDifferencesAndSaysSoInItsExitCode_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("old");
        // 0 says that everything agrees and 1 that there are differences; a database that cannot
        // be opened gives 2, tested separately below.
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("all agrees") << QString() << false << 0 << s("资金流水 8 行，会员卡 2 张，消费单 2 张已核对：全部相符。");
        QTest::newRow("a balance changed") << "update [会员信息] set [卡内金额]=1000 where [会员卡号]='0001'" << false << 1
                                           << s("会员卡 0001 的卡内金额是 1000.00，资金流水的合计是 412.00。\n"
                                                "资金流水 8 行，会员卡 2 张，消费单 2 张已核对：有差异，见上。");
        QTest::newRow("a row edited") << "update [资金流水] set [收款金额]=8 where [编号]=5" << false << 1
                                      << s("资金流水第5行的校验码不符");
        // The command upgrades the old database before checking it. The three rows are the
        // openings of 0001, of 0002 and of the 洗剪吹 uses of 0002; no visit was entered.
        QTest::newRow("a database before the journal") << QString() << true << 0
                                                       << s("资金流水 3 行，会员卡 2 张，消费单 0 张已核对：全部相符。");
    }
    void theCheckCommandPrintsTheDifferencesAndSaysSoInItsExitCode()
    {
        QFETCH(QString, fault);
        QFETCH(bool, old);
        QFETCH(int, exitCode);
        QFETCH(QString, expected);
        TestInstall t(false);
        if (old) {
            fx::addMember({.card = "0001", .balance = 10});
            fx::addMember({.card = "0002", .points = 5});
            fx::conn().execute(s("insert into [计次卡消费] values('0002','洗剪吹',4)"));
            makeOld();
        } else {
            buildSalon();
        }
        if (!fault.isEmpty()) {
            unprotect();
            t.db().execute(fault);
        }
        // The command runs as a process of its own on the same database, so this one lets go of it
        // first.
        zelvoraDMForm->disconnect();
        QString out;
        QCOMPARE(runCheck(t.home(), &out), exitCode);
        QVERIFY2(out.contains(expected), qPrintable(out));
        if (old) {
            zelvoraDMForm->connect();
            QCOMPARE(db::schemaVersion(t.db()), db::kSchemaVersion);
        }
    }

    void theCheckCommandRefusesADatabaseItCannotOpen()
    {
        TestInstall t(false);
        // 99 lies above the version the program knows, so the command must refuse before it checks
        // anything.
        if (fx::onServer()) t.db().execute(s("update [数据库版本] set [版本]=99"));
        else t.db().executeScript(s("PRAGMA user_version=99"));
        zelvoraDMForm->disconnect();
        QString out;
        // 2 and not 1: a caller going by the exit code must be able to tell a check that never
        // took place from one that found differences.
        QCOMPARE(runCheck(t.home(), &out), 2);
        QVERIFY2(out.contains(s("较新版本")), qPrintable(out));
    }
};

// Supplies main(). The class with Q_OBJECT is defined in this .cpp and not in a header, so the moc
// output has to be included here, after the class it refers to.
QTEST_MAIN(TestJournal)
#include "tst_journal.moc"
