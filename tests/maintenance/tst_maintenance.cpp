/*
 * Exercises backup, restore, compaction and clean-up, first through their functions and then
 * through their windows. Many tests make a known good state, then damage a file, limit the disk,
 * hold a lock or plant a refusing trigger, run the operation and compare. After a failure the
 * database and the previous backup must be as they were, the work files gone and the connection
 * open again. Helpers read files as raw bytes or through a connection of their own, while the
 * application works through the shared connection behind fx::conn() and zelvoraDMForm.
 */
#include "maintenance/exitbackup.h"
#include "data/zelvoraDM.h"
#include "core/passwordhash.h"
#include "core/paths.h"
#include "db/schema.h"
#include "fixture.h"
#include "mainwin/main.h"
#include "maintenance/backup.h"
#include "maintenance/compact.h"
#include "maintenance/databackup.h"
#include "maintenance/datarestore.h"
#include "maintenance/selectdirecory.h"
#include "maintenance/sjql.h"
#include "maintenance/sjys.h"
#include "maintenance/ysgc.h"
#include "modalwatcher.h"
#include "signin/session.h"
#include "signin/throttle.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

namespace {

// A full disk for this process: no file may grow beyond `bytes` while it lives (writes fail
// with EFBIG instead of the signal).
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes)
    {
        // The signal has to be ignored before the limit is lowered: by default SIGXFSZ ends the
        // process at the first write beyond the limit, and no error would reach the code under
        // test.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit r = m_old;
        // Only the soft limit is lowered. The hard limit keeps its old value, so the destructor
        // can raise the soft one again without special rights.
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FullDisk()
    {
        // The limit goes back first and the handler second, so at no moment is the low limit in
        // force with the default signal action.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// The key the application itself uses, so a file that opens with it is one the application could
// open.
QString key() { return install::databasePassword(); }
// A file that cannot be opened gives the same empty array as an empty file, so a test that has to
// tell them apart must also check that the file exists.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
QString inData(const QString& name) { return QDir(paths::dataFolder()).filePath(name); }

// Works as fileBytes() does, with the same empty result for a file that cannot be read.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QIODevice::Truncate matters when the new content is shorter, as for a backup cut in half:
// without it the old tail could stay behind. QVERIFY returns from the function it stands in, so on
// failure the test is marked failed but its caller goes on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QStringList cardsOf(db::Connection& c)
{
    QStringList out;
    // The inner select sorts the cards before they are joined, so two files with the same members
    // give equal lists whatever order the rows were stored in.
    const QString all = c.scalar("select group_concat([会员卡号], ',') from (select [会员卡号] from [会员信息] order by [会员卡号])").toString();
    // Splitting an empty text would give a list with one empty entry, so a database without
    // members is handled apart and gives an empty list.
    if (!all.isEmpty()) out = all.split(',');
    return out;
}

QStringList cards() { return cardsOf(fx::conn()); }

// The member cards of a database file opened on its own with a key.
QStringList cardsInFile(const QString& path, const QString& k)
{
    db::Connection c;
    c.open(path, k);
    return cardsOf(c);
}

// Work files of the maintenance commands that must not outlive them.
QStringList leftovers()
{
    QStringList out;
    for (const QString& n : {"zelva1.mvd", "zelva1.mvd-journal", "zelva.mvd.restore", "zelva.mvd.old", "zelva.mvd-journal"})
        if (QFileInfo::exists(inData(n))) out << n;
    return out;
}

QStringList listCaptions(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// Rows in every history table the clean-up empties.
void addHistory()
{
    fx::addMember({.card = "0001", .name = "张三", .balance = 120.5, .points = 33});
    fx::openVisit({.no = "20261220001", .card = "0001", .name = "张三"});
    fx::addLine({.visit = "20261220001"});
    // "default values" adds a row without naming a column, so the row count grows by one whatever
    // columns the table has.
    for (const QString& t : {"兑换商品记录", "挂帐", "会员充值", "商品进退单", "员工提成"})
        fx::conn().execute(QString("insert into [%1] default values").arg(t));
}

// Many long reminder rows: a file of many pages.
void grow()
{
    fx::conn().execute("with recursive n(i) as (select 1 union all select i+1 from n where i<3000) "
                       "insert into [事件提醒]([会员卡号],[提醒内容]) select printf('%05d', i), hex(randomblob(150)) from n");
}

// Most of them deleted again: a file with room to give back.
void growAndShrink()
{
    grow();
    fx::conn().execute("delete from [事件提醒] where [编号]<=2990");
}

// The journal as stored, row by row with its hash, to tell it was kept whole.
QStringList journalAsStored()
{
    QStringList out;
    for (const journal::StoredRow& r : fx::journalRows())
        out << QString::number(r.number) + '|' + r.kind + '|' + r.card + '|' + r.remark + '|' + r.hash;
    return out;
}

// A backup file from before the journal: no table, no version.
void makeOlderThanTheJournal(const QString& path)
{
    db::Connection c;
    c.open(path, key());
    c.executeScript("drop trigger if exists [资金流水_update]; drop trigger if exists [资金流水_delete]; "
                    "drop table [资金流水]; PRAGMA user_version=0");
}

// Keyed by table name, so two results can be compared as a whole and a difference in one table is
// enough to make them unequal.
QMap<QString, int> rowsOfEveryTable()
{
    QMap<QString, int> out;
    for (const QString& t : db::tableNames()) out[t] = fx::count(t);
    return out;
}

// Makes the file that the given kind describes and returns its path; a kind not listed here makes
// nothing. It throws instead of using QVERIFY, because QVERIFY is a plain return on failure and
// does not compile in a function that returns a value.
QString createOtherDatabase(const QString& path, const QString& kind)
{
    if (kind == "otherKey") {
        db::createDatabaseFile(path, "another-key", "pw");
    } else if (kind == "plainSqlite") {
        // Our tables in an ordinary SQLite file without a key.
        writeBytes(path, QByteArray());
        db::Connection c;
        c.open(paths::databaseFile(), key());
        c.execute("ATTACH DATABASE :f AS plain KEY ''", {{":f", path}});
        // sqlcipher_export() copies the schema and the rows of the main database into the attached
        // one. The result has this system's tables, so a refusal must come from the way the file
        // is stored and not from its content.
        c.scalar("SELECT sqlcipher_export('plain')");
        c.execute("DETACH DATABASE plain");
        c.close();
        QFile f(path);
        // An unencrypted SQLite file begins with this text, an encrypted one does not. The check
        // proves that the export really gave a plain file; otherwise the test would be about
        // something else.
        if (!f.open(QIODevice::ReadOnly) || !f.read(16).startsWith("SQLite format 3")) throw std::runtime_error("not plain");
    } else if (kind == "otherTables") {
        db::Connection c;
        c.create(path, key());
        // The key is right but the tables are foreign, so the file opens and can be refused only
        // for what it holds.
        c.execute("create table [账本](a)");
    } else if (kind == "text") {
        writeBytes(path, "这不是数据库文件\n");
    } else if (kind == "empty") {
        writeBytes(path, QByteArray());
    }
    return path;
}

} // namespace

class TestMaintenance : public QObject {
    Q_OBJECT
private slots:
    void onAFullDiskBackupsFailAndLeaveTheDatabaseAndThePreviousBackup_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("manual backup") << "backup";
        QTest::newRow("exit backup") << "exit";
        QTest::newRow("restore") << "restore";
    }
    void onAFullDiskBackupsFailAndLeaveTheDatabaseAndThePreviousBackup()
    {
        QFETCH(QString, operation);
        TestInstall t(false);
        fx::addEmployee("小王");
        QTemporaryDir dir;
        const QDate today(2026, 12, 20);
        // The exit backup has a name made from the date, the manual one a fixed name. With the
        // same day for both runs the second exit backup aims at the file of the first, so there is
        // a previous backup that could be lost.
        const QString previous = operation == "exit" ? exitbackup::targetName(dir.path(), today) : backup::fileIn(dir.path());
        QVERIFY(operation == "exit" ? exitbackup::run(paths::databaseFile(), dir.path(), today) : backup::backUpTo(dir.path()).ok);
        const QByteArray before = fileBytes(previous);
        fx::addEmployee("小李");   // the database moves on from its backup

        // Starts as true, so an operation that never reports a result fails the check below and
        // does not pass by accident.
        bool ok = true;
        QString error;
        {
            // 4096 bytes is less than the database needs, so a copy breaks off after it has begun
            // and not before. The limit holds for the whole process, which is why the block ends
            // before the results are checked.
            FullDisk full(4096);
            if (operation == "exit") {
                ok = exitbackup::run(paths::databaseFile(), dir.path(), today, &error);
            } else {
                // For a restore the previous backup is the source, and it is the copy made beside
                // the database that runs into the limit.
                const backup::Result r = operation == "backup" ? backup::backUpTo(dir.path()) : backup::restoreFrom(previous);
                ok = r.ok;
                error = r.error;
            }
        }
        QVERIFY(!ok);
        QVERIFY2(!error.trimmed().isEmpty(), "no message");
        QCOMPARE(fileBytes(previous), before);
        // The previous backup must be the one file in the folder: a copy broken off halfway may
        // not stay beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QFileInfo(previous).fileName()});
        QVERIFY(!QFile::exists(paths::databaseFile() + ".restore"));
        if (!zelvoraDMForm->connected()) zelvoraDMForm->connect();
        // 小李 was added after the backup, so finding her shows that the current database is still
        // in place and was not exchanged for the older state.
        QCOMPARE(fx::count("员工信息", "[员工姓名]='小李'"), 1);
        QCOMPARE(t.db().scalar("PRAGMA integrity_check").toString(), QString("ok"));
    }

    // ---- backup ----

    // A database damaged on the disk is never backed up over the last good backup.
    void aDamagedDatabaseDoesNotReplaceTheLastGoodBackup()
    {
        TestInstall t(false);
        fx::addMember({.card = "0001"});
        grow();  // many pages in use, so a damage in the middle hits live rows
        QTemporaryDir dir;
        QVERIFY(backup::backUpTo(dir.path()).ok);
        const QByteArray good = bytesOf(backup::fileIn(dir.path()));
        // The connection is closed while the bytes are changed and opened again afterwards, so no
        // page cached from before can hide the damage.
        zelvoraDMForm->disconnect();
        QByteArray b = bytesOf(paths::databaseFile());
        // XOR with a constant other than 0 changes each of the 100 bytes whatever its value was.
        // The start of the file stays as it is, so the database can still be opened and the damage
        // shows up only when its pages are read.
        for (qsizetype i = b.size() / 2; i < b.size() / 2 + 100; ++i) b[i] = char(b[i] ^ 0x5a);
        writeBytes(paths::databaseFile(), b);
        zelvoraDMForm->connect();

        const backup::Result r = backup::backUpTo(dir.path());
        QVERIFY(!r.ok);
        QVERIFY2(r.error.startsWith("备份失败：数据库文件已经损坏，不能备份，原有的备份文件没有被替换。"), qPrintable(r.error));
        // Compared byte for byte with the copy taken before the damage, as a new backup of the
        // same size would otherwise go unnoticed.
        QCOMPARE(bytesOf(backup::fileIn(dir.path())), good);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"zelva.mvb"});
    }

    void backupIsAnEncryptedCopyThatOpensWithTheKey()
    {
        TestInstall t;
        fx::addMember({.card = "0001"});
        QTemporaryDir dir;
        // The dataset is opened with a parameter before the backup closes the connection. Finding
        // one record afterwards shows that the parameter came back with it, since the line belongs
        // to that visit.
        zelvoraDMForm->ADOQ_xfsp.setParam(":xfbh", "20261220001");
        fx::openVisit({});
        fx::addLine({});
        zelvoraDMForm->ADOQ_xfsp.open();

        const backup::Result r = backup::backUpTo(dir.path());
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(r.connectionError.isEmpty());
        const QString file = dir.filePath("zelva.mvb");
        QCOMPARE(cardsInFile(file, key()), QStringList{"0001"});
        // An ordinary SQLite file begins with this readable text; its absence, together with the
        // refused wrong key, shows that the copy is encrypted.
        QVERIFY(!bytesOf(file).startsWith("SQLite format 3"));
        db::Connection other;
        QVERIFY_THROWS_EXCEPTION(db::DbError, other.open(file, "wrong-key"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"zelva.mvb"});
        // The connection and the datasets that were open are back.
        QVERIFY(zelvoraDMForm->connected());
        QVERIFY(zelvoraDMForm->ADOQ_xfsp.isOpen());
        QCOMPARE(zelvoraDMForm->ADOQ_xfsp.recordCount(), 1);
    }

    void backingUpTwiceLeavesOneCopyOfTheLaterState()
    {
        TestInstall t;
        QTemporaryDir dir;
        fx::addMember({.card = "0001"});
        QVERIFY(backup::backUpTo(dir.path()).ok);
        fx::addMember({.card = "0002", .name = "李四"});
        // The same folder with a slash at its end must lead to the same file name. The later
        // backup replaces the earlier one, so both cards are in the one file.
        QVERIFY(backup::backUpTo(dir.path() + "/").ok);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"zelva.mvb"});
        QCOMPARE(cardsInFile(dir.filePath("zelva.mvb"), key()), (QStringList{"0001", "0002"}));
    }

    void backupRefusesAFolderThatIsNotThere_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << "备份路径不能为空！";
        QTest::newRow("spaces") << "   " << "备份路径不能为空！";
        QTest::newRow("missing folder") << "missing" << "备份路径不存在：";
        // This path exists but is a file and not a folder, so a check for mere existence would let
        // it through.
        QTest::newRow("a file") << "file" << "备份路径不存在：";
    }
    void backupRefusesAFolderThatIsNotThere()
    {
        QFETCH(QString, folder);
        QFETCH(QString, message);
        TestInstall t;
        QTemporaryDir dir;
        writeBytes(dir.filePath("file"), "x");
        // The blank cases are passed on as they are. Joined to the temporary folder they would
        // become a path below it, and the message about an empty path would not be tested.
        const QString target = folder.trimmed().isEmpty() ? folder : dir.filePath(folder);
        const backup::Result r = backup::backUpTo(target);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.startsWith(message), qPrintable(r.error));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"file"});
        QVERIFY(zelvoraDMForm->connected());
    }

    // ---- restore ----

    void restoreBringsBackTheStateOfTheBackup()
    {
        TestInstall t;
        QTemporaryDir dir;
        fx::addMember({.card = "0001"});
        fx::openVisit({.no = "20261220001", .card = "0001", .name = "张三"});
        QVERIFY(backup::backUpTo(dir.path()).ok);
        fx::addMember({.card = "0002", .name = "李四"});
        fx::conn().execute("update [顾客消费] set [是否结帐]=1");
        fx::openVisit({.no = "20261220002", .name = "顾客20002"});

        // The spaces around the name are there on purpose: the restore has to trim them, or the
        // file would not be found.
        const backup::Result r = backup::restoreFrom(" " + dir.filePath("zelva.mvb") + " ");
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(zelvoraDMForm->connected());
        QCOMPARE(cards(), QStringList{"0001"});
        // The visit was settled after the backup was made. It is open again because the restored
        // file holds the state from before, and the visit opened later is gone.
        QCOMPARE(fx::scalar("select group_concat([消费编号]) from [顾客消费] where [是否结帐]=0").toString(), QString("20261220001"));
        // The database it replaced is kept as a backup file, and the chosen file is unchanged.
        QCOMPARE(cardsInFile(backup::replacedByRestore(), key()), (QStringList{"0001", "0002"}));
        QCOMPARE(cardsInFile(dir.filePath("zelva.mvb"), key()), QStringList{"0001"});
        QCOMPARE(leftovers(), QStringList());
    }

    void restoreWritesItsRowInTheRestoredFile_data()
    {
        QTest::addColumn<bool>("older");
        QTest::newRow("a backup with its journal") << false;
        QTest::newRow("a backup from before the journal") << true;
    }
    void restoreWritesItsRowInTheRestoredFile()
    {
        QFETCH(bool, older);
        TestInstall t;
        QTemporaryDir dir;
        fx::addMember({.card = "0001", .balance = 50, .points = 7});
        fx::startJournal();
        QVERIFY(backup::backUpTo(dir.path()).ok);
        const QString file = dir.filePath("zelva.mvb");
        // The backup is changed in its own file after it was written, so the current database
        // keeps its journal and only the restored one has to be upgraded.
        if (older) makeOlderThanTheJournal(file);
        // Taken now, before the current journal goes on, so it is the journal as the backup holds
        // it. An older backup has none to keep.
        const QStringList backedUp = older ? QStringList() : journalAsStored();
        // The current file's journal goes on meanwhile; the restored one knows nothing of it.
        fx::addMember({.card = "0002", .name = "李四"});
        fx::startJournal();
        LoginSession::CurrentOperator = "超级用户";

        const backup::Result r = backup::restoreFrom(file);
        QVERIFY2(r.ok, qPrintable(r.error));
        const QList<journal::StoredRow> rows = fx::journalRows();
        QVERIFY(!rows.isEmpty());
        const journal::StoredRow last = rows.last();
        QCOMPARE(last.kind, journal::kind::Restore);
        QCOMPARE(last.op, QString("超级用户"));
        // The remark names both files, so the journal itself tells where the data came from and
        // where the database it replaced can be found.
        QCOMPARE(last.remark, "恢复数据，恢复文件：" + QDir::toNativeSeparators(file) + "；恢复前的数据库保存为："
                                  + QDir::toNativeSeparators(backup::replacedByRestore()));
        QCOMPARE(fx::journalRows(journal::kind::Restore).size(), 1);
        if (older) {
            // The open gave the older file its journal, beginning with what its card holds.
            QCOMPARE(fx::scalar("PRAGMA user_version").toInt(), db::kSchemaVersion);
            // One opening row for the single card in the backup and then the restore row. Card
            // 0002 came after the backup and gets no row here.
            QCOMPARE(rows.size(), 2);
            QCOMPARE(rows[0].kind, journal::kind::Opening);
            QCOMPARE(rows[0].card, QString("0001"));
        } else {
            // The rows from the backup must be unchanged at the start, hashes included, with the
            // restore row added behind them. Rows written to the replaced database in the meantime
            // are not carried over.
            QCOMPARE(journalAsStored().mid(0, backedUp.size()), backedUp);
            QCOMPARE(rows.size(), backedUp.size() + 1);
        }
        QCOMPARE(fx::journalProblems(), QString());
    }

    void aRestoreWhoseJournalRowFailsPutsTheOldFileBack()
    {
        TestInstall t;
        QTemporaryDir dir;
        fx::addMember({.card = "0001"});
        fx::startJournal();
        // The trigger is set before the backup and dropped from the current database after it, so
        // it lives on in the backup alone. The restore gets as far as writing its journal row in
        // the restored file, and that write is refused. startJournal() has to come before it,
        // because its opening rows would be refused as well.
        fx::refuseWrites("boom", "insert on [资金流水]");
        QVERIFY(backup::backUpTo(dir.path()).ok);
        fx::conn().executeScript("drop trigger [boom]");
        fx::addMember({.card = "0002", .name = "李四"});

        const backup::Result r = backup::restoreFrom(dir.filePath("zelva.mvb"));
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains("disk full"), qPrintable(r.error));
        QVERIFY(r.connectionError.isEmpty());
        QCOMPARE(cards(), (QStringList{"0001", "0002"}));
        // No restore row may appear in the database that was put back, since from its point of
        // view nothing was restored.
        QCOMPARE(fx::journalRows(journal::kind::Restore).size(), 0);
        QCOMPARE(leftovers(), QStringList());
    }

    void restoreTakesABackupWrittenWithOneKilobytePages()
    {
        TestInstall t;
        QTemporaryDir dir;
        fx::addMember({.card = "0001"});
        QVERIFY(backup::backUpTo(dir.path()).ok);
        const QString old = dir.filePath("zelva.mvb");
        fx::rewriteWithPageSize(old, key(), 1024);
        // Confirms the page size before the restore. If the rewriting had no effect, the test
        // would only repeat an ordinary restore.
        QCOMPARE(fx::cipherPageSizeOf(old, key()), 1024);
        fx::addMember({.card = "0002", .name = "李四"});

        const backup::Result r = backup::restoreFrom(old);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(zelvoraDMForm->connected());
        QCOMPARE(cards(), QStringList{"0001"});
        QCOMPARE(fx::scalar("PRAGMA integrity_check").toString(), QString("ok"));
        QCOMPARE(leftovers(), QStringList());
    }

    void restoreRefusesWhatIsNotASoundBackup_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty name") << "emptyName" << "恢复文件名称不能为空！";
        QTest::newRow("the prefilled folder") << "folder" << "恢复文件不存在：";
        QTest::newRow("missing file") << "missing" << "恢复文件不存在：";
        // Text is not a valid encrypted page, so the message leaves open whether the file is
        // foreign or has another password. The messages are compared from their beginning:
        // "数据库，或者" and "数据库。" tell the two refusals apart.
        QTest::newRow("text file") << "text" << "不能恢复数据：该文件不是本系统的数据库，或者它的数据库密码不同。";
        // SQLite takes an empty file for a database without tables, so it opens with the key and
        // is refused because the system's tables are not in it.
        QTest::newRow("empty file") << "empty" << "不能恢复数据：该文件不是本系统的数据库。";
        QTest::newRow("another key") << "otherKey" << "不能恢复数据：该文件不是本系统的数据库，或者它的数据库密码不同。";
        QTest::newRow("not encrypted") << "plainSqlite" << "不能恢复数据：该文件不是本系统的数据库，或者它的数据库密码不同。";
        QTest::newRow("other tables") << "otherTables" << "不能恢复数据：该文件不是本系统的数据库。";
        QTest::newRow("truncated backup") << "truncated" << "不能恢复数据：该文件已经损坏或不完整。";
        QTest::newRow("damaged page") << "damaged" << "不能恢复数据：该文件已经损坏或不完整。";
    }
    void restoreRefusesWhatIsNotASoundBackup()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        TestInstall t;
        QTemporaryDir dir;
        fx::addMember({.card = "0001"});
        grow();  // many pages in use, so a damage in the middle hits live rows
        QString chosen = dir.filePath("zelva.mvb");
        if (kind == "emptyName") chosen = "  ";
        else if (kind == "folder") chosen = dir.path();
        else if (kind == "truncated" || kind == "damaged") {
            QVERIFY(backup::backUpTo(dir.path()).ok);
            QByteArray b = bytesOf(chosen);
            // Makes sure that the file is many pages long, so that its middle lies well behind the
            // first page. Damage in the first page would be reported as a wrong key and not as a
            // damaged file.
            QVERIFY(b.size() > 16 * 1024);
            if (kind == "truncated") b.truncate(b.size() / 2);
            else for (qsizetype i = b.size() / 2; i < b.size() / 2 + 100; ++i) b[i] = char(b[i] ^ 0x5a);
            writeBytes(chosen, b);
        } else if (kind != "missing") {
            createOtherDatabase(chosen, kind);
        }
        const QByteArray before = bytesOf(paths::databaseFile());
        // For the cases where nothing readable is at the chosen path this is empty before and
        // after, so the comparison below holds for them as well.
        const QByteArray chosenBefore = bytesOf(chosen);

        const backup::Result r = backup::restoreFrom(chosen);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.startsWith(message), qPrintable(r.error));
        QVERIFY(zelvoraDMForm->connected());
        QCOMPARE(cards(), QStringList{"0001"});
        // The file has to be the same byte for byte: a refusal comes before anything is written to
        // the database, not after an exchange that was undone.
        QCOMPARE(bytesOf(paths::databaseFile()), before);
        QCOMPARE(bytesOf(chosen), chosenBefore);
        QVERIFY(!QFileInfo::exists(backup::replacedByRestore()));
        QCOMPARE(leftovers(), QStringList());
    }

    void aReplacementThatDoesNotOpenPutsTheOldFileBack()
    {
        TestInstall t;
        fx::addMember({.card = "0001"});
        // A file with another key would be refused by restoreFrom() before the exchange. Calling
        // installDatabase() directly gets past that check, so the failure comes when the new file
        // is opened and the old one has to be put back.
        const QString candidate = createOtherDatabase(inData("zelva.mvd.restore"), "otherKey");
        backup::Result r;
        {
            backup::ClosedConnection closed;
            r = backup::installDatabase(candidate, closed);
        }
        QVERIFY(!r.ok);
        QVERIFY2(r.error.startsWith("新的数据库文件不能打开，原数据库已经放回："), qPrintable(r.error));
        QVERIFY(r.connectionError.isEmpty());
        QCOMPARE(cards(), QStringList{"0001"});
        QCOMPARE(leftovers(), QStringList());
    }

    void aJournalBesideTheDatabaseStopsTheReplacement()
    {
        TestInstall t;
        QTemporaryDir dir;
        fx::addMember({.card = "0001"});
        QVERIFY(backup::backUpTo(dir.path()).ok);
        fx::addMember({.card = "0002", .name = "李四"});
        QVERIFY(QFile::copy(dir.filePath("zelva.mvb"), inData("zelva.mvd.restore")));
        // SQLite takes a rollback journal beside a database for the record of an unfinished change
        // and may play it back into the file. With a new database under that name, the old journal
        // would write foreign pages into it, so the exchange must not take place.
        writeBytes(paths::databaseFile() + "-journal", QByteArray(512, '\0'));
        backup::Result r;
        {
            backup::ClosedConnection closed;
            r = backup::installDatabase(inData("zelva.mvd.restore"), closed);
        }
        QVERIFY(!r.ok);
        // The candidate is removed although the exchange was refused, so a later attempt does not
        // find an old one.
        QVERIFY(!QFileInfo::exists(inData("zelva.mvd.restore")));
        QFile::remove(paths::databaseFile() + "-journal");
        QCOMPARE(cards(), (QStringList{"0001", "0002"}));
    }

    // ---- compaction ----

    void compactionKeepsEveryRowAndShrinksTheFile()
    {
        TestInstall t;
        addHistory();
        fx::startJournal();
        growAndShrink();
        // Sets the version on purpose, since it is stored in the file's header and not in a table:
        // the row counts could all agree and the version still be lost in the copy.
        fx::conn().executeScript(QString("PRAGMA user_version=%1").arg(db::kSchemaVersion));
        const QStringList journalBefore = journalAsStored();
        QVERIFY(!journalBefore.isEmpty());
        const QMap<QString, int> rows = rowsOfEveryTable();
        const qint64 sizeBefore = QFileInfo(paths::databaseFile()).size();
        const qlonglong lastNumber = fx::scalar("select max([编号]) from [事件提醒]").toLongLong();
        // Opened before the compaction, so that the check further down shows that open datasets
        // come back with the connection.
        zelvoraDMForm->ADODS_sjtx.open();

        const backup::Result r = compact::compactDatabase();
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(zelvoraDMForm->connected());
        QCOMPARE(rowsOfEveryTable(), rows);
        // Nearly all the reminders were deleted, so a copy without free pages must be well under
        // half the size; a copy that took the free pages along would fail here.
        QVERIFY(QFileInfo(paths::databaseFile()).size() < sizeBefore / 2);
        QCOMPARE(fx::scalar("PRAGMA integrity_check").toString(), QString("ok"));
        QCOMPARE(fx::scalar("PRAGMA user_version").toInt(), db::kSchemaVersion);
        QCOMPARE(fx::scalar("select [卡内金额] from [会员信息] where [会员卡号]='0001'").toDouble(), 120.5);
        // Autonumbers go on from where they were; deleted numbers are not given again.
        fx::conn().execute("insert into [事件提醒]([会员卡号]) values('x')");
        QCOMPARE(fx::conn().lastInsertRowId(), lastNumber + 1);
        QCOMPARE(cardsInFile(paths::databaseFile(), key()), QStringList{"0001"});
        QVERIFY(zelvoraDMForm->ADODS_sjtx.isOpen());
        QCOMPARE(leftovers(), QStringList());
        // The journal comes through whole, still checked, still append-only.
        QCOMPARE(journalAsStored(), journalBefore);
        QCOMPARE(fx::journalProblems(), QString());
        // The journal is protected by rules stored in the database. Copying the rows alone would
        // lose them, so both a change and a deletion are tried on the compacted file.
        QVERIFY_THROWS_EXCEPTION(db::DbError, fx::conn().execute("update [资金流水] set [备注]='x'"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, fx::conn().execute("delete from [资金流水]"));
    }

    // Compaction is how a file of 1 KB pages gets the larger pages, with the same key.
    void compactionRewritesAFileOfOneKilobytePagesWithFourKilobytePages()
    {
        TestInstall t;
        addHistory();
        grow();
        fx::conn().executeScript(QString("PRAGMA user_version=%1").arg(db::kSchemaVersion));
        const QMap<QString, int> rows = rowsOfEveryTable();
        // All cards and reminders joined into one text. The row counts would not show a reminder
        // cut short or altered while its page was rewritten.
        const QString content("select group_concat([会员卡号] || [提醒内容]) from [事件提醒]");
        const QString reminders = fx::scalar(content).toString();
        // The application lets go of the file while it is rewritten with 1024-byte pages; the
        // check after connecting proves that the starting point is what the test needs.
        zelvoraDMForm->disconnect();
        fx::rewriteWithPageSize(paths::databaseFile(), key(), 1024);
        zelvoraDMForm->connect();
        QCOMPARE(fx::cipherPageSizeOf(paths::databaseFile(), key()), 1024);

        const backup::Result r = compact::compactDatabase();
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(zelvoraDMForm->connected());
        QCOMPARE(fx::cipherPageSizeOf(paths::databaseFile(), key()), 4096);
        QCOMPARE(rowsOfEveryTable(), rows);
        QCOMPARE(fx::scalar(content).toString(), reminders);
        QCOMPARE(fx::scalar("PRAGMA integrity_check").toString(), QString("ok"));
        QCOMPARE(fx::scalar("PRAGMA user_version").toInt(), db::kSchemaVersion);
        QCOMPARE(cardsInFile(paths::databaseFile(), key()), QStringList{"0001"});
        QCOMPARE(leftovers(), QStringList());
    }

    void compactingTwiceSucceedsAndAnOldWorkFileIsReplaced()
    {
        TestInstall t;
        fx::addMember({.card = "0001"});
        // A work file as an interrupted run could leave it, with content that is no database. The
        // compaction has to remove it first and may not fail on it or open it.
        writeBytes(compact::workFile(), "half-written copy of an earlier attempt");
        QVERIFY(compact::compactDatabase().ok);
        QCOMPARE(leftovers(), QStringList());
        QVERIFY(compact::compactDatabase().ok);
        QCOMPARE(leftovers(), QStringList());
        QCOMPARE(cards(), QStringList{"0001"});
    }

    void compactionOfAFileInUseElsewhereFailsAndKeepsTheOldFile()
    {
        TestInstall t;
        fx::addMember({.card = "0001"});
        const QByteArray before = bytesOf(paths::databaseFile());
        db::Connection other;
        other.open(paths::databaseFile(), key());
        // BEGIN IMMEDIATE takes SQLite's write lock at once, and the insert stays uncommitted. The
        // other connection thus holds the file throughout the attempt without having changed any
        // committed data.
        other.executeScript("BEGIN IMMEDIATE; insert into [会员信息]([会员卡号]) values('9999');");

        const backup::Result r = compact::compactDatabase();
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
        QVERIFY(r.connectionError.isEmpty());
        // Just the work file is looked for at this point. leftovers() also lists the database's
        // own journal, which can exist as long as the other connection has its transaction open,
        // so that check waits until after the rollback.
        QVERIFY(!QFileInfo::exists(compact::workFile()));
        QCOMPARE(bytesOf(paths::databaseFile()), before);
        other.executeScript("ROLLBACK");
        other.close();
        QCOMPARE(leftovers(), QStringList());
        QCOMPARE(cards(), QStringList{"0001"});
    }

    void theCompactedCopyCarriesTheKeyAndTheCheckedShape()
    {
        TestInstall t;
        fx::addMember({.card = "0001"});
        QTemporaryDir dir;
        const QString target = dir.filePath("compacted.mvd");
        // The function returns the problem as text, so an empty result means success. The target
        // must not exist yet, which the last line of the test relies on.
        QCOMPARE(compact::exportCompacted(paths::databaseFile(), target, key()), QString());
        QCOMPARE(backup::problemWith(target, key()), QString());
        QVERIFY(!backup::problemWith(target, "another-key").isEmpty());
        // It never writes over a file that is already there.
        QVERIFY(!compact::exportCompacted(paths::databaseFile(), target, key()).isEmpty());
    }

    // The compacted copy is checked against what its source held: a page damaged or cut off,
    // a table short of rows or a journal that differs never takes the database's place.
    void theCompactedCopyIsRefusedUnlessItHoldsWhatItsSourceHeld_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("good");
        QTest::newRow("intact") << "none" << true;
        QTest::newRow("one byte changed in the middle") << "flip" << false;
        QTest::newRow("cut short by a page") << "cut" << false;
        QTest::newRow("a row fewer") << "row" << false;
        QTest::newRow("a journal row more") << "journal" << false;
        QTest::newRow("another key") << "key" << false;
    }
    void theCompactedCopyIsRefusedUnlessItHoldsWhatItsSourceHeld()
    {
        QFETCH(QString, damage);
        QFETCH(bool, good);
        TestInstall t;
        fx::conn().execute("with recursive n(i) as (select 1 union all select i+1 from n where i<2000) "
                           "insert into [事件提醒]([会员卡号],[会员姓名],[提醒内容]) select printf('%04d',i),'张三','回访' from n");
        fx::startJournal();
        QTemporaryDir dir;
        const QString target = dir.filePath("compacted.mvd");
        compact::Contents held;
        // The last argument receives what the source held when it was read. problemWithCompacted()
        // compares the copy with this, not with the database, so a later change in the database
        // does not disturb the comparison.
        QCOMPARE(compact::exportCompacted(paths::databaseFile(), target, key(), {}, nullptr, &held), QString());
        QCOMPARE(held.head.number, journal::head(fx::conn()).number);
        if (damage == "flip" || damage == "cut") {
            QByteArray bytes = fileBytes(target);
            // A single bit is changed in the middle of the file. Nothing about the size or the
            // start of the file gives this away, so the pages themselves have to be checked.
            if (damage == "flip") bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
            else bytes.chop(db::kCipherPageSize);
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        } else if (damage == "row" || damage == "journal") {
            // A file sound in itself, only not the source's.
            db::Connection c;
            c.open(target, key());
            // The reminders carry the cards 0001 to 2000, so this removes exactly one row.
            if (damage == "row") c.execute("delete from [事件提醒] where [会员卡号]='0007'");
            else journal::append(c, {.kind = journal::kind::Login, .remark = "登录"});
        }
        const QString why = compact::problemWithCompacted(target, damage == "key" ? QString("another-key") : key(), held);
        // An empty text means that the copy is accepted, and it has to be empty in the intact case
        // alone.
        QVERIFY2(why.isEmpty() == good, qPrintable(why));
    }

    // ---- clean-up ----

    void cleanUpEmptiesTheHistoryAndKeepsTheMasterData()
    {
        TestInstall t;
        addHistory();
        fx::addCountCardService("美发次卡", "洗发", 10);
        // The 7 uses left on the card are checked at the end: what a customer has paid for and not
        // used up is not part of the history.
        fx::conn().execute("insert into [计次卡消费] values('0001','洗发',7)");
        fx::addEmployee("王师傅");
        fx::addGoods({});
        fx::startJournal();
        const QStringList journalBefore = journalAsStored();
        const QMap<QString, int> before = rowsOfEveryTable();
        LoginSession::CurrentOperator = "超级用户";
        compact::clearHistory(fx::conn());
        const QMap<QString, int> after = rowsOfEveryTable();
        for (const QString& table : db::tableNames()) {
            // Tables outside the history must keep their counts. The journal is left out of this
            // comparison because the clean-up adds a row to it, which is checked by itself below.
            if (compact::historyTables().contains(table)) QCOMPARE(after[table], 0);
            else if (table != journal::kTable) QCOMPARE(after[table], before[table]);
        }
        // The journal keeps every row and says what went.
        QCOMPARE(journalAsStored().mid(0, journalBefore.size()), journalBefore);
        const QList<journal::StoredRow> rows = fx::journalRows(journal::kind::CleanUp);
        QCOMPARE(after[journal::kTable], before[journal::kTable] + 1);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].op, QString("超级用户"));
        // The remark counts the deleted rows table by table, one each from addHistory(). The visit
        // is still open and the 挂帐 row has no amount set, hence 1张 and 0.00元.
        QCOMPARE(rows[0].remark, QString("数据清理，删除：兑换商品记录1行、顾客消费1行、挂帐1行、会员充值1行、商品进退单1行、"
                                         "消费商品1行、员工提成1行；其中未结帐的顾客消费单1张，挂帐单1张共0.00元"));
        QCOMPARE(fx::journalProblems(), QString());
        QCOMPARE(fx::scalar("select [卡内金额] from [会员信息]").toDouble(), 120.5);
        QCOMPARE(fx::scalar("select [会员积分] from [会员信息]").toInt(), 33);
        QCOMPARE(fx::scalar("select [剩余次数] from [计次卡消费]").toInt(), 7);
    }

    void aCleanUpThatFailsHalfwayDeletesNothing_data()
    {
        QTest::addColumn<QString>("refused");
        // Refusing the last table lets the deletions before it happen first, so the test shows
        // that they are undone. In the second case all deletions are done and it is the journal
        // row that fails.
        QTest::newRow("the last table") << "delete on [员工提成]";
        QTest::newRow("the journal row") << "insert on [资金流水]";
    }
    void aCleanUpThatFailsHalfwayDeletesNothing()
    {
        QFETCH(QString, refused);
        TestInstall t;
        addHistory();
        fx::refuseWrites("kept", refused);
        QVERIFY_THROWS_EXCEPTION(db::DbError, compact::clearHistory(fx::conn()));
        for (const QString& table : compact::historyTables()) QVERIFY2(fx::count(table) > 0, qPrintable(table));
        QCOMPARE(fx::count(journal::kTable), 0);
    }

    // ---- the windows ----

    void windowsCarryTheirCaptionsSizesAndControls()
    {
        TestInstall t;
        const QList<std::tuple<QWidget*, QString, QString, QSize>> windows{
            {backupForm, "backupForm", "数据备份", {390, 166}},       {restoreForm, "restoreForm", "数据恢复", {390, 184}},
            {selctdirectoryForm, "selctdirectoryForm", "硬盘备份路径选择", {392, 316}},
            {sjysForm, "sjysForm", "数据压缩", {224, 164}},           {sjqlForm, "sjqlForm", "数据清理", {224, 175}},
            {ysgcForm, "ysgcForm", "压缩数据", {292, 46}}};
        for (const auto& [w, name, caption, size] : windows) {
            QCOMPARE(w->objectName(), name);
            QCOMPARE(w->windowTitle(), caption);
            // Equal minimum and maximum sizes mean that the window cannot be resized.
            QCOMPARE(w->minimumSize(), size);
            QCOMPARE(w->maximumSize(), size);
        }
        QVERIFY(ysgcForm->windowFlags() & Qt::FramelessWindowHint);
        // The progress window must not be modal, as the maintenance windows show it while they are
        // working themselves.
        QVERIFY(!ysgcForm->isModal());

        const QList<std::tuple<QWidget*, QString, QString>> texts{
            {backupForm, "Label2", "数据备份"}, {backupForm, "Label1", "备份路径"}, {backupForm, "BitBtn2", "选择路径"},
            {backupForm, "BitBtn1", "备份"},     {backupForm, "BitBtn3", "取消"},     {restoreForm, "Label2", "数据恢复"},
            {restoreForm, "Label1", "恢复文件"}, {restoreForm, "Label3", "超级用户密码"}, {restoreForm, "BitBtn2", "选择文件"}, {restoreForm, "BitBtn1", "恢复"},
            {restoreForm, "BitBtn3", "取消"},    {selctdirectoryForm, "BitBtn1", "确定"}, {selctdirectoryForm, "BitBtn2", "取消"},
            {sjysForm, "BitBtn1", "开始压缩"},   {sjqlForm, "BitBtn1", "开始清理"}};
        for (const auto& [w, name, text] : texts) {
            // Searching by object name finds a control wherever it lies in the window's layout,
            // and the type is decided after that: a label is compared as one, the rest of the list
            // are push buttons.
            QObject* c = w->findChild<QObject*>(name);
            QVERIFY2(c, qPrintable(name));
            if (auto* l = qobject_cast<QLabel*>(c)) QCOMPARE(l->text(), text);
            else QCOMPARE(qobject_cast<QPushButton*>(c)->text(), text);
        }
        QVERIFY(backupForm->findChild<QLineEdit*>("Edit1"));
        QVERIFY(restoreForm->findChild<QLineEdit*>("Edit1"));
        QCOMPARE(restoreForm->findChild<QLineEdit*>("Edit2")->echoMode(), QLineEdit::Password);
        QCOMPARE(selctdirectoryForm->findChild<QGroupBox*>("GroupBox1")->title(), QString("选择路径"));
        QVERIFY(selctdirectoryForm->GroupBox1->findChild<QTreeView*>("ShellTreeView1"));
        QCOMPARE(restoreForm->OpenDialog1->objectName(), QString("OpenDialog1"));
        QCOMPARE(restoreForm->OpenDialog1->nameFilters(), QStringList{"*.mvb"});

        QCOMPARE(sjysForm->Memo1->toPlainText(),
                 QString("\n    随着输入数据的增多，数据库文件\n自然会相应加大。本系统具有数据压缩\n功能，以便于更快地搜索数据。用户在\n"
                         "使用本功能前必须关闭主窗口以外的其\n它所有窗口。"));
        QCOMPARE(sjqlForm->Memo1->toPlainText(),
                 QString("\n    系统数据只能清理一次，请慎重使\n用本功能。本功能清除顾客消费单、兑\n换商品记录、会员充值记录、挂帐单、\n"
                         "商品进退单、员工提成等信息，系统各\n项基本档案各项数据不在清理范围，继\n续保留。如需清除请用户自行删除。"));
        QVERIFY(sjysForm->Memo1->isReadOnly());
        QVERIFY(sjqlForm->Memo1->isReadOnly());
    }

    void backupWindowCopiesIntoTheFolderAndCloses()
    {
        TestInstall t;
        fx::addMember({.card = "0001"});
        const QString folder = QDir(t.home()).filePath("backup");
        QVERIFY(QDir().mkpath(folder));
        QString prefilled;
        ModalWatcher w;
        // Open() does not return until the dialog is closed, so what is to happen inside it has to
        // be registered with the watcher beforehand. The watcher finds the window by its object
        // name; count() below counts message boxes and not this window.
        w.onWindow("backupForm", [&](QWidget*) {
            prefilled = backupForm->Edit1->text();
            backupForm->BitBtn1->click();
        });
        QCOMPARE(backupForm->Open(), int(QDialog::Accepted));
        QCOMPARE(prefilled, QDir::toNativeSeparators(folder));
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, QString("恭喜，您已经备份数据成功！"));
        QCOMPARE(w.last().caption, QString("提示信息"));
        QCOMPARE(w.last().icon, QMessageBox::Warning);
        QCOMPARE(cardsInFile(QDir(folder).filePath("zelva.mvb"), key()), QStringList{"0001"});
    }

    void theCopyCheckRefusesACopyThatDiffersFromItsSource_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("good");
        QTest::newRow("intact") << "none" << true;
        QTest::newRow("one byte changed in the middle") << "flip" << false;
        QTest::newRow("cut short by a page") << "cut" << false;
        QTest::newRow("one byte more") << "grow" << false;
        QTest::newRow("another key") << "key" << false;
    }
    void theCopyCheckRefusesACopyThatDiffersFromItsSource()
    {
        QFETCH(QString, damage);
        QFETCH(bool, good);
        TestInstall t;
        fx::addMember({.card = "0001"});
        QTemporaryDir dir;
        QVERIFY(backup::backUpTo(dir.path()).ok);
        const QString file = backup::fileIn(dir.path());
        // The digest is taken while the file is still good, and the damage comes after it. For
        // "key" the bytes and the digest agree, so the refusal has to come from opening the file.
        const QByteArray digest = backup::digestOf(file);
        QByteArray bytes = fileBytes(file);
        if (damage == "flip") bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
        if (damage == "cut") bytes.chop(4096);
        // SQLite could still open a file with one byte added at the end, so this case depends on
        // the comparison with the digest.
        if (damage == "grow") bytes.append('\0');
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        const QString why = backup::problemWithCopy(file, damage == "key" ? QString("another-key") : key(), digest);
        QCOMPARE(why.isEmpty(), good);
    }

    void backupWindowShowsItsProgressToTheEnd()
    {
        TestInstall t;
        fx::addMember({.card = "0001"});
        const QString folder = QDir(t.home()).filePath("backup");
        QVERIFY(QDir().mkpath(folder));
        ModalWatcher w;
        // The backup window reports its progress in ysgcForm, the same window that compaction and
        // clean-up use, so its bar still shows the final state after it was hidden.
        w.onWindow("backupForm", [&](QWidget*) { backupForm->BitBtn1->click(); });
        backupForm->Open();
        QCOMPARE(w.last().text, QString("恭喜，您已经备份数据成功！"));
        QVERIFY(!ysgcForm->isVisible());
        // The bar was shown and filled: the copy and the read-back of the check.
        QCOMPARE(ysgcForm->ProgressBar1->maximum(), 1000);
        QCOMPARE(ysgcForm->ProgressBar1->value(), 1000);
    }

    void backupWindowStaysOpenWhenTheFolderIsMissing()
    {
        TestInstall t;
        bool stayedOpen = false;
        ModalWatcher w;
        w.onWindow("backupForm", [&](QWidget*) {
            backupForm->BitBtn1->click();  // the prefilled folder does not exist yet
            // Asked inside the handler, right after the click: once Open() has returned the window
            // is closed in either case and the answer would say nothing.
            stayedOpen = backupForm->isVisible();
        });
        backupForm->Open();
        QVERIFY(stayedOpen);
        QCOMPARE(w.count(), 1);
        QVERIFY(w.last().text.startsWith("备份路径不存在："));
        QCOMPARE(w.last().icon, QMessageBox::Critical);
        QVERIFY(zelvoraDMForm->connected());
    }

    void folderChooserPutsTheChosenFolderIntoTheBackupWindow_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("确定") << true;
        QTest::newRow("取消") << false;
    }
    void folderChooserPutsTheChosenFolderIntoTheBackupWindow()
    {
        QFETCH(bool, ok);
        TestInstall t;
        QTemporaryDir dir;
        const QString chosen = QDir(dir.path()).filePath("备份");
        QVERIFY(QDir().mkpath(chosen));
        QString preselected;
        ModalWatcher w;
        w.onWindow("selctdirectoryForm", [&](QWidget*) {
            preselected = selctdirectoryForm->SelectedPath();
            QVERIFY(selctdirectoryForm->SelectFolder(chosen));
            (ok ? selctdirectoryForm->BitBtn1 : selctdirectoryForm->BitBtn2)->click();
        });
        backupForm->Edit1->setText(dir.path());
        // The click opens the chooser as a modal window and comes back when it is closed, so the
        // text can be checked directly afterwards.
        backupForm->BitBtn2->click();
        QCOMPARE(preselected, QDir::toNativeSeparators(dir.path()));
        QCOMPARE(backupForm->Edit1->text(), ok ? QDir::toNativeSeparators(chosen) : dir.path());
    }

    void aRightClickInTheFolderTreeSelectsTheFolderUnderTheMouse()
    {
        TestInstall t;
        QTemporaryDir dir;
        const QString a = QDir(dir.path()).filePath("a"), b = QDir(dir.path()).filePath("b");
        QVERIFY(QDir().mkpath(a) && QDir().mkpath(b));
        QString selected;
        ModalWatcher w;
        w.onWindow("selctdirectoryForm", [&](QWidget*) {
            QTreeView* tree = selctdirectoryForm->ShellTreeView1;
            QVERIFY(selctdirectoryForm->SelectFolder(b));
            // Selecting b first and a last leaves a as the current row with b in the row below it.
            // The tree is sorted, so indexBelow() leads from a to b.
            QVERIFY(selctdirectoryForm->SelectFolder(a));
            const QModelIndex other = tree->indexBelow(tree->currentIndex());
            const QRect r = tree->visualRect(other);
            QVERIFY(r.isValid());
            // The event is sent straight to the viewport, because visualRect() gives its position
            // in the viewport's coordinates. Without the selection by right click, SelectedPath()
            // would still be a.
            QContextMenuEvent e(QContextMenuEvent::Mouse, r.center(), tree->viewport()->mapToGlobal(r.center()));
            QCoreApplication::sendEvent(tree->viewport(), &e);
            selected = selctdirectoryForm->SelectedPath();
        });
        selctdirectoryForm->Open(a);
        QCOMPARE(selected, QDir::toNativeSeparators(b));
    }

    void theFolderChooserOffersHomeRemovableDisksAndTheComputer_data()
    {
        QTest::addColumn<QStringList>("mounts");
        QTest::addColumn<QStringList>("expected");  // title|path
        QTest::newRow("no removable disk") << QStringList{"/", "/boot", "/home"}
                                           << QStringList{"主文件夹|/home/anna", "计算机|/"};
        // The home folder comes first and the computer last. Between them stand the mounts below
        // /media, /run/media and /mnt, titled by their last folder name; / and /srv add no
        // removable disk. A slash at the end of a mount is dropped from title and path.
        QTest::newRow("usb disks") << QStringList{"/", "/media/anna/U盘", "/run/media/anna/KINGSTON/", "/mnt/usb", "/srv"}
                                   << QStringList{"主文件夹|/home/anna", "可移动磁盘 U盘|/media/anna/U盘",
                                                  "可移动磁盘 KINGSTON|/run/media/anna/KINGSTON", "可移动磁盘 usb|/mnt/usb", "计算机|/"};
    }
    void theFolderChooserOffersHomeRemovableDisksAndTheComputer()
    {
#ifdef Q_OS_WIN
        QSKIP("drives instead of the root folder");
#endif
        QFETCH(QStringList, mounts);
        QFETCH(QStringList, expected);
        QStringList got;
        for (const BackupPlace& p : backupPlaces("/home/anna", mounts)) got << p.title + "|" + p.path;
        QCOMPARE(got, expected);
    }

    void theFolderChooserOpensAtTheBackupFolderInsideItsPlace()
    {
        TestInstall t;
        const QByteArray oldHome = qgetenv("HOME");
        // QDir takes the home folder from this variable on Unix, so the test's own folder becomes
        // the home place and the backup folder lies inside it.
        qputenv("HOME", t.home().toLocal8Bit());
        const QString folder = t.home() + "/backup";
        QVERIFY(QDir().mkpath(folder));
        QString selected, place, root;
        ModalWatcher w;
        w.onWindow("selctdirectoryForm", [&](QWidget*) {
            selected = selctdirectoryForm->SelectedPath();
            place = selctdirectoryForm->ComboBox1->currentText();
            auto* model = static_cast<QFileSystemModel*>(selctdirectoryForm->ShellTreeView1->model());
            root = model->filePath(selctdirectoryForm->ShellTreeView1->rootIndex());
        });
        backupForm->Edit1->setText(folder);
        backupForm->BitBtn2->click();
        // Put back before the first check: a check that fails leaves the function at once, and the
        // changed variable would then stay for the tests that follow.
        qputenv("HOME", oldHome);
        QCOMPARE(selected, QDir::toNativeSeparators(folder));
        QVERIFY2(place.startsWith("主文件夹"), qPrintable(place));
        QCOMPARE(root, QDir::cleanPath(t.home()));
    }

    void restoreWindowShowsTheRestoredVisitsAndClearsThePanel()
    {
        TestInstall t;
        QTemporaryDir dir;
        fx::addMember({.card = "0012", .name = "李晓红"});
        fx::openVisit({.no = "20261220001", .card = "0012", .name = "李晓红", .sex = "女"});
        QVERIFY(backup::backUpTo(dir.path()).ok);
        // After the backup the first visit is settled and another is opened and shown. The restore
        // has to turn both round: the first is listed as open again, and the panel may not go on
        // showing a visit that the restored database does not hold.
        fx::conn().execute("update [顾客消费] set [是否结帐]=1");
        fx::openVisit({.no = "20261220002", .name = "顾客20002", .sex = "男"});
        mainForm->RefreshCustomerLists();
        mainForm->ShowCustomer("顾客20002");
        QCOMPARE(mainForm->shownVisit().visitNo, QString("20261220002"));

        ModalWatcher w;
        w.onWindow("restoreForm", [&](QWidget*) {
            restoreForm->Edit1->setText(dir.filePath("zelva.mvb"));
            restoreForm->Edit2->setText(TestInstall::kSuperPassword);
            restoreForm->BitBtn1->click();
        });
        QCOMPARE(restoreForm->Open(), int(QDialog::Accepted));
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, QString("恭喜，您已经恢复数据成功！"));
        QCOMPARE(w.last().icon, QMessageBox::Warning);
        // The restored visit is a woman's, so it appears in ListView1 and ListView2 while
        // ListView3, which has no visit of its own now, is empty.
        QCOMPARE(listCaptions(mainForm->ListView1), QStringList{"会员0012"});
        QCOMPARE(listCaptions(mainForm->ListView2), QStringList{"会员0012"});
        QCOMPARE(listCaptions(mainForm->ListView3), QStringList());
        QVERIFY(mainForm->shownVisit().visitNo.isEmpty());
        QVERIFY(mainForm->Label15->text().isEmpty());
    }

    void restoreWindowRefusesWithoutChangingAnything_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << " " << "恢复文件名称不能为空！";
        QTest::newRow("prefilled folder") << "" << "恢复文件不存在：";
    }
    void restoreWindowRefusesWithoutChangingAnything()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        TestInstall t;
        QVERIFY(QDir().mkpath(backup::defaultFolder()));
        fx::addMember({.card = "0001"});
        const QByteArray before = bytesOf(paths::databaseFile());
        bool stayedOpen = false;
        QString focused;
        ModalWatcher w;
        w.onWindow("restoreForm", [&](QWidget*) {
            // A row without text leaves Edit1 as the window filled it, which is how the prefilled
            // folder gets tested; that is also why the "empty" row types a space.
            if (!text.isEmpty()) restoreForm->Edit1->setText(text);
            // The password is right in both cases, so the refusal can only be about the file name.
            restoreForm->Edit2->setText(TestInstall::kSuperPassword);
            restoreForm->BitBtn1->click();
            stayedOpen = restoreForm->isVisible();
            // focusWidget() can be null, and then the name is empty and the comparison fails with
            // a message instead of a crash.
            focused = restoreForm->focusWidget() ? restoreForm->focusWidget()->objectName() : QString();
        });
        restoreForm->Open();
        QVERIFY(stayedOpen);
        QCOMPARE(focused, QString("Edit1"));
        QCOMPARE(w.count(), 1);
        QVERIFY2(w.last().text.startsWith(message), qPrintable(w.last().text));
        QCOMPARE(w.last().icon, QMessageBox::Critical);
        QCOMPARE(bytesOf(paths::databaseFile()), before);
        QCOMPARE(cards(), QStringList{"0001"});
    }

    void restoreAsksTheSuperUsersPasswordOfTheCurrentDatabase_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << "超级用户密码不正确，不能恢复数据！";
        QTest::newRow("the operator's own") << "8888" << "超级用户密码不正确，不能恢复数据！";
        QTest::newRow("the one planted in the backup") << "planted" << "超级用户密码不正确，不能恢复数据！";
    }
    void restoreAsksTheSuperUsersPasswordOfTheCurrentDatabase()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        TestInstall t;
        QTemporaryDir dir;
        fx::addOperator("王丽", "8888", {"数据恢复"});
        // A backup whose super user has a password the operator knows.
        fx::conn().execute("update [操作人员] set [操作密码]=:p where [操作人员]='超级用户'", {{":p", password::hash("planted")}});
        QVERIFY(backup::backUpTo(dir.path()).ok);
        // The password is set back after the backup was written, so the backup and the current
        // database now disagree about it. The typed password has to be checked against the current
        // one, before the chosen file has any say.
        fx::conn().execute("update [操作人员] set [操作密码]=:p where [操作人员]='超级用户'", {{":p", password::hash(TestInstall::kSuperPassword)}});
        fx::addMember({.card = "0001"});
        const QString superHash = fx::scalar("select [操作密码] from [操作人员] where [操作人员]='超级用户'").toString();
        LoginSession::CurrentOperator = "王丽";
        bool stayedOpen = false;
        QString focused;
        ModalWatcher w;
        w.onWindow("restoreForm", [&](QWidget*) {
            restoreForm->Edit1->setText(dir.filePath("zelva.mvb"));
            restoreForm->Edit2->setText(typed);
            restoreForm->BitBtn1->click();
            stayedOpen = restoreForm->isVisible();
            focused = restoreForm->focusWidget() ? restoreForm->focusWidget()->objectName() : QString();
        });
        restoreForm->Open();
        QVERIFY(stayedOpen);
        QCOMPARE(focused, QString("Edit2"));
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, message);
        QCOMPARE(w.last().icon, QMessageBox::Critical);
        QCOMPARE(cards(), QStringList{"0001"});
        // The stored hash is compared as well: if the backup had taken the database's place, the
        // hash planted in it would be found here.
        QCOMPARE(fx::scalar("select [操作密码] from [操作人员] where [操作人员]='超级用户'").toString(), superHash);
        QVERIFY(!QFileInfo::exists(backup::replacedByRestore()));
        QVERIFY(leftovers().isEmpty());
    }

    void restoreWaitsAfterWrongSuperUserPasswords()
    {
        TestInstall t;
        QTemporaryDir dir;
        QVERIFY(backup::backUpTo(dir.path()).ok);
        // Three failures are recorded directly, without typing. The right password is entered
        // afterwards, so what stops the restore is the waiting time and not the password.
        for (int i = 0; i < 3; ++i) throttle::recordFailure(fx::conn(), "超级用户", throttle::now());
        ModalWatcher w;
        w.onWindow("restoreForm", [&](QWidget*) {
            restoreForm->Edit1->setText(dir.filePath("zelva.mvb"));
            restoreForm->Edit2->setText(TestInstall::kSuperPassword);
            restoreForm->BitBtn1->click();
        });
        restoreForm->Open();
        QVERIFY2(w.lastText().startsWith("密码输错的次数太多，请等待"), qPrintable(w.lastText()));
        QVERIFY(w.lastText().endsWith("后再恢复数据！"));
        QVERIFY(!QFileInfo::exists(backup::replacedByRestore()));
    }

    void restoreWindowTakesTheFileChosenInTheOpenDialog_data()
    {
        QTest::addColumn<bool>("choose");
        QTest::newRow("chosen") << true;
        QTest::newRow("cancelled") << false;
    }
    void restoreWindowTakesTheFileChosenInTheOpenDialog()
    {
        QFETCH(bool, choose);
        TestInstall t;
        QVERIFY(QDir().mkpath(backup::defaultFolder()));
        const QString file = QDir(backup::defaultFolder()).filePath("zelva.mvb");
        // The content does not matter, as nothing is restored here; the file only has to exist for
        // the dialog to accept it.
        writeBytes(file, "x");
        restoreForm->Edit1->setText("unchanged");
        QString startFolder;
        ModalWatcher w;
        w.onWindow("OpenDialog1", [&](QWidget* d) {
            auto* dlg = qobject_cast<QFileDialog*>(d);
            startFolder = dlg->directory().absolutePath();
            if (!choose) return dlg->reject();
            dlg->selectFile(file);
            // QFileDialog declares accept() as protected, while in QDialog it is public. The call
            // through the base class reaches the same virtual function.
            static_cast<QDialog*>(dlg)->accept();
        });
        restoreForm->BitBtn2->click();
        QCOMPARE(startFolder, QDir(backup::defaultFolder()).absolutePath());
        QCOMPARE(restoreForm->Edit1->text(), choose ? QDir::toNativeSeparators(file) : QString("unchanged"));
    }

    void compactionWindowClearsThePanelAndKeepsTheLists()
    {
        TestInstall t;
        fx::addMember({.card = "0012", .name = "李晓红"});
        fx::openVisit({.no = "20261220001", .card = "0012", .name = "李晓红", .sex = "女"});
        fx::addLine({.visit = "20261220001"});
        // The lists are filled and a customer is shown before the compaction, so there is
        // something that can be cleared and something that has to stay: the panel goes, the lists
        // remain, because the data are the same as before.
        mainForm->RefreshCustomerLists();
        mainForm->ShowCustomer("会员0012");
        QCOMPARE(mainForm->Label14->text(), QString("0012"));

        ModalWatcher w;
        w.onWindow("sjysForm", [&](QWidget*) { sjysForm->BitBtn1->click(); });
        QCOMPARE(sjysForm->Open(), int(QDialog::Accepted));
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, QString("恭喜，您已经压缩数据成功！"));
        QCOMPARE(w.last().icon, QMessageBox::Warning);
        QVERIFY(mainForm->shownVisit().visitNo.isEmpty());
        QVERIFY(mainForm->Label14->text().isEmpty());
        QCOMPARE(listCaptions(mainForm->ListView1), QStringList{"会员0012"});
        QCOMPARE(ysgcForm->windowTitle(), QString("压缩数据"));
        QCOMPARE(ysgcForm->Panel1->text(), QString("正在压缩，请稍候......"));
        QVERIFY(!ysgcForm->isVisible());
        // Clicking the customer again shows its data from the compacted file.
        mainForm->ShowCustomer("会员0012");
        QCOMPARE(mainForm->Label14->text(), QString("0012"));
        QCOMPARE(zelvoraDMForm->ADOQ_xfsp.recordCount(), 1);
        QCOMPARE(leftovers(), QStringList());
    }

    void compactionWindowReportsAFileInUseAndStaysOpen()
    {
        TestInstall t;
        fx::addMember({.card = "0001"});
        db::Connection other;
        other.open(paths::databaseFile(), key());
        other.executeScript("BEGIN IMMEDIATE; delete from [会员信息];");
        bool stayedOpen = false;
        ModalWatcher w;
        w.onWindow("sjysForm", [&](QWidget*) {
            sjysForm->BitBtn1->click();
            stayedOpen = sjysForm->isVisible();
        });
        sjysForm->Open();
        // The lock is released before the checks. The transaction's journal file would otherwise
        // still be there and leftovers() would report it.
        other.executeScript("ROLLBACK");
        QVERIFY(stayedOpen);
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, QString("压缩失败,可能是其它程序也打开了此数据库，请退出其它程序后再试。"));
        QCOMPARE(w.last().icon, QMessageBox::Warning);
        QVERIFY(!ysgcForm->isVisible());
        QCOMPARE(cards(), QStringList{"0001"});
        QCOMPARE(leftovers(), QStringList());
    }

    void cleanUpNamesWhatGoesAndBacksUpFirst_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }
    void cleanUpNamesWhatGoesAndBacksUpFirst()
    {
        QFETCH(bool, confirmed);
        TestInstall t;
        addHistory();
        fx::openVisit({.no = "20261220002", .name = "顾客20002"});
        fx::conn().execute("update [挂帐] set [总金额]=80.5");
        ModalWatcher w;
        // Sets how the question box will be answered and has to be set before Open(), since the
        // question comes up while Open() is still running.
        w.answer(confirmed ? QMessageBox::Ok : QMessageBox::Cancel);
        w.onWindow("sjqlForm", [&](QWidget*) { sjqlForm->BitBtn1->click(); });
        sjqlForm->Open();
        QVERIFY(w.count() >= 1);
        const SeenMessage question = w.messages().first();
        QCOMPARE(question.caption, QString("数据清理"));
        QCOMPARE(question.icon, QMessageBox::Question);
        // The open visits are the one from addHistory() and 20261220002, so two; the single 挂帐 row
        // was given 80.5, shown with two decimals as 80.50元.
        QVERIFY2(question.text.contains("未结帐的顾客消费单2张，挂帐单1张，挂帐金额共80.50元"), qPrintable(question.text));
        QVERIFY(question.text.contains(QDir::toNativeSeparators(backup::beforeCleanup())));
        if (!confirmed) {
            QCOMPARE(w.count(), 1);
            for (const QString& table : compact::historyTables()) QVERIFY2(fx::count(table) > 0, qPrintable(table));
            // The copy is made only after the question was accepted, so a refusal leaves no file
            // either.
            QVERIFY(!QFileInfo::exists(backup::beforeCleanup()));
            return;
        }
        QCOMPARE(fx::count("顾客消费"), 0);
        // The copy holds everything the clean-up removed.
        db::Connection copy;
        copy.open(backup::beforeCleanup(), key());
        QCOMPARE(copy.scalar("select count(*) from [顾客消费]").toInt(), 2);
        QCOMPARE(copy.scalar("select count(*) from [挂帐]").toInt(), 1);
        // Masks the permissions down to reading by group and others, and expects none of them: the
        // copy with all the customers' data is for the owner's account alone.
        QCOMPARE(QFileInfo(backup::beforeCleanup()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    }

    void cleanUpWithoutItsBackupDeletesNothing()
    {
        TestInstall t;
        addHistory();
        // A folder where the copy must go: the copy cannot be made.
        QVERIFY(QDir().mkpath(backup::beforeCleanup()));
        ModalWatcher w;
        w.onWindow("sjqlForm", [&](QWidget*) { sjqlForm->BitBtn1->click(); });
        sjqlForm->Open();
        // The question and then the error. No answer was set here, so the second message also
        // shows that the watcher accepts the question by default.
        QCOMPARE(w.count(), 2);
        QVERIFY2(w.last().text.startsWith("数据没有清理：清理前的备份没有成功。"), qPrintable(w.last().text));
        QCOMPARE(w.last().icon, QMessageBox::Critical);
        QVERIFY(zelvoraDMForm->connected());
        for (const QString& table : compact::historyTables()) QVERIFY2(fx::count(table) > 0, qPrintable(table));
        QVERIFY(!ysgcForm->isVisible());
    }

    void cleanUpWindowEmptiesTheListsAndThePanel()
    {
        TestInstall t;
        addHistory();
        mainForm->RefreshCustomerLists();
        mainForm->ShowCustomer("会员0001");
        QCOMPARE(listCaptions(mainForm->ListView1), QStringList{"会员0001"});

        ModalWatcher w;
        w.onWindow("sjqlForm", [&](QWidget*) { sjqlForm->BitBtn1->click(); });
        QCOMPARE(sjqlForm->Open(), int(QDialog::Accepted));
        QCOMPARE(w.count(), 2);
        QCOMPARE(w.last().text, QString("数据清理完毕！"));
        QCOMPARE(w.last().icon, QMessageBox::Warning);
        // Unlike after a compaction the lists are emptied too, because the open visits they showed
        // were deleted. The member card itself stays, as the last line checks.
        for (QListWidget* l : {mainForm->ListView1, mainForm->ListView2, mainForm->ListView3}) QCOMPARE(l->count(), 0);
        QVERIFY(mainForm->shownVisit().visitNo.isEmpty());
        QVERIFY(mainForm->Label14->text().isEmpty());
        QCOMPARE(ysgcForm->windowTitle(), QString("清理数据"));
        QCOMPARE(ysgcForm->Panel1->text(), QString("正在清理，请稍候......"));
        QVERIFY(!ysgcForm->isVisible());
        QCOMPARE(fx::count("顾客消费"), 0);
        QCOMPARE(cards(), QStringList{"0001"});
    }
};

// Supplies main() with a QApplication, which the windows need; the test class lives in this .cpp,
// so its moc output is included after it.
QTEST_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
