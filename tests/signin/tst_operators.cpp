/*
 * Checks operator accounts, their rights, their passwords and the shop's details, first through
 * the functions of the operators namespace and then through the windows that use them. A test
 * builds a TestInstall, seeds operators with the fx helpers, acts, and reads the tables back.
 * Window tests register callbacks on a ModalWatcher before calling Open(); the callbacks run while
 * the dialog is up and put what they see into locals, which are compared once Open() has returned.
 * The global forms, the data module's datasets and LoginSession::CurrentOperator are shared by the
 * tests, so the fixture functions reset what would otherwise carry over.
 */
#include "app/formregistry.h"
#include "data/zelvoraDM.h"
#include "core/protectedfunctions.h"
#include "db/dataset.h"
#include "fixture.h"
#include "mainwin/main.h"
#include "modalwatcher.h"
#include "signin/changemm.h"
#include "signin/czysz.h"
#include "signin/gzrysingle.h"
#include "signin/operators.h"
#include "signin/rights.h"
#include "signin/session.h"
#include "signin/shopname.h"
#include "signin/userinfo.h"
#include "ui/dbgrid.h"
#include "ui/passwordedit.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using db::Params;

namespace {

// A fresh installation holds this one operator, so the counts of the operators table below are one
// higher than the number of operators a test has added.
const QString kSuper = QStringLiteral("超级用户");

// Asks the fixture at each call instead of keeping a reference, because the tests build
// installations of their own one after another.
db::Connection& conn() { return fx::conn(); }

// Counts the rows whether the right is on or off. An operator added in the normal way has 26, one
// for each listed function, while the super user has none.
int rightsRowsOf(const QString& op)
{
    return fx::count(QStringLiteral("工作人员操作权限"), QStringLiteral("[操作人员]=:a"), {{QStringLiteral(":a"), op}});
}

int operatorRows(const QString& op)
{
    return fx::count(QStringLiteral("操作人员"), QStringLiteral("[操作人员]=:a"), {{QStringLiteral(":a"), op}});
}

// Reads the table itself, past the grid and the rights check. An invalid or null QVariant also
// turns into 0 with toInt(), so an expected 0 does not by itself prove that the row exists.
QVariant storedRight(const QString& op, const QString& function)
{
    return fx::scalar(QStringLiteral("select [操作权限] from [工作人员操作权限] where [操作人员]=:a and [系统功能名称]=:b"),
                      {{QStringLiteral(":a"), op}, {QStringLiteral(":b"), function}});
}

// Keeps the order of kProtectedFunctions, the table compiled into the program, and not that of the
// database table. Lists compared with the result must follow the same order.
QStringList allFunctions()
{
    QStringList out;
    for (const auto& f : kProtectedFunctions) out << QString::fromUtf16(f.name);
    return out;
}

// Runs the real check once for each protected function. The answers are for whoever is in
// LoginSession::CurrentOperator, so a test has to set that first. The result is in table order:
// 顾客结帐 stands before 会员管理 however the rights were granted.
QStringList grantedFunctions()
{
    QStringList out;
    for (const QString& f : allFunctions())
        if (CheckOperatorRight(f)) out << f;
    return out;
}

// A real mouse click on a visible cell of a grid.
void clickCell(ui::DBGrid* grid, int row, int col)
{
    // visualRect() gives viewport coordinates, hence the click on viewport() and not on the grid.
    // QVERIFY2 returns from this helper only: a cell out of view marks the test as failed, but the
    // caller goes on running.
    const QRect r = grid->visualRect(grid->model()->index(row, col));
    QVERIFY2(r.isValid(), "cell not visible");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

// The row of the rights grid that holds a function.
int rightsRowOf(const QString& function)
{
    // Searches the dataset behind the grid, and callers use the result as a grid row, which holds
    // as long as the grid shows the dataset's rows in the same order. The dataset must be open.
    // Gives -1 for a function that is not listed.
    const db::Dataset& q = zelvoraDMForm->ADOQ_czqx;
    for (int r = 0; r < q.recordCount(); ++r)
        if (q.valueAt(r, QStringLiteral("系统功能名称")).toString() == function) return r;
    return -1;
}

// Takes the texts as the model displays them, in row order, so a comparison checks the sorting as
// well as the contents.
QStringList gridColumn(ui::DBGrid* grid, int col)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r) out << grid->datasetModel()->displayText(r, col);
    return out;
}

// QWidget::focusWidget() remembers which child was last given the focus even when the window is
// not the active one, so the result does not depend on the desktop activating the dialog. Empty if
// no child has had the focus.
QString focusedName(QWidget* dialog)
{
    QWidget* f = dialog->focusWidget();
    return f ? f->objectName() : QString();
}

// Extends the database table of functions but not kProtectedFunctions, so allFunctions() and
// grantedFunctions() do not see the added row.
void addFunctionRow(const QString& group, const QString& name)
{
    conn().execute(QStringLiteral("insert into [操作权限集合表] ([系统功能类别],[系统功能名称]) values(:a,:b)"),
                   {{QStringLiteral(":a"), group}, {QStringLiteral(":b"), name}});
}

// The rights changes, by name, done through their logic functions on 小王 (who holds 会员管理).
bool runRightsChange(const QString& change)
{
    // The name and the changed password carry outer blanks on purpose, so the journal remark also
    // shows whether the name was trimmed. Both new passwords start with "pw-", the text that the
    // journal test searches for.
    if (change == QLatin1String("add")) return operators::addOperator(conn(), QStringLiteral(" 小张 "), QStringLiteral("pw-new"));
    if (change == QLatin1String("delete")) return operators::deleteOperator(conn(), QStringLiteral("小王"));
    if (change == QLatin1String("grant"))
        return operators::setRight(conn(), QStringLiteral("小王"), QStringLiteral("顾客消费"), true);
    if (change == QLatin1String("revoke"))
        return operators::setRight(conn(), QStringLiteral("小王"), QStringLiteral("会员管理"), false);
    if (change == QLatin1String("password")) return operators::changePassword(conn(), QStringLiteral("小王"), QStringLiteral(" pw-changed "));
    // An unknown change name gives the same false as a refused change, so a misspelt data row
    // fails at the caller's QVERIFY.
    return false;
}

// Gives the contents of both tables as one text, for comparing before and after. The fixed order
// makes equal contents give equal texts, and since the password hashes are included, a password
// that was merely hashed again would show up too.
QString operatorsAndRights()
{
    QStringList out;
    for (const char* sql : {"select [操作人员]||'|'||[操作密码] from [操作人员] order by [操作人员]",
                            "select [操作人员]||'|'||[系统功能名称]||'|'||[操作权限] from [工作人员操作权限] "
                            "order by [操作人员],[系统功能名称]"}) {
        db::Dataset q(&conn(), QStringLiteral("all"), QString::fromUtf8(sql));
        q.open();
        for (q.first(); !q.eof(); q.next()) out << q.value(0).toString();
    }
    return out.join(QLatin1Char('\n'));
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name without the ending, which then runs once per row, each time
// between init() and cleanup().
class TestOperators : public QObject {
    Q_OBJECT
    // The read-only checks of captions and controls share one installation.
    std::unique_ptr<TestInstall> m_shared;
    // Built at the first call and kept for the following rows. Tests that write to the database
    // build a TestInstall of their own, so that no row depends on what an earlier one left behind.
    TestInstall& shared()
    {
        if (!m_shared) m_shared = std::make_unique<TestInstall>();
        return *m_shared;
    }

private slots:
    // Drops the shared installation before a test that is not in the list, so that it does not
    // exist next to the one such a test builds for itself. The three listed tests stand one after
    // another in the class, so one installation serves all their rows.
    void init()
    {
        // The texts must match the slot names exactly. A test that calls shared() without being
        // listed still works, but gets a new installation for every data row.
        static const QSet<QString> sharing = {QStringLiteral("windowsCarryTheirCaptionsAndSizes"),
                                              QStringLiteral("controlsCarryTheirTexts"), QStringLiteral("passwordEditsAreMasked")};
        if (!sharing.contains(QString::fromLatin1(QTest::currentTestFunction()))) m_shared.reset();
    }
    // The signed-in operator is global and would otherwise still be signed in for the next test.
    // This also runs after a failed check, which leaves the test function early.
    void cleanup() { LoginSession::CurrentOperator.clear(); }
    // If the run ends with one of the sharing tests, no later init() drops the installation, so it
    // is dropped here.
    void cleanupTestCase() { m_shared.reset(); }

    // ---- the writes ------------------------------------------------------------------------

    void addedOperatorIsTrimmedAndItsPasswordStoredOnlyAsAHash()
    {
        TestInstall t;
        QVERIFY(operators::addOperator(conn(), QStringLiteral("  小王 "), QStringLiteral("  s3cret pw ")));
        QCOMPARE(operatorRows(QStringLiteral("小王")), 1);
        // The super user and the new operator.
        QCOMPARE(fx::count(QStringLiteral("操作人员")), 2);
        const QString stored = fx::scalar(QStringLiteral("select [操作密码] from [操作人员] where [操作人员]='小王'")).toString();
        QVERIFY(stored.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(!stored.contains(QStringLiteral("s3cret")));
        // Outer blanks are cut when a password is stored but not when one is checked: "  s3cret pw
        // " is kept as "s3cret pw" with its inner blank, so the trimmed text matches and the text
        // as first typed does not.
        QVERIFY(operators::passwordMatches(conn(), QStringLiteral("小王"), QStringLiteral("s3cret pw")));
        QVERIFY(!operators::passwordMatches(conn(), QStringLiteral("小王"), QStringLiteral("  s3cret pw ")));
    }

    // The new operator's rows must be a copy of the database table of functions, group and name
    // alike, each with the right set to 0.
    void newOperatorGetsEveryListedFunctionWithTheRightOff()
    {
        TestInstall t;
        // The copy follows the table of functions, also a function added to it later.
        addFunctionRow(QStringLiteral("其它"), QStringLiteral("新功能"));
        QVERIFY(operators::addOperator(conn(), QStringLiteral("小王"), QStringLiteral("pw")));
        QCOMPARE(rightsRowsOf(QStringLiteral("小王")), fx::count(QStringLiteral("操作权限集合表")));
        // Counts the listed functions for which 小王 has no row with the same group, the same name
        // and the right off. Zero means each function is covered, and the equal counts above rule
        // out rows beyond those.
        QCOMPARE(fx::count(QStringLiteral("操作权限集合表"), QStringLiteral(
                     "not exists (select 1 from [工作人员操作权限] r where r.[操作人员]='小王' and r.[操作权限]=0 "
                     "and r.[系统功能名称]=[操作权限集合表].[系统功能名称] and r.[系统功能类别]=[操作权限集合表].[系统功能类别])")),
                 0);
        QCOMPARE(storedRight(QStringLiteral("小王"), QStringLiteral("新功能")).toInt(), 0);

        // The check is asked as well as the table. It goes through kProtectedFunctions, which the
        // inserted row does not change, so the function added above is covered by the line before.
        LoginSession::CurrentOperator = QStringLiteral("小王");
        QCOMPARE(grantedFunctions(), QStringList());
    }

    // Each of the first two rows spoils one value and leaves the other good, so neither check can
    // hide behind the other. A value of blanks counts as empty because it is trimmed first.
    void addOperatorRefusesAnEmptyNameOrPassword_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pw");
        QTest::newRow("blank name") << "   " << "pw";
        QTest::newRow("blank password") << "小王" << "  ";
        QTest::newRow("both empty") << "" << "";
    }
    void addOperatorRefusesAnEmptyNameOrPassword()
    {
        QFETCH(QString, name);
        QFETCH(QString, pw);
        TestInstall t;
        QVERIFY(!operators::addOperator(conn(), name, pw));
        // The super user alone is left, and since he has no rights rows, that table must be empty.
        QCOMPARE(fx::count(QStringLiteral("操作人员")), 1);
        QCOMPARE(fx::count(QStringLiteral("工作人员操作权限")), 0);
    }

    void addOperatorLeavesNothingWhenAnyOfItsRowsFails()
    {
        TestInstall t;
        // Refuses the rights row of one function and lets the others through. By then the operator
        // or some of his rights may already have been written, so the counts of zero below can
        // hold only if the whole addition is rolled back.
        fx::refuseWrites(QStringLiteral("stop_last_right"), QStringLiteral("insert on [工作人员操作权限]"),
                         QStringLiteral("new.[系统功能名称]='员工提成统计'"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, operators::addOperator(conn(), QStringLiteral("小王"), QStringLiteral("pw")));
        QCOMPARE(operatorRows(QStringLiteral("小王")), 0);
        QCOMPARE(fx::count(QStringLiteral("工作人员操作权限")), 0);
        // A transaction left open after the exception would take in the writes that follow, so the
        // depth must be back at zero.
        QCOMPARE(conn().transactionDepth(), 0);

        // A taken name fails on the unique index: the existing operator is left as he was.
        const QVariant superHash = fx::scalar(QStringLiteral("select [操作密码] from [操作人员] where [操作人员]='超级用户'"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, operators::addOperator(conn(), kSuper, QStringLiteral("other")));
        QCOMPARE(fx::scalar(QStringLiteral("select [操作密码] from [操作人员] where [操作人员]='超级用户'")), superHash);
        QCOMPARE(rightsRowsOf(kSuper), 0);
    }

    // Both operators hold the same right, so a delete that matched on the function or forgot the
    // name would also hit 小李.
    void deletingAnOperatorTakesHisRightsAndNoOneElses()
    {
        TestInstall t;
        // The third argument names the functions to switch on. The others get their rows as well,
        // with the right off, which is why 26 rows are expected for an operator with one right.
        fx::addOperator(QStringLiteral("小王"), QStringLiteral("a"), {QStringLiteral("顾客消费")});
        fx::addOperator(QStringLiteral("小李"), QStringLiteral("b"), {QStringLiteral("顾客消费")});
        QVERIFY(operators::deleteOperator(conn(), QStringLiteral("小王")));
        QCOMPARE(operatorRows(QStringLiteral("小王")), 0);
        QCOMPARE(rightsRowsOf(QStringLiteral("小王")), 0);
        QCOMPARE(rightsRowsOf(QStringLiteral("小李")), 26);
        QCOMPARE(storedRight(QStringLiteral("小李"), QStringLiteral("顾客消费")).toInt(), 1);
    }

    // The first column is a key for runRightsChange(), the second the exact remark expected. The
    // added name appears trimmed, and the remark for a deletion lists the rights the operator
    // held, since their rows are gone afterwards.
    void everyRightsChangeIsJournaledWithoutPasswordOrHash_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("remark");
        QTest::newRow("operator added") << "add" << "增加操作人员“小张”，全部权限为否";
        QTest::newRow("operator deleted") << "delete" << "删除操作人员“小王”及其权限，原有权限：会员管理";
        QTest::newRow("right granted") << "grant" << "授予“小王”权限：顾客消费";
        QTest::newRow("right revoked") << "revoke" << "收回“小王”权限：会员管理";
        QTest::newRow("password changed") << "password" << "更改操作人员“小王”的密码";
    }
    void everyRightsChangeIsJournaledWithoutPasswordOrHash()
    {
        QFETCH(QString, change);
        QFETCH(QString, remark);
        TestInstall t;
        fx::addOperator(QStringLiteral("小王"), QStringLiteral("pw-old"), {QStringLiteral("会员管理")});
        fx::startJournal();
        // The journal row must name the operator who made the change, here the super user, and not
        // 小王, whom the change is about.
        LoginSession::CurrentOperator = kSuper;
        QVERIFY(runRightsChange(change));
        const QList<journal::StoredRow> rows = fx::journalRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].kind, journal::kind::RightsChanged);
        QCOMPARE(rows[0].op, kSuper);
        QCOMPARE(rows[0].remark, remark);
        // The start of the passwords used here, the start of the hash format, and below them each
        // hash now stored. Looking for the starts also catches a password or a hash that was
        // written only in part.
        QStringList secrets{QStringLiteral("pw-"), QStringLiteral("$argon2")};
        db::Dataset hashes(&conn(), QStringLiteral("hashes"), QStringLiteral("select [操作密码] from [操作人员]"));
        hashes.open();
        for (int r = 0; r < hashes.recordCount(); ++r) secrets << hashes.valueAt(r, 0).toString();
        // Guards the loop that follows. Two entries are fixed, and the super user's hash makes at
        // least three even after 小王 has been deleted, so a total of two would mean that no hash
        // had been read.
        QVERIFY(secrets.size() > 2);
        for (const QString& secret : secrets)
            QVERIFY2(!rows[0].remark.contains(secret), qPrintable(secret));
        QCOMPARE(fx::journalProblems(), QString());

        // A change to what already is writes nothing.
        if (change == QLatin1String("grant") || change == QLatin1String("revoke")) {
            // The right is already as asked, so the call returns false and the journal keeps its
            // single row. The other changes are not repeated: a second add, for one, would fail on
            // the taken name.
            QVERIFY(!runRightsChange(change));
            QCOMPARE(fx::journalRows().size(), 1);
        }
    }

    // Uses the same rows as the test above. The remark column is filled too but is not fetched
    // here.
    void aRightsChangeWhoseJournalRowFailsIsRolledBack_data() { everyRightsChangeIsJournaledWithoutPasswordOrHash_data(); }
    // A change and its journal row must be stored together or not at all. With the journal
    // refusing every insert, the change has to throw and leave both tables as they were.
    void aRightsChangeWhoseJournalRowFailsIsRolledBack()
    {
        QFETCH(QString, change);
        TestInstall t;
        fx::addOperator(QStringLiteral("小王"), QStringLiteral("pw-old"), {QStringLiteral("会员管理")});
        // Taken after the seeding and before the change, so any difference later comes from the
        // change alone.
        const QString before = operatorsAndRights();
        fx::refuseWrites(QStringLiteral("boom"), QStringLiteral("insert on [资金流水]"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, runRightsChange(change));
        QCOMPARE(conn().transactionDepth(), 0);
        QCOMPARE(operatorsAndRights(), before);
        QCOMPARE(fx::count(QStringLiteral("资金流水")), 0);
    }

    // Three names that must not be deleted: the protected one, one that does not exist, and "小王 "
    // with a trailing blank. The last shows that the name is not trimmed, since 小王 without the
    // blank does exist.
    void deletingRefusesTheSuperUserAndUnknownNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("super user") << kSuper;
        QTest::newRow("unknown") << "小赵";
        QTest::newRow("name with a blank") << "小王 ";
    }
    void deletingRefusesTheSuperUserAndUnknownNames()
    {
        QFETCH(QString, name);
        TestInstall t;
        fx::addOperator(QStringLiteral("小王"), QStringLiteral("a"));
        // Stray rights rows of the name must survive a refused delete too.
        conn().execute(QStringLiteral("insert into [工作人员操作权限] values(:a,'日常操作','顾客消费',1)"), {{QStringLiteral(":a"), name}});
        QVERIFY(!operators::deleteOperator(conn(), name));
        // The super user and 小王. The stray row belongs to the name as given, so for "小王 " it is
        // counted apart from the 26 rows of 小王.
        QCOMPARE(fx::count(QStringLiteral("操作人员")), 2);
        QCOMPARE(rightsRowsOf(name), 1);
        QCOMPARE(rightsRowsOf(QStringLiteral("小王")), 26);
    }

    // The refusal hits the operator's own row, not his rights. If the rights have already been
    // deleted by then, nothing but a rollback brings all 26 back with 会员管理 still on.
    void deleteThatFailsKeepsTheRights()
    {
        TestInstall t;
        fx::addOperator(QStringLiteral("小王"), QStringLiteral("a"), {QStringLiteral("会员管理")});
        fx::refuseWrites(QStringLiteral("keep_ops"), QStringLiteral("delete on [操作人员]"), {}, QStringLiteral("locked"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, operators::deleteOperator(conn(), QStringLiteral("小王")));
        QCOMPARE(rightsRowsOf(QStringLiteral("小王")), 26);
        QCOMPARE(storedRight(QStringLiteral("小王"), QStringLiteral("会员管理")).toInt(), 1);
    }

    // The stored password is "abc 1", trimmed from " abc 1  ". Only that exact text may match: a
    // blank at either end, another case, a prefix or nothing at all must fail.
    void passwordIsComparedExactlyAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matches");
        QTest::newRow("as stored") << "abc 1" << true;
        QTest::newRow("leading space") << " abc 1" << false;
        QTest::newRow("trailing space") << "abc 1 " << false;
        QTest::newRow("other case") << "ABC 1" << false;
        QTest::newRow("prefix") << "abc" << false;
        QTest::newRow("empty") << "" << false;
    }
    void passwordIsComparedExactlyAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(bool, matches);
        TestInstall t;
        QVERIFY(operators::addOperator(conn(), QStringLiteral("小王"), QStringLiteral(" abc 1  ")));
        QCOMPARE(operators::passwordMatches(conn(), QStringLiteral("小王"), typed), matches);
        // An unknown operator must not match whatever is typed. The row with the empty text
        // matters most here, because a missing hash could be mistaken for an empty password.
        QVERIFY(!operators::passwordMatches(conn(), QStringLiteral("小赵"), typed));
    }

    // 小李 has the same old password as 小王, so a change that reached beyond the named operator would
    // show when his password is checked at the end.
    void changedPasswordIsStoredTrimmedAndReplacesTheOld()
    {
        TestInstall t;
        fx::addOperator(QStringLiteral("小王"), QStringLiteral("old"));
        fx::addOperator(QStringLiteral("小李"), QStringLiteral("old"));
        // A password of blanks is empty once trimmed and is refused, and the old one must then
        // still work. The unknown name further down is refused with false as well, not with an
        // exception.
        QVERIFY(!operators::changePassword(conn(), QStringLiteral("小王"), QStringLiteral("   ")));
        QVERIFY(operators::passwordMatches(conn(), QStringLiteral("小王"), QStringLiteral("old")));
        QVERIFY(!operators::changePassword(conn(), QStringLiteral("小赵"), QStringLiteral("new")));

        QVERIFY(operators::changePassword(conn(), QStringLiteral("小王"), QStringLiteral(" new one ")));
        QVERIFY(operators::passwordMatches(conn(), QStringLiteral("小王"), QStringLiteral("new one")));
        QVERIFY(!operators::passwordMatches(conn(), QStringLiteral("小王"), QStringLiteral("old")));
        QVERIFY(operators::passwordMatches(conn(), QStringLiteral("小李"), QStringLiteral("old")));
    }

    // The values in braces fill the fields in the order name, phone, email, website, address;
    // those left out stay empty.
    void shopInfoIsSavedTrimmedInTheOneRow()
    {
        TestInstall t;
        // An empty name refuses the whole save. The phone number given with it is valid, yet it
        // must not be stored either.
        QVERIFY(!operators::saveShopInfo(conn(), {QStringLiteral("   "), QStringLiteral("1")}));
        QCOMPARE(operators::readShopInfo(conn()).name, QStringLiteral("澜星美容美发"));
        QCOMPARE(operators::readShopInfo(conn()).phone, QString());

        QVERIFY(operators::saveShopInfo(conn(), {QStringLiteral(" 星光发廊 "), QStringLiteral(" 0571-1234 "), QStringLiteral(" a@b.cn"),
                                                 QStringLiteral("www.x.cn "), QStringLiteral(" 西湖路 8 号 ")}));
        const operators::ShopInfo s = operators::readShopInfo(conn());
        QCOMPARE(s.name, QStringLiteral("星光发廊"));
        QCOMPARE(s.phone, QStringLiteral("0571-1234"));
        QCOMPARE(s.email, QStringLiteral("a@b.cn"));
        QCOMPARE(s.website, QStringLiteral("www.x.cn"));
        QCOMPARE(s.address, QStringLiteral("西湖路 8 号"));
        // Saving changes the existing row and does not add a second one.
        QCOMPARE(fx::count(QStringLiteral("用户信息")), 1);

        // A lost row is put back instead of the name being silently dropped.
        conn().execute(QStringLiteral("delete from [用户信息]"));
        QVERIFY(operators::saveShopInfo(conn(), {QStringLiteral("新店")}));
        QCOMPARE(fx::count(QStringLiteral("用户信息")), 1);
        QCOMPARE(operators::readShopInfo(conn()).name, QStringLiteral("新店"));
    }

    // ---- rights as the check sees them -----------------------------------------------------

    void superUserPassesEveryCheckWithoutRightsRows()
    {
        TestInstall t;
        // Shows first that there are no rows that could grant anything, so the full list below
        // must come from the check treating this operator differently.
        QCOMPARE(rightsRowsOf(kSuper), 0);
        LoginSession::CurrentOperator = kSuper;
        QCOMPARE(grantedFunctions(), allFunctions());
    }

    // The rights are asked for three times: after each of the two clicks with the window still
    // open, and once more after it has closed. The operator is not signed in again in between, so
    // the check must follow the stored rights.
    void aToggledRightTakesEffectAtTheNextCheck()
    {
        TestInstall t;
        fx::addOperator(QStringLiteral("小王"), QStringLiteral("a"), {QStringLiteral("会员管理")});
        LoginSession::CurrentOperator = QStringLiteral("小王");
        QCOMPARE(grantedFunctions(), QStringList{QStringLiteral("会员管理")});
        QStringList afterFirst, afterSecond;
        ModalWatcher w;
        w.onWindow(QStringLiteral("czszForm"), [&](QWidget*) {
            // The window opens on its first operator, here the only one, so no operator has to be
            // clicked first. Column 3 is the right.
            clickCell(czszForm->DBGrid2, rightsRowOf(QStringLiteral("顾客结帐")), 3);
            afterFirst = grantedFunctions();
            clickCell(czszForm->DBGrid2, rightsRowOf(QStringLiteral("会员管理")), 3);
            afterSecond = grantedFunctions();
        });
        czszForm->Open();
        QCOMPARE(afterFirst, (QStringList{QStringLiteral("顾客结帐"), QStringLiteral("会员管理")}));
        QCOMPARE(afterSecond, QStringList{QStringLiteral("顾客结帐")});
        QCOMPARE(grantedFunctions(), QStringList{QStringLiteral("顾客结帐")});
        QCOMPARE(w.count(), 0);
    }

    // Deleting the operator leaves his name in the session. He must still lose every function,
    // because the check finds no rights for him.
    void aDeletedSignedInOperatorIsRefusedEveryFunction()
    {
        TestInstall t;
        fx::addOperator(QStringLiteral("小王"), QStringLiteral("a"), allFunctions());
        fx::addOperator(QStringLiteral("小赵"), QStringLiteral("b"));
        LoginSession::CurrentOperator = QStringLiteral("小王");
        QCOMPARE(grantedFunctions(), allFunctions());
        ModalWatcher w;
        // 小王 comes first in the list and is therefore the current row when the button is pressed.
        // No answer is set on the watcher, and the question is then confirmed, as the deletion
        // below shows.
        w.onWindow(QStringLiteral("czszForm"), [](QWidget*) { czszForm->BitBtn2->click(); });
        czszForm->Open();
        QCOMPARE(w.count(), 1);
        QCOMPARE(operatorRows(QStringLiteral("小王")), 0);
        QCOMPARE(LoginSession::CurrentOperator, QStringLiteral("小王"));
        QCOMPARE(grantedFunctions(), QStringList());
    }

    // ---- the windows -----------------------------------------------------------------------

    void windowsCarryTheirCaptionsAndSizes_data()
    {
        // The forms are given by class name, which starts with a T that the object name lacks.
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("size");
        QTest::newRow("operators") << "TczszForm" << "操作人员权限设置" << QSize(600, 351);
        QTest::newRow("new operator") << "TgzrysingleForm" << "操作人员" << QSize(232, 176);
        QTest::newRow("password") << "TchangemmForm" << "更改密码" << QSize(222, 172);
        QTest::newRow("shop") << "TuserinfoForm" << "用户信息设置" << QSize(446, 284);
    }
    void windowsCarryTheirCaptionsAndSizes()
    {
        QFETCH(QString, form);
        QFETCH(QString, caption);
        QFETCH(QSize, size);
        // Called for its effect: an installation must exist before the window is looked up.
        shared();
        QWidget* w = forms::byClass(form);
        QVERIFY(w);
        // mid(1) cuts the leading T, so "TczszForm" gives "czszForm".
        QCOMPARE(w->objectName(), form.mid(1));
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->size(), size);
        // Minimum and maximum equal to the size mean that the window cannot be resized.
        QCOMPARE(w->minimumSize(), size);
        QCOMPARE(w->maximumSize(), size);
    }

    // Names such as Label1 and BitBtn1 occur in several forms, so each row names the form too.
    // Here the form is given without its leading T, which the test puts in front for the lookup.
    void controlsCarryTheirTexts_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::newRow("add") << "czszForm" << "BitBtn1" << "增加";
        QTest::newRow("delete") << "czszForm" << "BitBtn2" << "删除";
        QTest::newRow("operator") << "gzrysingleForm" << "Label1" << "操作人员：";
        QTest::newRow("password") << "gzrysingleForm" << "Label2" << "操作密码：";
        QTest::newRow("repeat") << "gzrysingleForm" << "Label3" << "重复密码：";
        QTest::newRow("new ok") << "gzrysingleForm" << "BitBtn1" << "确定";
        QTest::newRow("new cancel") << "gzrysingleForm" << "BitBtn2" << "取消";
        QTest::newRow("old pw") << "changemmForm" << "Label1" << "原密码：";
        QTest::newRow("new pw") << "changemmForm" << "Label2" << "新密码：";
        QTest::newRow("confirm pw") << "changemmForm" << "Label3" << "确认密码：";
        QTest::newRow("pw ok") << "changemmForm" << "BitBtn1" << "确定";
        QTest::newRow("pw cancel") << "changemmForm" << "BitBtn2" << "取消";
        QTest::newRow("group") << "userinfoForm" << "GroupBox1" << "用户信息";
        QTest::newRow("name") << "userinfoForm" << "Label1" << "用户名称：";
        QTest::newRow("phone") << "userinfoForm" << "Label2" << "联系电话：";
        QTest::newRow("mail") << "userinfoForm" << "Label3" << "电子邮箱：";
        QTest::newRow("web") << "userinfoForm" << "Label4" << "公司网址：";
        QTest::newRow("address") << "userinfoForm" << "Label5" << "联系地址：";
        QTest::newRow("info ok") << "userinfoForm" << "BitBtn1" << "确定";
        QTest::newRow("info cancel") << "userinfoForm" << "BitBtn2" << "取消";
    }
    void controlsCarryTheirTexts()
    {
        QFETCH(QString, form);
        QFETCH(QString, control);
        QFETCH(QString, text);
        shared();
        QWidget* w = forms::byClass(QLatin1Char('T') + form);
        QVERIFY(w);
        QObject* c = w->findChild<QObject*>(control);
        QVERIFY2(c, qPrintable(control));
        // The text is read differently for each kind of control. Any other kind leaves this empty,
        // and as no row expects an empty text, the comparison then fails.
        QString shown;
        if (auto* l = qobject_cast<QLabel*>(c)) shown = l->text();
        else if (auto* b = qobject_cast<QPushButton*>(c)) shown = b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(c)) shown = g->title();
        QCOMPARE(shown, text);
    }

    void passwordEditsAreMasked_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("masked");
        // The one edit that must stay readable is the new operator's name. In the password window
        // Edit1 is the old password and is masked like the other two.
        QTest::newRow("new operator name") << "TgzrysingleForm" << "Edit1" << false;
        QTest::newRow("new operator password") << "TgzrysingleForm" << "Edit2" << true;
        QTest::newRow("new operator repeat") << "TgzrysingleForm" << "Edit3" << true;
        QTest::newRow("old") << "TchangemmForm" << "Edit1" << true;
        QTest::newRow("new") << "TchangemmForm" << "Edit2" << true;
        QTest::newRow("confirm") << "TchangemmForm" << "Edit3" << true;
    }
    void passwordEditsAreMasked()
    {
        QFETCH(QString, form);
        QFETCH(QString, edit);
        QFETCH(bool, masked);
        shared();
        auto* e = forms::byClass(form)->findChild<QLineEdit*>(edit);
        QVERIFY(e);
        QCOMPARE(e->echoMode() == QLineEdit::Password, masked);
        // Four characters, the blank included, must show as four stars. displayText() gives what
        // is drawn, while text() would give the real content even when masked.
        e->setText(QStringLiteral("ab 1"));
        QCOMPARE(e->displayText(), masked ? QStringLiteral("****") : QStringLiteral("ab 1"));
        // The windows are shared by the following rows, so the text must not stay behind.
        e->clear();
    }

    void passwordMaskIsAStarAlsoUnderTheProgramsStyleSheet()
    {
        // The program runs with an application style sheet, which hides a widget's own
        // password-character rule.
        qApp->setStyleSheet(QStringLiteral("QPushButton { padding: 2px 8px; }"));
        // Takes the style sheet away again even when a check below fails and leaves the function
        // early; otherwise the later tests would run under it.
        auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        QLineEdit e;
        ui::maskWithStars(&e);
        e.setText(QStringLiteral("ab 1"));
        // The style is applied to a widget when it is shown, so the edit is shown and the pending
        // events are handled before its text is read.
        e.show();
        QCoreApplication::processEvents();
        QCOMPARE(e.displayText(), QStringLiteral("****"));
    }

    void operatorsWindowListsOrdinaryOperatorsOnlyAndNoPasswords()
    {
        TestInstall t;
        // Added in name order: the file lists them through the name index, the server as stored.
        fx::addOperator(QStringLiteral("小王"), QStringLiteral("a"), {QStringLiteral("顾客退单")});
        fx::addOperator(QStringLiteral("小赵"), QStringLiteral("b"));
        // Prepare() loads the lists without running the dialog, so this test needs no watcher and
        // can check the grids directly. The call of done() at the end closes the datasets again.
        czszForm->Prepare();
        ui::DBGrid* ops = czszForm->DBGrid1;
        ui::DBGrid* rights = czszForm->DBGrid2;
        QCOMPARE(ops->model()->columnCount(), 1);
        QCOMPARE(ops->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("操作人员"));
        QCOMPARE(gridColumn(ops, 0), (QStringList{QStringLiteral("小王"), QStringLiteral("小赵")}));
        QCOMPARE(ops->columnWidth(0), 80);

        // Columns of the rights grid: 0 is the operator and hidden, 1 the group, 2 the function, 3
        // the right. All 26 rows must belong to the first operator in the list.
        QCOMPARE(rights->model()->rowCount(), 26);
        for (int r = 0; r < 26; ++r) QCOMPARE(zelvoraDMForm->ADOQ_czqx.valueAt(r, 0).toString(), QStringLiteral("小王"));
        QVERIFY(rights->isColumnHidden(0));
        QCOMPARE(rights->columnWidth(1), 120);
        QCOMPARE(rights->columnWidth(2), 150);
        QCOMPARE(rights->columnWidth(3), 80);
        QCOMPARE(rights->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("操作权限"));
        const int refund = rightsRowOf(QStringLiteral("顾客退单"));
        const int checkout = rightsRowOf(QStringLiteral("顾客结帐"));
        // The right is shown as a check box. Its display text must be empty, or the stored 0 or 1
        // would be drawn next to the box.
        QCOMPARE(rights->model()->index(refund, 3).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(rights->model()->index(checkout, 3).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(rights->model()->index(checkout, 3).data(Qt::DisplayRole), QVariant());
        // The journal's right is listed like the others, in its group, not granted.
        const int journal = rightsRowOf(QStringLiteral("资金流水"));
        QVERIFY(journal >= 0);
        QCOMPARE(rights->model()->index(journal, 1).data().toString(), QStringLiteral("系统维护"));
        QCOMPARE(rights->model()->index(journal, 3).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        czszForm->done(QDialog::Rejected);
        QVERIFY(!zelvoraDMForm->ADODS_gzry.isOpen());
        QVERIFY(!zelvoraDMForm->ADOQ_czqx.isOpen());
    }

    // The expected order is that of the character codes: after the common rule 小 (5C0F) comes
    // before 李 (674E) and 李 before 王 (738B). An order by pronunciation would put 李明 first.
    void operatorsAreListedByNameOnEveryEngine()
    {
        TestInstall t;
        // Added out of name order: the server keeps rows as stored, the file by its name index.
        for (const char* name : {"王丽", "小张", "李明"}) fx::addOperator(QString::fromUtf8(name), QStringLiteral("a"));
        czszForm->Prepare();
        QCOMPARE(gridColumn(czszForm->DBGrid1, 0),
                 (QStringList{QStringLiteral("小张"), QStringLiteral("李明"), QStringLiteral("王丽")}));
        QCOMPARE(zelvoraDMForm->ADOQ_czqx.valueAt(0, 0).toString(), QStringLiteral("小张"));
        czszForm->done(QDialog::Rejected);
    }

    void operatorsWindowOpensEmptyWhenThereIsNoOrdinaryOperator()
    {
        TestInstall t;
        // Starts at -1 so that the zeros expected below can come only from the callback having
        // run.
        int opRows = -1, rightRows = -1;
        ModalWatcher w;
        w.onWindow(QStringLiteral("czszForm"), [&](QWidget*) {
            opRows = czszForm->DBGrid1->model()->rowCount();
            rightRows = czszForm->DBGrid2->model()->rowCount();
            czszForm->BitBtn2->click();  // nothing to delete: no question asked
            // The click handlers are called directly because an empty grid has no cell to click.
            // They must get by without a current row.
            czszForm->DBGrid2CellClick(3);
            czszForm->DBGrid1CellClick();
        });
        QCOMPARE(czszForm->Open(), int(QDialog::Rejected));
        QCOMPARE(opRows, 0);
        QCOMPARE(rightRows, 0);
        QCOMPARE(w.count(), 0);
        QCOMPARE(fx::count(QStringLiteral("操作人员")), 1);
    }

    void clickingAnOperatorShowsHisRights()
    {
        TestInstall t;
        fx::addOperator(QStringLiteral("小王"), QStringLiteral("a"));
        fx::addOperator(QStringLiteral("小赵"), QStringLiteral("b"), {QStringLiteral("数据备份")});
        QString shownFor;
        int rows = 0;
        Qt::CheckState backup = Qt::Unchecked;
        ModalWatcher w;
        w.onWindow(QStringLiteral("czszForm"), [&](QWidget*) {
            // Row 1 is 小赵, as the list is sorted by name. The window opens on 小王, so the rights
            // grid has to reload before 小赵 can be in its first row.
            clickCell(czszForm->DBGrid1, 1, 0);
            shownFor = zelvoraDMForm->ADOQ_czqx.valueAt(0, 0).toString();
            rows = czszForm->DBGrid2->model()->rowCount();
            backup = Qt::CheckState(czszForm->DBGrid2->model()->index(rightsRowOf(QStringLiteral("数据备份")), 3)
                                        .data(Qt::CheckStateRole).toInt());
        });
        czszForm->Open();
        QCOMPARE(shownFor, QStringLiteral("小赵"));
        QCOMPARE(rows, 26);
        QCOMPARE(backup, Qt::Checked);
    }

    // Columns 1 and 2 must leave the right at 0; column 3 must turn it to 1.
    void onlyAClickInTheRightColumnTogglesItAndWritesAtOnce_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("expected");
        QTest::newRow("group column") << 1 << 0;
        QTest::newRow("function column") << 2 << 0;
        QTest::newRow("right column") << 3 << 1;
    }
    void onlyAClickInTheRightColumnTogglesItAndWritesAtOnce()
    {
        QFETCH(int, column);
        QFETCH(int, expected);
        TestInstall t;
        fx::addOperator(QStringLiteral("小王"), QStringLiteral("a"));
        fx::addOperator(QStringLiteral("小赵"), QStringLiteral("b"));
        int whileOpen = -1, other = -1, shown = -1;
        ModalWatcher w;
        w.onWindow(QStringLiteral("czszForm"), [&](QWidget*) {
            const int row = rightsRowOf(QStringLiteral("数据恢复"));
            clickCell(czszForm->DBGrid2, row, column);
            // Read while the window is still open, which shows that the click itself writes and
            // not the closing of the window.
            whileOpen = storedRight(QStringLiteral("小王"), QStringLiteral("数据恢复")).toInt();
            other = storedRight(QStringLiteral("小赵"), QStringLiteral("数据恢复")).toInt();
            shown = czszForm->DBGrid2->model()->index(row, 3).data(Qt::CheckStateRole).toInt() == Qt::Checked ? 1 : 0;
        });
        czszForm->Open();
        QCOMPARE(whileOpen, expected);
        QCOMPARE(shown, expected);
        QCOMPARE(other, 0);
        // Counts the granted rights over all operators and functions. With 1 expected, no other
        // row may have been switched on along with the clicked one.
        QCOMPARE(fx::count(QStringLiteral("工作人员操作权限"), QStringLiteral("[操作权限]<>0")), expected);
    }

    // The right starts switched on, so three clicks give 0, 1, 0. Each click also writes its own
    // journal row, in the same order: revoked, granted, revoked.
    void aSecondClickClearsTheRightAgain()
    {
        TestInstall t;
        fx::addOperator(QStringLiteral("小王"), QStringLiteral("a"), {QStringLiteral("综合统计")});
        QList<int> seen;
        ModalWatcher w;
        w.onWindow(QStringLiteral("czszForm"), [&](QWidget*) {
            const int row = rightsRowOf(QStringLiteral("综合统计"));
            for (int i = 0; i < 3; ++i) {
                clickCell(czszForm->DBGrid2, row, 3);
                seen << storedRight(QStringLiteral("小王"), QStringLiteral("综合统计")).toInt();
            }
        });
        czszForm->Open();
        QCOMPARE(seen, (QList<int>{0, 1, 0}));
        QStringList remarks;
        for (const journal::StoredRow& r : fx::journalRows(journal::kind::RightsChanged)) remarks << r.remark;
        QCOMPARE(remarks, (QStringList{QStringLiteral("收回“小王”权限：综合统计"), QStringLiteral("授予“小王”权限：综合统计"),
                                       QStringLiteral("收回“小王”权限：综合统计")}));
    }

    // Besides the message, each row states what the edits hold afterwards and where the focus
    // goes. A blank value leaves the edits as typed, a taken name clears all three, and differing
    // passwords clear just the two password edits.
    void newOperatorDialogRefusesBadInput_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pw");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("editsAfter");
        QTest::addColumn<QString>("focus");
        QTest::newRow("blank name") << "   " << "a" << "a" << "操作人员不能为空！" << QStringList{"   ", "a", "a"} << "Edit1";
        QTest::newRow("blank password") << "小张" << "  " << "  " << "操作密码不能为空！" << QStringList{"小张", "  ", "  "} << "Edit2";
        QTest::newRow("super user again") << "超级用户" << "a" << "a" << "请输入不同的操作人员！" << QStringList{"", "", ""} << "Edit1";
        // Two faults at once: the name is taken once trimmed and the passwords differ. The message
        // about the name is expected, so the name is checked before the passwords are compared.
        QTest::newRow("taken once trimmed") << " 小王  " << "a" << "b" << "请输入不同的操作人员！" << QStringList{"", "", ""} << "Edit1";
        QTest::newRow("passwords differ") << "小张" << "abc" << "abd" << "两次密码不同,请重新输入！" << QStringList{"小张", "", ""} << "Edit2";
        QTest::newRow("repeat left empty") << "小张" << "abc" << "" << "两次密码不同,请重新输入！" << QStringList{"小张", "", ""} << "Edit2";
    }
    void newOperatorDialogRefusesBadInput()
    {
        QFETCH(QString, name);
        QFETCH(QString, pw);
        QFETCH(QString, repeat);
        QFETCH(QString, message);
        QFETCH(QStringList, editsAfter);
        QFETCH(QString, focus);
        TestInstall t;
        fx::addOperator(QStringLiteral("小王"), QStringLiteral("a"));
        QStringList edits;
        QString focused;
        bool stillOpen = false;
        ModalWatcher w;
        // This click opens the second dialog inside the first, so the next callback runs before
        // the click returns.
        w.onWindow(QStringLiteral("czszForm"), [](QWidget*) { czszForm->BitBtn1->click(); });
        w.onWindow(QStringLiteral("gzrysingleForm"), [&](QWidget* d) {
            auto* f = static_cast<TgzrysingleForm*>(d);
            f->Edit1->setText(name);
            f->Edit2->setText(pw);
            f->Edit3->setText(repeat);
            f->BitBtn1->click();
            // Read right after the refusal, before the dialog is closed, because the test is about
            // what the user finds in the edits.
            edits = QStringList{f->Edit1->text(), f->Edit2->text(), f->Edit3->text()};
            focused = focusedName(f);
            stillOpen = f->isVisible();
        });
        czszForm->Open();
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, message);
        QCOMPARE(w.last().caption, QStringLiteral("提示信息"));
        QCOMPARE(w.last().icon, QMessageBox::Critical);
        QVERIFY(stillOpen);
        QCOMPARE(edits, editsAfter);
        QCOMPARE(focused, focus);
        // The super user and 小王, whose 26 rows are the only rights there. A refused entry must add
        // to neither table.
        QCOMPARE(fx::count(QStringLiteral("操作人员")), 2);
        QCOMPARE(fx::count(QStringLiteral("工作人员操作权限")), 26);
    }

    void newOperatorIsStoredTrimmedAndShownWithEveryRightOff()
    {
        TestInstall t;
        QStringList listed;
        int rightRows = -1, ticked = -1;
        QStringList editsOnReopen;
        int cancelled = -1;
        ModalWatcher w;
        int czszRuns = 0;
        w.onWindow(QStringLiteral("czszForm"), [&](QWidget*) {
            ++czszRuns;
            czszForm->BitBtn1->click();
            // The click above returns once the inner dialog has closed, so the grids must already
            // show the new operator and his rights here.
            listed = gridColumn(czszForm->DBGrid1, 0);
            rightRows = czszForm->DBGrid2->model()->rowCount();
            ticked = 0;
            for (int r = 0; r < rightRows; ++r)
                if (czszForm->DBGrid2->model()->index(r, 3).data(Qt::CheckStateRole).toInt() == Qt::Checked) ++ticked;
            // A second opening starts with empty edits; cancelling it writes nothing.
            czszForm->BitBtn1->click();
        });
        int dialogRuns = 0;
        w.onWindow(QStringLiteral("gzrysingleForm"), [&](QWidget* d) {
            auto* f = static_cast<TgzrysingleForm*>(d);
            // The first opening adds 小张 and the second fills in 小赵 and cancels. The two passwords
            // of the first run differ only in outer blanks, " pw1" and "pw1  ", and must count as
            // equal.
            if (dialogRuns++ == 0) {
                f->Edit1->setText(QStringLiteral("  小张 "));
                f->Edit2->setText(QStringLiteral(" pw1"));
                f->Edit3->setText(QStringLiteral("pw1  "));
                f->BitBtn1->click();
                return;
            }
            // Taken before anything is typed, so it shows what the dialog kept from the first run,
            // which must be nothing.
            editsOnReopen = QStringList{f->Edit1->text(), f->Edit2->text(), f->Edit3->text()};
            f->Edit1->setText(QStringLiteral("小赵"));
            f->Edit2->setText(QStringLiteral("x"));
            f->Edit3->setText(QStringLiteral("x"));
            f->BitBtn2->click();
            cancelled = f->result();
        });
        czszForm->Open();
        QCOMPARE(w.count(), 0);
        QCOMPARE(dialogRuns, 2);
        QCOMPARE(listed, QStringList{QStringLiteral("小张")});
        QCOMPARE(rightRows, 26);
        QCOMPARE(ticked, 0);
        QCOMPARE(editsOnReopen, (QStringList{QString(), QString(), QString()}));
        QCOMPARE(cancelled, int(QDialog::Rejected));
        QVERIFY(operators::passwordMatches(conn(), QStringLiteral("小张"), QStringLiteral("pw1")));
        QCOMPARE(operatorRows(QStringLiteral("小赵")), 0);
        QCOMPARE(rightsRowsOf(QStringLiteral("小张")), 26);
        // The window's callback ran once: adding an operator refreshes the open window and does
        // not open it again.
        QCOMPARE(czszRuns, 1);

        LoginSession::CurrentOperator = QStringLiteral("小张");
        QCOMPARE(grantedFunctions(), QStringList());
    }

    // Colours are read inside the callback, while Edit2 has the focus. Edit1 is looked at as well,
    // to show that the colour belongs to the focused edit and not to every edit.
    void newOperatorDialogColoursTheFocusedEdit()
    {
        TestInstall t;
        QColor base1, base2, text2;
        ModalWatcher w;
        w.onWindow(QStringLiteral("gzrysingleForm"), [&](QWidget* d) {
            auto* f = static_cast<TgzrysingleForm*>(d);
            // The focus change is delivered through events, so they are handled before the colours
            // are read.
            f->activateWindow();
            f->Edit2->setFocus();
            QCoreApplication::processEvents();
            base1 = f->Edit1->palette().color(QPalette::Base);
            base2 = f->Edit2->palette().color(QPalette::Base);
            text2 = f->Edit2->palette().color(QPalette::Text);
        });
        gzrysingleForm->Open();
        QCOMPARE(base2, QColor(Qt::cyan));
        QCOMPARE(text2, QColor(Qt::blue));
        QVERIFY(base1 != QColor(Qt::cyan));
    }

    void deleteAsksFirstAndCancelKeepsTheOperator()
    {
        TestInstall t;
        fx::addOperator(QStringLiteral("小王"), QStringLiteral("a"));
        ModalWatcher w;
        // Must be set before Open(), since the question appears while that call is still running.
        w.answer(QMessageBox::Cancel);
        w.onWindow(QStringLiteral("czszForm"), [](QWidget*) { czszForm->BitBtn2->click(); });
        czszForm->Open();
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, QStringLiteral("确定删除该操作人员吗？"));
        QCOMPARE(w.last().caption, QStringLiteral("删除"));
        QCOMPARE(w.last().icon, QMessageBox::Question);
        QCOMPARE(operatorRows(QStringLiteral("小王")), 1);
        QCOMPARE(rightsRowsOf(QStringLiteral("小王")), 26);
    }

    // The middle one of three is deleted, so the next row can be told from the first: had the grid
    // gone back to its start, the rights shown would be those of 小李 and not of 小赵.
    void deleteRemovesTheSelectedOperatorWithHisRights()
    {
        TestInstall t;
        // Added in name order: the file lists them through the name index, the server as stored.
        fx::addOperator(QStringLiteral("小李"), QStringLiteral("b"));
        fx::addOperator(QStringLiteral("小王"), QStringLiteral("a"));
        fx::addOperator(QStringLiteral("小赵"), QStringLiteral("c"));
        QStringList listed;
        QString rightsFor;
        bool stillOpen = false;
        ModalWatcher w;
        w.onWindow(QStringLiteral("czszForm"), [&](QWidget* d) {
            clickCell(czszForm->DBGrid1, 1, 0);
            czszForm->BitBtn2->click();
            listed = gridColumn(czszForm->DBGrid1, 0);
            rightsFor = zelvoraDMForm->ADOQ_czqx.valueAt(0, 0).toString();
            stillOpen = d->isVisible();
        });
        czszForm->Open();
        QCOMPARE(w.count(), 1);
        QVERIFY(stillOpen);
        QCOMPARE(operatorRows(QStringLiteral("小王")), 0);
        QCOMPARE(rightsRowsOf(QStringLiteral("小王")), 0);
        QCOMPARE(rightsRowsOf(QStringLiteral("小李")), 26);
        QCOMPARE(rightsRowsOf(QStringLiteral("小赵")), 26);
        // The row after the deleted one becomes current.
        QCOMPARE(listed, (QStringList{QStringLiteral("小李"), QStringLiteral("小赵")}));
        QCOMPARE(rightsFor, QStringLiteral("小赵"));
    }

    // With no ordinary operator left, the window closes by itself and its datasets with it.
    // openAfter starts as true, so the test fails if the callback does not run.
    void deletingTheLastOperatorClosesTheWindow()
    {
        TestInstall t;
        fx::addOperator(QStringLiteral("小王"), QStringLiteral("a"));
        bool openAfter = true;
        ModalWatcher w;
        w.onWindow(QStringLiteral("czszForm"), [&](QWidget* d) {
            czszForm->BitBtn2->click();
            openAfter = d->isVisible();
        });
        czszForm->Open();
        QCOMPARE(w.count(), 1);
        QVERIFY(!openAfter);
        QCOMPARE(fx::count(QStringLiteral("操作人员")), 1);
        QCOMPARE(fx::count(QStringLiteral("工作人员操作权限")), 0);
        QVERIFY(!zelvoraDMForm->ADODS_gzry.isOpen());
        QVERIFY(!zelvoraDMForm->ADOQ_czqx.isOpen());
    }

    // An empty message stands for success, and validAfter is the password that must work in the
    // end. A wrong old password clears that edit alone, differing new ones clear both new edits,
    // and a success clears all three.
    void changePasswordDialog_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("editsAfter");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("validAfter");
        // The old password is not trimmed before it is checked, so "old " is refused although
        // "old" is right.
        QTest::newRow("old with an extra space") << "old " << "n1" << "n1" << "原密码不正确，不能更改密码！"
                                                 << QStringList{"", "n1", "n1"} << "Edit1" << "old";
        QTest::newRow("old wrong") << "olt" << "n1" << "n1" << "原密码不正确，不能更改密码！"
                                   << QStringList{"", "n1", "n1"} << "Edit1" << "old";
        QTest::newRow("new blank") << "old" << "   " << "" << "操作密码不能为空！" << QStringList{"old", "   ", ""} << "Edit2" << "old";
        QTest::newRow("new differs") << "old" << "n1" << "n2" << "两次密码不同,请重新输入！" << QStringList{"old", "", ""} << "Edit2" << "old";
        // " n1 " and "n1" are equal once trimmed, and it is the trimmed text that gets stored.
        QTest::newRow("changed, trimmed") << "old" << " n1 " << "n1" << "" << QStringList{"", "", ""} << "" << "n1";
    }
    void changePasswordDialog()
    {
        QFETCH(QString, old);
        QFETCH(QString, fresh);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        QFETCH(QStringList, editsAfter);
        QFETCH(QString, focus);
        QFETCH(QString, validAfter);
        TestInstall t;
        fx::addOperator(QStringLiteral("小王"), QStringLiteral("old"));
        fx::addOperator(QStringLiteral("小李"), QStringLiteral("old"));
        QStringList edits;
        QString focused;
        bool stillOpen = false;
        ModalWatcher w;
        w.onWindow(QStringLiteral("changemmForm"), [&](QWidget* d) {
            auto* f = static_cast<TchangemmForm*>(d);
            f->Edit1->setText(old);
            f->Edit2->setText(fresh);
            f->Edit3->setText(confirm);
            f->BitBtn1->click();
            edits = QStringList{f->Edit1->text(), f->Edit2->text(), f->Edit3->text()};
            stillOpen = f->isVisible();
            // After a success the dialog is closed and its focus means nothing, so it is neither
            // read nor compared.
            if (stillOpen) focused = focusedName(f);
        });
        const int result = changemmForm->Open(QStringLiteral("小王"));
        if (message.isEmpty()) {
            QCOMPARE(w.count(), 0);
            QCOMPARE(result, int(QDialog::Accepted));
            QVERIFY(!stillOpen);
        } else {
            QCOMPARE(w.count(), 1);
            QCOMPARE(w.last().text, message);
            QCOMPARE(w.last().icon, QMessageBox::Critical);
            QCOMPARE(w.last().caption, QStringLiteral("提示信息"));
            QVERIFY(stillOpen);
            QCOMPARE(focused, focus);
        }
        QCOMPARE(edits, editsAfter);
        QVERIFY(operators::passwordMatches(conn(), QStringLiteral("小王"), validAfter));
        // The old password must work exactly when the change was refused. Without this line a
        // change that left both passwords valid would pass.
        QCOMPARE(operators::passwordMatches(conn(), QStringLiteral("小王"), QStringLiteral("old")), validAfter == QStringLiteral("old"));
        QVERIFY(operators::passwordMatches(conn(), QStringLiteral("小李"), QStringLiteral("old")));
    }

    void superUserChangesHisOwnPasswordWithAFreshDialog()
    {
        TestInstall t;
        // Fills the edits before the dialog opens, as if an earlier use had left text there.
        // Open() has to clear them, or a password would wait for the next user.
        changemmForm->Edit1->setText(QStringLiteral("left over"));
        changemmForm->Edit2->setText(QStringLiteral("left over"));
        QStringList editsOnOpen;
        ModalWatcher w;
        w.onWindow(QStringLiteral("changemmForm"), [&](QWidget* d) {
            auto* f = static_cast<TchangemmForm*>(d);
            editsOnOpen = QStringList{f->Edit1->text(), f->Edit2->text(), f->Edit3->text()};
            f->Edit1->setText(TestInstall::kSuperPassword);
            f->Edit2->setText(QStringLiteral("n3w"));
            f->Edit3->setText(QStringLiteral("n3w"));
            f->BitBtn1->click();
        });
        QCOMPARE(changemmForm->Open(kSuper), int(QDialog::Accepted));
        // The form keeps the name given to Open(), which is the operator whose password it
        // changes.
        QCOMPARE(changemmForm->OperatorName, kSuper);
        QCOMPARE(editsOnOpen, (QStringList{QString(), QString(), QString()}));
        QVERIFY(operators::passwordMatches(conn(), kSuper, QStringLiteral("n3w")));
        QVERIFY(!operators::passwordMatches(conn(), kSuper, TestInstall::kSuperPassword));
    }

    // The deletion is imitated by opening the dialog for a name that is not in the table. The old
    // password is left empty, since an operator without a stored hash must not pass with an empty
    // one, and the refusal must not create a row.
    void changePasswordOfAnOperatorDeletedMeanwhileIsRefused()
    {
        TestInstall t;
        ModalWatcher w;
        w.onWindow(QStringLiteral("changemmForm"), [&](QWidget* d) {
            auto* f = static_cast<TchangemmForm*>(d);
            f->Edit1->setText(QStringLiteral(""));
            f->Edit2->setText(QStringLiteral("x"));
            f->Edit3->setText(QStringLiteral("x"));
            f->BitBtn1->click();
        });
        changemmForm->Open(QStringLiteral("小赵"));
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, QStringLiteral("原密码不正确，不能更改密码！"));
        QCOMPARE(operatorRows(QStringLiteral("小赵")), 0);
    }

    void shopInfoDialogShowsAndSavesTheRowTrimmed()
    {
        TestInstall t;
        // Fills four fields and leaves the name as installed, so each of the five edits has its
        // own text to show and a mix-up between them would be noticed.
        conn().execute(QStringLiteral("update [用户信息] set [联系电话]='123',[电子邮箱]='m@x.cn',[公司网址]='x.cn',[联系地址]='路1'"));
        QStringList shown;
        ModalWatcher w;
        w.onWindow(QStringLiteral("userinfoForm"), [&](QWidget* d) {
            auto* f = static_cast<TuserinfoForm*>(d);
            shown = QStringList{f->Edit1->text(), f->Edit2->text(), f->Edit3->text(), f->Edit4->text(), f->Edit5->text()};
            // Changes the name and the phone, empties the address and leaves Edit3 and Edit4
            // alone, so the email and the website must be saved back unchanged.
            f->Edit1->setText(QStringLiteral("  星光发廊 "));
            f->Edit2->setText(QStringLiteral(" 456 "));
            f->Edit5->setText(QStringLiteral(""));
            f->BitBtn1->click();
        });
        QCOMPARE(userinfoForm->Open(), int(QDialog::Accepted));
        QCOMPARE(w.count(), 0);
        QCOMPARE(shown, (QStringList{QStringLiteral("澜星美容美发"), QStringLiteral("123"), QStringLiteral("m@x.cn"),
                                     QStringLiteral("x.cn"), QStringLiteral("路1")}));
        const operators::ShopInfo s = operators::readShopInfo(conn());
        QCOMPARE(s.name, QStringLiteral("星光发廊"));
        QCOMPARE(s.phone, QStringLiteral("456"));
        QCOMPARE(s.email, QStringLiteral("m@x.cn"));
        QCOMPARE(s.website, QStringLiteral("x.cn"));
        QCOMPARE(s.address, QString());
        // A null QString equals an empty one, so the comparison above cannot tell the two apart.
        // The query shows that the emptied address is stored as empty text and not as null.
        QCOMPARE(fx::scalar(QStringLiteral("select count(*) from [用户信息] where [联系地址] is null")).toInt(), 0);
    }

    void shopInfoDialogRefusesAnEmptyName()
    {
        TestInstall t;
        bool stillOpen = false;
        QString focused;
        ModalWatcher w;
        w.onWindow(QStringLiteral("userinfoForm"), [&](QWidget* d) {
            auto* f = static_cast<TuserinfoForm*>(d);
            f->Edit1->setText(QStringLiteral("   "));
            f->Edit2->setText(QStringLiteral("999"));
            // Moves the focus away from the name first, so finding it on Edit1 afterwards shows
            // that the refusal put it there.
            f->Edit4->setFocus();
            f->BitBtn1->click();
            stillOpen = f->isVisible();
            focused = focusedName(f);
        });
        userinfoForm->Open();
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, QStringLiteral("用户名称不能为空！"));
        QCOMPARE(w.last().icon, QMessageBox::Warning);
        QCOMPARE(w.last().caption, QStringLiteral("提示信息"));
        QVERIFY(stillOpen);
        QCOMPARE(focused, QStringLiteral("Edit1"));
        QCOMPARE(operators::readShopInfo(conn()).name, QStringLiteral("澜星美容美发"));
        // The phone number typed along with the blank name must not have been saved.
        QCOMPARE(operators::readShopInfo(conn()).phone, QString());
    }

    // The new name must reach the main window as soon as the dialog has saved it, without a
    // restart and in its trimmed form, both in the caption and in the third status panel.
    void shopNameGoesToTheMainWindowCaptionAndStatusBar()
    {
        TestInstall t;
        QVERIFY(mainForm);
        ModalWatcher w;
        w.onWindow(QStringLiteral("userinfoForm"), [&](QWidget* d) {
            auto* f = static_cast<TuserinfoForm*>(d);
            f->Edit1->setText(QStringLiteral(" 星光发廊 "));
            f->BitBtn1->click();
        });
        userinfoForm->Open();
        QCOMPARE(mainForm->windowTitle(), QStringLiteral("澜星美容美发管理系统5.1版     用户名称：星光发廊"));
        QCOMPARE(mainForm->StatusPanel3->text(), QStringLiteral(" 本软件使用单位：星光发廊"));
    }

    void cancelLeavesTheShopInfoAsItWas()
    {
        TestInstall t;
        ModalWatcher w;
        w.onWindow(QStringLiteral("userinfoForm"), [&](QWidget* d) {
            auto* f = static_cast<TuserinfoForm*>(d);
            // Typed and then cancelled, so an edit that wrote straight through to the table would
            // be caught here.
            f->Edit1->setText(QStringLiteral("别的名字"));
            f->BitBtn2->click();
        });
        QCOMPARE(userinfoForm->Open(), int(QDialog::Rejected));
        QCOMPARE(operators::readShopInfo(conn()).name, QStringLiteral("澜星美容美发"));
        QCOMPARE(w.count(), 0);
    }
};

// Supplies main() with the application object that the widgets need. The moc file is included
// below because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestOperators)
#include "tst_operators.moc"
