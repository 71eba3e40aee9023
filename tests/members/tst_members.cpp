/*
 * Tests the member windows from end to end: registration, editing, the searchable list, deletion,
 * photo, printing and export, with two rule tests that need no window. A test seeds a fresh
 * install, hands its steps to a ModalWatcher and then opens the window; the steps run while the
 * opening call is still waiting, and store what they see in captured variables that are checked
 * afterwards. Steps therefore have to be registered before the call. The forms, the data module's
 * datasets and the current operator are global, so state can pass from one test to the next. Where
 * the journal is checked, it is begun after seeding.
 */
#include "app/notifier.h"
#include "data/zelvoraDM.h"
#include "core/passwordhash.h"
#include "db/journal.h"
#include "fixture.h"
#include "mainwin/main.h"
#include "members/hygl.h"
#include "members/hyxx.h"
#include "members/photo.h"
#include "members/registration.h"
#include "modalwatcher.h"
#include "settings/cards.h"
#include "report/mypreview.h"
#include "signin/session.h"
#include "ui/dateedit.h"
#include "ui/dbgrid.h"
#include "ui/gridexport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QHeaderView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using members::CountService;
using members::Opening;
using members::SchemeTerms;
using Uses = QList<QPair<QString, qint64>>;
// QtTest keeps the values of data columns in QVariant, so both types must be declared before a
// test uses them as a column. The Uses alias is needed here because the macro would split the full
// type at its comma.
Q_DECLARE_METATYPE(SchemeTerms)
Q_DECLARE_METATYPE(Uses)

namespace {

// Parsing text keeps factors and prices exact; a double could not hold 1.05 or 0.3.
Decimal dec(const char* s) { return Decimal::parse(QString::fromUtf8(s)); }

// Finds a control by object name and type, at any depth below the window. When there is none, the
// warning names it first, because the callers use the pointer without asking.
template <class T>
T* named(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c) qWarning("no control %s", name);
    return c;
}

// Setting the text from code also works on a disabled field. The editing test relies on this to
// fill in locked fields.
void setText(QWidget* d, const char* name, const QString& text) { named<QLineEdit>(d, name)->setText(text); }
void choose(QWidget* d, const char* name, const QString& item)
{
    auto* box = named<QComboBox>(d, name);
    // An item that is not in the box gives index -1, which clears the choice rather than keeping
    // the old one.
    box->setCurrentIndex(box->findText(item));
}
// QAbstractButton::click() does nothing on a disabled button, so a test that expects an effect
// fails if the button is locked.
void click(QWidget* d, const char* name) { named<QAbstractButton>(d, name)->click(); }
void trigger(QWidget* d, const char* name) { d->findChild<QAction*>(QString::fromLatin1(name))->trigger(); }

// Reading by rowid returns the rows in the order they were written, so comparing with a Uses list
// also checks the order of the services.
Uses usesOf(const QString& card)
{
    Uses out;
    db::Dataset ds(&fx::conn(), "uses", "select [服务项目],[剩余次数] from [计次卡消费] where [会员卡号]=:hykh order by rowid");
    ds.setParam(":hykh", card);
    ds.open();
    for (ds.first(); !ds.eof(); ds.next()) out.append({ds.value(0).toString(), ds.value(1).toLongLong()});
    return out;
}

// The value is compared through Decimal's text, which has no padded cents: 120 and 88.8, as the
// data tables write them.
Decimal money(const QString& sql, const db::Params& p = {}) { return Decimal::fromVariant(fx::scalar(sql, p)); }

// A count card with 3 uses of A and 2 of B per unit. At a unit price of 100, a payment of 200
// gives 6 and 4, which is 10 on the card. The code is built from the name, so two such schemes in
// one test do not collide.
void addCountCard(const QString& name, double unitPrice)
{
    fx::addScheme({.code = "C" + name, .name = name, .kind = 3, .unitPrice = unitPrice});
    fx::addCountCardService(name, "A", 3);
    fx::addCountCardService(name, "B", 2);
}

// Registers through the dialog: card, name, scheme and amount, plus any further steps.
void registerThroughDialog(ModalWatcher& w, const QString& card, const QString& scheme, const QString& amount,
                           std::function<void(QWidget*)> more = {})
{
    // The steps are registered first, since openForAdd() comes back only when the dialog is done.
    // The helper checks nothing itself: messages and windows are read from the watcher by the
    // caller.
    w.onWindow("hyxxForm", [=](QWidget* d) {
        setText(d, "Edit1", card);
        setText(d, "Edit2", "王芳");
        choose(d, "ComboBox2", scheme);
        setText(d, "Edit3", amount);
        // Extra steps run last before saving, so they can replace what was filled in above and
        // still be saved.
        if (more) more(d);
        click(d, "BitBtn5");
    });
    hyxxForm->openForAdd();
}

// A member with one row in every history table, and a reminder.
void addHistory(const QString& card, const QString& visitNo)
{
    // The member gets one row in each table of kHistory, so the deletion test can expect a count
    // of 1 before and 0 after. The visit is already settled, which keeps it apart from the visits
    // in the shop used by other tests.
    fx::addMember({.card = card, .name = "会员" + card});
    fx::openVisit({.no = visitNo, .card = card, .name = "会员" + card, .settled = 1, .way = 1});
    fx::addLine({.visit = visitNo});
    auto& c = fx::conn();
    // One set of parameters serves all the inserts, though some of them use the card alone.
    const db::Params p{{":k", card}, {":v", visitNo}};
    c.execute("insert into [员工提成] ([员工姓名],[消费编号],[会员卡号],[标记编号]) values('王丽',:v,:k,1)", p);
    c.execute("insert into [会员充值] ([会员卡号],[交费金额]) values(:k,100)", p);
    // The bill has no amount, which the deletion question later shows as one bill of 0.00. The 3
    // uses of the next insert appear in the same question.
    c.execute("insert into [挂帐] ([单号],[会员卡号]) values(:v,:k)", p);
    c.execute("insert into [计次卡消费] ([会员卡号],[服务项目],[剩余次数]) values(:k,'A',3)", p);
    c.execute("insert into [兑换商品记录] ([会员卡号],[商品名称]) values(:k,'毛巾')", p);
    c.execute("insert into [事件提醒] ([会员卡号],[提醒方式]) values(:k,'5:生日提醒')", p);
}

// The tables a deletion has to empty for a member, the member's own row included. Reminders are
// left out because they stay. The tests filter each of these tables by card number, so a table
// added here needs that column.
const QStringList kHistory = {"兑换商品记录", "顾客消费", "挂帐", "会员充值", "计次卡消费", "消费商品", "员工提成", "会员信息"};

} // namespace

// Slots ending in _data supply the rows for the test of the same name. Each test sets up what it
// needs itself, so they can be run singly.
class TestMembers : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this before each test and each of its data rows. It brings back the full-rights
    // operator after tests that signed in another one, and that name is the one expected in their
    // journal lines.
    void init() { LoginSession::CurrentOperator = "超级用户"; }

    // ---- the rules

    void openingPaymentByKind_data()
    {
        // The terms are given as kind, factor, unit price and services. A refusal of 0 means
        // accepted. In the refused rows the columns after it are not compared, as the test returns
        // before reaching them.
        QTest::addColumn<SchemeTerms>("terms");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<int>("refusal");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("bonus");
        QTest::addColumn<Uses>("uses");
        const QList<CountService> ab = {{"A", 3}, {"B", 2}};
        // 100 × 1.2 = 120, and the bonus is what was credited beyond the payment: 120 − 100 = 20.
        QTest::newRow("deposit bonus 1.2 on 100") << SchemeTerms{1, dec("1.2"), {}, {}} << "100" << 0 << "120" << "20" << Uses{};
        // 10.10 × 1.05 = 10.605 lies exactly between two cents and goes to the even one, 10.60.
        // The bonus is then the difference, 10.60 − 10.10 = 0.50, and is not rounded a second
        // time.
        QTest::newRow("deposit bonus rounds the product once, half to even")
            << SchemeTerms{1, dec("1.05"), {}, {}} << "10.10" << 0 << "10.6" << "0.5" << Uses{};
        // 0.05 × 1.5 = 0.075; of 0.07 and 0.08 the even cent is 0.08, so this half goes up and
        // leaves a bonus of 0.03.
        QTest::newRow("deposit bonus exact half cent goes up to even")
            << SchemeTerms{1, dec("1.5"), {}, {}} << "0.05" << 0 << "0.08" << "0.03" << Uses{};
        QTest::newRow("spending to cash keeps the payment") << SchemeTerms{2, dec("1"), {}, {}} << "250.5" << 0 << "250.5" << "0" << Uses{};
        // Empty terms stand for a scheme that could not be found: the payment is credited as it
        // is, with no bonus and no uses.
        QTest::newRow("scheme missing from the catalogue") << SchemeTerms{} << "80" << 0 << "80" << "0" << Uses{};
        // 200 / 100 = 2 units, so 2 × 3 = 6 of A and 2 × 2 = 4 of B. The balance of a count card
        // is the sum of its uses, 10, not the money.
        QTest::newRow("count card 200 at 100: two units")
            << SchemeTerms{3, dec("0"), dec("100"), ab} << "200" << 0 << "10" << "0" << Uses{{"A", 6}, {"B", 4}};
        // Nothing paid is zero units, which is accepted. Both services are still listed with 0
        // uses, so they are not lost from the result.
        QTest::newRow("count card 0 paid gives no uses")
            << SchemeTerms{3, dec("0"), dec("100"), ab} << "0" << 0 << "0" << "0" << Uses{{"A", 0}, {"B", 0}};
        // With no services to add up, the units themselves become the balance: 300 / 100 = 3.
        QTest::newRow("count card without services: the units")
            << SchemeTerms{3, dec("0"), dec("100"), {}} << "300" << 0 << "3" << "0" << Uses{};
        // 0.9 / 0.3 must come out as exactly 3. Binary floating point holds neither number
        // exactly, so a check for a whole multiple done with doubles could go wrong here.
        QTest::newRow("count card fractional unit price divides exactly")
            << SchemeTerms{3, dec("0"), dec("0.3"), {{"A", 1}}} << "0.9" << 0 << "3" << "0" << Uses{{"A", 3}};
        QTest::newRow("count card 250 at 100 is no multiple")
            << SchemeTerms{3, dec("0"), dec("100"), ab} << "250" << int(Opening::NotMultiple) << "250" << "0" << Uses{};
        QTest::newRow("count card cents are no multiple")
            << SchemeTerms{3, dec("0"), dec("100"), ab} << "100.5" << int(Opening::NotMultiple) << "100.5" << "0" << Uses{};
        // A price of 0 has its own refusal, because there is no number of units to divide into and
        // no payment that would be a multiple.
        QTest::newRow("count card with unit price 0 is refused")
            << SchemeTerms{3, dec("0"), dec("0"), ab} << "100" << int(Opening::ZeroUnitPrice) << "100" << "0" << Uses{};
        QTest::newRow("a payment above the limit")
            << SchemeTerms{2, dec("1"), {}, {}} << "99999999999999999999" << int(Opening::TooLarge) << "" << "" << Uses{};
        // The limit covers the credited balance as well as the payment: 60000000 at factor 2 would
        // be 120000000.
        QTest::newRow("a bonus that takes the balance above the limit")
            << SchemeTerms{1, dec("2"), {}, {}} << "60000000" << int(Opening::TooLarge) << "" << "" << Uses{};
        // 99999999.99 / 0.01 = 9999999999 units, times 2000000000 uses is about 2 × 10^19. That is
        // more than a qint64 holds (about 9.2 × 10^18), so it has to be refused rather than wrap
        // around.
        QTest::newRow("count card uses beyond any count")
            << SchemeTerms{3, dec("0"), dec("0.01"), {{"A", 2000000000}}} << "99999999.99" << int(Opening::TooLarge) << "" << ""
            << Uses{};
    }
    void openingPaymentByKind()
    {
        QFETCH(SchemeTerms, terms);
        QFETCH(QString, paid);
        QFETCH(int, refusal);
        QFETCH(QString, balance);
        QFETCH(QString, bonus);
        QFETCH(Uses, uses);
        const Opening o = members::convertOpeningPayment(Decimal::parse(paid), terms);
        QCOMPARE(int(o.refusal), refusal);
        // After a refusal there is no conversion to compare, so the remaining columns of such a
        // row are only placeholders.
        if (refusal != Opening::None) return;
        QCOMPARE(o.balance.toString(), balance);
        QCOMPARE(o.bonus.toString(), bonus);
        Uses got;
        for (const auto& u : o.uses) got.append({u.service, u.uses});
        QCOMPARE(got, uses);
    }

    void levelForPointsTakesTheFirstRangeInTableOrder_data()
    {
        QTest::addColumn<qint64>("points");
        QTest::addColumn<QString>("level");
        // Both ends belong to a range: 100 and 499 give the same level, and 500 is the first value
        // of the next.
        QTest::newRow("range start") << qint64(100) << "银卡会员";
        QTest::newRow("range end") << qint64(499) << "银卡会员";
        QTest::newRow("next range") << qint64(500) << "金卡会员";
        // 800 lies in 500 to 999 and also in 700 to 99999. The row that comes first in the table
        // decides, not the higher level.
        QTest::newRow("overlap: the earlier row wins") << qint64(800) << "金卡会员";
        // 50 falls between the 0 to 0 range and the one starting at 100, so the current level is
        // returned unchanged, even though that level is not in the list at all.
        QTest::newRow("in no range: the level stays") << qint64(50) << "铜卡会员";
    }
    void levelForPointsTakesTheFirstRangeInTableOrder()
    {
        QFETCH(qint64, points);
        QFETCH(QString, level);
        // The rule the introducer's upgrade follows.
        const QList<cards::LevelRange> levels = {
            {"普通会员", 0, 0}, {"银卡会员", 100, 499}, {"金卡会员", 500, 999}, {"钻石会员", 700, 99999}};
        QCOMPARE(cards::upgradedLevel(levels, points, "铜卡会员"), level);
    }

    // ---- registration

    void registrationWritesTheRowsOfEachSchemeKind_data()
    {
        // The typed amount is what the user enters; balance, bonus and uses are what the scheme
        // makes of it. The journal lines have the money moved in second place and the money paid
        // in ninth.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("bonus");
        QTest::addColumn<Uses>("uses");
        QTest::addColumn<QString>("points");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("remark");
        // 100 typed is credited as 120. The journal moves 120 while the paid column keeps the 100
        // that came into the till.
        QTest::newRow("deposit bonus") << 1 << "100" << "120" << "20" << Uses{} << ""
                                       << QStringList{"1001|120.00|0||0|120.00|0|0|100.00|现金|小李"}
                                       << "开户交费100.00元，优惠方式充值优惠，优惠金额20.00元";
        // Opening points count as moved, so the journal line has 30 both as the change and as the
        // points after it.
        QTest::newRow("spending to cash, opening points") << 2 << "88.8" << "88.8" << "0" << Uses{} << "30"
                                                          << QStringList{"1001|88.80|30||0|88.80|30|0|88.80|现金|小李"}
                                                          << "开户交费88.80元，优惠方式消费返现";
        // The first line stands for the card, with 10 uses in total and the 200 paid. The service
        // lines repeat the balance of 10 but move only their own uses and show nothing paid.
        QTest::newRow("count card") << 3 << "200" << "10" << "0" << Uses{{"A", 6}, {"B", 4}} << ""
                                    << QStringList{"1001|10.00|0||0|10.00|0|0|200.00|现金|小李", "1001|0.00|0|A|6|10.00|0|6|0.00||小李",
                                                   "1001|0.00|0|B|4|10.00|0|4|0.00||小李"}
                                    << "开户交费200.00元，优惠方式美发次卡";
        // An empty amount counts as 0. The registration is still booked in the recharge table and
        // the journal, and the way of paying stays empty because no money changed hands.
        QTest::newRow("nothing paid is booked too") << 1 << "" << "0" << "0" << Uses{} << ""
                                                    << QStringList{"1001|0.00|0||0|0.00|0|0|0.00||小李"}
                                                    << "开户交费0.00元，优惠方式充值优惠";
    }
    void registrationWritesTheRowsOfEachSchemeKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QString, balance);
        QFETCH(QString, bonus);
        QFETCH(Uses, uses);
        QFETCH(QString, points);
        QFETCH(QStringList, rows);
        QFETCH(QString, remark);
        TestInstall t;
        fx::addScheme({.code = "002", .name = "充值优惠", .kind = 1, .factor = 1.2});
        fx::addScheme({.code = "003", .name = "消费返现", .kind = 2, .step = 1000, .cash = 50});
        addCountCard("美发次卡", 100);
        fx::addMember({.card = "0001", .balance = 50});
        // The member seeded above goes into the journal's opening state, so the final check of the
        // journal covers a card this registration must not touch.
        fx::startJournal();
        const QString scheme = kind == 1 ? "充值优惠" : kind == 2 ? "消费返现" : "美发次卡";
        // Set after the seeding and before the dialog opens; the name is expected in the journal
        // lines and in the recharge row.
        LoginSession::CurrentOperator = "小李";
        ModalWatcher w;
        // The card number is typed with spaces around it, and the queries below look for it
        // without them. The points go in as an extra step, after scheme and amount have been set.
        registerThroughDialog(w, " 1001 ", scheme, typed, [&](QWidget* d) { setText(d, "Edit6", points); });
        QCOMPARE(w.count(), 0);
        QCOMPARE(fx::journalLines(journal::kind::Registration), rows);
        QCOMPARE(fx::journalRemarks(journal::kind::Registration).value(0), remark);
        const QString problems = fx::journalProblems();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));

        const db::Params p{{":k", "1001"}};
        // Besides the typed values this checks what a new member starts with: the ordinary level,
        // nothing spent, no visits and a usable card.
        QCOMPARE(fx::count("会员信息", "[会员卡号]=:k and [会员姓名]='王芳' and [优惠方式]=:s and [会员等级]='普通会员' "
                                       "and [累计消费]=0 and [消费次数]=0 and [当前状态]='可用'",
                           {{":k", "1001"}, {":s", scheme}}),
                 1);
        QCOMPARE(money("select [卡内金额] from [会员信息] where [会员卡号]=:k", p).toString(), balance);
        // One recharge row is written for each kind of scheme, the empty payment included.
        QCOMPARE(fx::count("会员充值"), 1);
        QCOMPARE(money("select [交费金额] from [会员充值] where [会员卡号]=:k", p).toString(), typed.isEmpty() ? "0" : typed);
        QCOMPARE(money("select [优惠金额] from [会员充值] where [会员卡号]=:k", p).toString(), bonus);
        QCOMPARE(fx::scalar("select [操作员]||'/'||[优惠方式]||'/'||[会员姓名] from [会员充值]").toString(), "小李/" + scheme + "/王芳");
        // Only the day is compared, since the time of saving cannot be known beforehand.
        QCOMPARE(fx::scalar("select substr([交费日期],1,10) from [会员充值]").toString(), QDate::currentDate().toString("yyyy-MM-dd"));
        QCOMPARE(usesOf("1001"), uses);
        QCOMPARE(fx::count("事件提醒", "[会员卡号]=:k", p), 1);
    }

    void registrationRefusesBadInputAndWritesNothing_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("pw1");
        QTest::addColumn<QString>("pw2");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("focus");
        // The icons are kept as int, the type of the data column, and the test casts the icon it
        // saw in the same way.
        const int err = QMessageBox::Critical, warn = QMessageBox::Warning;
        // Blanks do not count as a card number, nor as a name in the next row.
        QTest::newRow("no card number") << "  " << "王芳" << "不优惠" << "0" << "" << "" << "会员卡号不能为空！" << err << "Edit1";
        QTest::newRow("no name") << "2001" << " " << "不优惠" << "0" << "" << "" << "会员姓名不能为空！" << err << "Edit2";
        QTest::newRow("passwords differ") << "2001" << "王芳" << "不优惠" << "0" << "123" << "124"
                                          << "两次输入的会员密码不相同，请重新输入！" << err << "Edit4";
        QTest::newRow("card number taken") << "0001" << "王芳" << "不优惠" << "0" << "" << "" << "重复的会员卡号！" << err << "Edit1";
        // The amount is the field to correct here. With a unit price of 0 no amount would help, so
        // in the next row the focus goes to the scheme instead.
        QTest::newRow("count card amount no multiple") << "2001" << "王芳" << "美发次卡" << "250" << "" << ""
                                                       << "该计次卡的开户金额应为:100.00的倍数！" << warn << "Edit3";
        QTest::newRow("count card without unit price") << "2001" << "王芳" << "坏次卡" << "100" << "" << ""
                                                       << "该计次卡的服务金额为0，不能开户！" << warn << "ComboBox2";
        // Text that is no number must be reported, not read as far as it goes (1.2) or taken as 0.
        QTest::newRow("amount that is no number") << "2001" << "王芳" << "不优惠" << "1.2.3" << "" << ""
                                                  << "卡内金额输入不正确，请重新输入！" << err << "Edit3";
    }
    void registrationRefusesBadInputAndWritesNothing()
    {
        QFETCH(QString, card);
        QFETCH(QString, name);
        QFETCH(QString, scheme);
        QFETCH(QString, amount);
        QFETCH(QString, pw1);
        QFETCH(QString, pw2);
        QFETCH(QString, message);
        QFETCH(int, icon);
        QFETCH(QString, focus);
        TestInstall t;
        fx::addMember({.card = "0001"});
        addCountCard("美发次卡", 100);
        addCountCard("坏次卡", 0);
        ModalWatcher w;
        bool stayedOpen = false;
        QString focused;
        // The amount is set after the scheme, so nothing the choice of a scheme fills in can
        // replace it.
        w.onWindow("hyxxForm", [&](QWidget* d) {
            setText(d, "Edit1", card);
            setText(d, "Edit2", name);
            choose(d, "ComboBox2", scheme);
            setText(d, "Edit3", amount);
            setText(d, "Edit4", pw1);
            setText(d, "Edit5", pw2);
            click(d, "BitBtn5");
            // This has to be read inside the step, while the dialog is still in use. Once
            // openForAdd() has returned, the window is closed whatever the refusal did.
            stayedOpen = d->isVisible();
            // The window's own focusWidget() names the child that would get the keyboard, whether
            // or not the test window is the active one on the desktop.
            focused = d->focusWidget() ? d->focusWidget()->objectName() : QString();
        });
        hyxxForm->openForAdd();
        // One message per attempt: input with one mistake must not bring a chain of dialogs.
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, message);
        QCOMPARE(w.last().caption, QString("提示信息"));
        QCOMPARE(int(w.last().icon), icon);
        QVERIFY(stayedOpen);
        QCOMPARE(focused, focus);
        // The one member left is the one seeded above. The journal table can be expected empty
        // too, because this test never began a journal.
        QCOMPARE(fx::count("会员信息"), 1);
        for (const char* table : {"会员充值", "计次卡消费", "事件提醒", "资金流水"}) QCOMPARE(fx::count(table), 0);
    }

    // Makes the member insert fail once, then saves again from the same open dialog. The uses
    // written by the first attempt must be gone by then, or the second would add to them.
    void aFailedRegistrationLeavesNoUsesAndARetryDoesNotDoubleThem()
    {
        TestInstall t;
        addCountCard("美发次卡", 100);
        fx::refuseWrites("stop_member", "insert on [会员信息]");
        ModalWatcher w;
        bool listOpen = false;
        w.onWindow("hyglForm", [&](QWidget* g) {
            // The dialog's steps are registered from inside the list's step, before the click that
            // opens it. Both windows are then open together, one above the other.
            w.onWindow("hyxxForm", [&](QWidget* d) {
                setText(d, "Edit1", "3001");
                setText(d, "Edit2", "王芳");
                choose(d, "ComboBox2", "美发次卡");
                setText(d, "Edit3", "200");
                click(d, "BitBtn5");
                QVERIFY(d->isVisible());
                // Checked between the two clicks. Uses left over here would make the retry end at
                // 12 and 8 instead of 6 and 4.
                QCOMPARE(fx::count("计次卡消费"), 0);
                fx::allowWrites("stop_member", "会员信息");
                click(d, "BitBtn5");
            });
            click(g, "SpeedButton2");
            // The list below the dialog must survive the failed write and then show the new member
            // without being opened again.
            listOpen = zelvoraDMForm->ADODS_hyxx.isOpen();
            QCOMPARE(zelvoraDMForm->ADODS_hyxx.recordCount(), 1);
        });
        hyglForm->ShowMemberManagement();
        // The one message is the failed write; the retry closes the dialog without a word.
        QCOMPARE(w.count(), 1);
        QVERIFY(w.last().text.contains("disk full"));
        QVERIFY(listOpen);
        QCOMPARE(usesOf("3001"), (Uses{{"A", 6}, {"B", 4}}));
        QCOMPARE(fx::count("会员充值"), 1);
        QCOMPARE(fx::count("事件提醒"), 1);
    }

    void birthdayReminderCarriesTheBirthDay_data()
    {
        QTest::addColumn<QDate>("birthday");
        QTest::addColumn<QString>("format");
        // The reminder stores month and day without the year, so 5 March 1990 becomes 0305. With
        // no birth date the text is empty.
        QTest::newRow("with a birth date") << QDate(1990, 3, 5) << "0305";
        QTest::newRow("without a birth date") << QDate() << "";
    }
    void birthdayReminderCarriesTheBirthDay()
    {
        QFETCH(QDate, birthday);
        QFETCH(QString, format);
        TestInstall t;
        // The 7 set here comes back in the reminder's time text, so the number is read from the
        // settings and not fixed in the code.
        fx::conn().execute("update [提醒项目] set [生日提醒天数]=7");
        ModalWatcher w;
        registerThroughDialog(w, "4001", "不优惠", "0", [&](QWidget* d) {
            auto* e = named<ui::DateEdit>(d, "DateEdit2");
            // The field is cleared explicitly for the row without a birth date, so the test does
            // not depend on what the dialog shows at first.
            if (birthday.isValid()) e->setDate(birthday);
            else e->setNull();
            // Blanks only, which count as not filled in and are stored as the placeholder word
            // checked at the end of the test.
            setText(d, "Edit8", "  ");
        });
        // In SQL, joining with a null gives null, so this one comparison also proves that none of
        // the seven columns is null. The two bars side by side are the empty contact result.
        QCOMPARE(fx::scalar("select [提醒状态]||'|'||[提醒方式]||'|'||[提醒格式]||'|'||[提醒时间]||'|'||[提醒内容]||'|'||[联系结果]||'|'||[会员姓名] "
                            "from [事件提醒] where [会员卡号]='4001'").toString(),
                 "1:未联系|5:生日提醒|" + format + "|生日前7天|生日提醒||王芳");
        const QVariant stored = fx::scalar("select [出生日期] from [会员信息]");
        // A missing birth date must be stored as null; some default day would look like a real
        // birthday.
        QCOMPARE(stored.isNull(), !birthday.isValid());
        QCOMPARE(fx::scalar("select [单位职业] from [会员信息]").toString(), QString("未填"));
    }

    void choosingALevelFillsItsOpeningAmountAndPoints()
    {
        TestInstall t;
        // The level starts at 100 points and has an opening amount of 500. Choosing it should fill
        // in both: 500.00 and 100.
        fx::addLevel({.code = "002", .name = "银卡会员", .low = 100, .high = 499, .initial = 500});
        ModalWatcher w;
        QString amount, points, defaultAmount;
        w.onWindow("hyxxForm", [&](QWidget* d) {
            // Read before the level is chosen, so the change can be told from the value the dialog
            // opens with.
            defaultAmount = named<QLineEdit>(d, "Edit3")->text();
            choose(d, "ComboBox3", "银卡会员");
            amount = named<QLineEdit>(d, "Edit3")->text();
            points = named<QLineEdit>(d, "Edit6")->text();
        });
        hyxxForm->openForAdd();
        QCOMPARE(defaultAmount, QString("0.00"));
        QCOMPARE(amount, QString("500.00"));
        QCOMPARE(points, QString("100"));
    }

    void passwordIsStoredAsAHashAndKeptWhenEditingLeavesItEmpty()
    {
        TestInstall t;
        {
            ModalWatcher w;
            registerThroughDialog(w, "5001", "不优惠", "0", [](QWidget* d) {
                // The two entries differ by a blank at the end and still count as equal. The hash
                // is made from the trimmed text, as the check with abc below shows.
                setText(d, "Edit4", "abc ");
                setText(d, "Edit5", "abc");
            });
        }
        {
            ModalWatcher w;
            registerThroughDialog(w, "5002", "不优惠", "0");
        }
        const QString stored = fx::scalar("select [会员密码] from [会员信息] where [会员卡号]='5001'").toString();
        QVERIFY(!stored.contains("abc"));
        QVERIFY(password::verify("abc", stored));
        // With no password typed the column reads as empty. A hash of the empty text stored here
        // would make the member look protected by a password.
        QCOMPARE(fx::scalar("select [会员密码] from [会员信息] where [会员卡号]='5002'").toString(), QString());

        bool hidden = false;
        // The first watcher goes out of scope before the next one is made, so its message count is
        // carried over in this variable.
        int messages = 0;
        {
            ModalWatcher keep;
            keep.onWindow("hyxxForm", [&](QWidget* d) {
                // The stored hash must not be put into the field, where it could be saved back as
                // if it were a new password.
                hidden = named<QLineEdit>(d, "Edit4")->text().isEmpty()
                         && named<QLineEdit>(d, "Edit4")->echoMode() == QLineEdit::Password;
                setText(d, "Edit2", "改名");
                click(d, "BitBtn5");
            });
            hyxxForm->openForEdit("5001");
            messages += keep.count();
        }
        QVERIFY(hidden);
        QCOMPARE(fx::scalar("select [会员姓名] from [会员信息] where [会员卡号]='5001'").toString(), QString("改名"));
        // The same text as before, not merely a hash that still fits: saving with the password
        // fields empty leaves the column alone.
        QCOMPARE(fx::scalar("select [会员密码] from [会员信息] where [会员卡号]='5001'").toString(), stored);

        // The other direction: a member who had no password gets one through the edit dialog.
        ModalWatcher change;
        change.onWindow("hyxxForm", [](QWidget* d) {
            setText(d, "Edit4", "xyz");
            setText(d, "Edit5", "xyz");
            click(d, "BitBtn5");
        });
        hyxxForm->openForEdit("5002");
        QVERIFY(password::verify("xyz", fx::scalar("select [会员密码] from [会员信息] where [会员卡号]='5002'").toString()));
        QCOMPARE(messages + change.count(), 0);
    }

    void introducerEarnsTheRewardOnce_data()
    {
        QTest::addColumn<bool>("rewardOn");
        QTest::addColumn<bool>("autoUpgrade");
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("remark");
        // 80 + 50 = 130 points. The reward moves no money, so both money columns stay at 0.00.
        const QStringList reward{"0007|0.00|50||0|0.00|130|0|0.00||超级用户"};
        // The remark names the new card and member, and the new level if the introducer was
        // upgraded.
        QTest::newRow("reward and upgrade") << true << true << 130 << "银卡会员" << reward << "介绍新会员 6001 王芳，升级为银卡会员";
        QTest::newRow("reward, no upgrade") << true << false << 130 << "普通会员" << reward << "介绍新会员 6001 王芳";
        // With the reward off nothing may happen at all: no points, no journal row, and no upgrade
        // although the member allows it.
        QTest::newRow("reward switched off") << false << true << 80 << "普通会员" << QStringList{} << "";
    }
    void introducerEarnsTheRewardOnce()
    {
        QFETCH(bool, rewardOn);
        QFETCH(bool, autoUpgrade);
        QFETCH(int, points);
        QFETCH(QString, level);
        QFETCH(QStringList, rows);
        QFETCH(QString, remark);
        TestInstall t;
        fx::addLevel({.code = "002", .name = "银卡会员", .low = 100, .high = 499});
        // This range also contains 130. It is added second, so the upgrade must stop at the level
        // before it.
        fx::addLevel({.code = "003", .name = "金卡会员", .low = 120, .high = 999});
        fx::conn().execute("update [积分设置] set [推荐奖励]=:on,[推荐分数]=50", {{":on", rewardOn}});
        fx::addMember({.card = "0007", .name = "老会员", .points = 80, .autoUpgrade = autoUpgrade});
        // A second member with the same points who would be upgraded as well. If the reward went
        // to the wrong row, this one would show it.
        fx::addMember({.card = "0008", .name = "别人", .points = 80, .autoUpgrade = true});
        fx::startJournal();
        QString introducerShown;
        {
            ModalWatcher w;
            registerThroughDialog(w, "6001", "不优惠", "0", [&](QWidget* d) {
                // Opens the panel for choosing an introducer inside the dialog. Its list is a
                // dataset of the data module, which is why the row is selected there and not in
                // the grid.
                click(d, "SpeedButton1");
                QVERIFY(named<QWidget>(d, "Panel2")->isVisible());
                // Records count from 0, so this is the first member, card 0007.
                zelvoraDMForm->ADODS_zrhy.setRecNo(0);
                click(d, "BitBtn7");
                QVERIFY(!named<QWidget>(d, "Panel2")->isVisible());
                introducerShown = named<QLineEdit>(d, "Edit15")->text();
            });
        }
        QCOMPARE(introducerShown, QString("老会员"));
        // The new member keeps the introducer's name, while the reward found its way by the card
        // chosen in the panel.
        QCOMPARE(fx::scalar("select [介绍人] from [会员信息] where [会员卡号]='6001'").toString(), QString("老会员"));
        QCOMPARE(fx::scalar("select [会员积分] from [会员信息] where [会员卡号]='0007'").toInt(), points);
        QCOMPARE(fx::scalar("select [会员等级] from [会员信息] where [会员卡号]='0007'").toString(), level);
        QCOMPARE(fx::scalar("select [会员积分] from [会员信息] where [会员卡号]='0008'").toInt(), 80);

        // Editing the new member later rewards nobody again.
        ModalWatcher edit;
        edit.onWindow("hyxxForm", [](QWidget* d) { click(d, "BitBtn5"); });
        hyxxForm->openForEdit("6001");
        // Only the dialog itself was opened, so the second save brought no message.
        QCOMPARE(edit.windowsSeen(), QStringList{"hyxxForm"});
        QCOMPARE(fx::scalar("select [会员积分] from [会员信息] where [会员卡号]='0007'").toInt(), points);
        // Compared after the edit, so a second reward would appear here as an extra line.
        QCOMPARE(fx::journalLines(journal::kind::Referral), rows);
        QCOMPARE(fx::journalRemarks(journal::kind::Referral).join(""), remark);
        const QString problems = fx::journalProblems();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // ---- editing

    void editingWritesPersonalDataOnlyAndLocksTheCard()
    {
        TestInstall t;
        addCountCard("美发次卡", 100);
        fx::addMember({.card = "0009", .name = "赵敏", .scheme = "美发次卡", .balance = 7, .points = 30, .birthday = QDate(1988, 1, 2)});
        fx::conn().execute("insert into [事件提醒] ([会员卡号],[提醒方式],[提醒格式]) values('0009','5:生日提醒','0102')");
        ModalWatcher w;
        w.onWindow("hyxxForm", [](QWidget* d) {
            // Card number, amount, points, scheme and level belong to the card, not to the person,
            // and are closed for editing.
            for (const char* locked : {"Edit1", "Edit3", "Edit6", "ComboBox2", "ComboBox3"})
                QVERIFY2(!named<QWidget>(d, locked)->isEnabled(), locked);
            // For a count card the amount is a number of uses: the label says so and the 7 is
            // shown without cents.
            QCOMPARE(named<QLabel>(d, "Label6")->text(), QString("余额次数："));
            QCOMPARE(named<QLineEdit>(d, "Edit3")->text(), QString("7"));
            QCOMPARE(named<QLineEdit>(d, "Edit8")->text(), QString());  // stored as 未填
            QCOMPARE(named<QComboBox>(d, "ComboBox2")->currentText(), QString("美发次卡"));
            setText(d, "Edit2", " 赵敏敏 ");
            // The fields are locked, yet the test puts values in them. The 7 and the 30 expected
            // below show that saving does not read these fields, rather than trusting that nobody
            // can type there.
            setText(d, "Edit3", "999");
            setText(d, "Edit6", "999");
            setText(d, "Edit9", "13800000000");
            // The reminder has to follow the new birth date: 0102 becomes 1224.
            named<ui::DateEdit>(d, "DateEdit2")->setDate(QDate(1988, 12, 24));
            click(d, "BitBtn5");
        });
        hyxxForm->openForEdit("0009");
        QCOMPARE(w.count(), 0);
        QCOMPARE(fx::count("会员信息", "[会员卡号]='0009' and [会员姓名]='赵敏敏' and [移动电话]='13800000000' and [卡内金额]=7 "
                                       "and [会员积分]=30 and [优惠方式]='美发次卡' and [会员等级]='普通会员' and [单位职业]='未填'"),
                 1);
        QCOMPARE(fx::scalar("select [提醒格式] from [事件提醒] where [会员卡号]='0009'").toString(), QString("1224"));
    }

    void editingJournalsWhatChangedAndNeverMovesMoney_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("behindTheBack");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("remark");
        // The edit leaves a journal line even when nothing moved, with zeros for the changes and
        // the card's 7 and 30 as they stand.
        const QStringList nothing{"0009|0.00|0||0|7.00|30|0|0.00||小李"};
        QTest::newRow("saved unchanged") << "赵敏" << "" << false << nothing << "修改会员资料：没有改动";
        // The remark lists the names of the changed fields. For the password that is all it says;
        // the value does not appear.
        QTest::newRow("name and password") << "赵敏敏" << "123" << false << nothing << "修改会员资料：会员姓名、会员密码";
        // Something outside the program moves the holdings while the edit is written: the edit
        // says so and journals the difference, so the journal still adds up to the card.
        QTest::newRow("holdings moved during the edit")
            << "赵敏敏" << "" << true
            << QStringList{"0009|5.00|-3||0|12.00|27|0|0.00||小李", "0009|0.00|0|A|1|12.00|27|4|0.00||小李"}
            << "修改会员资料：会员姓名；修改时卡内金额、积分或剩余次数发生了变化，已按差额记入";
    }
    void editingJournalsWhatChangedAndNeverMovesMoney()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, behindTheBack);
        QFETCH(QStringList, rows);
        QFETCH(QString, remark);
        TestInstall t;
        addCountCard("美发次卡", 100);
        fx::addMember({.card = "0009", .name = "赵敏", .scheme = "美发次卡", .balance = 7, .points = 30, .birthday = QDate(1988, 1, 2)});
        fx::conn().execute("insert into [计次卡消费] values('0009','A',3)");
        // Filled in so that the dialog has something to lose. If loading and saving dropped or
        // altered either field, the unchanged row would no longer report that nothing changed.
        fx::conn().execute("update [会员信息] set [移动电话]='13800000000',[备注]='老顾客' where [会员卡号]='0009'");
        fx::startJournal();
        // Fires when the name is updated, so the holdings move in the middle of the edit: 7 + 5 =
        // 12, 30 − 3 = 27 and 3 + 1 = 4 uses. It is set up after the journal has begun, which
        // leaves the difference for the edit to find.
        if (behindTheBack)
            fx::afterUpdate("moved", "会员信息", "会员姓名",
                            "update [会员信息] set [卡内金额]=[卡内金额]+5,[会员积分]=[会员积分]-3 where [会员卡号]=new.[会员卡号]; "
                            "update [计次卡消费] set [剩余次数]=[剩余次数]+1 where [会员卡号]=new.[会员卡号];");
        LoginSession::CurrentOperator = "小李";
        ModalWatcher w;
        w.onWindow("hyxxForm", [&](QWidget* d) {
            setText(d, "Edit2", name);
            // An empty password means keep the old one, so for those rows it must not appear among
            // the changed fields.
            setText(d, "Edit4", password);
            setText(d, "Edit5", password);
            click(d, "BitBtn5");
        });
        hyxxForm->openForEdit("0009");
        QCOMPARE(w.count(), 0);
        QCOMPARE(fx::journalLines(journal::kind::MemberEdited), rows);
        QCOMPARE(fx::journalRemarks(journal::kind::MemberEdited).value(0), remark);
        const QString problems = fx::journalProblems();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void editingStopsWhenTheMembersSchemeLeftTheCatalogue()
    {
        TestInstall t;
        // The scheme is only a name in the member's row and is missing from the catalogue.
        fx::addMember({.card = "0010", .name = "钱七", .scheme = "已删除方案"});
        ModalWatcher w;
        bool empty = false;
        w.onWindow("hyxxForm", [&](QWidget* d) {
            // The box must show no choice. Falling back to the first entry would let a save move
            // the member to another scheme unnoticed.
            empty = named<QComboBox>(d, "ComboBox2")->currentIndex() == -1;
            setText(d, "Edit2", "钱八");
            click(d, "BitBtn5");
        });
        hyxxForm->openForEdit("0010");
        QVERIFY(empty);
        QCOMPARE(w.lastText(), QString("优惠方式不能为空！"));
        // The new name was typed before the refusal and must not have been written.
        QCOMPARE(fx::scalar("select [会员姓名] from [会员信息]").toString(), QString("钱七"));
    }

    // ---- the member list

    void searchMatchesCardOrNameLiterally_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("cards");
        // The blanks are trimmed. Cards 0012 and 1200 match by number and 0300 by the 12 in its
        // name, so both columns are searched, anywhere in the text.
        QTest::newRow("digits in card or name") << " 12 " << QStringList{"0012", "0300", "1200"};
        QTest::newRow("empty shows everyone") << "" << QStringList{"0012", "0300", "1200", "0400", "0500"};
        // A quote in the search text has to reach the name as a plain character and not end a
        // string in the filter.
        QTest::newRow("a quote") << "'" << QStringList{"0400"};
        // As a wildcard this would have to match names starting with a; taken literally it matches
        // the one name that contains an asterisk.
        QTest::newRow("an asterisk is no wildcard") << "a*" << QStringList{"0500"};
        QTest::newRow("nothing matches") << "无此人" << QStringList{};
    }
    void searchMatchesCardOrNameLiterally()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, cards);
        TestInstall t;
        fx::addMember({.card = "0012", .name = "李晓红"});
        fx::addMember({.card = "0300", .name = "王12"});
        fx::addMember({.card = "1200", .name = "孙美玲"});
        fx::addMember({.card = "0400", .name = "O'Brien"});
        fx::addMember({.card = "0500", .name = "a*b"});
        ModalWatcher w;
        QStringList shown;
        w.onWindow("hyglForm", [&](QWidget* g) {
            // Searching for something no member has empties the list first. Otherwise an empty
            // search would seem to work just because the list opens complete.
            setText(g, "Edit1", "x");
            click(g, "SpeedButton7");
            setText(g, "Edit1", typed);
            click(g, "SpeedButton7");
            auto* grid = named<ui::DBGrid>(g, "DBGrid1");
            for (int r = 0; r < grid->model()->rowCount(); ++r) shown << grid->model()->index(r, 0).data().toString();
        });
        hyglForm->ShowMemberManagement();
        // Both sides are sorted, as the order of the list is not the subject here.
        shown.sort();
        cards.sort();
        QCOMPARE(shown, cards);
    }

    // The window is as wide as the list's columns: with more members than it shows, the last
    // column still ends beside the vertical scroll bar, nothing scrolls sideways.
    void aLongMemberListShowsEveryColumnBesideItsScrollBar()
    {
        TestInstall t;
        // Forty rows are more than the window can show, which brings out the vertical scroll bar
        // and takes its width from the columns.
        for (int i = 0; i < 40; ++i) fx::addMember({.card = QString::number(1000 + i), .name = "李晓红"});
        bool scrolls = false;
        int lastRight = 0, visible = 0, sideways = -1;
        ModalWatcher w;
        w.onWindow("hyglForm", [&](QWidget* g) {
            auto* grid = named<ui::DBGrid>(g, "DBGrid1");
            // Lets pending layout and scroll bar changes happen before anything is measured.
            QCoreApplication::processEvents();
            scrolls = grid->verticalScrollBar()->isVisible();
            const int last = grid->model()->columnCount() - 1;
            // The right edge of the last column, as its start in the header plus its width. It has
            // to lie within the viewport, which does not include the scroll bar.
            lastRight = grid->horizontalHeader()->sectionPosition(last) + grid->columnWidth(last);
            visible = grid->viewport()->width();
            // A maximum of 0 means there is nothing to scroll sideways.
            sideways = grid->horizontalScrollBar()->maximum();
        });
        hyglForm->ShowMemberManagement();
        QVERIFY(scrolls);
        QVERIFY2(lastRight <= visible, qPrintable(QString("%1 of %2 px").arg(lastRight).arg(visible)));
        QCOMPARE(sideways, 0);
    }

    void memberListOpensFreshWithItsLayout()
    {
        TestInstall t;
        fx::addMember({.card = "0012", .name = "李晓红"});
        // Leaves an old search text in the form, which lives on between openings; showing the list
        // has to clear it.
        hyglForm->Edit1->setText("旧的查找");
        ModalWatcher w;
        QString search, joined;
        QList<int> widths;
        QStringList titles;
        w.onWindow("hyglForm", [&](QWidget* g) {
            search = named<QLineEdit>(g, "Edit1")->text();
            auto* grid = named<ui::DBGrid>(g, "DBGrid1");
            for (int c = 0; c < grid->model()->columnCount(); ++c) {
                widths << grid->columnWidth(c);
                titles << grid->model()->headerData(c, Qt::Horizontal).toString();
            }
            joined = grid->model()->index(0, 1).data().toString();
        });
        hyglForm->ShowMemberManagement();
        QCOMPARE(search, QString());
        // Eleven columns, in the order of the titles below. Changing the layout means changing
        // both lists here and the widths in the next test.
        QCOMPARE(widths, (QList<int>{80, 80, 80, 50, 80, 80, 90, 80, 120, 80, 100}));
        QCOMPARE(titles, (QStringList{"会员卡号", "加入日期", "姓名", "性别", "会员等级", "优惠方式", "卡内余额/次数", "累计消费",
                                      "联系地址", "会员积分", "联系电话"}));
        QCOMPARE(joined, QString("2026-01-01"));
        QVERIFY(!zelvoraDMForm->ADODS_hyxx.isOpen());  // closed with the window
    }

    // The grid is set up once; every way the list is read again keeps its widths, titles and
    // the join date's form, and the window leaves the shared list closed with no search.
    void memberListKeepsItsLayoutWhenReadAgain_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("rows");
        // The row count differs only for the search: one of the two names contains the searched
        // character. The other ways of reading again must bring back both members.
        QTest::newRow("reloaded after a write") << "refresh" << 2;
        QTest::newRow("started again") << "restart" << 2;
        QTest::newRow("searched") << "search" << 1;
        QTest::newRow("search cleared") << "clear" << 2;
        QTest::newRow("a new card number announced") << "renumber" << 2;
    }
    void memberListKeepsItsLayoutWhenReadAgain()
    {
        QFETCH(QString, how);
        QFETCH(int, rows);
        TestInstall t;
        fx::addMember({.card = "0012", .name = "李晓红"});
        fx::addMember({.card = "0300", .name = "王五"});
        ModalWatcher w;
        QList<int> widths;
        QStringList titles, joined;
        int shown = -1;
        w.onWindow("hyglForm", [&](QWidget* g) {
            // The card passed here is the second member's, as after saving that member.
            if (how == "refresh") hyglForm->RefreshMemberList("0300");
            if (how == "restart") app::notifier().memberListChanged();
            if (how == "search" || how == "clear") {
                setText(g, "Edit1", "王");
                click(g, "SpeedButton7");
            }
            // Runs after the search above, so this case goes from a filtered list back to the full
            // one.
            if (how == "clear") {
                setText(g, "Edit1", "");
                click(g, "SpeedButton7");
            }
            if (how == "renumber") {
                // The number is changed straight in the table and then announced, as another part
                // of the program would do. The list must still show both members.
                fx::conn().execute("update [会员信息] set [会员卡号]='0999' where [会员卡号]='0012'");
                app::notifier().memberChanged("0999");
            }
            auto* grid = named<ui::DBGrid>(g, "DBGrid1");
            shown = grid->model()->rowCount();
            for (int c = 0; c < grid->model()->columnCount(); ++c) {
                widths << grid->columnWidth(c);
                titles << grid->model()->headerData(c, Qt::Horizontal).toString();
            }
            for (int r = 0; r < shown; ++r) joined << grid->model()->index(r, 1).data().toString();
        });
        hyglForm->ShowMemberManagement();
        QCOMPARE(shown, rows);
        QCOMPARE(widths, (QList<int>{80, 80, 80, 50, 80, 80, 90, 80, 120, 80, 100}));
        QCOMPARE(titles.value(1), QString("加入日期"));
        QCOMPARE(titles.value(2), QString("姓名"));
        QCOMPARE(joined, QStringList(rows, "2026-01-01"));
        QVERIFY(!zelvoraDMForm->ADODS_hyxx.isOpen());
        // For the plain search the window closes with its filter in force, so this shows that
        // closing removes it. Other users of the shared dataset would otherwise see a shortened
        // list.
        QVERIFY(!zelvoraDMForm->ADODS_hyxx.filtered());
    }

    void memberListShowsMoneyWithCentsAndUsesOfCountCardsAsWholeNumbers()
    {
        TestInstall t;
        fx::addScheme({.code = "009", .name = "剪发十次卡", .kind = 3, .unitPrice = 30});
        fx::addScheme({.code = "003", .name = "存款八折", .kind = 1, .factor = 1.2});
        // The four members cover a scheme without special terms, a count card, a deposit bonus and
        // a scheme that is not in the catalogue. The last one is shown as money, 5.00.
        fx::addMember({.card = "0001", .name = "甲", .balance = 1280.5, .total = 12});
        fx::addMember({.card = "0002", .name = "乙", .scheme = "剪发十次卡", .balance = 7, .total = 3});
        fx::addMember({.card = "0003", .name = "丙", .scheme = "存款八折", .balance = 0.1, .total = 99.99});
        fx::addMember({.card = "0004", .name = "丁", .scheme = "已删除的方式", .balance = 5});
        ModalWatcher w;
        QStringList balances, totals, filtered;
        w.onWindow("hyglForm", [&](QWidget* g) {
            auto* grid = named<ui::DBGrid>(g, "DBGrid1");
            for (int r = 0; r < grid->model()->rowCount(); ++r) {
                // Column 6 is the balance and column 7 the total spent; both follow the kind of
                // the member's scheme, so the count card shows 7 and 3.
                balances << grid->model()->index(r, 6).data().toString();
                totals << grid->model()->index(r, 7).data().toString();
            }
            // A search keeps each row's own kind.
            setText(g, "Edit1", "乙");
            click(g, "SpeedButton7");
            // The first row showed money before the search and now holds the count card. A format
            // tied to the row's position would give 7.00.
            filtered << grid->model()->index(0, 6).data().toString() << grid->model()->index(0, 7).data().toString();
        });
        hyglForm->ShowMemberManagement();
        QCOMPARE(balances, (QStringList{"1280.50", "7", "0.10", "5.00"}));
        QCOMPARE(totals, (QStringList{"12.00", "3", "99.99", "0.00"}));
        QCOMPARE(filtered, (QStringList{"7", "3"}));
    }

    void deletingAMemberRemovesItsHistoryButKeepsItsReminders()
    {
        TestInstall t;
        // Three members with the same history: the middle one is deleted, and the neighbours show
        // whether the deletion reached too far.
        addHistory("0001", "20261220001");
        addHistory("0002", "20261220002");
        addHistory("0003", "20261220003");
        ModalWatcher w;
        QString currentAfter;
        w.onWindow("hyglForm", [&](QWidget* g) {
            // After a search the command acts on the member selected in the filtered list.
            setText(g, "Edit1", "000");
            click(g, "SpeedButton7");
            // Records count from 0, so this selects card 0002. The search 000 matches all three
            // and serves only to have a filter in force.
            zelvoraDMForm->ADODS_hyxx.setRecNo(1);
            // The prepared answer is used up by the first question. The second gets the watcher's
            // default, which confirms.
            w.answer(QMessageBox::Cancel);
            click(g, "SpeedButton4");
            QCOMPARE(fx::count("会员信息"), 3);
            click(g, "SpeedButton4");
            currentAfter = hyglForm->currentCard();
        });
        hyglForm->ShowMemberManagement();
        QCOMPARE(w.count(), 2);
        // The figures come from the seeded history: 3 uses left and one bill without an amount.
        QCOMPARE(w.last().text, QString("该会员还有服务剩余次数3次，挂帐单1张共0.00元。\n删除该会员其相关资料将一并删除，确定删除该会员吗？"));
        QCOMPARE(w.last().caption, QString("删除"));
        QCOMPARE(int(w.last().icon), int(QMessageBox::Question));
        for (const QString& table : kHistory) {
            QCOMPARE(fx::count(table, "[会员卡号]='0002'"), 0);
            QCOMPARE(fx::count(table, "[会员卡号]='0001'"), 1);
            QCOMPARE(fx::count(table, "[会员卡号]='0003'"), 1);
        }
        QCOMPARE(fx::count("事件提醒", "[会员卡号]='0002'"), 1);
        // After the deletion the selection stands on the next member, not on the first row or on
        // nothing.
        QCOMPARE(currentAfter, QString("0003"));
    }

    // Cancelled, the deletion writes nothing; confirmed, the journal takes off what the card held.
    void deletingAMemberWhoStillHoldsSomethingSaysWhat_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<double>("balance");
        QTest::addColumn<int>("points");
        // A bill of −1 means that no bill is added; 0 would be a real bill.
        QTest::addColumn<double>("bill");
        QTest::addColumn<bool>("inTheShop");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QStringList>("rows");
        // Nothing held means no sentence before the question, but the deletion still leaves a
        // journal line of zeros.
        QTest::newRow("nothing left") << "不优惠" << 0.0 << 0 << -1.0 << false << ""
                                      << QStringList{"0001|0.00|0||0|0.00|0|0|0.00||超级用户"};
        QTest::newRow("balance and points") << "不优惠" << 12.5 << 30 << -1.0 << false << "该会员还有卡内余额12.50元，积分30分。"
                                            << QStringList{"0001|-12.50|-30||0|0.00|0|0|0.00||超级用户"};
        // The card is 20 in debt, so the journal has to add 20 to bring it to zero. The open bill
        // is named in the notice but is not part of the card's balance and moves nothing.
        QTest::newRow("a debt") << "不优惠" << -20.0 << 0 << 80.0 << false << "该会员还有卡内余额-20.00元，挂帐单1张共80.00元。"
                                << QStringList{"0001|20.00|0||0|0.00|0|0|0.00||超级用户"};
        // 4 + 3 = 7 uses. The journal takes off the total on the card's line and then each service
        // on its own.
        QTest::newRow("count card with its uses") << "十次卡" << 7.0 << 0 << -1.0 << false << "该会员还有卡内余额7次，服务剩余次数7次。"
                                                  << QStringList{"0001|-7.00|0||0|0.00|0|0|0.00||超级用户",
                                                                 "0001|0.00|0|A|-4|0.00|0|0|0.00||超级用户",
                                                                 "0001|0.00|0|B|-3|0.00|0|0|0.00||超级用户"};
        // The visit in the shop does not appear in the question; it is named in the journal's
        // remark, because it is deleted along.
        QTest::newRow("in the shop") << "不优惠" << 5.0 << 0 << -1.0 << true << "该会员还有卡内余额5.00元。"
                                     << QStringList{"0001|-5.00|0||0|0.00|0|0|0.00||超级用户"};
    }
    void deletingAMemberWhoStillHoldsSomethingSaysWhat()
    {
        QFETCH(QString, scheme);
        QFETCH(double, balance);
        QFETCH(int, points);
        QFETCH(double, bill);
        QFETCH(bool, inTheShop);
        QFETCH(QString, notice);
        QFETCH(QStringList, rows);
        TestInstall t;
        fx::addScheme({.code = "003", .name = "十次卡", .kind = 3, .unitPrice = 10});
        fx::addMember({.card = "0001", .scheme = scheme, .balance = balance, .points = points});
        fx::addMember({.card = "0002", .name = "李四", .balance = 9, .points = 1});
        if (bill >= 0) fx::conn().execute("insert into [挂帐] ([单号],[会员卡号],[总金额]) values('20261220001','0001',:m)", {{":m", bill}});
        // The last of these rows belongs to the other member. Counting it would make the notice
        // say 8 uses instead of 7.
        if (scheme == "十次卡")
            fx::conn().execute("insert into [计次卡消费] values('0001','A',4),('0001','B',3),('0002','A',1)");
        if (inTheShop) fx::openVisit({.no = "20261221001", .card = "0001", .name = "张三", .time = "2026-12-21 10:00:00"});
        fx::startJournal();
        const int opening = fx::count(journal::kTable);
        {
            ModalWatcher w;
            // The first pass is cancelled, so the question can be compared and the tables shown to
            // be untouched before the real deletion runs on the same data.
            w.answer(QMessageBox::Cancel);
            w.onWindow("hyglForm", [&](QWidget* g) { click(g, "SpeedButton4"); });
            hyglForm->ShowMemberManagement();
            QCOMPARE(w.count(), 1);
            QCOMPARE(w.last().text, (notice.isEmpty() ? "" : notice + "\n") + "删除该会员其相关资料将一并删除，确定删除该会员吗？");
            QCOMPARE(fx::count("会员信息"), 2);
            QCOMPARE(fx::count(journal::kTable), opening);
        }
        // No answer is prepared here, so the watcher's default confirms the question.
        ModalWatcher w;
        w.onWindow("hyglForm", [&](QWidget* g) { click(g, "SpeedButton4"); });
        hyglForm->ShowMemberManagement();
        QCOMPARE(fx::count("会员信息", "[会员卡号]='0001'"), 0);
        QCOMPARE(fx::journalLines(journal::kind::MemberDeleted), rows);
        // The remark repeats the notice the user saw, so what the member held can still be read
        // after the rows are gone.
        QCOMPARE(fx::journalRemarks(journal::kind::MemberDeleted).value(0),
                 "删除会员及其相关资料。" + notice + (inTheShop ? "在店的消费单20261221001一并删除。" : ""));
        const QString problems = fx::journalProblems();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void deletingAnInStoreMemberLeavesNoTraceOnTheMainWindow_data()
    {
        // The main window may be showing the member who is deleted or someone else. The first case
        // must leave no visit shown, the second must leave the shown visit alone.
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("visitAfter");
        QTest::newRow("the deleted member was shown") << "会员0001" << "";
        QTest::newRow("another customer was shown") << "会员0002" << "20261220002";
    }
    void deletingAnInStoreMemberLeavesNoTraceOnTheMainWindow()
    {
        QFETCH(QString, shown);
        QFETCH(QString, visitAfter);
        TestInstall t;
        for (const char* card : {"0001", "0002"}) fx::addMember({.card = card, .name = QString("会员") + card});
        fx::openVisit({.no = "20261220001", .card = "0001", .name = "会员0001"});
        fx::openVisit({.no = "20261220002", .card = "0002", .name = "会员0002"});
        // The visits were written straight to the tables, so the main window has to read them
        // before a customer can be shown.
        mainForm->RefreshCustomerLists();
        mainForm->ShowCustomer(shown);
        QCOMPARE(mainForm->ListView1->count(), 2);
        ModalWatcher w;
        // Nothing is selected first, so the command acts on the row the list opens with, card
        // 0001.
        w.onWindow("hyglForm", [](QWidget* g) { click(g, "SpeedButton4"); });
        hyglForm->ShowMemberManagement();
        QCOMPARE(mainForm->ListView1->count(), 1);
        QCOMPARE(mainForm->ListView1->item(0)->text(), QString("会员0002"));
        QCOMPARE(mainForm->shownVisit().visitNo, visitAfter);
    }

    void aFailedDeletionRemovesNothingAndKeepsTheListAlive()
    {
        TestInstall t;
        addHistory("0001", "20261220001");
        // Blocks one table among several. Since all the tables are expected complete afterwards,
        // whatever was deleted before the failure has to come back.
        fx::refuseWrites("stop_delete", "delete on [员工提成]", {}, "locked");
        ModalWatcher w;
        int rows = -1;
        w.onWindow("hyglForm", [&](QWidget* g) {
            click(g, "SpeedButton4");
            // −1 stands for a closed list, so a list lost in the failure cannot be mistaken for an
            // empty one.
            rows = zelvoraDMForm->ADODS_hyxx.isOpen() ? zelvoraDMForm->ADODS_hyxx.recordCount() : -1;
        });
        hyglForm->ShowMemberManagement();
        QVERIFY(w.lastText().contains("locked"));
        QCOMPARE(rows, 1);
        for (const QString& table : kHistory) QCOMPARE(fx::count(table, "[会员卡号]='0001'"), 1);
    }

    void commandsRefuseAnOperatorWithoutTheirRight_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("refusal");
        // The refusals name the operation. The button for other operations and the five menu
        // entries share one text and one right.
        QTest::newRow("add") << "SpeedButton2" << "对不起，您无权进行添加会员操作！";
        QTest::newRow("edit") << "SpeedButton3" << "对不起，您无权进行修改会员操作！";
        QTest::newRow("delete") << "SpeedButton4" << "对不起，您无权进行删除会员操作！";
        QTest::newRow("recharge") << "SpeedButton5" << "对不起，您无权进行会员续费操作！";
        QTest::newRow("other operations button") << "SpeedButton6" << "对不起，您无权进行会员其它操作！";
        for (const char* entry : {"N1", "N2", "N3", "N4", "N5"})
            QTest::newRow(entry) << QString(entry) << "对不起，您无权进行会员其它操作！";
    }
    void commandsRefuseAnOperatorWithoutTheirRight()
    {
        QFETCH(QString, command);
        QFETCH(QString, refusal);
        TestInstall t;
        fx::addMember({.card = "0001"});
        // The operator starts with all the rights listed here and loses one below. A command that
        // checks the wrong right would then go ahead and fail the test.
        fx::addOperator("店员", "pw", {"会员管理", "会员续费", "添加会员", "修改会员", "删除会员", "其它操作"});
        // Every right but the one this command needs.
        const QString right = command == "SpeedButton2" ? "添加会员" : command == "SpeedButton3" ? "修改会员"
                            : command == "SpeedButton4" ? "删除会员" : command == "SpeedButton5" ? "会员续费" : "其它操作";
        fx::conn().execute("update [工作人员操作权限] set [操作权限]=0 where [操作人员]='店员' and [系统功能名称]=:f", {{":f", right}});
        LoginSession::CurrentOperator = "店员";
        ModalWatcher w;
        bool menuShown = false;
        w.onWindow("hyglForm", [&](QWidget* g) {
            // The names starting with N are menu entries and are triggered directly. They must
            // check the right themselves, since here the button that opens the menu has not been
            // pressed.
            if (command.startsWith("N")) trigger(g, command.toLatin1().constData());
            else click(g, command.toLatin1().constData());
            menuShown = named<QMenu>(g, "PopupMenu1")->isVisible();
        });
        hyglForm->ShowMemberManagement();
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, refusal);
        QCOMPARE(w.last().caption, QString("提示信息"));
        QCOMPARE(int(w.last().icon), int(QMessageBox::Critical));
        // The refusal has to come before the dialog opens and before the menu appears, not when
        // something is saved.
        QVERIFY(!w.windowsSeen().contains("hyxxForm"));
        QVERIFY(!menuShown);
        QCOMPARE(fx::count("会员信息"), 1);
    }

    // ---- the photo

    void photoIsChosenShownEnlargedAndReportedMissing()
    {
        TestInstall t;
        QTemporaryDir dir;
        const QString file = dir.filePath("photo.png");
        // An unusual size, so that the viewer's size below can only come from the picture.
        QImage picture(120, 90, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QVERIFY(picture.save(file));
        QSize viewer;
        bool shownInDialog = false;
        {
            ModalWatcher w;
            w.onWindow("OpenPictureDialog1", [&](QWidget* d) {
                auto* fd = qobject_cast<QFileDialog*>(d);
                fd->selectFile(file);
                // QFileDialog's accept() is protected, so it is called by name through the meta
                // object. The direct connection makes it finish before the step returns.
                QMetaObject::invokeMethod(fd, "accept", Qt::DirectConnection);
            });
            w.onWindow("photoForm", [&](QWidget* d) {
                viewer = d->size();
                QVERIFY(!named<QLabel>(d, "Image1")->pixmap().isNull());
            });
            registerThroughDialog(w, "7001", "不优惠", "0", [&](QWidget* d) {
                // These menu entries belong to the member dialog and not to the list: the first
                // chooses a picture, the second enlarges it.
                trigger(d, "N1");
                shownInDialog = !named<QLabel>(d, "Image1")->pixmap().isNull();
                trigger(d, "N2");
            });
        }
        QVERIFY(shownInDialog);
        QCOMPARE(viewer, QSize(120, 90));
        // The table stores the path of the file, not the picture. That is why the member can
        // outlive the photo, as the second half of the test goes on to show.
        QCOMPARE(fx::scalar("select [会员照片] from [会员信息] where [会员卡号]='7001'").toString(), QFileInfo(file).absoluteFilePath());

        // The file moved away: an empty picture, and enlarging reports it.
        QVERIFY(QFile::remove(file));
        bool emptyPicture = false;
        ModalWatcher edit;
        // The dialog must still open for such a member; a missing file is reported only when
        // enlarging is asked for.
        edit.onWindow("hyxxForm", [&](QWidget* d) {
            emptyPicture = named<QLabel>(d, "Image1")->pixmap().isNull();
            trigger(d, "N2");
        });
        hyxxForm->openForEdit("7001");
        QVERIFY(emptyPicture);
        QCOMPARE(edit.count(), 1);
        QCOMPARE(edit.last().text, QString("会员照片不存在！"));
        QCOMPARE(int(edit.last().icon), int(QMessageBox::Warning));
        QVERIFY(!edit.windowsSeen().contains("photoForm"));
    }

    // ---- printing

    void printedListHoldsExactlyTheMembersShown()
    {
        TestInstall t;
        fx::addMember({.card = "0012", .name = "李晓红", .balance = 1280.5});
        fx::addMember({.card = "0120", .name = "王五"});
        fx::addMember({.card = "0300", .name = "赵六"});
        ModalWatcher w;
        QStringList title, header;
        QList<QStringList> rows;
        int details = -1;
        // The preview's steps are registered before those of the list, whose print button opens
        // it. The finished document is read from the preview window, so no printer is involved.
        w.onWindow("MivoPreview", [&](QWidget* d) {
            const report::Document& doc = static_cast<TMivoPreview*>(d)->document();
            title = doc.pages[0].texts(report::BandKind::Title);
            header = doc.pages[0].texts(report::BandKind::ColumnHeader);
            details = doc.pages[0].count(report::BandKind::Detail);
            for (const report::Placed& p : doc.pages[0].items) {
                // Keeps the text cells of the detail band. Other bands, lines and items without a
                // column would otherwise end up in the table of rows.
                if (p.band != report::BandKind::Detail || p.kind != report::Placed::Text || p.column < 0) continue;
                while (rows.size() <= p.row) rows << QStringList(10);
                // Items are placed by their own row and column, so the test does not depend on the
                // order in which the report drew them. The report has 10 columns; the list's
                // address column is not printed.
                rows[p.row][p.column] = p.text;
            }
        });
        w.onWindow("hyglForm", [&](QWidget* g) {
            // Matches cards 0012 and 0120 but not 0300, so the printed rows have to follow the
            // search.
            setText(g, "Edit1", "12");
            click(g, "SpeedButton7");
            click(g, "SpeedButton8");
        });
        hyglForm->ShowMemberManagement();
        QCOMPARE(title, QStringList{"会员情况统计报表"});
        // Two headings differ from the list's titles, the ones for the name and the balance, so
        // the report has its own set.
        QCOMPARE(header, (QStringList{"会员卡号", "加入日期", "会员姓名", "性别", "会员等级", "优惠方式", "卡内余额", "累计消费",
                                      "会员积分", "联系电话"}));
        QCOMPARE(details, 2);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].mid(0, 3), (QStringList{"0012", "2026-01-01", "李晓红"}));
        QCOMPARE(rows[0][6], QString("1280.50"));
        QCOMPARE(rows[1][0], QString("0120"));
    }

    // ---- export

    void exportWritesTheListAsShown()
    {
        TestInstall t;
        // The comma in the name forces the field into quotes; written bare it would shift all the
        // columns after it.
        fx::addMember({.card = "0012", .name = "李,晓红"});
        fx::addMember({.card = "0300", .name = "王五"});
        QTemporaryDir dir;
        const QString file = dir.filePath("members.csv");
        ModalWatcher w;
        w.onWindow("SaveDialog1", [&](QWidget* d) {
            auto* fd = qobject_cast<QFileDialog*>(d);
            fd->selectFile(file);
            QMetaObject::invokeMethod(fd, "accept", Qt::DirectConnection);
        });
        w.onWindow("hyglForm", [&](QWidget* g) {
            // Leaves one of the two members, so the file is expected to hold the heading and a
            // single row.
            setText(g, "Edit1", "李");
            click(g, "SpeedButton7");
            click(g, "SpeedButton9");
        });
        hyglForm->ShowMemberManagement();
        QCOMPARE(w.lastText(), QString("恭喜，您已经成功导出会员资料！"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The byte order mark is taken off before comparing, or the first heading would not match.
        // Lines end in CR LF, and the empty piece after the last one is skipped.
        const QStringList lines = QString::fromUtf8(f.readAll()).remove(QChar(0xFEFF)).split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].startsWith("会员卡号,加入日期,姓名,性别"));
        QVERIFY(lines[1].startsWith("0012,2026-01-01,\"李,晓红\",女"));
    }

    void exportedTextNeverBecomesAFormula_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // Two rules meet here. The apostrophe in front makes a spreadsheet treat the cell as text,
        // and the commas and quotes inside require quoting with each inner quote doubled. The
        // apostrophe stands inside the quotes.
        QTest::newRow("formula") << "=HYPERLINK(\"http://x\",\"点击\")" << "\"'=HYPERLINK(\"\"http://x\"\",\"\"点击\"\")\"";
        QTest::newRow("plus") << "+1" << "'+1";
        QTest::newRow("minus") << "-2+3" << "'-2+3";
        QTest::newRow("at") << "@SUM(A1)" << "'@SUM(A1)";
        // A leading tab or carriage return is marked like the signs above. The tab needs no
        // quotes, while the carriage return in the next row does, because it could be read as the
        // end of a line.
        QTest::newRow("tab") << "\tx" << "'\tx";
        QTest::newRow("carriage return") << "\rx" << "\"'\rx\"";
        QTest::newRow("plain name") << "王五" << "王五";
        // Only the first character decides, so an equals sign further in is left as it is.
        QTest::newRow("inside only") << "王=五" << "王=五";
    }
    void exportedTextNeverBecomesAFormula()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        TestInstall t;
        fx::addMember({.card = "0012", .name = name, .balance = -12.5});
        QTemporaryDir dir;
        const QString file = dir.filePath("members.csv");
        bool written = false;
        ModalWatcher w;
        // Writes the file straight from the grid, without the save dialog. It happens inside the
        // step because the list is closed together with its window.
        w.onWindow("hyglForm", [&](QWidget*) { written = ui::writeGridCsv(*hyglForm->DBGrid1, file); });
        hyglForm->ShowMemberManagement();
        QVERIFY(written);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Splitting at CR LF leaves the lone carriage return inside a name intact, so that case
        // still gives two lines.
        const QStringList lines = QString::fromUtf8(f.readAll()).remove(QChar(0xFEFF)).split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[1].startsWith("0012,2026-01-01," + expected + ","), qPrintable(lines[1]));
        // The negative balance is a number, not text to escape.
        QVERIFY2(lines[1].contains(",-12.50,"), qPrintable(lines[1]));
        // The file holds the members' personal data, so it must be readable neither by the group
        // nor by others.
        QCOMPARE(QFileInfo(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    }
};

// The test class is declared in this source file, so its generated meta-object code has to be
// included below; without it the Q_OBJECT class would not link.
QTEST_MAIN(TestMembers)
#include "tst_members.moc"
