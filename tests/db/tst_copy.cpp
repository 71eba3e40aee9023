/*
 * Copies a small salon from an encrypted file into an empty server database and back into a new
 * file, and checks what arrives, what is refused and what the command line prints. The tests write
 * one settings file for each side and hand both paths to the copy, directly or through the program
 * run as its own process. The salon is written through the fixture's connection, so the
 * installation must exist before it is built. Afterwards separate connections read the target, so
 * the checks see what was stored there and not only what the copy reports.
 */
#include "core/paths.h"
#include "db/copy.h"
#include "db/journal.h"
#include "db/schema.h"
#include "db/server.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "fixture.h"
#include "signin/access.h"
#include "visits/visitno.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Moving a salon: the encrypted file into an empty PostgreSQL database and back into a new file.
namespace {
QString s(const char* t) { return QString::fromUtf8(t); }

// A small salon kept by a desk of the branch 东门店: members with cents, a count card, visits
// opened and one settled by card with its journal row, refused and accepted logins, reminders
// whose last number was deleted again (the counter stays above the highest row).
void buildSalon()
{
    // Set before any visit is opened, so that both visits carry this branch. The round trip counts
    // two rows of 东门店 on the server.
    journal::Desk::branch = s("东门店");
    journal::Desk::operatorName = s("超级用户");
    fx::addMember({.card = "0001", .name = s("张三"), .balance = 500.35, .points = 30});
    fx::addScheme({.code = "002", .name = s("洗剪吹十次卡"), .kind = 3, .unitPrice = 300});
    fx::addMember({.card = "0002", .name = s("李四"), .scheme = s("洗剪吹十次卡"), .balance = 10});
    fx::conn().execute(s("insert into [计次卡消费] values('0002','洗剪吹',10)"));
    fx::startJournal();
    const QDateTime when(QDate(2026, 12, 21), QTime(10, 0));
    // Kept for its number, which the settlement below writes to the visit and to the journal row.
    const auto visit = visits::openVisit(fx::conn(), {"0001", s("张三"), s("男"), s("普通会员"), s("不优惠"), s("超级用户"), when});
    visits::openVisit(fx::conn(), {QString(), s("顾客21001"), s("女"), QString(), QString(), s("超级用户"), when});
    {
        // Balance, settled visit and journal row are written together, and their figures agree:
        // 500.35 - 88.10 = 412.25 in money and 30 + 8 = 38 in points. A change to one of them
        // needs the others changed too, as the tests expect the journal to verify against this
        // salon.
        db::Transaction tx(fx::conn());
        fx::conn().execute(s("update [会员信息] set [卡内金额]=412.25,[会员积分]=38 where [会员卡号]='0001'"));
        fx::conn().execute(s("update [顾客消费] set [消费金额/次数]=88.10,[所得积分]=8,[是否结帐]=1,[结帐方式]=1 where [消费编号]=:n"),
                           {{s(":n"), visit.visitNo}});
        journal::append(fx::conn(), {.kind = journal::kind::Checkout, .card = "0001", .name = s("张三"), .billNo = visit.visitNo,
                                     .balanceChange = Decimal::parse(s("-88.10")), .pointsChange = 8,
                                     .received = Decimal::parse(s("88.10")), .payment = journal::way::Card});
        tx.commit();
    }
    signin::checkPassword(fx::conn(), s("超级用户"), s("错的"), signin::Purpose::Login);
    signin::checkPassword(fx::conn(), s("超级用户"), TestInstall::kSuperPassword, signin::Purpose::Login);
    // The three rows take the numbers 1 to 3. With 3 deleted below, the highest row left is 2
    // while the next number must still be 4.
    for (int i = 0; i < 3; ++i)
        fx::conn().execute(s("insert into [事件提醒] ([会员卡号],[会员姓名],[提醒内容]) values('0001','张三',:t)"), {{s(":t"), i}});
    fx::conn().execute(s("delete from [事件提醒] where [编号]=3"));
    // The branch is static and would outlast this test, so it is cleared for whatever runs next in
    // the process.
    journal::Desk::branch.clear();
}

// The settings of a file installation in `folder`, keyed with `key`.
QString writeFileSettings(const QString& folder, const QString& key)
{
    // The path is returned for the copy, which takes settings files and not databases. The
    // database of such an installation lies beside it as data/zelva.mvd.
    const QString file = folder + s("/lanxing.conf");
    QFile conf(file);
    if (!conf.open(QIODevice::WriteOnly)) return {};
    // Access is narrowed to the owner before the key is written, so the key never stands in a file
    // open to others.
    conf.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    conf.write(QStringLiteral("[database]\nengine=sqlcipher\npassword=%1\n").arg(key).toUtf8());
    return file;
}

// Every row of a table in stored order, as text.
QStringList rowsOf(db::Connection& c, const QString& table)
{
    // The columns come from the program's own schema and are named one by one, so both engines
    // give them in the same order.
    const QStringList fields = db::fieldNames(table);
    db::Statement st(c, QStringLiteral("select [%1] from [%2] order by rowid").arg(fields.join(s("],[")), table), {});
    QStringList out;
    while (st.next()) {
        QStringList row;
        for (int i = 0; i < fields.size(); ++i) {
            const QVariant v = st.value(i);
            // Numbers read back as the same value from either engine.
            row << (v.typeId() == QMetaType::Double ? Decimal::fromVariant(v).toString(2) : v.toString());
        }
        out << row.join(u'|');
    }
    return out;
}

// The work tables are left out, as they hold a desk's scratch rows and not the salon's. A failed
// QCOMPARE returns from this function only: the test is marked as failed, but its caller goes on.
void compareEveryTable(db::Connection& a, db::Connection& b)
{
    const QStringList scratch = db::workTableNames();
    for (const QString& table : db::tableNames())
        if (!scratch.contains(table)) QCOMPARE(rowsOf(b, table), rowsOf(a, table));
}

QString problemsOf(const journal::Report& r) { return r.problems.join(u'\n'); }

// Gives the exit code of the program, or -1 if it crashed or did not finish within two minutes; in
// the latter case `out` keeps its old text. Standard error is appended to standard output, so a
// caller can look for a message without knowing where it was printed.
int runCopy(const QString& from, const QString& to, QString* out)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("QT_QPA_PLATFORM");  // it needs no display
    p.setProcessEnvironment(env);
    p.start(LANXING_BINARY, {"--copy-database", from, to});
    if (!p.waitForFinished(120000)) return -1;
    *out = QString::fromLocal8Bit(p.readAllStandardOutput()) + QString::fromLocal8Bit(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// An empty database on the tests' server, dropped at the end.
struct ServerDatabase {
    // The initializer creates the database as soon as the struct is declared. Locals are destroyed
    // in reverse order, so a connection declared after it is closed before the database is
    // dropped; keep that order.
    QString name = fx::createServerDatabase();
    ~ServerDatabase() { fx::dropServerDatabase(name); }
};
} // namespace

class TestCopy : public QObject {
    Q_OBJECT
private slots:
    void theFileGoesToTheServerAndBackWithEveryRowItsNumbersAndItsJournal()
    {
        TestInstall t(false);
        buildSalon();
        const QString fromConf = writeFileSettings(t.home(), install::builtInDatabaseKey());
        // The source must verify first, or a problem found later could not be put down to the
        // copy.
        QVERIFY2(journal::verify(t.db()).ok(), qPrintable(problemsOf(journal::verify(t.db()))));

        QTemporaryDir serverDir, fileDir;
        ServerDatabase server;
        const QString serverConf = serverDir.path() + s("/lanxing.conf");
        fx::writeServerSettings(serverConf, server.name);
        const db::CopyReport there = db::copyInstallation(fromConf, serverConf);
        QVERIFY(there.same());
        QVERIFY2(there.toCheck.ok(), qPrintable(problemsOf(there.toCheck)));
        QCOMPARE(there.toCheck.rows, there.fromCheck.rows);
        // Equal counts would also hold for two empty journals, hence a lower bound.
        QVERIFY(there.toCheck.rows >= 6);

        db::Connection onServer;
        onServer.openServer(db::installationOf(serverConf).server);
        compareEveryTable(t.db(), onServer);
        QCOMPARE(db::schemaVersion(onServer), db::kSchemaVersion);
        QCOMPARE(onServer.scalar(s("select count(*) from [顾客消费] where [门店]='东门店'")).toInt(), 2);

        // Back into a new file of another installation, with its own key.
        const QString fileConf = writeFileSettings(fileDir.path(), s("另一个密码"));
        // The server is now the source, so this leg tests reading from it as well as writing a
        // file.
        const db::CopyReport back = db::copyInstallation(serverConf, fileConf);
        QVERIFY(back.same());
        QVERIFY2(back.toCheck.ok(), qPrintable(problemsOf(back.toCheck)));
        db::Connection file;
        // Opening with the second key shows that the new file took the key of its own settings and
        // not that of the first installation.
        file.open(fileDir.path() + s("/data/zelva.mvd"), s("另一个密码"));
        compareEveryTable(t.db(), file);
        QCOMPARE(db::schemaVersion(file), db::kSchemaVersion);

        // Both copies go on where the original left off: the next number, the journal chained on.
        for (db::Connection* c : {&onServer, &file}) {
            // No number is given, so the target's own counter supplies it. A counter rebuilt from
            // the highest row would give 3 here, the number that was deleted.
            c->execute(s("insert into [事件提醒] ([会员卡号],[会员姓名]) values('0002','李四')"));
            QCOMPARE(c->scalar(s("select max([编号]) from [事件提醒]")).toInt(), 4);
            journal::append(*c, {.kind = journal::kind::ShiftChange, .remark = s("交班")});
            const journal::Report r = journal::verify(*c);
            QVERIFY2(r.ok(), qPrintable(problemsOf(r)));
            // One row was appended to each copy, so both hold one more than the source had.
            QCOMPARE(r.rows, there.fromCheck.rows + 1);
        }
        // The journal still refuses changes on both.
        QVERIFY_THROWS_EXCEPTION(db::DbError, onServer.execute(s("delete from [资金流水]")));
        QVERIFY_THROWS_EXCEPTION(db::DbError, file.execute(s("update [资金流水] set [备注]='x'")));
    }

    // Never over another salon: a server database with tables, a file already there, a file
    // target without a key of its own. Nothing is written to the target.
    void aTargetThatIsNotEmptyOrHasNoKeyIsRefused()
    {
        TestInstall t(false);
        buildSalon();
        const QString fromConf = writeFileSettings(t.home(), install::builtInDatabaseKey());

        QTemporaryDir serverDir, fileDir, keylessDir;
        ServerDatabase server;
        const QString serverConf = serverDir.path() + s("/lanxing.conf");
        fx::writeServerSettings(serverConf, server.name);
        {
            // The block closes this connection before the copy runs. One table of an unrelated
            // name is enough to make the target count as not empty.
            db::Connection c;
            c.openServer(db::installationOf(serverConf).server);
            c.execute(s("create table [别的] ([a] integer)"));
        }
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::copyInstallation(fromConf, serverConf));
        {
            db::Connection c;
            c.openServer(db::installationOf(serverConf).server);
            // The foreign table is still the only one, so the refusal came before any table was
            // created.
            QCOMPARE(c.tables(), QStringList{s("别的")});
        }

        // This target has a key, so the file already in its place is the only thing left to
        // refuse.
        const QString fileConf = writeFileSettings(fileDir.path(), s("k"));
        QDir().mkpath(fileDir.path() + s("/data"));
        QFile existing(fileDir.path() + s("/data/zelva.mvd"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("salon");
        existing.close();
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::copyInstallation(fromConf, fileConf));
        // The five bytes of "salon" are still there: the file was neither overwritten nor
        // extended.
        QCOMPARE(existing.size(), 5);

        const QString keyless = keylessDir.path() + s("/lanxing.conf");
        QFile conf(keyless);
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("[database]\nengine=sqlcipher\n");
        conf.close();
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::copyInstallation(fromConf, keyless));
        // Listing a folder that does not exist also gives an empty list, so this holds whether or
        // not the data folder was made.
        QVERIFY(QDir(keylessDir.path() + s("/data")).entryList(QDir::Files).isEmpty());
    }

    // A source an older program left is refused until this program has opened (upgraded) it.
    void aSourceOfAnotherVersionIsRefused()
    {
        TestInstall t(false);
        const QString fromConf = writeFileSettings(t.home(), install::builtInDatabaseKey());
        // Lowers the version recorded in the file and leaves the tables as they are, so the
        // refusal rests on the number alone.
        t.db().executeScript(s("PRAGMA user_version=1"));
        QTemporaryDir serverDir;
        ServerDatabase server;
        const QString serverConf = serverDir.path() + s("/lanxing.conf");
        fx::writeServerSettings(serverConf, server.name);
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::copyInstallation(fromConf, serverConf));
        db::Connection c;
        c.openServer(db::installationOf(serverConf).server);
        QVERIFY(c.tables().isEmpty());
    }

    // Runs the built program, so its argument handling, its printed text and its exit code are
    // covered along with the copy.
    void theCommandPrintsBothSidesAndSaysARefusalInItsExitCode()
    {
        TestInstall t(false);
        buildSalon();
        const QString fromConf = writeFileSettings(t.home(), install::builtInDatabaseKey());
        QTemporaryDir serverDir;
        ServerDatabase server;
        const QString serverConf = serverDir.path() + s("/lanxing.conf");
        fx::writeServerSettings(serverConf, server.name);

        QString out;
        QCOMPARE(runCopy(fromConf, serverConf, &out), 0);
        const int journalRows = fx::count(s("资金流水"));
        // Each table has a line with its name, the rows of the source and the rows of the target,
        // separated by tabs. Two members give 2 and 2.
        QVERIFY2(out.contains(QStringLiteral("资金流水\t%1\t%1\n").arg(journalRows)), qPrintable(out));
        QVERIFY2(out.contains(s("会员信息\t2\t2\n")), qPrintable(out));
        // The summary is expected twice, once for each side, with the same figures.
        QCOMPARE(out.count(QStringLiteral("资金流水 %1 行，会员卡 2 张").arg(journalRows)), 2);
        QVERIFY2(out.contains(s("数据库已复制。")), qPrintable(out));

        // Again: the target now holds the salon.
        QCOMPARE(runCopy(fromConf, serverConf, &out), 1);
        QVERIFY2(out.contains(s("目标数据库不是空的")) && out.contains(s("数据库没有复制。")), qPrintable(out));
        // Here the settings file named as the target does not exist; this is a refusal with exit
        // code 1 as well.
        QCOMPARE(runCopy(fromConf, t.home() + s("/none.conf"), &out), 1);
        QVERIFY2(out.contains(s("设置文件不存在")), qPrintable(out));
    }
};

// Supplies main. The moc output has to be included below because the class with Q_OBJECT is
// declared in a .cpp file.
QTEST_MAIN(TestCopy)
#include "tst_copy.moc"
