/*
 * Checks how the program starts and ends: exit backups, the database key and settings file, the
 * instance lock, the input-method setting, the creation of windows and the first database. Some
 * tests work in this process, on a TestInstall or a temporary folder; the others launch
 * LANXING_BINARY with LANXING_HOME set and judge its exit code, its output and the files it
 * leaves. A ModalWatcher is set up before the call that opens a dialog, because that call blocks
 * until the dialog is closed. LANXING_HOME and the input-method platform are shared by the whole
 * process, so tests that replace them put them back.
 */
#include "maintenance/exitcopy.h"
#include "app/formregistry.h"
#include "app/ime.h"
#include "startup/instancelock.h"
#include "app/srf.h"
#include "startup/xjsjk.h"
#include "data/zelvoraDM.h"
#include "db/schema.h"
#include "core/passwordhash.h"
#include "core/paths.h"
#include "db/connection.h"
#include "fixture.h"
#include "modalwatcher.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

namespace {

// Offers two fixed names and records each activation instead of switching anything. setImePlatform
// takes ownership, so a raw pointer a test keeps is good only until the platform is replaced.
class FakeIme : public ImePlatform {
public:
    QStringList names{"中文(简体) - 微软拼音", "搜狗拼音输入法"};
    QStringList activated;
    QStringList installed() override { return names; }
    void activate(const QString& n) override { activated << n; }
};

// Replaces whatever the file held. A failed QVERIFY returns from this helper only: the test is
// marked as failed but runs on.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Points the program's folder at a folder of the test's own, without a database in it.
class HomeAt {
public:
    explicit HomeAt(const QString& dir) : m_had(qEnvironmentVariableIsSet("LANXING_HOME")), m_old(qgetenv("LANXING_HOME"))
    {
        qputenv("LANXING_HOME", dir.toLocal8Bit());
    }
    // Runs on each way out of the test, the early return of a failed QVERIFY included, so the next
    // test sees the old folder.
    ~HomeAt()
    {
        if (m_had) qputenv("LANXING_HOME", m_old);
        else qunsetenv("LANXING_HOME");
    }

private:
    // Kept beside m_old because qgetenv gives an empty array both for an unset variable and for
    // one set to nothing.
    bool m_had;
    QByteArray m_old;
};

// A file that cannot be opened reads as empty, the same as a file without content.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The database key that the lanxing.conf of an installation folder names.
QString confKeyOf(const QString& home)
{
    // The prefix is nine characters long, so "password=abc" gives "abc". The first such line wins,
    // whatever section it stands in.
    for (const QString& line : QString::fromUtf8(readFile(home + "/lanxing.conf")).split('\n'))
        if (line.startsWith("password=")) return line.mid(9);
    return {};
}

// Qt reports the current user's rights as User flags beside the Owner ones. They are masked out so
// that the rest can be compared with the constants below: a 0600 file gives ReadOwner and
// WriteOwner, and a group or other bit makes the comparison fail.
QFileDevice::Permissions mode(const QString& path) { return QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser); }

const QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
const QFileDevice::Permissions kPrivateFolder = kPrivateFile | QFileDevice::ExeOwner;

// Runs the program with one command in the installation folder `home`; standard input given.
int runCommand(const QString& home, const QString& command, const QByteArray& input, QByteArray* err = nullptr)
{
    QProcess p;
    // The folder is set in the child's environment only; this process keeps its own LANXING_HOME.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LANXING_HOME", home);
    p.setProcessEnvironment(env);
    p.start(LANXING_BINARY, {command});
    p.write(input);
    // Marks the end of input, so a command that reads standard input to its end does not wait for
    // more.
    p.closeWriteChannel();
    p.waitForFinished(30000);
    if (err) *err = p.readAllStandardError();
    return p.exitCode();
}

// Only a DbError counts as a refusal; another kind of exception passes through to the test.
bool opensWith(const QString& file, const QString& key)
{
    try {
        db::Connection c;
        c.open(file, key);
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

} // namespace

class TestApp : public QObject {
    Q_OBJECT
private slots:
    // Both runs fall on the same day and so share one name: 15 March 2024 gives zelva240315.mvb.
    // The second run has to replace the first copy, not keep it or add another.
    void exitBackupKeepsOneCopyADayWithTheLaterState()
    {
        QTemporaryDir dir;
        const QString db = dir.filePath("zelva.mvd"), folder = dir.filePath("lxbak");
        const QDate today(2024, 3, 15);
        writeFile(db, "first");
        QVERIFY(exitbackup::run(db, folder, today));
        writeFile(db, "second");
        QVERIFY(exitbackup::run(db, folder, today));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"zelva240315.mvb"}));
        QCOMPARE(readFile(dir.filePath("lxbak/zelva240315.mvb")), QByteArray("second"));
    }

    void pruningDeletesOnlyMvbCopiesOlderThanFifteenDays()
    {
        QTemporaryDir dir;
        const QDate today(2024, 3, 31);
        // Counted back from 31 March, a.mvb dates from the 16th and is just kept, while b.mvb
        // dates from the 15th and is deleted. c.txt is older than both but stays because of its
        // extension.
        QMap<QString, QDate> created{{"a.mvb", today.addDays(-15)}, {"b.mvb", today.addDays(-16)},
                                     {"c.txt", today.addDays(-40)}, {"d.mvb", today}};
        for (auto it = created.cbegin(); it != created.cend(); ++it) writeFile(dir.filePath(it.key()), "x");
        QDir(dir.path()).mkdir("old.mvb");  // a folder is never touched
        // The files are all really made now, so their ages come from this callback. A name not in
        // the map counts as 99 days old, which makes the folder old.mvb old enough to go if
        // folders were considered.
        exitbackup::prune(dir.path(), today, [&](const QFileInfo& f) { return created.value(f.fileName(), today.addDays(-99)); });
        QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        left.sort();
        QCOMPARE(left, QStringList({"a.mvb", "c.txt", "d.mvb", "old.mvb"}));
    }

    void aFailedCopyPrunesNothing()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("lxbak");
        QDir().mkpath(folder);
        writeFile(folder + "/zelva200101.mvb", "very old");
        // The source is missing, so the run fails. The copy from 2020 is far past the limit and
        // still has to stay: old copies may go only once a new one has been made.
        QVERIFY(!exitbackup::run(dir.filePath("missing.mvd"), folder, QDate(2024, 3, 15)));
        QVERIFY(QFile::exists(folder + "/zelva200101.mvb"));
        // A folder that cannot be created: nothing happens, nothing is reported.
        QVERIFY(!exitbackup::run(dir.filePath("missing.mvd"), "/proc/no/such/folder", QDate(2024, 3, 15)));
    }

    void exitBackupClosesTheConnectionAndCopiesTheDatabaseToTheSetFolder()
    {
        TestInstall t(false);
        const QString folder = t.home() + "/copies";
        writeFile(paths::installFile(), QString("[backup]\nexit_folder=%1\n").arg(folder).toUtf8());
        fx::addEmployee("小王");
        ExitBackup();
        QVERIFY(!zelvoraDMForm->connected());
        // The copy is opened and queried, not just looked for: finding the employee added above
        // shows that the latest data reached it.
        const QString copy = exitbackup::targetName(folder, QDate::currentDate());
        QVERIFY(QFile::exists(copy));
        db::Connection c;
        c.open(copy, install::databasePassword());
        QCOMPARE(c.scalar("select [员工姓名] from [员工信息]").toString(), QString("小王"));
    }

    void aFailingExitBackupIsShownBeforeTheProgramEnds()
    {
        TestInstall t(false);
        const QString blocked = t.home() + "/not-a-folder";
        // A plain file in the place of the parent folder makes creating the backup folder fail
        // whatever rights the test runs with.
        writeFile(blocked, "a file where the folder should be");
        const QString folder = blocked + "/copies";
        QSettings conf(paths::installFile(), QSettings::IniFormat);
        conf.setValue("backup/exit_folder", folder);
        // Puts the setting on disk before ExitBackup looks for it; QSettings may otherwise hold
        // the write back.
        conf.sync();
        ModalWatcher w;
        ExitBackup();
        // The connection has to be closed even though the copy failed.
        QVERIFY(!zelvoraDMForm->connected());
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().icon, QMessageBox::Critical);
        QVERIFY2(w.last().text.startsWith(QString("退出时的数据备份没有完成！")), qPrintable(w.last().text));
        QVERIFY2(w.last().text.contains(QDir::toNativeSeparators(folder)), qPrintable(w.last().text));
        QCOMPARE(readFile(blocked), QByteArray("a file where the folder should be"));
    }

    void aWrongDatabasePasswordStopsTheConnection()
    {
        TestInstall t(false);
        // Closed first, so that connect() below has to open the file anew with the key written
        // next.
        zelvoraDMForm->disconnect();
        writeFile(paths::installFile(), "[database]\npassword=not-the-key\n");
        try {
            zelvoraDMForm->connect();
            // QFAIL returns from the test and does not throw, so the handler below sees only what
            // connect() throws.
            QFAIL("connected with a wrong password");
        } catch (const db::DbError& e) {
            QVERIFY(e.message().contains("密码"));
            // The message may name the password as the cause but must not repeat the configured
            // value.
            QVERIFY(!e.message().contains("not-the-key"));
        }
        QVERIFY(!zelvoraDMForm->connected());
    }

    void aNewDatabaseGetsARandomKeyOfItsOwnInAPrivateSettingsFile()
    {
        QTemporaryDir a, b;
        // Without lanxing.conf the built-in key would apply; a new database never takes it.
        const QString builtIn = [&] {
            // This installation lives only inside the lambda, so it is gone before the commands
            // below run in their own folders.
            TestInstall t(false);
            QFile::remove(paths::installFile());
            return install::databasePassword();
        }();
        // Two installations get the same super user password, so a difference between their keys
        // cannot come from that input.
        QCOMPARE(runCommand(a.path(), "--create-database", "首次密码\n"), 0);
        QCOMPARE(runCommand(b.path(), "--create-database", "首次密码\n"), 0);
        const QString keyA = confKeyOf(a.path()), keyB = confKeyOf(b.path());
        QCOMPARE(keyA.size(), 64);
        QVERIFY(keyA != keyB);
        QVERIFY(keyA != builtIn);
        // Opening with its own key and failing with the other two shows that the file is really
        // encrypted with the key in its settings, not just that a key was written down.
        QVERIFY(opensWith(a.filePath("data/zelva.mvd"), keyA));
        QVERIFY(!opensWith(a.filePath("data/zelva.mvd"), builtIn));
        QVERIFY(!opensWith(a.filePath("data/zelva.mvd"), keyB));
        QCOMPARE(mode(a.filePath("lanxing.conf")), kPrivateFile);
        QCOMPARE(mode(a.filePath("data")), kPrivateFolder);
        QCOMPARE(mode(a.filePath("data/zelva.mvd")), kPrivateFile);
    }

    void aKeyAlreadySetInTheSettingsFileIsKept()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("lanxing.conf"), "[backup]\nexit_folder=/tmp/x\n[database]\npassword=salon-own-key-1\n");
        QCOMPARE(runCommand(dir.path(), "--create-database", "首次密码\n"), 0);
        // Compared byte for byte: creating the database must neither replace the key nor rewrite
        // the other section.
        QCOMPARE(readFile(dir.filePath("lanxing.conf")), QByteArray("[backup]\nexit_folder=/tmp/x\n[database]\npassword=salon-own-key-1\n"));
        QVERIFY(opensWith(dir.filePath("data/zelva.mvd"), "salon-own-key-1"));
    }

    void changingTheKeyReKeysTheDatabaseAndThenTheSettingsFile_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("given");
        // Empty input asks for a random key. An empty "given" tells the test to expect 64
        // characters instead of a certain value.
        QTest::newRow("random") << QByteArray() << QString();
        QTest::newRow("given on standard input") << QByteArray("a-key-of-our-own\n") << QString("a-key-of-our-own");
    }

    void changingTheKeyReKeysTheDatabaseAndThenTheSettingsFile()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, given);
        TestInstall t(false);  // keyed with the built-in key: a database made before keys of its own
        writeFile(paths::installFile(), "[backup]\nexit_folder=/tmp/x\n");
        const QString oldKey = install::databasePassword();
        fx::addEmployee("小王");
        // The command below works on the same file from another process, so this connection lets
        // go of it first.
        zelvoraDMForm->disconnect();
        QByteArray err;
        QCOMPARE(runCommand(t.home(), "--change-database-key", input, &err), 0);
        // Asked again after the child has rewritten the settings file, so this has to give the new
        // key and not the one read above.
        const QString newKey = install::databasePassword();
        QVERIFY(newKey != oldKey);
        if (!given.isEmpty()) QCOMPARE(newKey, given);
        else QCOMPARE(newKey.size(), 64);
        // The new key must not be printed on standard error.
        QVERIFY(!err.contains(newKey.toUtf8()));
        // The lines already in the file stay in front, unchanged; the key is added after them.
        QVERIFY(readFile(paths::installFile()).startsWith("[backup]\nexit_folder=/tmp/x\n"));
        QCOMPARE(mode(paths::installFile()), kPrivateFile);
        QCOMPARE(mode(paths::databaseFile()), kPrivateFile);
        QVERIFY(!opensWith(paths::databaseFile(), oldKey));
        // The pattern also matches names that merely begin with the database's, such as a journal
        // or a working copy, so a leftover of the key change would show here.
        QCOMPARE(QDir(paths::dataFolder()).entryList({"zelva.mvd*"}, QDir::Files), QStringList({"zelva.mvd"}));
        // Connecting and finding the employee shows that the database and the settings file agree
        // on the key and that the data came through.
        zelvoraDMForm->connect();
        QCOMPARE(fx::scalar("select [员工姓名] from [员工信息]").toString(), QString("小王"));
    }

    void aRefusedKeyChangeLeavesDatabaseAndSettingsAsTheyWere_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("why");
        // "why" is a piece of the expected reason: 至少 (at least) for the length, 空格 (space) for
        // the spaces. It makes sure that the key was refused for the right cause.
        QTest::newRow("too short") << QByteArray("short\n") << QString("至少");
        QTest::newRow("spaces around") << QByteArray(" spaced-key-123 \n") << QString("空格");
    }

    void aRefusedKeyChangeLeavesDatabaseAndSettingsAsTheyWere()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, why);
        TestInstall t(false);
        zelvoraDMForm->disconnect();
        writeFile(paths::installFile(), "[database]\npassword=\n");
        // Taken after the disconnect, so no write from this process can come between the two
        // readings.
        const QByteArray before = readFile(paths::databaseFile());
        QByteArray err;
        QCOMPARE(runCommand(t.home(), "--change-database-key", input, &err), 1);
        QVERIFY(QString::fromLocal8Bit(err).contains(why));
        QCOMPARE(readFile(paths::databaseFile()), before);
        QCOMPARE(readFile(paths::installFile()), QByteArray("[database]\npassword=\n"));
    }

    void theKeyIsNotChangedWhileTheProgramRuns()
    {
        TestInstall t(false);
        // Held in a variable until the test ends. A lock dropped at once would let the command
        // through.
        auto lock = acquireInstanceLock();
        QVERIFY(lock);
        const QByteArray before = readFile(paths::databaseFile());
        QCOMPARE(runCommand(t.home(), "--change-database-key", "a-key-of-our-own\n"), 1);
        QCOMPARE(readFile(paths::databaseFile()), before);
        // The refusal has to come before either file is touched: the database has the same bytes
        // and the settings still name no key.
        QVERIFY(!install::setsDatabasePassword());
    }

    void copiesOfTheDatabaseArePrivate()
    {
        TestInstall t(false);
        const QString folder = t.home() + "/copies";
        QVERIFY(exitbackup::run(paths::databaseFile(), folder, QDate(2024, 3, 15)));
        // A folder also needs the execute bit to be entered, so it has 0700 where the copy in it
        // has 0600.
        QCOMPARE(mode(folder), kPrivateFolder);
        QCOMPARE(mode(exitbackup::targetName(folder, QDate(2024, 3, 15))), kPrivateFile);
    }

    void aWriteInProgressKeepsItsJournalPrivate()
    {
        TestInstall t(false);
        db::Connection& c = t.db();
        // The journal exists only while the transaction is open, so its mode is checked between
        // BEGIN and ROLLBACK. It can hold the same data as the database and needs the same rights.
        c.executeScript("BEGIN; insert into [员工信息]([员工姓名]) values('小李');");
        QVERIFY(QFileInfo::exists(paths::databaseFile() + "-journal"));
        QCOMPARE(mode(paths::databaseFile() + "-journal"), kPrivateFile);
        c.executeScript("ROLLBACK");
    }

    void aSecondProcessIsRefused()
    {
        TestInstall t(false);
        auto first = acquireInstanceLock();
        QVERIFY(first);
        QString refusal;
        // The lock conflicts even within one process, which lets this test play both programs
        // itself.
        QVERIFY(!acquireInstanceLock(&refusal));
        QCOMPARE(refusal, QStringLiteral("澜星美容美发管理系统已经在运行，不能再次启动！"));
        // Letting go of the first lock has to be enough for the next start to succeed.
        first.reset();
        QVERIFY(acquireInstanceLock());
    }

    // A data folder the lock file cannot be made in is no running program.
    void aFolderThatCannotBeWrittenIsSaidSo()
    {
        QTemporaryDir home;
        const QByteArray old = qgetenv("LANXING_HOME");
        qputenv("LANXING_HOME", home.path().toUtf8());
        writeFile(home.filePath("data"), "not a folder");   // chmod does not stop root: a file in the way does
        QString refusal;
        const bool locked = bool(acquireInstanceLock(&refusal));
        // Restored before the checks, since a failing QVERIFY returns at once and would leave the
        // variable pointing at this folder.
        qputenv("LANXING_HOME", old);
        QVERIFY(!locked);
        QVERIFY(refusal.contains(QStringLiteral("不能写入")));
        // The two refusals must stay apart, or the user would look for a running program that does
        // not exist.
        QVERIFY(!refusal.contains(QStringLiteral("已经在运行")));
    }

    void theInputMethodDialogWritesTheIniOnlyOnOk()
    {
        auto* fake = new FakeIme;
        // Set before TestInstall creates the windows, so that the combo box lists the two names of
        // the fake.
        setImePlatform(std::unique_ptr<ImePlatform>(fake));
        TestInstall t;
        QVERIFY(srfForm);
        QCOMPARE(srfForm->windowTitle(), QString("设置输入法"));
        QCOMPARE(srfForm->ComboBox1->count(), 2);
        QCOMPARE(srfForm->ComboBox1->itemText(1), QString("搜狗拼音输入法"));
        QCOMPARE(srfForm->findChild<QLabel*>("Label2")->text(), QString("注：软件重启后输入法设置生效！"));

        srfForm->ComboBox1->setCurrentIndex(1);
        // BitBtn2 cancels: the choice made above must not reach the disk, and the ini file must
        // not even be created.
        srfForm->BitBtn2->click();
        QVERIFY(!QFile::exists(paths::iniFile()));
        QCOMPARE(readImeSetting(), QString());

        // The selection outlives the cancel, so OK now stores the same entry without choosing it
        // again.
        srfForm->BitBtn1->click();
        QCOMPARE(readImeSetting(), QString("搜狗拼音输入法"));
        // Read once more without readImeSetting, which pins the section and key name in the file
        // itself.
        QSettings ini(paths::iniFile(), QSettings::IniFormat);
        QCOMPARE(ini.value("zelvora/Input").toString(), QString("搜狗拼音输入法"));
        setImePlatform(nullptr);
    }

    void theIniIsReadBesideTheProgramWhereverItStarts()
    {
        TestInstall t(false);
        QVERIFY(paths::iniFile().startsWith(t.home()));
        QVERIFY(paths::databaseFile().startsWith(t.home() + "/data/"));
        writeFile(paths::iniFile(), "[zelvora]\nInput=  五笔  \n");
        // Moves the working folder away, so a path relative to it would miss the file. The spaces
        // around the value are dropped as well.
        QDir::setCurrent(QDir::tempPath());
        QCOMPARE(readImeSetting(), QString("五笔"));
    }

    void theListedEditBoxesSwitchToTheInputMethodOnFocus()
    {
        auto* fake = new FakeIme;
        setImePlatform(std::unique_ptr<ImePlatform>(fake));
        TestInstall t;
        ApplyImeName("搜狗拼音输入法");
        int checked = 0;
        for (const auto& [formName, edits] : imeEditBoxes()) {
            // Class names are the form names with a T in front: srfForm gives TsrfForm. A form
            // that is not registered is passed over.
            QWidget* form = forms::byClass("T" + formName);
            if (!form) continue;
            QCOMPARE(form->objectName(), formName);
            for (const QString& e : edits) {
                auto* edit = form->findChild<QLineEdit*>(e);
                QVERIFY2(edit, qPrintable(formName + "." + e));
                // Cleared for each box, so the single activation expected below can come only from
                // this one.
                fake->activated.clear();
                // The event is sent straight to the box, so the window need not be shown or hold
                // the real focus.
                QFocusEvent in(QEvent::FocusIn);
                QApplication::sendEvent(edit, &in);
                QCOMPARE(fake->activated, QStringList({"搜狗拼音输入法"}));
                ++checked;
            }
        }
        if (checked == 0) QSKIP("no window with input-method edit boxes is registered");
        // An empty name leaves the system's input method alone.
        ApplyImeName(QString());
        setImePlatform(nullptr);
    }

    void windowsAreCreatedOnceInTheFixedOrder()
    {
        TestInstall t;
        const QStringList& order = forms::creationOrder();
        QCOMPARE(order.first(), QString("TLoginForm"));
        QCOMPARE(order.last(), QString("TsrfForm"));
        // Adding or removing a window changes this count, so it has to be updated along with the
        // order.
        QCOMPARE(order.size(), 73);
        QVERIFY(order.contains("TzjlsForm") && order.contains("TzjlsreportForm"));
        QWidget* srf = forms::byClass("TsrfForm");
        // A second call must keep the windows already made, since a new one would leave pointers
        // to the old one behind.
        forms::createAll();
        QCOMPARE(forms::byClass("TsrfForm"), srf);
    }

    void theCommandLineCreatesTheDatabaseOnceFromStandardInput()
    {
        QTemporaryDir dir;
        auto run = [&](const QByteArray& input) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("LANXING_HOME", dir.path());
            p.setProcessEnvironment(env);
            p.start(LANXING_BINARY, {"--create-database"});
            p.write(input);
            p.closeWriteChannel();
            p.waitForFinished(30000);
            return p.exitCode();
        };
        // A refused password must leave no half-made database, hence the check for the file.
        QCOMPARE(run("\n"), 1);  // an empty password is refused
        QVERIFY(!QFile::exists(dir.filePath("data/zelva.mvd")));
        // The spaces around the password are cut off: the check at the end verifies it without
        // them.
        QCOMPARE(run("  首次密码 \n"), 0);
        const QByteArray before = readFile(dir.filePath("data/zelva.mvd"));
        QCOMPARE(run("other\n"), 1);  // never overwrites
        QCOMPARE(readFile(dir.filePath("data/zelva.mvd")), before);
        db::Connection c;
        c.open(dir.filePath("data/zelva.mvd"), confKeyOf(dir.path()));
        // Argon2 salts each hash, so the stored text cannot be compared with a fixed one. It is
        // checked by its prefix and by password::verify.
        const QString hash = c.scalar("select [操作密码] from [操作人员] where [操作人员]='超级用户'").toString();
        QVERIFY(hash.startsWith("$argon2id$"));
        QVERIFY(!hash.contains("首次密码"));
        QVERIFY(password::verify("首次密码", hash));
    }

    // The first start from the menu: nothing is written until both passwords agree, and the
    // super user can then sign in with what was typed.
    void theFirstStartWindowCreatesTheDatabaseOnlyFromAgreeingPasswords_data()
    {
        // An empty message marks the row that has to succeed. The first row holds only spaces,
        // which count as empty.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "  " << "  " << "超级用户的初始密码不能为空！";
        QTest::newRow("different") << "abc" << "abd" << "两次密码不同,请重新输入！";
        QTest::newRow("agreeing, trimmed") << " 开店密码 " << "开店密码" << "";
    }
    void theFirstStartWindowCreatesTheDatabaseOnlyFromAgreeingPasswords()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, message);
        QTemporaryDir dir;
        HomeAt home(dir.filePath("new-user"));  // not there yet, like a new account's data folder
        const QString file = paths::databaseFile();
        ModalWatcher w;
        w.answer(QMessageBox::Ok);
        // Runs while offerNewDatabase waits in the modal window, so it has to fill in the form and
        // also bring it to a close.
        w.onWindow("xjsjkForm", [&](QWidget* form) {
            auto* f = static_cast<TxjsjkForm*>(form);
            QCOMPARE(f->windowTitle(), QString("新建数据库"));
            f->Edit1->setText(first);
            f->Edit2->setText(second);
            f->BitBtn1->click();
            // After a refusal the form stays open; without this cancel the modal call would not
            // return.
            if (f->isVisible()) f->BitBtn2->click();
        });
        const bool made = offerNewDatabase(file);
        QCOMPARE(w.windowsSeen(), QStringList{"xjsjkForm"});
        QCOMPARE(made, message.isEmpty());
        QCOMPARE(QFile::exists(file), message.isEmpty());
        if (!message.isEmpty()) {
            // The offer is the first box and the refusal the second, so last() is the refusal.
            QCOMPARE(w.count(), 2);
            QCOMPARE(w.last().text, message);
            QCOMPARE(w.last().icon, QMessageBox::Critical);
            return;
        }
        QCOMPARE(w.count(), 1);  // only the offer
        db::Connection c;
        c.open(file, install::databasePassword());
        QVERIFY(password::verify("开店密码", c.scalar("select [操作密码] from [操作人员] where [操作人员]='超级用户'").toString()));
    }

    // Only a file installation without its file is offered a new one; a desk on a server never is.
    void theFirstStartOfferIsForAMissingFileOnly()
    {
        QTemporaryDir dir;
        HomeAt home(dir.path());
        // The same folder goes through three states: no file, settings that name a server, and a
        // file that exists. Only the first counts as missing.
        QVERIFY(databaseFileMissing());
        QFile conf(paths::installFile());
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("[database]\nengine=postgresql\nhost=/nowhere\nname=lanxing\nuser=lanxing\n");
        conf.close();
        QVERIFY(!databaseFileMissing());
        // Without the server settings the installation is file-based again, so the last check
        // depends on the file alone.
        QVERIFY(QFile::remove(paths::installFile()));
        db::createDatabaseFile(paths::databaseFile(), install::databasePassword(), "开店密码");
        QVERIFY(!databaseFileMissing());
    }

    void decliningTheFirstStartOfferWritesNothing()
    {
        QTemporaryDir dir;
        HomeAt home(dir.path());
        const QString file = paths::databaseFile();
        ModalWatcher w;
        w.answer(QMessageBox::Cancel);
        QVERIFY(!offerNewDatabase(file));
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, QString("没有找到数据库，是否新建一个数据库？"));
        QCOMPARE(w.last().icon, QMessageBox::Question);
        // Declining ends it at the question: the password window does not open, and neither
        // database nor settings file appears.
        QVERIFY(w.windowsSeen().isEmpty());
        QVERIFY(!QFile::exists(file));
        QVERIFY(!QFile::exists(paths::installFile()));
    }

    void versionAndHelpPrintWithoutADisplay_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("expected");
        QTest::newRow("version") << "--version" << QString("澜星美容美发管理系统 %1").arg(LANXING_VERSION);
        QTest::newRow("help") << "--help" << "--create-database";
        QTest::newRow("help names the check") << "--help" << "--check";
    }
    void versionAndHelpPrintWithoutADisplay()
    {
        QFETCH(QString, option);
        QFETCH(QString, expected);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Both variables go, so these options have to be answered without relying on a display or
        // a chosen Qt platform.
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        p.setProcessEnvironment(env);
        p.start(LANXING_BINARY, {option});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY2(QString::fromLocal8Bit(p.readAllStandardOutput()).contains(expected), qPrintable(expected));
    }
};

QTEST_MAIN(TestApp)
#include "tst_app.moc"
