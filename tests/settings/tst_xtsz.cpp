/*
 * Qt tests for a settings window and the functions in the settings namespace behind it, covering
 * reminders, data clearing, points rules, points goods and employees. Each test first creates a
 * TestInstall, then puts rows into the database through fx helpers. From there it either calls a
 * settings function directly or runs xtszForm->prepare(), fills controls found by object name and
 * clicks a button. Results are read back from the tables, from the shared datasets of
 * zelvoraDMForm and from the messages a ModalWatcher has recorded. The watcher has to exist before
 * the click, since the messages come up while the click is still running. Window, data module and
 * current operator are globals shared by the tests.
 */
#include "data/zelvoraDM.h"
#include "core/formats.h"
#include "fixture.h"
#include "modalwatcher.h"
#include "settings/settings.h"
#include "settings/xtsz.h"
#include "settings/ygsz.h"
#include "signin/session.h"
#include "ui/dateedit.h"
#include "ui/dbgrid.h"
#include "ui/moneyedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Decodes explicitly as UTF-8, because table names, column names and expected messages are Chinese
// literals that a Latin-1 conversion would garble.
QString u(const char* s) { return QString::fromUtf8(s); }

// Finds a descendant by object name and type. A control that is missing, or present with another
// type, ends the whole test program through qFatal with its name, so callers use the pointer
// without checking it.
template <class T>
T* find(QWidget* in, const char* name)
{
    T* w = in->findChild<T*>(QString::fromLatin1(name));
    if (!w) qFatal("control %s missing", name);
    return w;
}
// The same lookup in the settings window. It reads the global xtszForm at the moment of the call,
// so the window has to exist by then; the tests that use it create TestInstall without the false
// argument.
template <class T>
T* x(const char* name) { return find<T>(xtszForm, name); }
// Asking for QAbstractButton lets one helper serve push buttons and tool buttons alike. The click
// is synchronous: when this returns, the slot has finished and its dialogs have been answered, so
// results can be checked at once.
void click(const char* name) { x<QAbstractButton>(name)->click(); }

// Adds one exchange record in which only card and date vary. Tests that clear exchanges use the
// card number as a label to see which rows are left.
void addExchange(const QString& card, const QString& when)
{
    fx::conn().execute(u("insert into [兑换商品记录] ([会员卡号],[会员姓名],[兑换日期],[商品编号],[商品名称],[数量],[兑换积分],[剩余积分]) "
                         "values(:k,'张三',:d,'D1','毛巾',1,10,0)"),
                       {{u(":k"), card}, {u(":d"), when}});
}

// Adds two birthday reminders with one of another kind between them. The timing text starts as a
// marker meaning "unchanged", so a rewording shows up and so does a row that was wrongly touched.
void addBirthdayAndOtherReminders()
{
    for (const char* kind : {"5:生日提醒", "4:每年", "5:生日提醒"})
        fx::conn().execute(u("insert into [事件提醒] ([会员卡号],[会员姓名],[提醒状态],[提醒方式],[提醒格式],[提醒时间],[提醒内容],[联系结果]) "
                             "values('0001','张三','1:未联系',:f,'0101','未改动','x','')"),
                           {{u(":f"), u(kind)}});
}

// Returns the first column of the result, one string per row in the order the query gives. A query
// that can return several rows needs an order by if its result is compared with a fixed list.
QStringList column(const QString& sql)
{
    db::Dataset d(&fx::conn(), u("probe"), sql);
    d.open();
    QStringList out;
    for (int i = 0; i < d.recordCount(); ++i) out << d.valueAt(i, 0).toString();
    return out;
}

// As the mouse does it: press and release, then the double click.
void doubleClick(QWidget* viewport, const QPoint& at)
{
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
}

// Searches recursively, because goods nodes sit two levels down, below the root and their
// category. Gives the first exact match, or nullptr when there is none.
QTreeWidgetItem* nodeWithText(const QString& text)
{
    const auto found = xtszForm->TreeView1->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

// Qt Test runs the private slots as tests; a slot whose name ends in _data is not a test but
// supplies the rows for the slot of the same name, which runs once per row. A failing QCOMPARE or
// QVERIFY returns from the function it stands in, so inside a lambda it leaves only the lambda.
class TestSettingsWindow : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and each data row. The operator is a global that one test
    // changes, and without this reset the later clearing tests would be refused.
    void init() { LoginSession::CurrentOperator = u("超级用户"); }

    // ---- reminder settings -------------------------------------------------------------

    void birthdayTimingReadsDaysBeforeTheBirthday_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("timing");
        QTest::newRow("on the day") << 0 << u("生日前0天");
        QTest::newRow("three days") << 3 << u("生日前3天");
        QTest::newRow("two digits") << 15 << u("生日前15天");
    }
    void birthdayTimingReadsDaysBeforeTheBirthday()
    {
        QFETCH(int, days);
        QFETCH(QString, timing);
        QCOMPARE(settings::birthdayTiming(days), timing);
    }

    void savingRemindersStoresTheRowAndRewordsOnlyBirthdayReminders()
    {
        TestInstall t;
        addBirthdayAndOtherReminders();
        // Loads the stored settings into the controls. It has to come before the edits below,
        // since prepare() overwrites whatever the controls hold.
        xtszForm->prepare();
        x<QCheckBox>("CheckBox1")->setChecked(true);
        x<QLineEdit>("Edit2")->clear();  // empty counts as 0 days
        x<QCheckBox>("CheckBox2")->setChecked(true);
        x<ui::MoneyEdit>("CurrencyEdit1")->setText(u("12.5"));
        x<QCheckBox>("CheckBox3")->setChecked(true);
        ModalWatcher w;
        click("BitBtn20");
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, u("设置保存成功！"));
        QCOMPARE(w.last().caption, u("提示信息"));
        QCOMPARE(w.last().icon, QMessageBox::Warning);
        // The window also writes the 0 it assumed back into the field, so the user sees the value
        // that was stored.
        QCOMPARE(x<QLineEdit>("Edit2")->text(), u("0"));
        QCOMPARE(fx::count(u("提醒项目"), u("[生日提醒]=1 and [生日提醒天数]=0 and [余额提醒]=1 and [余额提醒金额]=12.5 and [每日提醒]=1")), 1);
        // In order of insertion: the two birthday reminders take the new wording for 0 days, and
        // the yearly one between them keeps its marker.
        QCOMPARE(column(u("select [提醒时间] from [事件提醒] order by [编号]")),
                 QStringList({u("生日前0天"), u("未改动"), u("生日前0天")}));
    }

    void reminderSettingsAndRewordingAreWrittenTogether()
    {
        TestInstall t(false);
        // Without the reminders table the rewording fails: the settings must stay as they were.
        fx::conn().execute(u("drop table [事件提醒]"));
        // Each value differs from what the row holds beforehand, so a half-finished save would be
        // visible: 9 days against 3, and daily on against off.
        settings::ReminderSettings s{.birthday = true, .birthdayDays = 9, .lowBalance = true,
                                     .lowBalanceAmount = Decimal(80), .daily = true};
        QVERIFY_THROWS_EXCEPTION(db::DbError, settings::saveReminderSettings(zelvoraDMForm->mainADOC, s));
        // The 3 and the 0 are the values the install starts with. Finding them after the exception
        // shows that the settings update was undone together with the failed rewording.
        QCOMPARE(fx::scalar(u("select [生日提醒天数] from [提醒项目]")).toLongLong(), 3);
        QCOMPARE(fx::scalar(u("select [每日提醒] from [提醒项目]")).toLongLong(), 0);
    }

    void aLowBalanceThatIsNoNumberIsRefusedAndNothingSaved()
    {
        TestInstall t;
        addBirthdayAndOtherReminders();
        xtszForm->prepare();
        // A valid change next to the bad amount. The stored days must still be 3 and not 7, so the
        // amount has to be checked before anything is written.
        x<QLineEdit>("Edit2")->setText(u("7"));
        x<ui::MoneyEdit>("CurrencyEdit1")->setText(u("1.2.3"));
        ModalWatcher w;
        click("BitBtn20");
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().icon, QMessageBox::Critical);
        QCOMPARE(fx::scalar(u("select [生日提醒天数] from [提醒项目]")).toLongLong(), 3);
        QCOMPARE(fx::count(u("事件提醒"), u("[提醒时间]='未改动'")), 3);
    }

    void openingReloadsEveryPageAndForgetsWhatWasNotSaved()
    {
        TestInstall t;
        // Stored values are changed behind the window's back, so that what prepare() shows must
        // have come from the database.
        fx::conn().execute(u("update [提醒项目] set [生日提醒]=1,[生日提醒天数]=5,[余额提醒]=0,[余额提醒金额]=30.5,[每日提醒]=1"));
        fx::conn().execute(u("update [积分设置] set [启用积分]=1,[消费积分]=20,[推荐奖励]=1,[推荐分数]=50,[累计积分]=100,[积分规则]=0"));
        fx::addCategory(u("护理产品"));
        xtszForm->prepare();
        // From here to the second prepare() the controls, the open pages and the chosen goods are
        // changed without saving. Reopening must discard all of it.
        x<QLineEdit>("Edit2")->setText(u("99"));
        x<QLineEdit>("Edit4")->setText(u("洗"));
        x<QLineEdit>("Edit5")->setText(u("8"));
        x<QCheckBox>("CheckBox6")->setChecked(true);
        x<ui::DateEdit>("DateEdit1")->setDate(QDate(2020, 1, 1));
        x<QTabWidget>("PageControl1")->setCurrentIndex(3);
        x<QTabWidget>("PageControl3")->setCurrentIndex(1);
        xtszForm->SelectedGoodsName = u("旧选择");
        // This second call is the one under test; the first only gave the window a state to
        // forget.
        xtszForm->prepare();

        QCOMPARE(xtszForm->windowTitle(), u("系统设置"));
        QVERIFY(x<QCheckBox>("CheckBox1")->isChecked());
        QCOMPARE(x<QLineEdit>("Edit2")->text(), u("5"));
        QVERIFY(!x<QCheckBox>("CheckBox2")->isChecked());
        QCOMPARE(x<ui::MoneyEdit>("CurrencyEdit1")->value(), Decimal::parse(u("30.5")));
        QVERIFY(x<QCheckBox>("CheckBox3")->isChecked());
        QVERIFY(!x<QCheckBox>("CheckBox6")->isChecked());
        for (const char* d : {"DateEdit1", "DateEdit2", "DateEdit3", "DateEdit4"})
            QCOMPARE(x<ui::DateEdit>(d)->date(), QDate::currentDate());
        QVERIFY(x<QCheckBox>("CheckBox7")->isChecked());
        QCOMPARE(x<ui::MoneyEdit>("CurrencyEdit2")->value(), Decimal(20));
        QVERIFY(x<QCheckBox>("CheckBox8")->isChecked());
        QCOMPARE(x<QLineEdit>("Edit3")->text(), u("50"));
        QCOMPARE(x<ui::MoneyEdit>("CurrencyEdit3")->value(), Decimal(100));
        // The stored rule 0 is the first entry of the list; the points rules test below saves
        // index 0 as 0 and index 1 as 1.
        QCOMPARE(x<QComboBox>("ComboBox2")->currentText(), u("储值时积分"));
        QCOMPARE(x<QLineEdit>("Edit4")->text(), QString());
        QCOMPARE(x<QLineEdit>("Edit5")->text(), u("1"));
        QVERIFY(xtszForm->SelectedGoodsName.isEmpty());
        QCOMPARE(x<QTabWidget>("PageControl1")->currentIndex(), 0);
        QCOMPARE(x<QTabWidget>("PageControl3")->currentIndex(), 0);
        auto* filter = x<QComboBox>("ComboBox1");
        // Three entries: the one for all categories, one category the install already has, and the
        // one added above, which comes last at index 2.
        QCOMPARE(filter->count(), 3);
        QCOMPARE(filter->itemText(0), u("所有类别"));
        QCOMPARE(filter->itemText(2), u("护理产品"));
        QCOMPARE(filter->currentIndex(), 0);
        // Every grid shows its dataset; the settings datasets are read and closed again.
        for (const char* g : {"DBGrid1", "DBGrid2", "DBGrid3", "DBGrid4", "DBGrid5", "DBGrid6", "DBGrid7", "DBGrid8", "DBGrid9"})
            QVERIFY2(x<ui::DBGrid>(g)->dataset()->isOpen(), g);
        QVERIFY(!zelvoraDMForm->ADODS_txxm.isOpen());
        QVERIFY(!zelvoraDMForm->ADODS_jfsz.isOpen());
        QVERIFY(x<ui::DBGrid>("DBGrid6")->isColumnHidden(6));
        QVERIFY(x<ui::DBGrid>("DBGrid6")->isColumnHidden(9));
        QVERIFY(x<ui::DBGrid>("DBGrid7")->isColumnHidden(0));
        QCOMPARE(x<ui::DBGrid>("DBGrid9")->columnWidth(4), 150);
    }

    void closingClosesTheDatasetsAndDropsTheSearchFilters()
    {
        TestInstall t;
        fx::addGoods({.code = u("P1"), .name = u("洗发水")});
        xtszForm->prepare();
        // A search without a match puts a filter on the goods dataset. The check before closing
        // proves it is there, as otherwise its absence afterwards would say nothing.
        x<QLineEdit>("Edit4")->setText(u("无此商品"));
        click("SpeedButton1");
        QVERIFY(zelvoraDMForm->ADODS_spxm.filtered());
        // Closes the dialog through its normal path, which must also close the datasets it opened.
        // They belong to the data module and outlive the window, so a filter left on would still
        // be there at the next use.
        xtszForm->reject();
        QVERIFY(!zelvoraDMForm->ADODS_spxm.filtered());
        for (db::Dataset* d : {&zelvoraDMForm->ADODS_czkdj, &zelvoraDMForm->ADODS_spxx, &zelvoraDMForm->ADODS_spxm,
                               &zelvoraDMForm->ADODS_jfsp, &zelvoraDMForm->ADODS_ygxx})
            QVERIFY2(!d->isOpen(), qPrintable(d->name()));
    }

    // ---- data clearing -----------------------------------------------------------------

    void mayClearDataOnlyAsTheSuperUser_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<bool>("may");
        QTest::newRow("super user") << u("超级用户") << true;
        QTest::newRow("another operator") << u("王丽") << false;
        QTest::newRow("nobody") << QString() << false;
        // The name is compared exactly, without trimming: one trailing blank is enough to be
        // refused.
        QTest::newRow("look-alike with a blank") << u("超级用户 ") << false;
    }
    void mayClearDataOnlyAsTheSuperUser()
    {
        QFETCH(QString, op);
        QFETCH(bool, may);
        QCOMPARE(settings::mayClearData(op), may);
    }

    void clearingLinesTakesBothEndDaysWhole_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("left");
        const QStringList all = {u("A"), u("B"), u("C"), u("D")};
        // The range from the 20th to the 20th removes B at 00:00:00 and C at 23:59:59. A, one
        // second before that day, and D, at the midnight that ends it, stay.
        QTest::newRow("one day, midnight to midnight") << QDate(2026, 12, 20) << QDate(2026, 12, 20) << QStringList({u("A"), u("D")});
        QTest::newRow("two days") << QDate(2026, 12, 19) << QDate(2026, 12, 20) << QStringList({u("D")});
        QTest::newRow("the day after only") << QDate(2026, 12, 21) << QDate(2026, 12, 21) << QStringList({u("A"), u("B"), u("C")});
        // With the start after the end no time can fall inside the range; the dates are not
        // swapped, and nothing is removed.
        QTest::newRow("reversed range clears nothing") << QDate(2026, 12, 21) << QDate(2026, 12, 19) << all;
    }
    void clearingLinesTakesBothEndDaysWhole()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, left);
        TestInstall t(false);
        // All three visits are settled and none is on account, so the dates alone decide which
        // lines go.
        fx::openVisit({.no = u("20261219001"), .time = u("2026-12-19 23:00:00"), .settled = 1, .way = 2});
        fx::openVisit({.no = u("20261220001"), .time = u("2026-12-20 00:00:00"), .settled = 1, .way = 2});
        fx::openVisit({.no = u("20261221001"), .time = u("2026-12-21 00:00:00"), .settled = 1, .way = 2});
        // The four lines lie right at the day boundaries, where a comparison with a plain date as
        // the upper end would lose C.
        fx::addLine({.visit = u("20261219001"), .goods = u("A"), .mark = 1, .time = u("2026-12-19 23:59:59")});
        fx::addLine({.visit = u("20261220001"), .goods = u("B"), .mark = 2, .time = u("2026-12-20 00:00:00")});
        fx::addLine({.visit = u("20261220001"), .goods = u("C"), .mark = 3, .time = u("2026-12-20 23:59:59")});
        fx::addLine({.visit = u("20261221001"), .goods = u("D"), .mark = 4, .time = u("2026-12-21 00:00:00")});
        settings::clearData(zelvoraDMForm->mainADOC, {.lines = true, .linesFrom = from, .linesTo = to});
        QCOMPARE(column(u("select [商品编号] from [消费商品] order by [商品编号]")), left);
        // Only the lines are cleared; the visit records remain for whatever range was given.
        QCOMPARE(fx::count(u("顾客消费")), 3);
    }

    // One visit of each sort on the same day: still open, on account, paid, and paid after being
    // on account. The first two still need their lines for the bill, so only the lines of the last
    // two may go.
    void clearingLinesKeepsTheBillsOfOpenAndOnAccountVisits()
    {
        TestInstall t(false);
        fx::openVisit({.no = u("20261220001"), .card = u("0001"), .time = u("2026-12-20 09:00:00"), .settled = 0});
        fx::openVisit({.no = u("20261220002"), .card = u("0002"), .time = u("2026-12-20 09:30:00"), .settled = 1, .way = 0});
        // This row marks the second visit as still owed. The visit itself is already settled, so
        // looking at that flag alone would wrongly release its line.
        fx::conn().execute(u("insert into [挂帐] ([单号],[挂单日期],[会员卡号],[会员姓名],[总金额],[备注]) "
                             "values('20261220002','2026-12-20 00:00:00','0002','李四',30,'')"));
        fx::openVisit({.no = u("20261220003"), .time = u("2026-12-20 10:00:00"), .settled = 1, .way = 1});
        // Settled after being on account: its 挂帐 row is gone, its lines may go.
        fx::openVisit({.no = u("20261220004"), .time = u("2026-12-20 11:00:00"), .settled = 1, .way = 2});
        fx::addLine({.visit = u("20261220001"), .goods = u("OPEN"), .mark = 1, .time = u("2026-12-20 09:05:00")});
        fx::addLine({.visit = u("20261220002"), .goods = u("ACCOUNT"), .mark = 2, .time = u("2026-12-20 09:35:00")});
        fx::addLine({.visit = u("20261220003"), .goods = u("PAID"), .mark = 3, .time = u("2026-12-20 10:05:00")});
        fx::addLine({.visit = u("20261220004"), .goods = u("PAID2"), .mark = 4, .time = u("2026-12-20 11:05:00")});
        // A commission that refers to visit 20261220003 and mark 3, whose line is about to be
        // cleared. It must survive, since clearing lines does not extend to commissions.
        fx::conn().execute(u("insert into [员工提成] ([员工姓名],[提成比例],[日期],[消费编号],[会员卡号],[顾客名称],[数量],[消费金额],[提成类别],[标记编号]) "
                             "values('王丽',10,'2026-12-20 00:00:00','20261220003','','x',1,30,1,3)"));
        const settings::ClearResult r =
            settings::clearData(zelvoraDMForm->mainADOC, {.lines = true, .linesFrom = QDate(2026, 12, 1), .linesTo = QDate(2026, 12, 31)});
        // The range covers the whole month and so all four lines; only PAID and PAID2 are counted
        // as cleared.
        QCOMPARE(r.lines, 2);
        QCOMPARE(column(u("select [商品编号] from [消费商品] order by [商品编号]")), QStringList({u("ACCOUNT"), u("OPEN")}));
        QCOMPARE(fx::count(u("员工提成")), 1);
        QCOMPARE(fx::count(u("顾客消费")), 4);
    }

    void clearingExchangesTakesBothEndDays_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("left");
        // Card numbers stand for days: clearing only the 20th takes both rows of card 20, the one
        // at midnight and the one at 18:30, and leaves 19 and 21.
        QTest::newRow("one day") << QDate(2026, 12, 20) << QDate(2026, 12, 20) << QStringList({u("19"), u("21")});
        QTest::newRow("from the first day") << QDate(2026, 12, 19) << QDate(2026, 12, 20) << QStringList({u("21")});
        QTest::newRow("up to the last day") << QDate(2026, 12, 20) << QDate(2026, 12, 21) << QStringList({u("19")});
    }
    void clearingExchangesTakesBothEndDays()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, left);
        TestInstall t(false);
        addExchange(u("19"), u("2026-12-19 00:00:00"));
        addExchange(u("20"), u("2026-12-20 00:00:00"));
        // A time in the middle of the day. It would survive if the end date were taken as
        // midnight, the start of that day.
        addExchange(u("20"), u("2026-12-20 18:30:00"));
        addExchange(u("21"), u("2026-12-21 00:00:00"));
        settings::clearData(zelvoraDMForm->mainADOC, {.exchanges = true, .exchangesFrom = from, .exchangesTo = to});
        QCOMPARE(column(u("select [会员卡号] from [兑换商品记录] order by [兑换日期]")), left);
    }

    void clearingMemberTotalsZeroesEveryMemberAndTouchesNothingElse()
    {
        TestInstall t(false);
        fx::addMember({.card = u("0001"), .balance = 100, .points = 120, .total = 800});
        fx::addMember({.card = u("0002"), .balance = 5, .points = 3, .total = 9.5});
        fx::openVisit({.no = u("20261220001"), .settled = 1, .way = 2});
        fx::addLine({});
        addExchange(u("0001"), u("2026-12-20 00:00:00"));
        const settings::ClearResult r = settings::clearData(zelvoraDMForm->mainADOC, {.memberTotals = true});
        QCOMPARE(r.members, 2);
        QCOMPARE(fx::count(u("会员信息"), u("[累计消费]=0 and [会员积分]=0")), 2);
        // The card balances are money and must not change: 100 and 5 still add up to 105 after
        // points and totals have been zeroed.
        QCOMPARE(fx::scalar(u("select sum([卡内金额]) from [会员信息]")).toDouble(), 105.0);
        QCOMPARE(fx::count(u("消费商品")), 1);
        QCOMPARE(fx::count(u("兑换商品记录")), 1);
    }

    // Three members make the difference between the two kinds of journal row: 0001 has 120 points,
    // 0002 has none but a spending total, and 0003 has 3 points. Cards that lose points get a row
    // of their own, and one closing row without a card sums up the whole clearing.
    void clearingIsJournaledPerCardWhosePointsGoAndOnceForWhatWent()
    {
        TestInstall t(false);
        fx::addMember({.card = u("0001"), .name = u("张三"), .balance = 100, .points = 120, .total = 800});
        fx::addMember({.card = u("0002"), .name = u("李四"), .balance = 5, .points = 0, .total = 9.5});
        fx::addMember({.card = u("0003"), .name = u("王五"), .points = 3});
        fx::openVisit({.no = u("20261220001"), .settled = 1, .way = 2});
        fx::addLine({});
        addExchange(u("0001"), u("2026-12-20 00:00:00"));
        // Started after the test data is in place, then counted, so that the rows written by the
        // clearing can be told apart from those already in the journal.
        fx::startJournal();
        const int opening = fx::journalRows().size();
        LoginSession::CurrentOperator = u("超级用户");
        settings::clearData(zelvoraDMForm->mainADOC,
                            {.lines = true, .linesFrom = QDate(2026, 12, 20), .linesTo = QDate(2026, 12, 20), .exchanges = true,
                             .exchangesFrom = QDate(2026, 12, 1), .exchangesTo = QDate(2026, 12, 31), .memberTotals = true});
        const QList<journal::StoredRow> rows = fx::journalRows(journal::kind::DataCleared);
        // Two card rows and one summary. Card 0002 gets no row, because its points were already 0
        // and do not change.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].card, u("0001"));
        QCOMPARE(rows[0].name, u("张三"));
        QCOMPARE(rows[0].pointsChange, -120);
        QCOMPARE(rows[0].points, 0);
        // The row carries the card's balance as it stands, 100, with a balance change of zero:
        // only the points moved.
        QCOMPARE(rows[0].balance, Decimal::fromDouble(100));
        QVERIFY(rows[0].balanceChange.isZero());
        QCOMPARE(rows[0].remark, u("清除会员积分和累计消费：原积分120分，原累计消费800.00"));
        QCOMPARE(rows[1].card, u("0003"));
        QCOMPARE(rows[1].pointsChange, -3);
        QCOMPARE(rows[2].card, QString());
        QCOMPARE(rows[2].op, u("超级用户"));
        // The summary names each part with its range and count. It says three members although
        // only two card rows were written, since card 0002 had its total of 9.5 reset too.
        QCOMPARE(rows[2].remark, u("清除数据：会员消费记录（2026-12-20至2026-12-20）1行；"
                                   "会员兑换商品记录（2026-12-01至2026-12-31）1行；会员积分和累计消费3位会员"));
        QCOMPARE(fx::journalRows().size(), opening + 3);
        // An empty string means the journal check found nothing to report, so the new rows fit in
        // with the earlier ones.
        QCOMPARE(fx::journalProblems(), QString());
    }

    void clearingWhoseJournalRowFailsClearsNothing()
    {
        TestInstall t(false);
        fx::addMember({.card = u("0001"), .points = 120, .total = 800});
        fx::openVisit({.no = u("20261220001"), .settled = 1, .way = 2});
        fx::addLine({});
        // Makes inserts into the journal table fail. Journal and clearing have to succeed or fail
        // together, or data would vanish without a record.
        fx::refuseWrites(u("boom"), u("insert on [资金流水]"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, settings::clearData(zelvoraDMForm->mainADOC,
                                                                  {.lines = true, .linesFrom = QDate(2026, 12, 1),
                                                                   .linesTo = QDate(2026, 12, 31), .memberTotals = true}));
        // Points, total and the line are all back as they were, so the exception undid the parts
        // of the clearing that came before it as well.
        QCOMPARE(fx::count(u("会员信息"), u("[会员积分]=120 and [累计消费]=800")), 1);
        QCOMPARE(fx::count(u("消费商品")), 1);
    }

    void clearingByAnotherOperatorIsRefusedAndClearsNothing()
    {
        TestInstall t;
        fx::addMember({.points = 50, .total = 300});
        // Overrides the operator set by init() for this test only.
        LoginSession::CurrentOperator = u("王丽");
        xtszForm->prepare();
        // Something to clear is selected, so the untouched points show the refusal at work and not
        // an empty request.
        x<QCheckBox>("CheckBox6")->setChecked(true);
        ModalWatcher w;
        click("BitBtn21");
        // Exactly one message: the refusal comes before the confirmation question, which is not
        // shown.
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, u("只有超级用户可执行此功能！"));
        QCOMPARE(w.last().icon, QMessageBox::Warning);
        QCOMPARE(fx::count(u("会员信息"), u("[会员积分]=50")), 1);
    }

    void clearingAsksFirstAndActsOnlyOnOk()
    {
        TestInstall t;
        fx::addMember({.points = 50, .total = 300});
        xtszForm->prepare();
        x<QCheckBox>("CheckBox6")->setChecked(true);
        {
            ModalWatcher w;
            w.answer(QMessageBox::Cancel);
            click("BitBtn21");
            QCOMPARE(w.count(), 1);
            QCOMPARE(w.last().text, u("清除后数据将不能恢复，是否确定要清除？"));
            QCOMPARE(w.last().caption, u("清除数据"));
            QCOMPARE(w.last().icon, QMessageBox::Question);
            QCOMPARE(fx::count(u("会员信息"), u("[会员积分]=50")), 1);
        }
        ModalWatcher w;
        click("BitBtn21");
        // No answer is set on this watcher, and the clearing goes ahead. The two messages are the
        // question and then the completion notice.
        QCOMPARE(w.count(), 2);
        QCOMPARE(w.last().text, u("清除数据完成！"));
        QCOMPARE(w.last().icon, QMessageBox::Warning);
        QCOMPARE(fx::count(u("会员信息"), u("[会员积分]=0 and [累计消费]=0")), 1);
    }

    void clearingWithNothingCheckedStillConfirmsAndReportsDone()
    {
        TestInstall t;
        fx::addMember({.points = 50});
        // Visit and line are dated now because prepare() sets the date fields to today. The line
        // therefore lies inside the default range, and only the unchecked box keeps it from being
        // cleared.
        fx::openVisit({.time = fmt::nowText(), .settled = 1, .way = 2});
        fx::addLine({.time = fmt::nowText()});
        xtszForm->prepare();
        ModalWatcher w;
        click("BitBtn21");
        QCOMPARE(w.count(), 2);
        QCOMPARE(w.messages().at(0).icon, QMessageBox::Question);
        QCOMPARE(w.last().text, u("清除数据完成！"));
        QCOMPARE(fx::count(u("消费商品")), 1);
        QCOMPARE(fx::count(u("会员信息"), u("[会员积分]=50")), 1);
    }

    void clearingFromTheWindowUsesItsDateEdits()
    {
        TestInstall t;
        fx::openVisit({.no = u("20261220001"), .settled = 1, .way = 2});
        fx::addLine({.goods = u("IN"), .mark = 1, .time = u("2026-12-20 23:59:59")});
        // One second after the last day ends, so it must stay. The exchange kept below is on the
        // other side, the day before its range begins.
        fx::addLine({.goods = u("OUT"), .mark = 2, .time = u("2026-12-21 00:00:01")});
        addExchange(u("IN"), u("2026-12-18 00:00:00"));
        addExchange(u("OUT"), u("2026-12-17 00:00:00"));
        xtszForm->prepare();
        x<QCheckBox>("CheckBox4")->setChecked(true);
        // The two ranges are on different days, the 20th for lines and the 18th for exchanges, so
        // a mix-up between the pairs of date fields would leave the wrong rows.
        x<ui::DateEdit>("DateEdit1")->setDate(QDate(2026, 12, 20));
        x<ui::DateEdit>("DateEdit2")->setDate(QDate(2026, 12, 20));
        x<QCheckBox>("CheckBox5")->setChecked(true);
        x<ui::DateEdit>("DateEdit3")->setDate(QDate(2026, 12, 18));
        x<ui::DateEdit>("DateEdit4")->setDate(QDate(2026, 12, 18));
        ModalWatcher w;
        click("BitBtn21");
        QCOMPARE(w.lastText(), u("清除数据完成！"));
        QCOMPARE(column(u("select [商品编号] from [消费商品]")), QStringList({u("OUT")}));
        QCOMPARE(column(u("select [会员卡号] from [兑换商品记录]")), QStringList({u("OUT")}));
    }

    // ---- points rules ------------------------------------------------------------------

    void pointsBaseIsMissingOnlyWhenPointsAreOn_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("missing");
        QTest::newRow("on, zero") << true << u("0") << true;
        // The base is judged as it would be stored, with two decimals: 0.004 is above zero as
        // typed but becomes 0.00, and so counts as missing.
        QTest::newRow("on, below a cent is stored as zero") << true << u("0.004") << true;
        // Halves go to the even neighbour: 0.005 lies between 0.00 and 0.01 and becomes 0.00.
        // Rounding halves up would give 0.01 and let it pass.
        QTest::newRow("on, half a cent rounds to even zero") << true << u("0.005") << true;
        QTest::newRow("on, one cent") << true << u("0.01") << false;
        QTest::newRow("on, ten yuan") << true << u("10") << false;
        QTest::newRow("off, zero") << false << u("0") << false;
    }
    void pointsBaseIsMissingOnlyWhenPointsAreOn()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, base);
        QFETCH(bool, missing);
        // Only the two fields that matter are set; the others keep their defaults.
        settings::PointsRules r;
        r.enabled = enabled;
        r.base = Decimal::parse(base);
        QCOMPARE(settings::pointsBaseMissing(r), missing);
    }

    void pointsOnWithAZeroBaseIsRefusedAndNothingSaved()
    {
        TestInstall t;
        xtszForm->prepare();
        x<QCheckBox>("CheckBox7")->setChecked(true);
        x<ui::MoneyEdit>("CurrencyEdit2")->clear();
        // A valid value beside the missing base. It must not reach the table, where the reward
        // stays at 0.
        x<QLineEdit>("Edit3")->setText(u("40"));
        ModalWatcher w;
        click("BitBtn22");
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, u("如果启用会员积分制，则积分基数不能是空或零！"));
        QCOMPARE(w.last().icon, QMessageBox::Warning);
        // These are the values the install starts with: points off, a base of 10 and no reward.
        QCOMPARE(fx::count(u("积分设置"), u("[启用积分]=0 and [消费积分]=10 and [推荐分数]=0")), 1);
    }

    void pointsRulesAreStoredAsTyped()
    {
        TestInstall t;
        xtszForm->prepare();
        x<QCheckBox>("CheckBox7")->setChecked(false);
        x<ui::MoneyEdit>("CurrencyEdit2")->setText(u("0"));  // allowed while points are off
        x<QCheckBox>("CheckBox8")->setChecked(true);
        x<QLineEdit>("Edit3")->clear();
        x<ui::MoneyEdit>("CurrencyEdit3")->setText(u("150.5"));
        x<QComboBox>("ComboBox2")->setCurrentIndex(0);
        ModalWatcher w;
        click("BitBtn22");
        QCOMPARE(w.lastText(), u("信息保存成功！"));
        QCOMPARE(w.last().icon, QMessageBox::Warning);
        // An empty reward is saved as 0, and the field shows that 0 afterwards, as the reminder
        // days do.
        QCOMPARE(x<QLineEdit>("Edit3")->text(), u("0"));
        QCOMPARE(fx::count(u("积分设置"), u("[启用积分]=0 and [消费积分]=0 and [推荐奖励]=1 and [推荐分数]=0 "
                                            "and [累计积分]=150.5 and [积分规则]=0")), 1);

        // Second round in the same window without another prepare(), now with points on, a base
        // above zero and the other rule, so both states of the switch are stored once.
        x<QCheckBox>("CheckBox7")->setChecked(true);
        x<ui::MoneyEdit>("CurrencyEdit2")->setText(u("12.5"));
        x<QLineEdit>("Edit3")->setText(u("30"));
        x<QComboBox>("ComboBox2")->setCurrentIndex(1);
        click("BitBtn22");
        QCOMPARE(fx::count(u("积分设置"), u("[启用积分]=1 and [消费积分]=12.5 and [推荐分数]=30 and [积分规则]=1")), 1);
    }

    // ---- special points goods ----------------------------------------------------------

    void searchMatchesNameOrCodeLiterallyAndAnEmptySearchShowsAll_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("codes");
        // The expected codes follow the order in which the goods were added, not their sort order,
        // in which P% would come before P1.
        QTest::newRow("part of a name") << u("发") << QStringList({u("P1"), u("P%")});
        QTest::newRow("part of a code, blanks trimmed") << u("  S1 ") << QStringList({u("S1")});
        // As a wildcard in a LIKE pattern, % would match all three goods. It has to be escaped to
        // find only the code that contains it.
        QTest::newRow("a pattern character is literal") << u("%") << QStringList({u("P%")});
        // A quote put unescaped into the filter text would end the string there. It occurs in the
        // name of S1 only.
        QTest::newRow("a quote is literal") << u("'") << QStringList({u("S1")});
        QTest::newRow("nothing matches") << u("无此商品") << QStringList();
        QTest::newRow("empty shows all") << QString() << QStringList({u("P1"), u("P%"), u("S1")});
    }
    void searchMatchesNameOrCodeLiterallyAndAnEmptySearchShowsAll()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, codes);
        TestInstall t;
        fx::addGoods({.code = u("P1"), .name = u("洗发水")});
        fx::addGoods({.code = u("P%"), .name = u("护发素")});
        fx::addGoods({.code = u("S1"), .name = u("O'Neil剪")});
        xtszForm->prepare();
        // A search without a match comes first, so each row starts from an empty list. The typed
        // search must replace that filter, and the empty one must remove it.
        x<QLineEdit>("Edit4")->setText(u("无此商品"));
        click("SpeedButton1");
        x<QLineEdit>("Edit4")->setText(typed);
        click("SpeedButton1");
        db::Dataset& d = zelvoraDMForm->ADODS_spxm;
        QStringList shown;
        for (int i = 0; i < d.recordCount(); ++i) shown << d.valueAt(i, u("商品编号")).toString();
        QCOMPARE(shown, codes);
        // Column widths have to be set again, or kept, when a search refreshes the grid.
        QCOMPARE(x<ui::DBGrid>("DBGrid8")->columnWidth(1), 120);
    }

    void treeKeepsCodeAndNameWholeInEachGoodsNode()
    {
        TestInstall t;
        fx::addCategory(u("护理产品"));
        fx::addCategory(u("空类别"));
        // Code and name contain the colon, blanks and currency sign that also separate the parts
        // of a node's text. Splitting "A:1:..." at the first colon would give the code A, so the
        // selection cannot rely on that.
        fx::addGoods({.code = u("A:1"), .name = u("洗 发水 ￥特价"), .price = 12.5, .category = u("护理产品")});
        fx::addGoods({.code = u("S1"), .name = u("洗剪吹"), .price = 30});
        xtszForm->prepare();
        QTreeWidget* tree = x<QTreeWidget>("TreeView1");
        QCOMPARE(tree->topLevelItemCount(), 1);
        QTreeWidgetItem* root = tree->topLevelItem(0);
        QCOMPARE(root->text(0), u("全部商品"));
        // The two categories added here and the one the install already has; the category without
        // goods is shown as well.
        QCOMPARE(root->childCount(), 3);
        QVERIFY(root->isExpanded());
        QTreeWidgetItem* goods = nodeWithText(u("A:1:洗 发水 ￥特价 ￥12.50"));
        QVERIFY(goods);
        QCOMPARE(goods->parent()->text(0), u("护理产品"));
        QVERIFY(nodeWithText(u("S1:洗剪吹 ￥30.00")));

        // Pressed with the mouse on the tree page.
        xtszForm->show();
        // The tree's page must be the visible one and its branches open, with events processed,
        // before visualItemRect() gives a usable position for the mouse.
        x<QTabWidget>("PageControl1")->setCurrentIndex(3);
        x<QTabWidget>("PageControl3")->setCurrentIndex(1);
        tree->expandAll();
        QApplication::processEvents();
        // Pressed and released directly, not as a double click, so the choice is tested without
        // adding the goods.
        QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(goods).center());
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(goods).center());
        QCOMPARE(xtszForm->SelectedGoodsCode, u("A:1"));
        QCOMPARE(xtszForm->SelectedGoodsName, u("洗 发水 ￥特价"));

        // A category with goods changes nothing; an empty category clears the choice.
        xtszForm->TreeView1MouseDown(goods->parent());
        QCOMPARE(xtszForm->SelectedGoodsCode, u("A:1"));
        // The root has children, so it behaves like a category with goods and leaves the choice
        // alone.
        xtszForm->TreeView1MouseDown(root);
        QCOMPARE(xtszForm->SelectedGoodsCode, u("A:1"));
        xtszForm->TreeView1MouseDown(nodeWithText(u("空类别")));
        QVERIFY(xtszForm->SelectedGoodsName.isEmpty());

        // A double click on the goods adds it whole.
        ModalWatcher w;
        // The choice is empty at this point. The click that starts the double click selects the
        // goods again, and the double click then adds them.
        const QPoint at = tree->visualItemRect(goods).center();
        doubleClick(tree->viewport(), at);
        QCOMPARE(w.count(), 0);
        // Exactly one row, with the name whole and 1 point, the value prepare() puts into the
        // points field. The name is bound as a parameter to compare it character for character.
        QCOMPARE(fx::count(u("积分商品"), u("[商品编号]='A:1' and [商品名称]=:n and [所得积分]=1"),
                           {{u(":n"), u("洗 发水 ￥特价")}}),
                 1);
        xtszForm->reject();
    }

    void anEmptyCatalogueTreeHasOnlyTheRootWhichSelectsNothing()
    {
        TestInstall t;
        // Removes the category that comes with the install, so the root has no children left.
        fx::conn().execute(u("delete from [商品类别]"));
        xtszForm->prepare();
        QTreeWidgetItem* root = x<QTreeWidget>("TreeView1")->topLevelItem(0);
        QCOMPARE(root->childCount(), 0);
        // Planted so that clearing can be seen. A root without children counts as an empty
        // category here, unlike the root in the test above.
        xtszForm->SelectedGoodsName = u("x");
        xtszForm->TreeView1MouseDown(root);
        QVERIFY(xtszForm->SelectedGoodsName.isEmpty());
    }

    void addingPointsGoodsNeedsAChoiceAndPoints_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("message");
        // The icon is carried as an int, with a cast on both sides of the comparison, so the enum
        // need not be registered as a column type.
        QTest::addColumn<int>("icon");
        // The points are valid here, so the message can only come from the missing choice.
        QTest::newRow("nothing chosen") << false << u("5") << u("请选择积分商品！") << int(QMessageBox::Warning);
        QTest::newRow("empty points") << true << QString() << u("积分数不能为空或零！") << int(QMessageBox::Critical);
        // The text is not empty but its value is 0, so the check has to look at the number and not
        // just at the length.
        QTest::newRow("zero points") << true << u("000") << u("积分数不能为空或零！") << int(QMessageBox::Critical);
    }
    void addingPointsGoodsNeedsAChoiceAndPoints()
    {
        QFETCH(bool, chosen);
        QFETCH(QString, points);
        QFETCH(QString, message);
        QFETCH(int, icon);
        TestInstall t;
        fx::addGoods({.code = u("P1"), .name = u("洗发水")});
        xtszForm->prepare();
        if (chosen) {
            // Chooses the first goods without the mouse: the dataset is moved to the row, then the
            // grid's click handler is called directly, so the window need not be shown.
            zelvoraDMForm->ADODS_spxm.setRecNo(0);
            xtszForm->DBGrid8CellClick();
        }
        x<QLineEdit>("Edit5")->setText(points);
        ModalWatcher w;
        click("SpeedButton2");
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, message);
        QCOMPARE(int(w.last().icon), icon);
        QCOMPARE(fx::count(u("积分商品")), 0);
    }

    void theSameGoodsAddedTwiceGivesTwoRowsAndDeleteAsksFirst()
    {
        TestInstall t;
        fx::addGoods({.code = u("P1"), .name = u("洗发水")});
        fx::addGoods({.code = u("P2"), .name = u("护手霜")});
        xtszForm->prepare();
        auto* list = x<ui::DBGrid>("DBGrid8");
        xtszForm->show();
        x<QTabWidget>("PageControl1")->setCurrentIndex(3);
        QApplication::processEvents();
        // Row 1 is the second goods, P2. The window had to be shown on this page first, or the
        // cell would have no proper place to click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 1)).center());
        QCOMPARE(xtszForm->SelectedGoodsCode, u("P2"));
        x<QLineEdit>("Edit5")->setText(u("6"));
        click("SpeedButton2");
        // The second click adds the same goods again: duplicates are allowed, and the choice and
        // the 6 points stay in place after an add.
        click("SpeedButton2");
        QCOMPARE(fx::count(u("积分商品"), u("[商品编号]='P2' and [商品名称]='护手霜' and [所得积分]=6")), 2);
        QCOMPARE(zelvoraDMForm->ADODS_jfsp.recordCount(), 2);
        // The list keeps its set-up when rows come and go.
        QVERIFY(x<ui::DBGrid>("DBGrid7")->isColumnHidden(0));
        QCOMPARE(x<ui::DBGrid>("DBGrid7")->columnWidth(2), 130);
        QCOMPARE(x<QLineEdit>("Edit5")->text(), u("6"));

        {
            ModalWatcher w;
            w.answer(QMessageBox::Cancel);
            click("SpeedButton3");
            QCOMPARE(w.last().text, u("确定删除该积分商品吗？"));
            QCOMPARE(w.last().caption, u("删除"));
            QCOMPARE(w.last().icon, QMessageBox::Question);
            // Cancel leaves both rows.
            QCOMPARE(fx::count(u("积分商品")), 2);
        }
        ModalWatcher w;
        click("SpeedButton3");
        // One row goes for each confirmed delete, even though both rows hold the same goods, code
        // and points. The delete must pick out a single record and not match on the code.
        QCOMPARE(fx::count(u("积分商品")), 1);
        click("SpeedButton3");
        QCOMPARE(fx::count(u("积分商品")), 0);
        click("SpeedButton3");  // an empty list: nothing asked
        // Three clicks but two questions, since the last click found the list empty.
        QCOMPARE(w.count(), 2);
        xtszForm->reject();
    }

    // ---- employees ---------------------------------------------------------------------

    void employeesAreStoredTrimmedAndNamesAreUnique()
    {
        TestInstall t(false);
        using settings::EmployeeRefusal;
        // The values are name, position, phone, address and remark; the final true means add, and
        // false means edit. Blanks at the ends go, while the one inside the remark stays.
        QCOMPARE(settings::saveEmployee(zelvoraDMForm->mainADOC, {u("  王丽 "), u(" 发型师 "), u(" 138 "), u(" 南京路 "), u(" 备 注 ")}, true),
                 EmployeeRefusal::None);
        QCOMPARE(fx::count(u("员工信息"), u("[员工姓名]='王丽' and [职务]='发型师' and [联系电话]='138' "
                                            "and [联系地址]='南京路' and [备注]='备 注'")), 1);
        // Uniqueness is checked on the trimmed name, so different blanks around it do not make a
        // new employee.
        QCOMPARE(settings::saveEmployee(zelvoraDMForm->mainADOC, {u(" 王丽  "), u("助理")}, true), EmployeeRefusal::DuplicateName);
        QCOMPARE(settings::saveEmployee(zelvoraDMForm->mainADOC, {u("   ")}, true), EmployeeRefusal::EmptyName);
        // An edit finds its row by the trimmed name. It replaces the other fields as a whole: the
        // empty phone overwrites the stored 138, which is why the line below ends in a bare slash.
        QCOMPARE(settings::saveEmployee(zelvoraDMForm->mainADOC, {u(" 王丽"), u("店长"), {}, {}, {}}, false), EmployeeRefusal::None);
        QCOMPARE(column(u("select [员工姓名]||'/'||[职务]||'/'||[联系电话] from [员工信息]")), QStringList({u("王丽/店长/")}));
    }

    void addEmployeeThroughTheDialogRefusesDuplicatesAndReloadsTheList()
    {
        TestInstall t;
        fx::addEmployee(u("陈刚"), u("美容师"));
        xtszForm->prepare();
        ModalWatcher w;
        int opened = 0;
        // Set up before the click, because the handler runs while the dialog is open and the click
        // has not returned. It makes three attempts: a duplicate name, a blank one and a valid
        // one, and the last closes the dialog.
        w.onWindow(u("ygszForm"), [&](QWidget* d) {
            ++opened;
            QVERIFY(find<QLineEdit>(d, "Edit1")->isEnabled());
            QCOMPARE(find<QLineEdit>(d, "Edit1")->text(), QString());
            find<QLineEdit>(d, "Edit1")->setText(u(" 陈刚 "));
            find<QPushButton>(d, "BitBtn1")->click();  // refused, stays open
            QVERIFY(d->isVisible());
            find<QLineEdit>(d, "Edit1")->setText(u("  "));
            find<QPushButton>(d, "BitBtn1")->click();
            find<QLineEdit>(d, "Edit1")->setText(u(" 赵敏 "));
            find<QLineEdit>(d, "Edit2")->setText(u("助理 "));
            find<QPushButton>(d, "BitBtn1")->click();
        });
        zelvoraDMForm->ADODS_ygxx.last();
        click("BitBtn26");
        // A single opening for all three attempts: a refusal keeps the dialog open and does not
        // start a new one.
        QCOMPARE(opened, 1);
        QCOMPARE(w.count(), 2);
        QCOMPARE(w.messages().at(0).text, u("该员工姓名已存在！"));
        QCOMPARE(w.messages().at(0).icon, QMessageBox::Critical);
        QCOMPARE(w.messages().at(1).text, u("员工姓名不能为空！"));
        QCOMPARE(fx::count(u("员工信息"), u("[员工姓名]='赵敏' and [职务]='助理'")), 1);
        QCOMPARE(fx::count(u("员工信息")), 2);
        QCOMPARE(zelvoraDMForm->ADODS_ygxx.recordCount(), 2);
        // After the add the list has been read again, with both employees in it and the cursor on
        // the first row.
        QCOMPARE(zelvoraDMForm->ADODS_ygxx.recNo(), 0);
        QCOMPARE(x<ui::DBGrid>("DBGrid9")->columnWidth(0), 90);
    }

    void editingAnEmployeeLocksTheNameAndCancelWritesNothing()
    {
        TestInstall t;
        fx::addEmployee(u("王丽"), u("发型师"));
        fx::addEmployee(u("陈刚"), u("美容师"));
        xtszForm->prepare();
        // Puts the cursor on the second employee; the edit button works on the current record.
        zelvoraDMForm->ADODS_ygxx.setRecNo(1);
        {
            ModalWatcher w;
            w.onWindow(u("ygszForm"), [](QWidget* d) {
                // The name identifies the row when an edit is saved, so it is shown but cannot be
                // changed.
                QVERIFY(!find<QLineEdit>(d, "Edit1")->isEnabled());
                QCOMPARE(find<QLineEdit>(d, "Edit1")->text(), u("陈刚"));
                QCOMPARE(find<QLineEdit>(d, "Edit2")->text(), u("美容师"));
                find<QLineEdit>(d, "Edit2")->setText(u(" 店长 "));
                find<QLineEdit>(d, "Edit3")->setText(u("139"));
                find<QPushButton>(d, "BitBtn1")->click();
            });
            click("BitBtn27");
            QCOMPARE(w.count(), 0);
            // Sorted by rowid, the order of insertion, to show that the edit changed the second
            // employee in place and left the first alone.
            QCOMPARE(column(u("select [员工姓名]||'/'||[职务]||'/'||[联系电话] from [员工信息] order by rowid")),
                     QStringList({u("王丽/发型师/"), u("陈刚/店长/139")}));
        }

        // Created after the first watcher's block has ended, so only one is active. This handler
        // types a new position and then cancels.
        ModalWatcher w2;
        w2.onWindow(u("ygszForm"), [](QWidget* d) {
            find<QLineEdit>(d, "Edit2")->setText(u("不保存"));
            find<QPushButton>(d, "BitBtn2")->click();
        });
        auto* list = x<ui::DBGrid>("DBGrid9");
        xtszForm->show();
        x<QTabWidget>("PageControl1")->setCurrentIndex(4);
        QApplication::processEvents();
        // A double click on a row opens the same edit dialog as the button, here for the first
        // employee.
        doubleClick(list->viewport(), list->visualRect(list->model()->index(0, 0)).center());
        QCOMPARE(w2.windowsSeen(), QStringList({u("ygszForm")}));
        QCOMPARE(fx::count(u("员工信息"), u("[职务]='不保存'")), 0);
        xtszForm->reject();
    }

    void editAndDeleteOnAnEmptyEmployeeListDoNothing()
    {
        TestInstall t;
        xtszForm->prepare();
        ModalWatcher w;
        // With no current record, edit must not open its dialog and delete must not ask its
        // question, so neither a message nor a window may be seen.
        click("BitBtn27");
        click("BitBtn28");
        QCOMPARE(w.count(), 0);
        QVERIFY(w.windowsSeen().isEmpty());
    }
};

// Supplies main() with the application object the widgets need. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestSettingsWindow)
#include "tst_xtsz.moc"
