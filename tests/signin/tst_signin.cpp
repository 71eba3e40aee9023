/*
 * Drives the login window, the shift-change dialog, the rights check and the waits after wrong
 * passwords, and checks their effects on windows, messages, database and journal. Apart from one
 * pure formatting check, a test first builds a TestInstall and then works on shared globals such
 * as LoginForm, reloginForm, mainForm, zelvoraDMForm and LoginSession::CurrentOperator. Input goes
 * in through the widgets or straight into signin and throttle. Results come back through a
 * ModalWatcher, the stored journal rows and the state of the windows. The watcher must exist
 * before the click or trigger that opens a message or dialog, and callbacks for a dialog must be
 * registered before it opens.
 */
#include "app/splash.h"
#include "data/zelvoraDM.h"
#include "core/paths.h"
#include "core/protectedfunctions.h"
#include "fixture.h"
#include "mainwin/main.h"
#include "modalwatcher.h"
#include "signin/access.h"
#include "signin/login.h"
#include "signin/relogin.h"
#include "signin/rights.h"
#include "signin/throttle.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// The one operator listed without calling fx::addOperator: after one is added, the lists hold two
// names.
const QString kSuper = QStringLiteral("超级用户");

// Sees the login window's close event (the end of the process in the real program).
class CloseSpy : public QObject {
public:
    // The spy installs itself, and Qt drops the filter when the spy is destroyed, so it only needs
    // to live as long as the check.
    explicit CloseSpy(QWidget* w) { w->installEventFilter(this); }
    bool closed = false;
protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Close) closed = true;
        // False lets the event travel on, so the window still runs its own close handling while
        // being watched.
        return false;
    }
};

// Chooses a name the way a user would. setCurrentIndex alone does not send activated, which Qt
// keeps for choices made by the user, so the signal is emitted by hand and handlers tied to it run
// too.
void pick(QComboBox* box, const QString& name)
{
    const int i = box->findText(name);
    // findText answers -1 for a name not in the list. The macro returns from this helper only, so
    // the calling test carries on after the failure is recorded.
    QVERIFY2(i >= 0, qPrintable(name));
    box->setCurrentIndex(i);
    emit box->activated(i);
}

// Changes a stored right behind the program's back. It is an update, so an operator and function
// without a row stay without one.
void setRight(const QString& op, const QString& function, bool granted)
{
    fx::conn().execute("update [工作人员操作权限] set [操作权限]=:q where [操作人员]=:o and [系统功能名称]=:f",
                       {{":q", granted}, {":o", op}, {":f", function}});
}

// Shared by the install file's setting and the later search for backups, so both mean the same
// folder.
QString exitFolder() { return paths::home() + "/lxbak"; }

void pointExitBackupAtTemp()
{
    // Opening with WriteOnly empties the file first, so afterwards it holds nothing but the backup
    // section. The QFile destructor writes out and closes it.
    QFile f(paths::installFile());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text));
    f.write(("[backup]\nexit_folder=" + exitFolder() + "\n").toUtf8());
}

// A clock the test moves by hand; the waits then pass without real waiting.
struct FakeClock {
    // A fixed UTC start keeps time zones and daylight saving out of the sums.
    QDateTime at = QDateTime(QDate(2026, 12, 20), QTime(9, 0), Qt::UTC);
    // The function handed over captures this object's address, so it reads the current value of at
    // on each call and must not outlive the object.
    FakeClock() { throttle::setClock([this] { return at; }); }
    // Takes the function back before the object goes, or a later test would call it through a
    // dangling pointer.
    ~FakeClock() { throttle::setClock({}); }
    void advance(int seconds) { at = at.addSecs(seconds); }
};

// One try at the login window; answers the message shown (empty when none).
QString tryLogin(const QString& typed)
{
    // Sets the index and CurrentOperator separately, since no activated signal is sent here as
    // pick() does. This also works when a former try has left the window open.
    LoginForm->show();
    LoginForm->ComboBox1->setCurrentIndex(LoginForm->ComboBox1->findText(kSuper));
    LoginForm->CurrentOperator = kSuper;
    LoginForm->Edit1->setText(typed);
    // Made fresh for this click, so lastText() can only come from this try. An empty answer stands
    // for a login that showed no message.
    ModalWatcher w;
    LoginForm->BitBtn1->click();
    return w.lastText();
}

// Whether any text of the journal holds `typed`: a password never goes there.
bool journalHolds(const QString& typed)
{
    // Looks for the text as a part of each field, not as the whole of it. An empty text is
    // contained in every string, so callers must not ask about one when there are rows.
    for (const journal::StoredRow& r : fx::journalRows())
        for (const QString& f : {r.op, r.card, r.name, r.bill, r.service, r.payment, r.remark})
            if (f.contains(typed)) return true;
    return false;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table for the slot of
// the same name, which then runs once per row, so a TestInstall built in the body is new for each
// row.
class TestSignin : public QObject {
    Q_OBJECT
private slots:
    // ---- the rights check ----

    void theSuperUserPassesEveryCheckWithoutReadingRights()
    {
        TestInstall t;
        // With the rights table gone, any read would fail.
        fx::conn().execute("alter table [工作人员操作权限] rename to [别的表]");
        // The rights check goes by this static, so setting it stands in for a login.
        LoginSession::CurrentOperator = kSuper;
        // Walks the program's own table of protected functions, so an entry added there is tested
        // without a change here. The names are stored as UTF-16, hence the conversion.
        for (const auto& f : kProtectedFunctions) QVERIFY(CheckOperatorRight(QString::fromUtf16(f.name)));
        LoginSession::CurrentOperator = "王丽";
        // The counter-check: for an ordinary operator the same call does read the table and
        // throws. Without it, the loop above would not prove that the super user's check skips the
        // read.
        QVERIFY_THROWS_EXCEPTION(db::DbError, CheckOperatorRight("顾客消费"));
    }

    void anOrdinaryOperatorNeedsAStoredYes_data()
    {
        // A missing row and a stored no must give the same refusal; only a stored yes opens the
        // function.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("granted");
        QTest::newRow("no row") << "none" << false;
        QTest::newRow("row with no") << "no" << false;
        QTest::newRow("row with yes") << "yes" << true;
    }
    void anOrdinaryOperatorNeedsAStoredYes()
    {
        QFETCH(QString, stored);
        QFETCH(bool, granted);
        TestInstall t;
        // The third argument lists the rights granted. For "none" the operator starts without the
        // right, and the delete below then makes sure no row is left at all.
        fx::addOperator("王丽", "8888", stored == "yes" ? QStringList{"会员续费"} : QStringList{});
        if (stored == "none")
            fx::conn().execute("delete from [工作人员操作权限] where [操作人员]='王丽' and [系统功能名称]='会员续费'");
        LoginSession::CurrentOperator = "王丽";
        QCOMPARE(CheckOperatorRight("会员续费"), granted);
        QVERIFY(!CheckOperatorRight("会员管理"));  // one right does not open another

        ModalWatcher w;
        // requireRight must give the same answer as the plain check, and in addition tell the user
        // about a refusal. A granted right must pass without any message.
        QCOMPARE(requireRight(mainForm, "会员续费"), granted);
        if (granted) {
            QCOMPARE(w.count(), 0);
        } else {
            QCOMPARE(w.count(), 1);
            QCOMPARE(w.last().text, QString("对不起，您无权进行会员续费操作！"));
            QCOMPARE(w.last().caption, QString("提示信息"));
            QCOMPARE(w.last().icon, QMessageBox::Critical);
        }
    }

    void aRightChangedWhileSignedInCountsAtTheNextCheck()
    {
        TestInstall t;
        fx::addOperator("王丽", "8888", {"统计报表"});
        LoginSession::CurrentOperator = "王丽";
        QVERIFY(CheckOperatorRight("统计报表"));
        // The session is left alone between the checks, so an answer remembered from the first one
        // would show up here.
        setRight("王丽", "统计报表", false);
        QVERIFY(!CheckOperatorRight("统计报表"));
        setRight("王丽", "统计报表", true);
        QVERIFY(CheckOperatorRight("统计报表"));
        // Deleted while signed in: refused from the next check on.
        fx::conn().execute("delete from [操作人员] where [操作人员]='王丽'");
        // Both tables are cleared, so the check finds no rights row and must refuse although the
        // name is still the session's operator.
        fx::conn().execute("delete from [工作人员操作权限] where [操作人员]='王丽'");
        QVERIFY(!CheckOperatorRight("统计报表"));
    }

    void theFunctionNameMustMatchExactly_data()
    {
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<QString>("askedName");
        // Some SQL comparisons ignore trailing blanks, and trimming in the code would have the
        // same effect. The rows put the blank at either end, and on the stored as well as the
        // asked side.
        QTest::newRow("stored with a trailing blank") << "顾客消费 " << "顾客消费";
        QTest::newRow("stored with a leading blank") << " 顾客消费" << "顾客消费";
        // The blank here is the ideographic space, a different character from the ASCII one, so
        // handling only the ASCII blank would not cover it.
        QTest::newRow("stored with a full-width blank") << "顾客消费　" << "顾客消费";
        QTest::newRow("asked with a trailing blank") << "顾客消费" << "顾客消费 ";
    }
    void theFunctionNameMustMatchExactly()
    {
        QFETCH(QString, storedName);
        QFETCH(QString, askedName);
        TestInstall t;
        fx::addOperator("王丽", "8888");
        // Clears whatever rows came with the operator, so the row inserted next is the only one
        // that can grant anything.
        fx::conn().execute("delete from [工作人员操作权限] where [操作人员]='王丽'");
        // The name is bound as a parameter, so its blanks reach the table exactly as written in
        // the test data.
        fx::conn().execute("insert into [工作人员操作权限] values('王丽','日常操作',:f,1)", {{":f", storedName}});
        LoginSession::CurrentOperator = "王丽";
        QVERIFY(!CheckOperatorRight(askedName));
        QVERIFY(CheckOperatorRight(storedName));  // the row itself does grant its own name
    }

    // ---- the login window ----

    void theLoginWindowListsTheOperatorsAndPicksTheFirst()
    {
        TestInstall t;
        QCOMPARE(LoginForm->objectName(), QString("LoginForm"));
        QCOMPARE(LoginForm->windowTitle(), QString("欢迎使用澜星美容美发管理系统"));
        QCOMPARE(LoginForm->BitBtn1->text(), QString("用户登录"));
        QCOMPARE(LoginForm->BitBtn2->text(), QString("关闭系统"));
        QVERIFY(LoginForm->BitBtn1->isDefault());
        QCOMPARE(LoginForm->Edit1->echoMode(), QLineEdit::Password);
        QVERIFY(!LoginForm->ComboBox1->isEditable());
        // The label must not give the initial password away to whoever sees the window.
        QVERIFY(!LoginForm->Label3->text().contains(TestInstall::kSuperPassword));
        QCOMPARE(LoginForm->CurrentOperator, kSuper);

        fx::addOperator("王丽", "8888");
        // Text left in the field shows whether FormCreate really clears it; an already empty field
        // would prove nothing.
        LoginForm->Edit1->setText("left over");
        // The operator was added after the list was first filled, so it only appears once
        // FormCreate reads the table again.
        LoginForm->FormCreate();
        QCOMPARE(LoginForm->ComboBox1->count(), 2);
        QVERIFY(LoginForm->ComboBox1->findText("王丽") >= 0);
        QVERIFY(LoginForm->ComboBox1->findText(kSuper) >= 0);
        QCOMPARE(LoginForm->ComboBox1->currentIndex(), 0);
        // The order of the two names is left open. What must hold is that CurrentOperator and the
        // selected first entry agree.
        QCOMPARE(LoginForm->CurrentOperator, LoginForm->ComboBox1->itemText(0));
        QVERIFY(LoginForm->Edit1->text().isEmpty());
    }

    void pickingAnOperatorMakesItCurrentAndMovesToThePassword()
    {
        TestInstall t;
        fx::addOperator("王丽", "8888");
        LoginForm->FormCreate();
        LoginForm->show();
        // FormCreate has selected entry 0, so entry 1 is a real change, whichever operator it is.
        const QString other = LoginForm->ComboBox1->itemText(1);
        pick(LoginForm->ComboBox1, other);
        QCOMPARE(LoginForm->CurrentOperator, other);
        // focusWidget() names the child that would get the focus when the window is active, so the
        // check does not depend on the desktop activating the test window.
        QCOMPARE(LoginForm->focusWidget(), LoginForm->Edit1);
    }

    void thePasswordCountsOnlyAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        // The wrong variants are built from the constant and follow it if it changes. "Other case"
        // only works while the password contains a lower-case letter.
        QTest::newRow("exact") << TestInstall::kSuperPassword << true;
        QTest::newRow("leading blank") << " " + TestInstall::kSuperPassword << false;
        QTest::newRow("trailing blank") << TestInstall::kSuperPassword + " " << false;
        QTest::newRow("other case") << TestInstall::kSuperPassword.toUpper() << false;
        QTest::newRow("shorter") << TestInstall::kSuperPassword.chopped(1) << false;
        QTest::newRow("empty") << "" << false;
    }
    void thePasswordCountsOnlyAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        TestInstall t;
        LoginForm->show();
        pick(LoginForm->ComboBox1, kSuper);
        LoginForm->Edit1->setText(typed);
        ModalWatcher w;
        LoginForm->BitBtn1->click();
        const QList<journal::StoredRow> rows = fx::journalRows();
        // One click leaves exactly one row, whether the password was accepted or refused.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].op, kSuper);
        QCOMPARE(fx::journalProblems(), QString());
        if (accepted) {
            QCOMPARE(rows[0].kind, journal::kind::Login);
            QCOMPARE(w.count(), 0);
            QVERIFY(!LoginForm->isVisible());
            QVERIFY(mainForm->isVisible());
            // The window state is a set of flags, so the maximized bit is tested instead of
            // comparing the whole value.
            QVERIFY(mainForm->windowState() & Qt::WindowMaximized);
        } else {
            QCOMPARE(rows[0].kind, journal::kind::LoginFailed);
            QCOMPARE(rows[0].remark, QString("登录：密码不正确"));
            // The trimmed text is searched for, so a journal that stored the password without its
            // blanks is caught too. The empty case is left out because journalHolds would answer
            // true for it.
            if (!typed.trimmed().isEmpty()) QVERIFY(!journalHolds(typed.trimmed()));
            QCOMPARE(w.count(), 1);
            QCOMPARE(w.last().text, QString("您输入的密码不对，不能登录！"));
            QCOMPARE(w.last().caption, QString("提示信息"));
            QCOMPARE(w.last().icon, QMessageBox::Critical);
            QVERIFY(LoginForm->Edit1->text().isEmpty());
            QCOMPARE(LoginForm->focusWidget(), LoginForm->Edit1);
            QVERIFY(LoginForm->isVisible());
            QVERIFY(!mainForm->isVisible());
        }
        QVERIFY(zelvoraDMForm->connected());
    }

    void theWaitIsShownInSecondsAndMinutes_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        // The unit without a value is dropped: 120 is two full minutes and shows no seconds, while
        // 90 is 60 + 30 and shows both parts.
        QTest::newRow("seconds") << 5 << "5秒";
        QTest::newRow("whole minutes") << 120 << "2分钟";
        QTest::newRow("minutes and seconds") << 90 << "1分30秒";
    }
    void theWaitIsShownInSecondsAndMinutes()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(throttle::waitText(seconds), text);
    }

    void wrongPasswordsMakeTheLoginWaitLongerEachTime()
    {
        TestInstall t;
        FakeClock clock;
        const QString wrong = "不对";
        const QString refused = "您输入的密码不对，不能登录！";
        // The third failure already starts the 5-second wait, but its own message is still the
        // plain refusal. The wait is first announced at the next try.
        for (int i = 0; i < 3; ++i) QCOMPARE(tryLogin(wrong), refused);
        // Even the right password is not checked during the wait.
        QCOMPARE(tryLogin(TestInstall::kSuperPassword), QString("密码输错的次数太多，请等待5秒后再登录！"));
        QVERIFY(LoginForm->Edit1->text().isEmpty());
        clock.advance(3);
        // 3 of the 5 seconds have passed, so 2 remain. This try must not count as a failure;
        // otherwise the later waits would come one step too early.
        QCOMPARE(tryLogin(wrong), QString("密码输错的次数太多，请等待2秒后再登录！"));
        clock.advance(2);
        // The fourth counted failure, made exactly when the wait ends, sets the next wait to 30
        // seconds.
        QCOMPARE(tryLogin(wrong), refused);
        QCOMPARE(tryLogin(wrong), QString("密码输错的次数太多，请等待30秒后再登录！"));
        clock.advance(30);
        // The fifth counted failure raises the wait to 120 seconds, shown as 2 minutes.
        QCOMPARE(tryLogin(wrong), refused);
        QCOMPARE(tryLogin(wrong), QString("密码输错的次数太多，请等待2分钟后再登录！"));
        clock.advance(120);
        // Once the wait is over the right password is checked again and lets the operator in,
        // whatever the number of earlier failures.
        QCOMPARE(tryLogin(TestInstall::kSuperPassword), QString());
        QVERIFY(mainForm->isVisible());
    }

    void aRightPasswordStartsTheCountAgain()
    {
        TestInstall t;
        FakeClock clock;
        db::Connection& c = t.db();
        // Two failures stay just below the limit of three, so the login that follows is not held
        // up.
        for (int i = 0; i < 2; ++i) throttle::recordFailure(c, kSuper, clock.at);
        QCOMPARE(tryLogin(TestInstall::kSuperPassword), QString());
        // Had the count gone on from 2, the first of these would be the third failure and answer
        // 5. Two zeros and then a 5 show that it began again from nothing.
        for (int i = 0; i < 2; ++i) QCOMPARE(throttle::recordFailure(c, kSuper, clock.at), 0);
        QCOMPARE(throttle::recordFailure(c, kSuper, clock.at), 5);
    }

    void theWaitSurvivesARestartAndBelongsToOneOperator()
    {
        TestInstall t;
        FakeClock clock;
        fx::addOperator("王丽", "8888");
        // The failures are written directly, past the login window, so the wait does not get in
        // the way: the third gives 5 seconds and the fourth 30.
        for (int i = 0; i < 4; ++i) throttle::recordFailure(t.db(), kSuper, clock.at);
        // Closing and reopening the connection stands for the restart; the count must come back
        // from the database.
        zelvoraDMForm->disconnect();
        zelvoraDMForm->connect();
        QCOMPARE(throttle::secondsToWait(t.db(), kSuper, clock.at), 30);
        QCOMPARE(throttle::secondsToWait(t.db(), "王丽", clock.at), 0);
        // A clock set back a day never makes the wait longer than it was.
        QCOMPARE(throttle::secondsToWait(t.db(), kSuper, clock.at.addDays(-1)), 30);
    }

    void aDatabaseWithoutTheWaitTableGetsIt()
    {
        TestInstall t;
        t.db().executeScript("drop table if exists [登录限制]");
        // Asking for the wait, resetting and recording must all get by when the table was missing
        // at the start. The test does not fix which call creates it, only that the single failure
        // ends up as one row.
        QCOMPARE(throttle::secondsToWait(t.db(), kSuper, throttle::now()), 0);
        throttle::reset(t.db(), kSuper);
        QCOMPARE(throttle::recordFailure(t.db(), kSuper, throttle::now()), 0);
        QCOMPARE(fx::count("登录限制"), 1);
    }

    void theShiftChangeWaitsToo()
    {
        TestInstall t;
        FakeClock clock;
        fx::addOperator("王丽", "8888");
        LoginSession::CurrentOperator = kSuper;
        for (int i = 0; i < 3; ++i) throttle::recordFailure(t.db(), "王丽", clock.at);
        ModalWatcher w;
        // The callback runs while the dialog is open, inside the trigger() below. It captures by
        // reference, so the locals it uses must live until trigger() returns.
        w.onWindow("reloginForm", [&](QWidget*) {
            pick(reloginForm->ComboBox1, "王丽");
            // This is the right password, so the refusal can only come from the wait.
            reloginForm->Edit1->setText("8888");
            reloginForm->BitBtn1->click();
            // A refusal leaves the dialog open, and it has to be closed here for trigger() to
            // return.
            if (reloginForm->isVisible()) reloginForm->BitBtn2->click();
        });
        mainForm->ToolButton10->trigger();
        QCOMPARE(w.lastText(), QString("密码输错的次数太多，请等待5秒后再换班登录！"));
        QCOMPARE(w.last().icon, QMessageBox::Critical);
        QCOMPARE(LoginSession::CurrentOperator, kSuper);
    }

    // ---- the journal of every attempt ----

    void everyAttemptIsJournaledWithTheNameTriedAndNeverTheText_data()
    {
        // The enum values travel as int, since a column type must be known to Qt's meta-type
        // system; the test casts the purpose back before the call.
        QTest::addColumn<int>("purpose");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("failuresBefore");
        QTest::addColumn<int>("check");
        QTest::addColumn<QString>("kind");    // empty: no row
        QTest::addColumn<QString>("remark");
        const int login = int(signin::Purpose::Login), shift = int(signin::Purpose::ShiftChange),
                  restore = int(signin::Purpose::Restore);
        const int ok = int(signin::Check::Accepted), wrong = int(signin::Check::WrongPassword),
                  nobody = int(signin::Check::NoSuchOperator), wait = int(signin::Check::MustWait);
        QTest::newRow("login") << login << "王丽" << "8888" << 0 << ok << journal::kind::Login << "登录系统";
        QTest::newRow("login, wrong password") << login << "王丽" << "8889" << 0 << wrong << journal::kind::LoginFailed
                                               << "登录：密码不正确";
        // Two earlier failures plus this one make three, so the remark already names the new
        // 5-second wait.
        QTest::newRow("login, third wrong password") << login << "王丽" << "8889" << 2 << wrong << journal::kind::LoginFailed
                                                     << "登录：密码不正确，须等待5秒";
        // Three failures are on record and the clock stands still, so the full 5 seconds are left.
        // The password is right but is not looked at.
        QTest::newRow("login while waiting") << login << "王丽" << "8888" << 3 << wait << journal::kind::LoginFailed
                                             << "登录：密码输错的次数太多，还须等待5秒";
        // The row carries the name that was tried, although no such operator exists.
        QTest::newRow("login, no such operator") << login << "小张" << "8888" << 0 << nobody << journal::kind::LoginFailed
                                                 << "登录：查无此人";
        QTest::newRow("shift change") << shift << "王丽" << "8888" << 0 << ok << journal::kind::ShiftChange
                                      << "“超级用户”交班给“王丽”";
        // The typed text begins with the right password, so a comparison of only the leading
        // characters would wrongly accept it.
        QTest::newRow("shift change, wrong password") << shift << "王丽" << "88889999" << 0 << wrong
                                                      << journal::kind::LoginFailed << "换班登录：密码不正确";
        // A right password for a restore is the one outcome here that leaves no row; the empty
        // kind marks it.
        QTest::newRow("restore's password") << restore << kSuper << TestInstall::kSuperPassword << 0 << ok << QString()
                                            << QString();
        QTest::newRow("restore's password wrong") << restore << kSuper << "secret-guess" << 0 << wrong
                                                  << journal::kind::LoginFailed << "数据恢复：密码不正确";
    }
    void everyAttemptIsJournaledWithTheNameTriedAndNeverTheText()
    {
        QFETCH(int, purpose);
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(int, failuresBefore);
        QFETCH(int, check);
        QFETCH(QString, kind);
        QFETCH(QString, remark);
        TestInstall t;
        FakeClock clock;
        fx::addOperator("王丽", "8888");
        LoginSession::CurrentOperator = kSuper;
        // The failures are booked under the name being tried, not under the signed-in operator.
        for (int i = 0; i < failuresBefore; ++i) throttle::recordFailure(t.db(), name, clock.at);
        QCOMPARE(int(signin::checkPassword(t.db(), name, typed, signin::Purpose(purpose))), check);
        const QList<journal::StoredRow> rows = fx::journalRows();
        QCOMPARE(rows.size(), kind.isEmpty() ? 0 : 1);
        if (!kind.isEmpty()) {
            QCOMPARE(rows[0].kind, kind);
            QCOMPARE(rows[0].op, name);
            QCOMPARE(rows[0].remark, remark);
            QCOMPARE(rows[0].card, QString());
            // A sign-in row shares the journal with money, points and uses, so it must leave all
            // three sums untouched.
            QVERIFY(rows[0].balanceChange.isZero() && rows[0].pointsChange == 0 && rows[0].usesChange == 0);
        }
        QVERIFY(!journalHolds(typed));
        QCOMPARE(fx::journalProblems(), QString());
    }

    void anAttemptWhoseRowCannotBeWrittenChangesNothing_data()
    {
        QTest::addColumn<QString>("typed");
        // Both outcomes write a journal row, so both must be undone when that row fails.
        QTest::newRow("right password") << TestInstall::kSuperPassword;
        QTest::newRow("wrong password") << "不对";
    }
    void anAttemptWhoseRowCannotBeWrittenChangesNothing()
    {
        QFETCH(QString, typed);
        TestInstall t;
        FakeClock clock;
        // Starting from one failure makes either mistake visible: a right password that still
        // cleared the count, or a wrong one that raised it to 2.
        throttle::recordFailure(t.db(), kSuper, clock.at);
        // From here on, inserts into the journal table fail. The block stays in place for the try
        // at the window further down.
        fx::refuseWrites("boom", "insert on [资金流水]");
        QVERIFY_THROWS_EXCEPTION(db::DbError, signin::checkPassword(t.db(), kSuper, typed, signin::Purpose::Login));
        // A transaction left open would take in whatever is written next, so the depth must be
        // back to zero after the exception.
        QCOMPARE(t.db().transactionDepth(), 0);
        // Neither ended nor lengthened: the wait counts one wrong password, as before.
        QCOMPARE(fx::scalar("select [失败次数] from [登录限制] where [操作人员]=:o", {{":o", kSuper}}).toInt(), 1);
        QCOMPARE(fx::count("资金流水"), 0);

        // At the window the error is shown and nobody is signed in.
        const QString shown = tryLogin(typed);
        QVERIFY2(shown.contains("disk full"), qPrintable(shown));
        QVERIFY(LoginForm->isVisible());
        QVERIFY(!mainForm->isVisible());
    }

    void aLoginShowsTheShopAndTheOperatorAndRemovesTheSplash()
    {
        TestInstall t;
        fx::conn().execute("update [用户信息] set [用户名称]='星光美发'");
        fx::addOperator("王丽", "8888");
        LoginForm->FormCreate();
        TsplashForm::showSplash();
        // Makes sure the splash is there to begin with; otherwise the check after the login would
        // pass for nothing.
        QVERIFY(TsplashForm::instance());
        LoginForm->show();
        pick(LoginForm->ComboBox1, "王丽");
        LoginForm->Edit1->setText("8888");
        ModalWatcher w;
        LoginForm->BitBtn1->click();
        QCOMPARE(w.count(), 0);
        QVERIFY(!TsplashForm::instance());
        QCOMPARE(LoginForm->CurrentOperator, QString("王丽"));
        QCOMPARE(mainForm->windowTitle(), QString("澜星美容美发管理系统5.1版     用户名称：星光美发"));
        QCOMPARE(mainForm->StatusPanel2->text(), QString(" 操作人员：王丽"));
        QCOMPARE(mainForm->StatusPanel3->text(), QString(" 本软件使用单位：星光美发"));
        QVERIFY(mainForm->isVisible());
        QVERIFY(!LoginForm->isVisible());
        QVERIFY(zelvoraDMForm->connected());
        // The login window stays alive, hidden, after the login.
        QVERIFY(LoginForm);
    }

    void anOperatorGoneFromTheTableIsNotFound()
    {
        TestInstall t;
        fx::addOperator("临时工", "1111");
        LoginForm->FormCreate();
        LoginForm->show();
        pick(LoginForm->ComboBox1, "临时工");
        // Deleted after the pick, so the window still offers a name the table no longer has.
        fx::conn().execute("delete from [操作人员] where [操作人员]='临时工'");
        LoginForm->Edit1->setText("1111");
        {
            // The block ends this watcher before the next one is made, so each counts only its own
            // messages.
            ModalWatcher w;
            LoginForm->BitBtn1->click();
            QCOMPARE(w.count(), 1);
            QCOMPARE(w.last().text, QString("查无此人！"));
            QCOMPARE(w.last().caption, QString("提示信息"));
            QCOMPARE(w.last().icon, QMessageBox::Critical);
        }
        QCOMPARE(LoginForm->ComboBox1->currentIndex(), -1);
        QCOMPARE(LoginForm->focusWidget(), LoginForm->ComboBox1);
        // The selection is cleared but CurrentOperator keeps the old name, so the two differ on
        // purpose until the next pick.
        QCOMPARE(LoginForm->CurrentOperator, QString("临时工"));
        QVERIFY(!mainForm->isVisible());
        {
            // Without a new pick the same operator is looked up again.
            ModalWatcher w;
            LoginForm->BitBtn1->click();
            QCOMPARE(w.lastText(), QString("查无此人！"));
        }
        // A new pick replaces CurrentOperator, and the window recovers without being rebuilt.
        pick(LoginForm->ComboBox1, kSuper);
        LoginForm->Edit1->setText(TestInstall::kSuperPassword);
        ModalWatcher w;
        LoginForm->BitBtn1->click();
        QCOMPARE(w.count(), 0);
        QVERIFY(mainForm->isVisible());
    }

    void closingTheLoginWindowClosesTheConnectionWithoutABackup_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("关闭系统") << true;
        QTest::newRow("close box") << false;
    }
    void closingTheLoginWindowClosesTheConnectionWithoutABackup()
    {
        QFETCH(bool, byButton);
        TestInstall t;
        // Points the exit backup at a folder the test can look into, so a backup made by mistake
        // would be found there.
        pointExitBackupAtTemp();
        LoginForm->show();
        CloseSpy spy(LoginForm);
        ModalWatcher w;
        if (byButton) LoginForm->BitBtn2->click();
        else LoginForm->close();
        QVERIFY(spy.closed);
        QVERIFY(!LoginForm->isVisible());
        QVERIFY(!zelvoraDMForm->connected());
        QCOMPARE(w.count(), 0);
        // entryList gives an empty list for a folder that does not exist, so the folder need not
        // have been created.
        QVERIFY(QDir(exitFolder()).entryList({"*.mvb"}, QDir::Files).isEmpty());
    }

    void closeSystemEndsTheEventLoop()
    {
        TestInstall t;
        LoginForm->show();
        // A zero timer fires only once the event loop is running, so the click happens inside the
        // loop it is meant to end.
        QTimer::singleShot(0, LoginForm, [] { LoginForm->BitBtn2->click(); });
        QCOMPARE(fx::runEventLoop(), 0);
        QVERIFY(!zelvoraDMForm->connected());
    }

    void escapeDoesNotCloseTheLoginWindow()
    {
        TestInstall t;
        LoginForm->show();
        CloseSpy spy(LoginForm);
        QTest::keyClick(LoginForm, Qt::Key_Escape);
        // A plain QDialog answers Escape by hiding, which need not send a close event, so
        // visibility is checked as well as the spy.
        QVERIFY(!spy.closed);
        QVERIFY(LoginForm->isVisible());
        QVERIFY(zelvoraDMForm->connected());
    }

    // ---- the shift change ----

    void theShiftChangeIsPreparedAfresh()
    {
        TestInstall t;
        fx::addOperator("王丽", "8888");
        reloginForm->Edit1->setText("left over");
        QStringList items;
        // Neither -2 nor the "?" below can come from a freshly prepared dialog, so they give away
        // a callback that never ran.
        int current = -2;
        QString password = "?";
        ModalWatcher w;
        // The callback only collects values. A QVERIFY inside it would leave just the lambda and
        // might skip the click that closes the dialog.
        w.onWindow("reloginForm", [&](QWidget*) {
            for (int i = 0; i < reloginForm->ComboBox1->count(); ++i) items << reloginForm->ComboBox1->itemText(i);
            current = reloginForm->ComboBox1->currentIndex();
            password = reloginForm->Edit1->text();
            reloginForm->BitBtn2->click();
        });
        mainForm->ToolButton10->trigger();
        QCOMPARE(w.windowsSeen(), QStringList{"reloginForm"});
        QCOMPARE(items.size(), 2);
        QVERIFY(items.contains("王丽") && items.contains(kSuper));
        QCOMPARE(current, 0);
        QVERIFY(password.isEmpty());
        QCOMPARE(reloginForm->windowTitle(), QString("换班登录"));
    }

    void aShiftChange_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("goneMeanwhile");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("another operator") << "王丽" << "8888" << false << true;
        // Signing in again as oneself is allowed, and has its own journal remark because nothing
        // is handed over.
        QTest::newRow("the same operator again") << kSuper << TestInstall::kSuperPassword << false << true;
        QTest::newRow("wrong password") << "王丽" << "8889" << false << false;
        QTest::newRow("trailing blank") << "王丽" << "8888 " << false << false;
        QTest::newRow("empty password") << "王丽" << "" << false << false;
        QTest::newRow("operator deleted since the list was read") << "王丽" << "8888" << true << false;
    }
    void aShiftChange()
    {
        QFETCH(QString, target);
        QFETCH(QString, typed);
        QFETCH(bool, goneMeanwhile);
        QFETCH(bool, accepted);
        TestInstall t;
        fx::addOperator("王丽", "8888");
        LoginSession::CurrentOperator = kSuper;
        mainForm->ShowShopName("澜星美容美发");
        // A marker text: it must survive a refusal and be replaced by the new operator after a
        // success.
        mainForm->StatusPanel2->setText("before");
        const QString caption = mainForm->windowTitle();
        bool stillOpenAfterRefusal = false;
        QString passwordAfterRefusal = "?";
        ModalWatcher w;
        w.onWindow("reloginForm", [&](QWidget*) {
            pick(reloginForm->ComboBox1, target);
            // Runs after the dialog has filled its list, so the name can still be picked although
            // its row is gone.
            if (goneMeanwhile) fx::conn().execute("delete from [操作人员] where [操作人员]=:o", {{":o", target}});
            reloginForm->Edit1->setText(typed);
            reloginForm->BitBtn1->click();
            // A dialog still visible after the click means refusal. The state is noted before
            // cancelling, since the checks run after trigger() has returned.
            if (reloginForm->isVisible()) {
                stillOpenAfterRefusal = true;
                passwordAfterRefusal = reloginForm->Edit1->text();
                reloginForm->BitBtn2->click();
            }
        });
        mainForm->ToolButton10->trigger();
        // A shift change concerns the operator, not the shop, so the title must stay the same in
        // success and refusal alike.
        QCOMPARE(mainForm->windowTitle(), caption);
        const QList<journal::StoredRow> rows = fx::journalRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].op, target);
        QCOMPARE(fx::journalProblems(), QString());
        if (accepted) {
            QCOMPARE(rows[0].kind, journal::kind::ShiftChange);
            QCOMPARE(rows[0].remark, target == kSuper ? QString("“超级用户”换班登录") : QString("“超级用户”交班给“王丽”"));
            QCOMPARE(w.count(), 0);
            QCOMPARE(LoginSession::CurrentOperator, target);
            QCOMPARE(mainForm->StatusPanel2->text(), " 操作人员：" + target);
        } else {
            QCOMPARE(rows[0].kind, journal::kind::LoginFailed);
            // The journal tells a missing operator from a wrong password, while the message on
            // screen is the same for both.
            QCOMPARE(rows[0].remark, goneMeanwhile ? QString("换班登录：查无此人") : QString("换班登录：密码不正确"));
            QCOMPARE(w.count(), 1);
            QCOMPARE(w.last().text, QString("输入密码不正确，不能换班登录！"));
            QCOMPARE(w.last().caption, QString("提示信息"));
            QCOMPARE(w.last().icon, QMessageBox::Critical);
            QVERIFY(stillOpenAfterRefusal);
            QVERIFY(passwordAfterRefusal.isEmpty());
            QCOMPARE(LoginSession::CurrentOperator, kSuper);
            QCOMPARE(mainForm->StatusPanel2->text(), QString("before"));
        }
    }

    void cancellingTheShiftChangeChangesNothing()
    {
        TestInstall t;
        fx::addOperator("王丽", "8888");
        LoginSession::CurrentOperator = kSuper;
        mainForm->ShowOperator(kSuper);
        ModalWatcher w;
        w.onWindow("reloginForm", [&](QWidget*) {
            pick(reloginForm->ComboBox1, "王丽");
            reloginForm->Edit1->setText("8888");
            // The operator and the right password are already entered, so only the Escape key
            // keeps the change from happening.
            QTest::keyClick(reloginForm, Qt::Key_Escape);
        });
        mainForm->ToolButton10->trigger();
        QVERIFY(!reloginForm->isVisible());
        QCOMPARE(LoginSession::CurrentOperator, kSuper);
        QCOMPARE(mainForm->StatusPanel2->text(), " 操作人员：" + kSuper);
    }

    void afterAShiftChangeTheNewOperatorsRightsApply()
    {
        TestInstall t;
        fx::addOperator("王丽", "8888");
        LoginSession::CurrentOperator = kSuper;
        ModalWatcher w;
        // There is no cancel branch here: the password is right, so the dialog is expected to
        // close by itself.
        w.onWindow("reloginForm", [&](QWidget*) {
            pick(reloginForm->ComboBox1, "王丽");
            reloginForm->Edit1->setText("8888");
            reloginForm->BitBtn1->click();
        });
        mainForm->ToolButton10->trigger();
        QCOMPARE(LoginSession::CurrentOperator, QString("王丽"));
        // The super user would pass this check. The refusal shows that the right is looked up for
        // 王丽, who was added without any rights.
        mainForm->ToolButton1->trigger();
        QCOMPARE(w.lastText(), QString("对不起，您无权进行顾客消费操作！"));
    }
};

// Supplies main() with an application object for the widgets. The class with Q_OBJECT sits in a
// .cpp file, so its moc output has to be included below, after the class definition.
QTEST_MAIN(TestSignin)
#include "tst_signin.moc"
