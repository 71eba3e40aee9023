/*
 * Exercises the database layer against real installations: encryption and page sizes, creating and
 * upgrading the schema, datasets and their packed rows, background reads, transactions, scratch
 * tables and the statements held on the server. The same program runs on the SQLCipher file or on
 * the server; fx::onServer() tells which, and a test bound to one engine skips itself before it
 * builds an installation. A test that needs a database creates its own TestInstall first and then
 * works through its connection or through the shared datasets of zelvoraDMForm. Tests that inspect
 * or replace the file disconnect the form first, and those that go on with the program's own
 * connection connect it again.
 */
#include "maintenance/exitbackup.h"
#include "data/zelvoraDM.h"
#include "maintenance/backup.h"
#include "maintenance/compact.h"
#include "core/passwordhash.h"
#include "core/paths.h"
#include "core/progress.h"
#include "db/dataset.h"
#include "db/rowstore.h"
#include "db/schema.h"
#include "db/server.h"
#include "db/serverresult.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "fixture.h"
#include "visits/consumption.h"
#include "visits/listops.h"

#include <QtTest>
#include <optional>
#include <sqlcipher/sqlite3.h>

using db::Params;

// Qt Test runs each private slot as a test; a slot whose name ends in _data fills the rows with
// which the slot of the same name is run.
class TestDb : public QObject {
    Q_OBJECT
private slots:
    void theFileIsEncryptedAndOpensOnlyWithItsKey()
    {
        if (fx::onServer()) QSKIP("the SQLCipher file only");
        TestInstall t(false);
        zelvoraDMForm->disconnect();
        QFile f(paths::databaseFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A plain SQLite file begins with the 16 bytes "SQLite format 3" and a zero. An encrypted
        // one must show neither this header nor, in the rest of the file read below, the UTF-8
        // name of the built-in operator.
        const QByteArray head = f.read(16);
        QVERIFY(!head.startsWith("SQLite format 3"));
        QVERIFY(!f.readAll().contains(QString("超级用户").toUtf8()));
        f.close();

        db::Connection c;
        QVERIFY_THROWS_EXCEPTION(db::DbError, c.open(paths::databaseFile(), QString("wrong-key")));
        // A failed opening must leave the connection closed, so that the same object can be opened
        // with the right key next.
        QVERIFY(!c.isOpen());
        c.open(paths::databaseFile(), install::databasePassword());
        QCOMPARE(c.scalar(QString("select count(*) from [操作人员]")).toInt(), 1);
    }

    void aNewDatabaseIsWrittenWithFourKilobytePages()
    {
        if (fx::onServer()) QSKIP("the SQLCipher file only");
        TestInstall t(false);
        zelvoraDMForm->disconnect();
        // The page size is fixed when the file is created, so a fresh installation is enough to
        // check it.
        QCOMPARE(fx::cipherPageSizeOf(paths::databaseFile(), install::databasePassword()), 4096);
    }

    // Files written before the pages grew keep opening with their key, and stay as they are.
    void aFileWithOneKilobytePagesOpensReadsAndWritesWithItsKey()
    {
        if (fx::onServer()) QSKIP("the SQLCipher file only");
        TestInstall t(false);
        zelvoraDMForm->disconnect();
        const QString file = paths::databaseFile();
        const QString key = install::databasePassword();
        // Brings the file into the older layout. The check that follows makes sure that the rest
        // of the test really runs on 1 KB pages.
        fx::rewriteWithPageSize(file, key, 1024);
        QCOMPARE(fx::cipherPageSizeOf(file, key), 1024);

        // Opens the file the way the program does, without telling it the page size; the size has
        // to be found out while opening.
        zelvoraDMForm->connect();
        QCOMPARE(fx::count(QString("操作人员")), 1);
        fx::addMember({.card = "0001"});
        QCOMPARE(fx::scalar(QString("PRAGMA integrity_check")).toString(), QString("ok"));
        zelvoraDMForm->disconnect();
        // Reading and writing must not convert the file: it still has 1 KB pages after a row was
        // added.
        QCOMPARE(fx::cipherPageSizeOf(file, key), 1024);

        db::Connection c;
        // Finding the page size must not blur the refusal: a wrong key still fails on such a file
        // and leaves the connection closed.
        QVERIFY_THROWS_EXCEPTION(db::DbError, c.open(file, QString("wrong-key")));
        QVERIFY(!c.isOpen());
        c.open(file, key);
        QCOMPARE(c.scalar(QString("select count(*) from [会员信息] where [会员卡号]='0001'")).toInt(), 1);
    }

    // A power cut in the middle of a write on a 1 KB file leaves its journal: the next opening
    // rolls it back with the file's own page size.
    void aJournalLeftOnAFileWithOneKilobytePagesIsRolledBack()
    {
        if (fx::onServer()) QSKIP("the SQLCipher file only");
        TestInstall t(false);
        zelvoraDMForm->disconnect();
        const QString file = paths::databaseFile();
        const QString key = install::databasePassword();
        fx::rewriteWithPageSize(file, key, 1024);
        QTemporaryDir dir;
        const QString crashed = dir.filePath("zelva.mvd");
        // Sums up the whole table in one text, the row count followed by every card number and
        // reminder, so that comparing two strings compares all rows.
        const QString content("select count(*) || ':' || group_concat([会员卡号] || [提醒内容]) from [事件提醒]");
        QString before;
        {
            db::Connection c;
            c.open(file, key);
            // Three thousand rows of 150 random bytes, written as 300 hex digits each, make about
            // 900,000 characters. That is far more than a cache of ten 1 KB pages can hold.
            c.execute(QString("with recursive n(i) as (select 1 union all select i+1 from n where i<3000) "
                              "insert into [事件提醒]([会员卡号],[提醒内容]) select printf('%05d', i), hex(randomblob(150)) from n"));
            before = c.scalar(content).toString();
            // A small cache spills the changed pages into the file before the commit.
            c.executeScript(QString("PRAGMA cache_size=10; BEGIN; update [事件提醒] set [提醒内容]=hex(randomblob(160));"));
            // File and journal are copied while the transaction is still open. Together they are
            // what a power cut would leave: changed pages in the file and their old content in the
            // journal.
            QVERIFY(QFile::copy(file, crashed));
            QVERIFY(QFile::copy(file + "-journal", crashed + "-journal"));
            // Only the copy is to look crashed; the original ends its transaction in the ordinary
            // way.
            c.executeScript(QString("ROLLBACK"));
        }
        QFile a(file), b(crashed);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        // The copy has to differ from the original, which proves that changed pages had reached
        // the file. Otherwise there would be nothing to roll back and the test would pass without
        // testing anything.
        QVERIFY(a.readAll() != b.readAll());

        db::Connection c;
        // The opening finds the journal beside the file and plays the old pages back, which works
        // only if the page size is known by then.
        c.open(crashed, key);
        QCOMPARE(c.scalar(QString("PRAGMA integrity_check")).toString(), QString("ok"));
        QCOMPARE(c.scalar(content).toString(), before);
        // SQLite deletes the journal once the rollback is complete, so its absence shows that the
        // recovery was finished.
        QVERIFY(!QFileInfo::exists(crashed + "-journal"));
        c.close();
        QCOMPARE(fx::cipherPageSizeOf(crashed, key), 1024);
    }

    void startUpRefusesAMissingFileOrAForeignDatabase()
    {
        if (fx::onServer()) QSKIP("the SQLCipher file only");
        TestInstall t(false);
        zelvoraDMForm->disconnect();
        // Renamed and not deleted; the path must be free for the foreign database created below.
        // Connecting must not quietly create a new file in its place.
        QFile::rename(paths::databaseFile(), paths::databaseFile() + ".away");
        QVERIFY_THROWS_EXCEPTION(db::DbError, zelvoraDMForm->connect());
        // An encrypted database with the right key but none of our tables.
        {
            db::Connection other;
            // The right key is used on purpose, so that the refusal can only come from the missing
            // tables.
            other.create(paths::databaseFile(), install::databasePassword());
            other.execute(QString("create table x (a)"));
        }
        QVERIFY_THROWS_EXCEPTION(db::DbError, zelvoraDMForm->connect());
        QVERIFY(!zelvoraDMForm->connected());
    }

    void creationRefusesToOverwrite()
    {
        if (fx::onServer()) QSKIP("the SQLCipher file only");
        TestInstall t(false);
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 db::createDatabaseFile(paths::databaseFile(), install::databasePassword(), QString("x")));
        // The operator is still there, so the refused creation left the existing database as it
        // was.
        QCOMPARE(fx::count(QString("操作人员")), 1);
    }

    void everyTableHasItsFieldsInOrder()
    {
        TestInstall t(false);
        const QStringList tables = db::tableNames();
        // The count is fixed here, so a table added to or dropped from the schema has to be
        // entered in this test as well.
        QCOMPARE(tables.size(), 38);
        for (const QString& table : tables) {
            // An asterisk returns the columns as they stand in the database, so comparing them
            // with the declared names checks the order as well as the set.
            db::Dataset d(&t.db(), table, QString("select * from [%1]").arg(table));
            d.open();
            QCOMPARE(d.fieldNames(), db::fieldNames(table));
        }
        QCOMPARE(db::fieldNames(QString("每日提醒")), QStringList({"会员卡号", "会员姓名", "提醒方式", "提醒内容"}));
        QCOMPARE(db::fieldNames(QString("临时消费商品")).value(0), QString("编号"));
    }

    // A database of the version before branches gets the column 门店 on its visits and
    // recharges when opened; the rows it held are of the one shop.
    void anOlderDatabaseGetsTheBranchColumnsKeepingItsRows()
    {
        TestInstall t(false);
        db::Connection& c = t.db();
        const QStringList tables{"顾客消费", "会员充值"};
        // Takes a current database back to the older layout; the version number has to be lowered
        // as well, since the upgrade goes by it.
        fx::removeBranchColumns();
        // The server keeps its version in a table of its own, the file in SQLite's user_version.
        if (c.isServer()) c.execute(QString("update [数据库版本] set [版本]=1"));
        else c.executeScript(QString("PRAGMA user_version=1"));
        c.execute(QString("insert into [顾客消费] ([消费编号],[会员卡号],[顾客名称]) values('20261220001','','顾客20001')"));
        c.execute(QString("insert into [会员充值] ([会员卡号],[交费金额]) values('0001',100)"));
        // Read before the upgrade, so the connection has already met these tables.
        for (const QString& table : tables) c.scalar(QString("select [会员卡号] from [%1]").arg(table));

        // True means that something was upgraded. The second call at the end must return false, as
        // the version is then current and opening again has nothing to do.
        QVERIFY(db::upgradeSchema(c));
        QCOMPARE(db::schemaVersion(c), db::kSchemaVersion);
        for (const QString& table : tables) {
            db::Dataset d(&c, table, QString("select * from [%1]").arg(table));
            d.open();
            QCOMPARE(d.fieldNames(), db::fieldNames(table));
            QCOMPARE(d.recordCount(), 1);
            // The old rows get the empty text as their branch, which stands for the one shop there
            // was.
            QCOMPARE(d.value("门店").toString(), QString());
            // The column added in this session is written through the dataset like any other.
            d.updateCurrent({{"门店", QString("东门店")}});
            QCOMPARE(fx::scalar(QString("select [门店] from [%1]").arg(table)).toString(), QString("东门店"));
        }
        QVERIFY(!db::upgradeSchema(c));
    }

    void theBuiltInRowsExist()
    {
        TestInstall t(false);
        for (const char* table : {"用户信息", "提醒项目", "积分设置"}) QCOMPARE(fx::count(QString::fromUtf8(table)), 1);
        // One row for each function that can be granted to an operator. A new function raises this
        // number.
        QCOMPARE(fx::count(QString("操作权限集合表")), 26);
        QCOMPARE(fx::count(QString("操作权限集合表"), QString("[系统功能名称]='资金流水' and [系统功能类别]='系统维护'")), 1);
        QCOMPARE(fx::count(QString("操作权限集合表"), QString("[系统功能名称]='员工提成统计'")), 1);
        // The password is stored as a hash, so it is checked with password::verify and not by
        // comparing texts.
        const QString hash = fx::scalar(QString("select [操作密码] from [操作人员] where [操作人员]='超级用户'")).toString();
        QVERIFY(password::verify(TestInstall::kSuperPassword, hash));
        QCOMPARE(fx::count(QString("储值卡等级"), QString("[会员卡级别]='普通会员'")), 1);
        QCOMPARE(fx::scalar(QString("select [优惠编号] from [储值卡] where [会员卡名称]='不优惠'")).toInt(), 1);
        QCOMPARE(fx::count(QString("商品类别"), QString("[类别名称]='服务类'")), 1);
        QCOMPARE(fx::count(QString("会员信息")), 0);
    }

    void everySharedDatasetOpensOnAFreshDatabase()
    {
        TestInstall t(false);
        const auto all = zelvoraDMForm->datasets();
        // The number of datasets is fixed, so that a new one has to be counted here and is then
        // opened by the loop below.
        QCOMPARE(all.size(), 65);
        for (db::Dataset* d : all) {
            // A dataset without a command has nothing to open yet.
            if (d->commandText().isEmpty()) continue;
            // Only the statement itself is tested: its tables, columns and parameters must exist.
            // The value x need not match any row, and the time bounds below are wide for the same
            // reason.
            for (const QString& p : {"czry", "gnmc", "hykh", "hykmc", "hykbh", "xfbh", "spbh", "jckmc", "ygxm"})
                d->setParam(p, QString("x"));
            for (const QString& p : {"time1", "begintime"}) d->setParam(p, QString("2000-01-01 00:00:00"));
            for (const QString& p : {"time2", "endtime"}) d->setParam(p, QString("2099-12-31 23:59:59"));
            // Only the parameters a statement names are bound; extra ones are ignored.
            d->open();
            QVERIFY2(d->isOpen(), qPrintable(d->name()));
            d->close();
        }
        QVERIFY(zelvoraDMForm->ADODS_czkdj.commandText() == QString("select * from [储值卡等级]"));
    }

    void textIsNeverNullAndDatesAreStoredAsText()
    {
        TestInstall t(false);
        // The card number is given as a null QString, which must reach the table as empty text.
        // SQL finds a null neither with ='' nor with <>'', so such a visit would drop out of both
        // kinds of list.
        fx::openVisit({.no = "20261220001", .card = QString(), .name = "顾客20001"});
        // A walk-in's card number is the empty text, found by ='' and excluded by <>''.
        QCOMPARE(fx::count(QString("顾客消费"), QString("[会员卡号]=''")), 1);
        QCOMPARE(fx::count(QString("顾客消费"), QString("[会员卡号]<>''")), 0);
        QCOMPARE(fx::count(QString("顾客消费"), QString("[会员卡号] is null")), 0);

        // A date is bound as QDate and read back as text with a time. In this form texts sort like
        // the times they stand for, so the range from 00:00:00 to 23:59:59 below finds the row of
        // that day.
        t.db().execute(QString("insert into [商品进退单] ([日期],[商品编号]) values(:rq,:spbh)"),
                       {{":rq", QDate(2026, 12, 20)}, {":spbh", QString()}});
        QCOMPARE(fx::scalar(QString("select [日期] from [商品进退单]")).toString(), QString("2026-12-20 00:00:00"));
        QCOMPARE(fx::scalar(QString("select [商品编号] from [商品进退单]")).toString(), QString(""));
        QCOMPARE(fx::count(QString("商品进退单"), QString("[日期]>=:a and [日期]<=:b"),
                           {{":a", QString("2026-12-20 00:00:00")}, {":b", QString("2026-12-20 23:59:59")}}), 1);
        // Yes/no written as a truth value and as 1 both count as settled.
        t.db().execute(QString("update [顾客消费] set [是否结帐]=:v"), {{":v", true}});
        // Settled is tested as "not zero", so that it does not matter which number stands for
        // true.
        QCOMPARE(fx::count(QString("顾客消费"), QString("[是否结帐]<>0")), 1);
    }

    void openVisitsComeBackInArrivalOrder()
    {
        TestInstall t(false);
        // The card numbers 0012, empty and 0003 are out of order on purpose: sorting by card or by
        // name would give another sequence than the arrival.
        fx::openVisit({.no = "20261220001", .card = "0012", .name = "李四"});
        fx::openVisit({.no = "20261220002", .card = "", .name = "顾客20002"});
        fx::openVisit({.no = "20261220003", .card = "0003", .name = "王五"});
        db::Dataset& d = zelvoraDMForm->ADODS_listgk;
        d.open();
        QStringList names;
        for (int r = 0; r < d.recordCount(); ++r) names << d.valueAt(r, "顾客名称").toString();
        QCOMPARE(names, QStringList({"李四", "顾客20002", "王五"}));
    }

    // Updates move rows on the server; a table still reads in the order its rows were added.
    void rowsKeepTheirStoredOrderThroughUpdates()
    {
        TestInstall t(false);
        for (const char* n : {"甲", "乙", "丙"}) fx::addEmployee(QString::fromUtf8(n));
        // 甲 is updated twice, 乙 once and 丙 not at all. PostgreSQL writes a new version of a row at
        // each update, so without an explicit order 丙 could come first.
        t.db().execute(QString("update [员工信息] set [职务]='店长' where [员工姓名]='甲'"));
        t.db().execute(QString("update [员工信息] set [备注]='x' where [员工姓名]<>'丙'"));
        db::Dataset& d = zelvoraDMForm->ADODS_ygxx;
        d.open();
        QStringList names;
        for (int r = 0; r < d.recordCount(); ++r) names << d.valueAt(r, "员工姓名").toString();
        QCOMPARE(names, QStringList({"甲", "乙", "丙"}));
    }

    // ---- rows held packed, read in the background ----

    void packedRowsGiveBackTheirValuesAndTypes()
    {
        // One value for each type that needs its own form. The integer is -(2^53 + 1), which a
        // double cannot hold, so a detour through floating point would change it; the byte array
        // begins with a zero byte, so its length must be stored too.
        const db::RowStore::Row row = {QVariant(), QVariant(qlonglong(-9007199254740993LL)), QVariant(10.1),
                                       QVariant(QString("")), QVariant(QString("张三 0012 ✓")),
                                       QVariant(QByteArray("\0\1x", 3)), QVariant(QDate(2026, 12, 20)), QVariant(true)};
        db::RowStore a(int(row.size())), b(int(row.size()));
        a.append(row);
        b.append(row);
        b.append(row);
        // One row of its own and two taken over make three, and the other store is left empty.
        a.take(b);   // rows of another store join the end
        QVERIFY(b.isEmpty());
        QCOMPARE(a.size(), 3);
        for (int i = 0; i < a.size(); ++i) {
            const db::RowStore::Row back = a.row(i);
            for (int c = 0; c < row.size(); ++c) {
                // The type is compared on its own, because a value may compare equal to one of
                // another type, as 1 does to true.
                QCOMPARE(back[c].typeId(), row[c].typeId());
                QCOMPARE(back[c], row[c]);
                QCOMPARE(a.value(i, c), row[c]);
            }
        }
        QVERIFY(!a.value(0, 3).toString().isNull());   // empty text is not a null string
        // The new row has other types and lengths than the one it replaces. Once row 0 is removed
        // it moves up to index 0, and the untouched last row moves to index 1, as the checks below
        // expect.
        a.replace(1, {QVariant(), QVariant(qlonglong(7)), QVariant(2.5), QVariant(QString("x")), QVariant(), QVariant(),
                      QVariant(), QVariant()});
        a.removeAt(0);
        QCOMPARE(a.size(), 2);
        QCOMPARE(a.value(0, 1), QVariant(qlonglong(7)));
        QCOMPARE(a.value(1, 4), row[4]);
    }

    void aDatasetReadInTheBackgroundHoldsTheRowsOfAnOrdinaryOpening()
    {
        TestInstall t(false);
        // The reader is another connection and sees only what is committed, so the rows must be
        // committed before the background read. One transaction also saves a commit for each of
        // the 9000 rows.
        db::Transaction tx(t.db());
        for (int i = 0; i < 9000; ++i)
            t.db().execute("insert into [员工信息] ([员工姓名],[备注]) values(:n,:b)",
                           {{":n", QString("员工%1").arg(i)}, {":b", i % 3 ? QString("备注") : QString("")}});
        tx.commit();
        db::Dataset& d = zelvoraDMForm->ADODS_ygxx;
        d.open();
        // The rows are copied out before the dataset is closed, as the background read fills the
        // same dataset again.
        QList<db::Dataset::Row> expected;
        for (int r = 0; r < d.recordCount(); ++r) {
            db::Dataset::Row row;
            for (int c = 0; c < d.fieldCount(); ++c) row << d.valueAt(r, c);
            expected << row;
        }
        d.close();

        db::Connection& reader = zelvoraDMForm->reader();
        work::Progress progress;
        QList<int> seen;   // the row counts the window saw while it waited
        // Called while the rows are still arriving. Asking for the count at this point checks that
        // a window may read the dataset during loading.
        progress.whileWaiting = [&](work::Progress&) { seen << d.recordCount(); };
        QVERIFY(d.openInBackground(reader, progress));
        QVERIFY(d.isOpen());
        QVERIFY(!d.isLoading());
        QCOMPARE(d.recordCount(), expected.size());
        // Loading leaves the first row current, as an ordinary opening does.
        QCOMPARE(d.recNo(), 0);
        for (int r = 0; r < d.recordCount(); ++r)
            for (int c = 0; c < d.fieldCount(); ++c) QCOMPARE(d.valueAt(r, c), expected[r][c]);
        // Shows that the callback ran at all; without it the wait would have frozen the window.
        QVERIFY(!seen.isEmpty());
        QVERIFY(!d.canModify());   // read on another connection: not for edits
        d.close();
    }

    void aStoppedBackgroundReadKeepsTheRowsReadSoFar()
    {
        TestInstall t(false);
        db::Transaction tx(t.db());
        // The numbers are padded to five digits, as in 员工00042, so the name expected at each
        // position can be computed from the row index.
        for (int i = 0; i < 20000; ++i)
            t.db().execute("insert into [员工信息] ([员工姓名]) values(:n)", {{":n", QString("员工%1").arg(i, 5, 10, QChar('0'))}});
        tx.commit();
        db::Dataset& d = zelvoraDMForm->ADODS_ygxx;
        work::Progress progress;
        // "停止" pressed once the first rows have arrived.
        QVERIFY(!d.openInBackground(zelvoraDMForm->reader(), progress, "员工姓名", [&](const QVariant&) {
            progress.requestStop();
            return qint64(0);
        }));
        QVERIFY(d.isOpen());
        // Some rows but not all: the stop came into effect in the middle, neither before the first
        // row nor after the last.
        QVERIFY(d.recordCount() > 0);
        QVERIFY(d.recordCount() < 20000);
        // A prefix of the rows in their order.
        for (int r = 0; r < d.recordCount(); ++r)
            QCOMPARE(d.valueAt(r, "员工姓名").toString(), QString("员工%1").arg(r, 5, 10, QChar('0')));
        d.close();
    }

    void aFailedBackgroundReadLeavesTheDatasetClosed()
    {
        TestInstall t(false);
        // The statement names a column that does not exist, so it fails on the reader. The error
        // must reach the caller as an exception, with the dataset neither open nor still marked as
        // loading.
        db::Dataset d(&zelvoraDMForm->mainADOC, "broken", "select [没有这个字段] from [员工信息]");
        work::Progress progress;
        QVERIFY_THROWS_EXCEPTION(db::DbError, d.openInBackground(zelvoraDMForm->reader(), progress));
        QVERIFY(!d.isOpen());
        QVERIFY(!d.isLoading());
    }

    void moneyOnTheServerKeepsCentsExactly()
    {
        if (!fx::onServer()) QSKIP("the server's money type");
        TestInstall t(false);
        // One amount is given as a double and one as a Decimal, so both ways of binding money are
        // covered. 3.535 has one decimal too many and is stored as 3.54.
        for (int i = 0; i < 10; ++i)
            t.db().execute(QString("insert into [会员充值] ([会员卡号],[交费金额],[优惠金额]) values('0001',:je,:yh)"),
                           {{":je", 0.1}, {":yh", QVariant::fromValue(Decimal::parse(u"3.535"))}});
        // Ten times 0.10 is 1.00, not 0.9999999999999999; a third decimal is not kept.
        QCOMPARE(t.db().scalar(QString("select sum([交费金额]) from [会员充值]")).toString(), QString("1"));
        QCOMPARE(t.db().scalar(QString("select [交费金额]*3 from [会员充值] limit 1")).toDouble(), 0.3);
        QCOMPARE(t.db().scalar(QString("select [优惠金额] from [会员充值] limit 1")).toDouble(), 3.54);
        // Asks the server's catalogue for the column's declared scale, so the two decimals are a
        // property of the table and not of this reading.
        QCOMPARE(t.db().scalar(QString("select numeric_scale from information_schema.columns "
                                       "where table_name='会员充值' and column_name='交费金额'")).toInt(), 2);
    }

    // A long day of texts never met before (filters, lists of numbers) leaves the server holding
    // only the recently used statements; one that went runs again when it comes back, and one a
    // statement still runs stays until it is done - also inside a transaction rolled back.
    void theServerKeepsOnlyTheRecentlyUsedStatements_data()
    {
        QTest::addColumn<bool>("inTransaction");
        // The same body runs for both rows: once each statement commits by itself, once all of
        // them share a transaction that is rolled back.
        QTest::newRow("one by one") << false;
        QTest::newRow("in a transaction rolled back") << true;
    }
    void theServerKeepsOnlyTheRecentlyUsedStatements()
    {
        if (!fx::onServer()) QSKIP("the server's prepared statements");
        QFETCH(bool, inTransaction);
        TestInstall t(false);
        db::Connection& c = t.db();
        const int kept = db::detail::PreparedStatements::kKept;
        // PostgreSQL lists in this view the statements prepared in the current session, so the
        // count must be asked on the connection under test.
        const auto prepared = [&] { return c.scalar(QString("select count(*) from pg_prepared_statements")).toInt(); };
        // Every index makes a text of its own with an answer of its own: "select 7+:n" with 1
        // gives 8. If a name were reused for the wrong text, the result would show it.
        const auto text = [](int i) { return QString("select %1+:n").arg(i); };
        // Prepared first and run again after all the others.
        db::Statement held(c, QString("insert into [临时消费商品] ([商品名称]) values(:m)"));
        // Held in an optional so that one test body serves both cases. The transaction is never
        // committed, so reset() rolls it back; where none was begun, reset() does nothing.
        std::optional<db::Transaction> tx;
        if (inTransaction) tx.emplace(c);
        int most = 0;
        // Two and a half times the limit, so the earliest texts have certainly been pushed out by
        // the end.
        for (int i = 0; i < 2 * kept + kept / 2; ++i) {
            QCOMPARE(c.scalar(text(i), {{":n", 1}}).toInt(), i + 1);
            if (i % 50 == 0) most = qMax(most, prepared());
        }
        most = qMax(most, prepared());
        // One more than the limit is accepted.
        QVERIFY2(most <= kept + 1, qPrintable(QString("%1 prepared").arg(most)));
        // The statement prepared before all the others must still run, though far more texts than
        // the limit have been used since.
        QCOMPARE(held.run({{":m", QString("洗剪吹")}}), 1);
        // Steps of 97 pick texts across the whole range, many of them long dropped. The parameter
        // is now 2, so text 97 must give 99.
        for (int i = 0; i < 2 * kept; i += 97) QCOMPARE(c.scalar(text(i), {{":n", 2}}).toInt(), i + 2);
        tx.reset();
        // After the rollback, what the program believes to be prepared must still agree with what
        // the session holds. A mismatch would show as an error or a wrong sum.
        for (int i = 0; i < 2 * kept; i += 89) QCOMPARE(c.scalar(text(i), {{":n", 3}}).toInt(), i + 3);
        QVERIFY(prepared() <= kept + 1);
    }

    // A statement made before the connection was opened again must not run whatever the new
    // session prepared under the same name.
    void aStatementOfAnEndedSessionDoesNotRunAnotherText()
    {
        if (!fx::onServer()) QSKIP("the server's prepared statements");
        TestInstall t(false);
        db::Connection c;
        db::openInstalledReader(c);
        db::Statement old(c, QString("select 1+:n"));
        c.close();
        // The same Connection object now belongs to a new session, in which the name held by the
        // old statement may stand for another text.
        db::openInstalledReader(c);
        QCOMPARE(c.scalar(QString("select 100+:n"), {{":n", 1}}).toInt(), 101);
        // With 1 the old text would give 2 and the new one 101. The statement must raise an error
        // and return neither.
        QVERIFY_THROWS_EXCEPTION(db::DbError, old.run({{":n", 1}}));
    }

    void theServerIsReachedOnlyWithAPrivatePasswordFile_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        // The last column is a part of the message the operator is shown, so that each cause is
        // told apart from the others.
        QTest::newRow("readable by others") << "chmod" << "权限 0600";
        QTest::newRow("missing") << "remove" << "数据库密码文件不存在";
        QTest::newRow("wrong password") << "wrong" << "数据库服务器不能连接";
    }
    void theServerIsReachedOnlyWithAPrivatePasswordFile()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        if (!fx::onServer()) QSKIP("the server's password file");
        TestInstall t(false);
        zelvoraDMForm->disconnect();
        // The path comes from the installed settings, so the change hits the very file the
        // connection is going to read.
        QFile pw(db::installedServer().passwordFile);
        if (change == "chmod") pw.setPermissions(pw.permissions() | QFile::ReadOther);
        if (change == "remove") pw.remove();
        if (change == "wrong") {
            // The file stays private and present, only its content is wrong: here the server
            // itself has to refuse the login.
            QVERIFY(pw.open(QIODevice::WriteOnly | QIODevice::Truncate));
            pw.write("not-the-password\n");
            pw.close();
        }
        // Written out and not with the macro for exceptions, because the text of the message is
        // checked as well.
        try {
            zelvoraDMForm->connect();
            QFAIL("connected");
        } catch (const db::DbError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        QVERIFY(!zelvoraDMForm->connected());
    }

    // The server keeps its own backups: the program copies no file, compacts in place and
    // makes no copy at exit.
    void maintenanceOnTheServerCopiesNoFile()
    {
        if (!fx::onServer()) QSKIP("the server's maintenance");
        TestInstall t(false);
        fx::addEmployee(QString("甲"));
        QTemporaryDir dir;
        // The refusal names the server's own tool, so the operator learns what to use instead; the
        // empty folder below shows that no partial copy was left.
        const backup::Result b = backup::backUpTo(dir.path());
        QVERIFY(!b.ok);
        QVERIFY2(b.error.contains("pg_dump"), qPrintable(b.error));
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
        // No such file exists in the folder, but on the server the answer must be the hint to
        // pg_restore.
        const backup::Result r = backup::restoreFrom(dir.path() + "/zelva.mvb");
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains("pg_restore"), qPrintable(r.error));
        // Compacting works in place here: the connection is still open afterwards and the row is
        // kept.
        QVERIFY(compact::compactDatabase().ok);
        QVERIFY(zelvoraDMForm->connected());
        QCOMPARE(fx::count(QString("员工信息")), 1);
        const QByteArray home = qgetenv("HOME");
        // HOME is pointed at the empty temporary folder so that a copy made at exit would land
        // there and not in the real home of whoever runs the tests.
        qputenv("HOME", dir.path().toLocal8Bit());
        QVERIFY(exitbackup::closeAndCopy());
        // The path is asked for while HOME still points at the temporary folder, and only then is
        // HOME put back.
        const QString folder = install::exitBackupFolder();
        qputenv("HOME", home);
        QVERIFY(!QFileInfo::exists(folder) || QDir(folder).isEmpty());
    }

    void creatingOnTheServerRefusesADatabaseThatIsNotEmpty()
    {
        if (!fx::onServer()) QSKIP("the server's database");
        TestInstall t(false);
        fx::addEmployee(QString("甲"));
        // The database already holds a salon. The counts below show that neither its employee nor
        // its operator was lost or doubled.
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::createServerDatabase(db::installedServer(), QString("x")));
        QCOMPARE(fx::count(QString("员工信息")), 1);
        QCOMPARE(fx::count(QString("操作人员")), 1);
    }

    void aMissingParameterIsAnErrorNotANull()
    {
        TestInstall t(false);
        // The statement names :hykh but no value is given. Bound as null it would delete nothing
        // and report success, which would hide the mistake.
        QVERIFY_THROWS_EXCEPTION(db::DbError, t.db().execute(QString("delete from [会员信息] where [会员卡号]=:hykh")));
    }

    void datasetCountsFiltersAndWalksItsRows()
    {
        TestInstall t(false);
        fx::addMember({.card = "0012", .name = "李四"});
        fx::addMember({.card = "0003", .name = "王五"});
        // This member's card is 1001, but the name contains 0012. With the filter over both fields
        // it is found by its name and 李四 by the card, hence two rows.
        fx::addMember({.card = "1001", .name = "张0012"});
        db::Dataset& d = zelvoraDMForm->ADODS_hyxx;
        d.open();
        QCOMPARE(d.recordCount(), 3);
        // The rows come by card number and not in the order they were added: 0003 is first, though
        // 0012 was written before it.
        QCOMPARE(d.value("会员卡号").toString(), QString("0003"));  // ordered by card number
        QCOMPARE(d.value(2).toString(), QString("王五"));
        QVERIFY(d.next());
        QCOMPARE(d.value("姓名").toString(), QString("李四"));
        d.setContainsFilter({"会员卡号", "姓名"}, QString("0012"));
        d.setFiltered(true);
        QCOMPARE(d.recordCount(), 2);
        // The filter is changed while it is switched on and must take effect at once. As a pattern
        // 0%2 would match 0012; taken literally it matches nothing.
        d.setContainsFilter({"会员卡号", "姓名"}, QString("0%2"));
        QCOMPARE(d.recordCount(), 0);  // literal: no wildcards
        d.setFiltered(false);
        QCOMPARE(d.recordCount(), 3);
        // A misspelt field raises an error, where an empty value would pass unnoticed.
        QVERIFY_THROWS_EXCEPTION(db::DbError, d.value("没有的字段"));
    }

    void datasetEditsPostsAndDeletesItsCurrentRow()
    {
        TestInstall t(false);
        db::Dataset& d = zelvoraDMForm->ADODS_ygxx;
        d.open();
        QVERIFY(d.canModify());
        // An appended row is written to the table and becomes the current one, so after the second
        // call the cursor stands on 小李.
        d.append({{"员工姓名", QString("小王")}, {"职务", QString("发型师")}});
        d.append({{"员工姓名", QString("小李")}});
        QCOMPARE(d.recordCount(), 2);
        QCOMPARE(d.value("员工姓名").toString(), QString("小李"));
        QCOMPARE(d.value("备注").toString(), QString(""));  // default, not null
        d.first();
        d.updateCurrent({{"职务", QString("店长")}});
        QCOMPARE(fx::scalar(QString("select [职务] from [员工信息] where [员工姓名]='小王'")).toString(), QString("店长"));
        // The first row is current here, so 小王 is deleted and 小李 moves up to be the current row.
        // Dataset and table must both be left with one row.
        d.deleteCurrent();
        QCOMPARE(d.recordCount(), 1);
        QCOMPARE(d.value("员工姓名").toString(), QString("小李"));
        QCOMPARE(fx::count(QString("员工信息")), 1);

        // An alias is written to its own column; a join is read-only.
        fx::addMember({.card = "0001"});
        db::Dataset& m = zelvoraDMForm->ADODS_hyxx;
        m.open();
        // The dataset shows the column 卡内金额 under the name 卡内余额/次数. The update is given the shown
        // name and must find the real column behind it.
        m.updateCurrent({{"卡内余额/次数", 12.5}});
        QCOMPARE(fx::scalar(QString("select [卡内金额] from [会员信息]")).toDouble(), 12.5);
        QCOMPARE(m.value("卡内余额/次数").toDouble(), 12.5);
        db::Dataset& j = zelvoraDMForm->ADOQ_spjth;
        j.setParam("time1", QString("2000-01-01 00:00:00"));
        j.setParam("time2", QString("2099-01-01 00:00:00"));
        j.open();
        QVERIFY(!j.canModify());
    }

    void aTransactionWritesAllOrNothing()
    {
        TestInstall t(false);
        try {
            db::Transaction tx(t.db());
            fx::addEmployee(QString("甲"));
            // The exception skips commit(), and the destructor of the transaction rolls back. The
            // first 甲, which had been accepted, must go as well.
            fx::addEmployee(QString("甲"));  // unique name: fails
            tx.commit();
        } catch (const db::DbError&) {
        }
        QCOMPARE(fx::count(QString("员工信息")), 0);
        {
            db::Transaction outer(t.db());
            fx::addEmployee(QString("乙"));
            {
                // A transaction inside another can be undone on its own: 丙 goes when the inner one
                // ends without commit, 乙 stays through the outer commit, so one row is left.
                db::Transaction inner(t.db());
                fx::addEmployee(QString("丙"));
            }  // not committed: only the inner part is undone
            outer.commit();
        }
        QCOMPARE(fx::count(QString("员工信息")), 1);
        QCOMPARE(t.db().transactionDepth(), 0);
    }

    // The engine's English is detail: the operator reads the cause in the program's own words,
    // and the transaction leaves nothing behind.
    void aFullDiskOrReadOnlyFileIsNamedAndNothingIsWritten_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("engine");
        // Each row gives the way to provoke the failure, the engine's result code, the program's
        // own sentence and the engine's English text.
        QTest::newRow("full disk") << "full" << int(SQLITE_FULL) << "磁盘已满，数据没有保存。" << "database or disk is full";
        QTest::newRow("read-only file") << "readonly" << int(SQLITE_READONLY) << "数据库文件是只读的，数据没有保存。"
                                        << "attempt to write a readonly database";
    }
    void aFullDiskOrReadOnlyFileIsNamedAndNothingIsWritten()
    {
        if (fx::onServer()) QSKIP("the SQLCipher file only");
        QFETCH(QString, setup);
        QFETCH(int, code);
        QFETCH(QString, cause);
        QFETCH(QString, engine);
        TestInstall t(false);
        const QString big(4000, QChar(u'x'));
        if (setup == "full") {
            // The file may not grow beyond its present number of pages, so the first insert that
            // needs a new page fails as on a full disk, without filling one.
            const qint64 pages = t.db().scalar("PRAGMA page_count").toLongLong();
            t.db().executeScript(QString("PRAGMA max_page_count=%1").arg(pages));
        } else {
            // root writes through chmod; a connection that may only read fails for everyone
            t.db().executeScript("PRAGMA query_only=1");
        }
        try {
            db::Transaction tx(t.db());
            // Fifty rows of 4000 characters are 200,000 characters, more than a new file has room
            // for in the pages it already uses.
            for (int i = 0; i < 50; ++i)
                t.db().execute("insert into [员工信息] values(:a,'','','',:b)",
                               {{":a", QString::number(i)}, {":b", big}});
            tx.commit();
            QFAIL("the write succeeded");
        } catch (const db::DbError& e) {
            QCOMPARE(e.code(), code);
            // The program's sentence must come first, as it is what the operator reads; the
            // engine's text follows as detail.
            QVERIFY2(e.message().startsWith(cause), qPrintable(e.message()));
            QVERIFY2(e.message().contains(engine), qPrintable(e.message()));
        }
        // Lifts the write ban of the read-only case; in the other case it was never set.
        t.db().executeScript("PRAGMA query_only=0");
        // Some inserts may have succeeded before the disk was full, and they must be gone with the
        // rest.
        QCOMPARE(fx::count(QString("员工信息")), 0);
        QCOMPARE(t.db().transactionDepth(), 0);
    }

    void autonumbersAreNeverReusedAfterAWorkTableIsEmptied()
    {
        TestInstall t(false);
        // Inserts a line and gives back the number the database chose for it.
        auto add = [&] {
            t.db().execute(QString("insert into [临时消费商品] ([商品名称]) values('a')"));
            return t.db().lastInsertRowId();
        };
        const qint64 a = add(), b = add();
        t.db().execute(QString("delete from [临时消费商品]"));
        // The table is empty now. A counter taken from the highest row would start again with the
        // number of an earlier line; this one must go on after b.
        const qint64 c = add();
        QVERIFY(b > a);
        QVERIFY(c > b);
    }

    // Two desks on one database, the file as the server: each keeps its own scratch rows of
    // every work table, and on the file no scratch write touches the file itself.
    void eachDeskKeepsItsOwnScratchRowsAndTheFileIsNotWritten_data()
    {
        QTest::addColumn<QString>("table");
        // The names come from the schema, so a work table added later is tested without a change
        // here.
        for (const QString& t : db::workTableNames()) QTest::newRow(qPrintable(t)) << t;
    }
    void eachDeskKeepsItsOwnScratchRowsAndTheFileIsNotWritten()
    {
        QFETCH(QString, table);
        TestInstall t(false);
        const QString file = paths::databaseFile();
        const auto bytes = [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        // Read before the first scratch write; an encrypted file changes in whole pages, so even a
        // small write would show in the comparison.
        const QByteArray before = fx::onServer() ? QByteArray() : bytes();
        // Works for every work table alike, but requires that each of their columns can do without
        // a given value.
        const QString insert = QString("insert into [%1] default values").arg(table);
        const QString count = QString("select count(*) from [%1]").arg(table);
        {
            db::Transaction tx(t.db());
            t.db().execute(insert);
            t.db().execute(insert);
            tx.commit();
        }
        // Two rows were added and the one with the lower number is removed, so this desk has one.
        // Insert and delete are thus both tried, inside a transaction and outside.
        t.db().execute(QString("delete from [%1] where rowid=(select min(rowid) from [%1])").arg(table));
        {
            db::Connection other;
            // The second desk opens the same database. It must see none of the first desk's rows,
            // only the one it adds itself.
            db::openInstalled(other);
            QCOMPARE(other.scalar(count).toInt(), 0);
            other.execute(insert);
            QCOMPARE(other.scalar(count).toInt(), 1);
            QCOMPARE(t.db().scalar(count).toInt(), 1);
            // Emptying the table at one desk deletes only that desk's rows.
            other.execute(QString("delete from [%1]").arg(table));
            QCOMPARE(t.db().scalar(count).toInt(), 1);
        }
        // Asked again once the other desk has closed: the end of one session must not take the
        // rows of another with it.
        QCOMPARE(t.db().scalar(count).toInt(), 1);
        if (fx::onServer()) return;
        QVERIFY(!QFileInfo::exists(file + "-journal"));
        QVERIFY2(bytes() == before, "a scratch write changed the database file");
        // The file's own table of that name stays, empty, for older programs.
        QCOMPARE(t.db().scalar(QString("select count(*) from main.[%1]").arg(table)).toInt(), 0);
    }

    // A line is found by its visit and its mark: lines added to one visit in two sessions (the
    // program started again, a reconnection, another desk) never share a mark.
    void aLineMarkNeverComesBackWithinAVisitAcrossSessions()
    {
        TestInstall t(false);
        const QString visit("20261220001");
        fx::openVisit({});
        // Adds one line as a desk does: prepare the work lists, add the line, hang a commission
        // row on its mark and confirm it into the visit. The goods code doubles as the employee's
        // name, so it can be seen later which commission row belongs to which line.
        const auto addAndConfirm = [&](db::Connection& c, const QString& goods) {
            consumption::prepareWorkLists(c);
            const Decimal price(30);
            const qint64 mark = consumption::addWorkLine(c, {goods, goods, price, Decimal(1), Decimal(1), price, price});
            c.execute(QString("insert into [临时员工提成] values(:ygxm,10,1,30,1,:m)"), {{":ygxm", goods}, {":m", mark}});
            const auto r = consumption::confirm(c, {visit, QString(), QString("顾客20001"), QString(), QString(), QString("超级用户"),
                                                    QDateTime(QDate(2026, 12, 20), QTime(10, 30))});
            return r.outcome == consumption::Outcome::Done;
        };
        QVERIFY(addAndConfirm(t.db(), "S001"));
        {
            db::Connection later;
            // A new session begins with scratch tables of its own. If marks were numbered from
            // those alone, its first line would repeat the mark of S001.
            db::openInstalled(later);
            QVERIFY(addAndConfirm(later, "S002"));
        }
        QCOMPARE(fx::scalar(QString("select count(distinct [标记编号]) from [消费商品] where [消费编号]='%1'").arg(visit)).toInt(), 2);
        const qint64 first = fx::scalar(QString("select [标记编号] from [消费商品] where [商品编号]='S001'")).toLongLong();
        // Returning the first line by visit and mark must take S001 and its commission only. With
        // a shared mark the line of S002 would be hit too.
        QCOMPARE(int(listops::returnLine(t.db(), visit, QString(), first)), int(listops::Outcome::Done));
        QCOMPARE(fx::count(QString("消费商品")), 1);
        QCOMPARE(fx::scalar(QString("select [商品编号] from [消费商品]")).toString(), QString("S002"));
        QCOMPARE(fx::count(QString("员工提成")), 1);
        QCOMPARE(fx::scalar(QString("select [员工姓名] from [员工提成]")).toString(), QString("S002"));
    }

    void historyLookupsUseAnIndex_data()
    {
        QTest::addColumn<QString>("query");
        // These are the filters used on tables that grow with every day of business. A plan
        // without an index would read the whole table each time.
        QTest::newRow("lines of a visit") << "select * from [消费商品] where [消费编号]='x'";
        QTest::newRow("lines by time") << "select * from [消费商品] where [消费时间]>='a' and [消费时间]<='b'";
        QTest::newRow("open visits") << "select * from [顾客消费] where [是否结帐]=0";
        QTest::newRow("visits by time") << "select * from [顾客消费] where [消费时间]>='a' and [消费时间]<='b'";
        QTest::newRow("member") << "select * from [会员信息] where [会员卡号]='x'";
        QTest::newRow("recharges") << "select * from [会员充值] where [交费日期]>='a' and [交费日期]<='b'";
        QTest::newRow("commission rows of a line") << "select * from [员工提成] where [消费编号]='x' and [标记编号]=1";
        QTest::newRow("commission by date") << "select * from [员工提成] where [日期]>='a' and [日期]<='b'";
        QTest::newRow("exchanges") << "select * from [兑换商品记录] where [兑换日期]>='a' and [兑换日期]<='b'";
        QTest::newRow("purchases") << "select * from [商品进退单] where [日期]>='a' and [日期]<='b'";
        QTest::newRow("bills on account") << "select * from [挂帐] where [会员卡号]='x'";
        QTest::newRow("count-card uses") << "select * from [计次卡消费] where [会员卡号]='x'";
    }
    void historyLookupsUseAnIndex()
    {
        if (fx::onServer()) QSKIP("the SQLCipher file only");
        QFETCH(QString, query);
        TestInstall t(false);
        // SQLite describes how it would run the query without running it, so empty tables will do.
        db::Dataset plan(&t.db(), "plan", "explain query plan " + query);
        plan.open();
        QString detail;
        // The readable part of the plan is its last column. A step through an index names it with
        // the word INDEX, while a full read is shown as a plain SCAN.
        for (int r = 0; r < plan.recordCount(); ++r) detail += plan.valueAt(r, plan.fieldCount() - 1).toString();
        QVERIFY2(detail.contains("INDEX"), qPrintable(detail));
    }
};

// Supplies main for all tests above; the moc output included next belongs to the class declared in
// this .cpp file.
QTEST_MAIN(TestDb)
#include "tst_db.moc"
