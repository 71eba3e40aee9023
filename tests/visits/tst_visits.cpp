/*
 * Tests the visit side of the program in layers. The first tests call the visits, pricing,
 * commission and consumption functions directly and compare the result or the stored rows. The
 * later ones drive the real windows by calling their slots and reading their labels and datasets.
 * Nearly all start from their own TestInstall, seeded through the fx helpers, so no test needs the
 * rows of another. Where a slot opens a second window, a ModalWatcher handler registered
 * beforehand operates that window, and the checks after the slot see what it left behind.
 */
#include "data/zelvoraDM.h"
#include "core/formats.h"
#include "db/journal.h"
#include "fixture.h"
#include "mainwin/main.h"
#include "modalwatcher.h"
#include "signin/session.h"
#include "ui/moneyedit.h"
#include "visits/commission.h"
#include "visits/consumption.h"
#include "ui/dbgrid.h"
#include "visits/gkxf.h"
#include "visits/pricing.h"
#include "visits/tcsz.h"
#include "visits/visitno.h"
#include "visits/xzxfsp.h"
#include "visits/ygtc.h"
#include "visits/zdydj.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Amounts go in as text so that a value such as 10.10 reaches Decimal exactly. A double literal
// would already carry a binary rounding error, which the half-cent cases below could show.
Decimal dec(const char* s) { return Decimal::parse(QString::fromUtf8(s)); }
// Runs a query for one value and turns it into a Decimal, so that a stored amount can be compared
// as text with two places.
Decimal money(const QString& sql, const db::Params& p = {}) { return Decimal::fromVariant(fx::scalar(sql, p)); }

// Finds a child control by its object name and type. A wrong name or a wrong type both give null;
// the warning names the control, because the caller uses the pointer without a test of its own.
template <class T>
T* named(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c) qWarning("no control %s", name);
    return c;
}
void click(QWidget* d, const char* name) { named<QAbstractButton>(d, name)->click(); }

// A fixed day keeps the expected numbers constant, such as 20261220001. The window tests can't use
// it: the windows take the current date, so those tests build their expected names and numbers
// from today.
const QDate kDay(2026, 12, 20);

// Makes the goods with that code the clicked row of the goods list.
void clickGoods(const QString& code)
{
    // Column 0 holds the goods code. Moving the record alone isn't enough: the grid's click slot
    // is called afterwards so that the window takes over the row. With an unknown code the current
    // record stays where it was, so the goods must be added before the window is prepared.
    db::Dataset& goods = zelvoraDMForm->ADODS_xzxfsp;
    for (int r = 0; r < goods.recordCount(); ++r)
        if (goods.valueAt(r, 0).toString() == code) goods.setRecNo(r);
    xzxfspForm->DBGrid1CellClick();
}

// Picks the employee of that name in the commission window's left list.
void pickEmployee(const QString& name)
{
    // Column 1 holds the name here, not column 0 as in the goods list. Only the current record
    // moves; the caller then calls SpeedButton1Click to give that employee a share.
    db::Dataset& all = zelvoraDMForm->ADODS_syyg;
    for (int r = 0; r < all.recordCount(); ++r)
        if (all.valueAt(r, 1).toString() == name) all.setRecNo(r);
}

// Joins the captions in list order with commas. An empty list gives an empty string, so one
// comparison checks both the number of entries and their text.
QString mainListCaptions(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out.join(QLatin1Char(','));
}

} // namespace

// Qt Test pairs each slot with the slot of the same name ending in _data and runs it once for each
// row of that table. A failed QCOMPARE returns from the function it stands in, so any shared state
// a test changes has to be put back before its checks.
class TestVisits : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row, so a test that changed the
    // operator couldn't pass it on to the next one.
    void init() { LoginSession::CurrentOperator = QStringLiteral("超级用户"); }

    // ---- visit number and walk-in name

    void nextVisitNumberOfTheDay_data()
    {
        // One string describes one stored visit, split at the bars in the test body. A visit
        // number is the date as yyyyMMdd followed by three digits, eleven characters in all.
        QTest::addColumn<QStringList>("existing");   // "number|time|settled"
        QTest::addColumn<QString>("expected");       // empty: used up
        QTest::newRow("first of the day") << QStringList{} << "20261220001";
        QTest::newRow("after two of the day") << QStringList{"20261220001|2026-12-20 09:00:00|0", "20261220002|2026-12-20 09:10:00|0"}
                                              << "20261220003";
        // The highest number stored is 20261219007, but the count is kept for each day, so the
        // 20th starts again at 001.
        QTest::newRow("yesterday's numbers do not count")
            << QStringList{"20261219007|2026-12-19 18:00:00|1"} << "20261220001";
        QTest::newRow("a cancelled visit keeps its number")
            << QStringList{"20261220001|2026-12-20 09:00:00|0", "20261220004|2026-12-20 11:00:00|1"} << "20261220005";
        // The next number is the highest of the day plus one. With only 009 stored the answer is
        // 010, although 001 to 008 were never used; filling gaps could hand out a number that had
        // already been used.
        QTest::newRow("gaps are not filled") << QStringList{"20261220009|2026-12-20 09:00:00|1"} << "20261220010";
        QTest::newRow("998 leaves 999") << QStringList{"20261220998|2026-12-20 09:00:00|1"} << "20261220999";
        // Three digits end at 999. The function then gives no value at all, which the empty
        // expected text stands for; a fourth digit would break the fixed length.
        QTest::newRow("after 999 the day is used up") << QStringList{"20261220999|2026-12-20 21:00:00|1"} << "";
    }
    void nextVisitNumberOfTheDay()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        // With false the test works on t.db() alone and touches no window. The tests that use the
        // forms construct TestInstall without the argument.
        TestInstall t(false);
        for (const QString& e : existing) {
            const QStringList p = e.split(QLatin1Char('|'));
            fx::openVisit({.no = p[0], .time = p[1], .settled = p[2].toInt()});
        }
        const std::optional<QString> no = visits::nextVisitNo(t.db(), kDay);
        // No number and an empty string are the same to this comparison, which lets one text
        // column describe both results.
        QCOMPARE(no.value_or(QString()), expected);
    }

    void nextWalkInName_data()
    {
        // A walk-in name is 顾客, the day of the month in two digits and a three-digit count, so the
        // first on the 5th is 顾客05001. The month isn't part of it, which is why the same name can
        // turn up again a month later.
        QTest::addColumn<QStringList>("existing");   // "name|card|time|settled"
        QTest::addColumn<QString>("expected");
        QTest::newRow("first walk-in of the 5th") << QStringList{} << "顾客05001";
        // 002 is missing from the stored names, yet the answer is 004: one past the highest, 003,
        // as with the visit numbers.
        QTest::newRow("one past the highest of the day")
            << QStringList{"顾客05001||2026-12-05 09:00:00|1", "顾客05003||2026-12-05 10:00:00|0"} << "顾客05004";
        QTest::newRow("member visits never advance it") << QStringList{"王芳|0001|2026-12-05 09:00:00|0"} << "顾客05001";
        QTest::newRow("yesterday's walk-ins do not count") << QStringList{"顾客04007||2026-12-04 09:00:00|1"} << "顾客05001";
        // Counting the visits of 5 December alone would give 001. That name still belongs to an
        // unsettled visit of 5 November, and two open visits under one name couldn't be told apart
        // in the lists, so the count moves on to 002.
        QTest::newRow("a name still open from last month is passed over")
            << QStringList{"顾客05001||2026-11-05 19:00:00|0"} << "顾客05002";
        QTest::newRow("after 999 there is none") << QStringList{"顾客05999||2026-12-05 20:00:00|1"} << "";
    }
    void nextWalkInName()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        TestInstall t(false);
        int n = 0;
        for (const QString& e : existing) {
            const QStringList p = e.split(QLatin1Char('|'));
            // The visit number only has to be unique here: n padded to two digits gives
            // 20261105001, 20261105002 and so on, whatever the visit's time is. The expected names
            // follow from the name, the time and the settled flag.
            fx::openVisit({.no = QStringLiteral("202611050%1").arg(++n, 2, 10, QLatin1Char('0')), .card = p[1], .name = p[0],
                           .time = p[2], .settled = p[3].toInt()});
        }
        QCOMPARE(visits::nextWalkInName(t.db(), QDate(2026, 12, 5)).value_or(QString()), expected);
    }

    void openingWritesTheOpenVisitRow()
    {
        TestInstall t(false);
        const QDateTime when(kDay, QTime(9, 30, 5));
        // The values stand in member order: card, name, sex, level, scheme, operator, time. Five
        // of them are plain strings, so a swapped pair would compile; the checks on the stored
        // columns below catch it.
        const visits::Opened o = visits::openVisit(
            t.db(), {"0001", "王芳", "女", "银卡会员", "存款优惠", "小李", when});
        QCOMPARE(int(o.outcome), int(visits::OpenOutcome::Opened));
        QCOMPARE(o.visitNo, QStringLiteral("20261220001"));
        db::Dataset row(&t.db(), "row", "select * from [顾客消费]");
        row.open();
        QCOMPARE(row.recordCount(), 1);
        QCOMPARE(row.value("会员卡号").toString(), QStringLiteral("0001"));
        QCOMPARE(row.value("顾客名称").toString(), QStringLiteral("王芳"));
        QCOMPARE(row.value("顾客性别").toString(), QStringLiteral("女"));
        QCOMPARE(row.value("会员等级").toString(), QStringLiteral("银卡会员"));
        QCOMPARE(row.value("优惠方式").toString(), QStringLiteral("存款优惠"));
        QCOMPARE(row.value("消费时间").toString(), QStringLiteral("2026-12-20 09:30:05"));
        QCOMPARE(row.value("操作员").toString(), QStringLiteral("小李"));
        // Compares equal for an empty string as well as for null, so this line only says that a
        // new visit carries no remark.
        QCOMPARE(row.value("消费备注").toString(), QString());
        QCOMPARE(row.value("是否结帐").toLongLong(), 0);
        // A new visit starts unsettled, with no payment method and a zero amount. The open visits
        // are recognised by 是否结帐 being 0, so a row opened with any other value would be missed.
        QCOMPARE(row.value("结帐方式").toLongLong(), 0);
        QCOMPARE(row.value("消费金额/次数").toDouble(), 0.0);

        // The same member cannot come in twice.
        const visits::Opened again = visits::openVisit(t.db(), {"0001", "王芳", "女", "银卡会员", "存款优惠", "小李", when});
        // The refusal must also write nothing. The count after it is still 1, so the second call
        // left no half-made visit behind.
        QCOMPARE(int(again.outcome), int(visits::OpenOutcome::AlreadyInShop));
        QCOMPARE(fx::count("顾客消费"), 1);
        // A walk-in is stored with the empty card number, never null.
        visits::openVisit(t.db(), {"", "顾客20001", "男", "", "", "小李", when});
        // In SQL a comparison with null is never true, so a card stored as null would give 0 here.
        // Queries that pick out walk-ins by the empty card number depend on this.
        QCOMPARE(fx::count("顾客消费", "[会员卡号]=''"), 1);
    }

    // The name proposed when the window opened may have been given by another desk meanwhile:
    // the visit gets the day's next free one. A name the operator typed stays as typed.
    void aWalkInNameIsGivenAsTheVisitIsWritten_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("proposed");
        QTest::addColumn<QStringList>("given");      // walk-in names of the day already written
        // For an accepted visit this is the name both returned and stored. The empty text stands
        // for the case where no name is left and the visit is refused.
        QTest::addColumn<QString>("expected");       // empty: refused
        QTest::newRow("the proposal still free") << "顾客20001" << true << QStringList{} << "顾客20001";
        // The proposal 001 is taken, and so is 002, so the visit is written as 顾客20003. The caller
        // must use the name that comes back, not the one it sent.
        QTest::newRow("the proposal given meanwhile") << "顾客20001" << true << QStringList{"顾客20001", "顾客20002"} << "顾客20003";
        QTest::newRow("a typed name stays") << "张先生" << false << QStringList{"顾客20001"} << "张先生";
        QTest::newRow("the day's names used up meanwhile") << "顾客20999" << true << QStringList{"顾客20999"} << "";
    }
    void aWalkInNameIsGivenAsTheVisitIsWritten()
    {
        QFETCH(QString, typed);
        QFETCH(bool, proposed);
        QFETCH(QStringList, given);
        QFETCH(QString, expected);
        TestInstall t(false);
        int n = 0;
        for (const QString& g : given)
            fx::openVisit({.no = QStringLiteral("20261220%1").arg(++n, 3, 10, QLatin1Char('0')), .name = g});
        visits::NewVisit v{"", typed, "女", "", "", "小李", QDateTime(kDay, QTime(10, 30))};
        // The flag, not the look of the text, decides whether the name may be replaced. Without it
        // a name typed by the operator could be changed as well, or a stale proposal could be
        // stored twice.
        v.walkInNameProposed = proposed;
        const visits::Opened o = visits::openVisit(t.db(), v);
        if (expected.isEmpty()) {
            QCOMPARE(int(o.outcome), int(visits::OpenOutcome::WalkInNamesUsedUp));
            // A refused visit leaves the table as it was: only the rows given beforehand are
            // counted.
            QCOMPARE(fx::count("顾客消费"), given.size());
            return;
        }
        QCOMPARE(int(o.outcome), int(visits::OpenOutcome::Opened));
        QCOMPARE(o.customerName, expected);
        // Reads the row back by the returned visit number, so the returned name and the stored one
        // are shown to agree.
        QCOMPARE(fx::scalar("select [顾客名称] from [顾客消费] where [消费编号]=:n", {{":n", o.visitNo}}).toString(), expected);
    }

    // Each desk books its visits under its branch; a desk of a one-shop salon under none.
    void aVisitRecordsTheBranchOfItsDesk_data()
    {
        QTest::addColumn<QString>("branch");
        QTest::newRow("one shop") << "";
        QTest::newRow("a branch") << "东门店";
    }
    void aVisitRecordsTheBranchOfItsDesk()
    {
        QFETCH(QString, branch);
        TestInstall t(false);
        // The branch is a static value shared by the whole process, not part of the visit passed
        // in. It is cleared straight after the call and before the comparison, because a failed
        // comparison returns at once and the branch would then stay set for the tests that follow.
        journal::Desk::branch = branch;
        const visits::Opened o = visits::openVisit(t.db(), {"", "顾客20001", "女", "", "", "小李", QDateTime(kDay, QTime(9, 0))});
        journal::Desk::branch.clear();
        QCOMPARE(fx::scalar("select [门店] from [顾客消费] where [消费编号]=:n", {{":n", o.visitNo}}).toString(), branch);
    }

    void openingRefusedOnceTheDayIsUsedUp()
    {
        TestInstall t(false);
        // A settled visit holding 999 is enough to use up the day, since numbers are counted
        // whether or not the visit is still open. The name 顾客20001 is free, so the refusal comes
        // from the number alone.
        fx::openVisit({.no = "20261220999", .time = "2026-12-20 20:00:00", .settled = 1});
        const visits::Opened o = visits::openVisit(t.db(), {"", "顾客20001", "女", "", "", "小李", QDateTime(kDay, QTime(21, 0))});
        QCOMPARE(int(o.outcome), int(visits::OpenOutcome::NumbersUsedUp));
        QCOMPARE(fx::count("顾客消费"), 1);
    }

    // ---- prices

    void lineRate_data()
    {
        // The rate is the factor the price is multiplied by, so 0.8 means paying 80 %. A walk-in
        // gets 1; a service takes the level's service rate; a product takes the higher of the
        // level's product rate and the goods' lowest rate.
        QTest::addColumn<bool>("walkIn");
        QTest::addColumn<bool>("service");
        QTest::addColumn<QString>("serviceRate");
        QTest::addColumn<QString>("productRate");
        QTest::addColumn<QString>("lowest");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("levelFound");
        QTest::newRow("walk-in pays the list price") << true << false << "0.8" << "0.9" << "0.95" << "1" << true;
        QTest::newRow("walk-in service too") << true << true << "0.8" << "0.9" << "0" << "1" << true;
        // The lowest rate of 0.95 would lift 0.8 if it applied to services. It holds for products
        // only, so 0.8 stands.
        QTest::newRow("service: the level's service rate, no floor") << false << true << "0.8" << "0.9" << "0.95" << "0.8" << true;
        QTest::newRow("product above its lowest") << false << false << "0.8" << "0.9" << "0.85" << "0.9" << true;
        // The level allows 0.9, but these goods may not go below 0.95, and the higher of the two
        // is charged.
        QTest::newRow("product held at its lowest") << false << false << "0.8" << "0.9" << "0.95" << "0.95" << true;
        QTest::newRow("lowest 1 forbids any discount") << false << false << "0.8" << "0.9" << "1" << "1" << true;
        QTest::newRow("lowest 0 leaves the level's rate") << false << false << "0.8" << "0.9" << "0" << "0.9" << true;
        // A level that can't be found brings rates of 0. Multiplied through, that would make the
        // line free, so levelFound overrides the rates and the list price is charged.
        QTest::newRow("deleted level: service at the list price") << false << true << "0" << "0" << "0.85" << "1" << false;
        QTest::newRow("deleted level: product at the list price") << false << false << "0" << "0" << "0.85" << "1" << false;
    }
    void lineRate()
    {
        QFETCH(bool, walkIn);
        QFETCH(bool, service);
        QFETCH(QString, serviceRate);
        QFETCH(QString, productRate);
        QFETCH(QString, lowest);
        QFETCH(QString, expected);
        QFETCH(bool, levelFound);
        const Decimal r = pricing::lineRate(walkIn, service, {Decimal::parse(serviceRate), Decimal::parse(productRate), levelFound},
                                            Decimal::parse(lowest));
        // Both sides go through Decimal and back to text, so a failure prints the two rates in
        // readable form.
        QCOMPARE(r.toString(), Decimal::parse(expected).toString());
    }

    void lineAmountsRoundOnceHalfToEven_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("total");
        QTest::newRow("10.10 x 0.35 is 3.535: up to the even 3.54") << "10.10" << "0.35" << "1" << "3.54" << "3.54";
        QTest::newRow("10.30 x 0.15 is 1.545: down to the even 1.54") << "10.30" << "0.15" << "1" << "1.54" << "1.54";
        // The total is rounded from the full product, not from the rounded unit price. 10.25 x 0.5
        // is 5.125, shown as 5.12; twice that would be 10.24, while 10.25 x 0.5 x 2 is exactly
        // 10.25.
        QTest::newRow("two at 10.25 x 0.5: the whole product, 10.25") << "10.25" << "0.5" << "2" << "5.12" << "10.25";
        QTest::newRow("one at 10.25 x 0.5: 5.125 to 5.12") << "10.25" << "0.5" << "1" << "5.12" << "5.12";
        QTest::newRow("fractional quantity") << "30" << "0.9" << "1.5" << "27.00" << "40.50";
        // The unit price doesn't depend on the quantity: 30 x 0.8 stays 24.00 while the total
        // becomes 0.00. Refusing such a line is left to the check on the typed quantity.
        QTest::newRow("quantity 0 gives an empty line") << "30" << "0.8" << "0" << "24.00" << "0.00";
    }
    void lineAmountsRoundOnceHalfToEven()
    {
        QFETCH(QString, price);
        QFETCH(QString, rate);
        QFETCH(QString, qty);
        QFETCH(QString, unit);
        QFETCH(QString, total);
        const pricing::Amounts a = pricing::lineAmounts(Decimal::parse(price), Decimal::parse(rate), Decimal::parse(qty));
        QCOMPARE(a.unitPrice.toString(2), unit);
        QCOMPARE(a.total.toString(2), total);
    }

    void quantityRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("0") << "0" << true;
        // The check goes by the text typed, not by its value. Only the empty text and a plain 0
        // are refused among these rows; other spellings of zero are let through.
        QTest::newRow("0.00 passes") << "0.00" << false;
        QTest::newRow("00 passes") << "00" << false;
        QTest::newRow("1.5") << "1.5" << false;
    }
    void quantityRefused()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        QCOMPARE(pricing::quantityRefused(typed), refused);
    }

    // ---- commission rules

    void shareCheck_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("remaining");
        QTest::addColumn<int>("check");
        QTest::newRow("part of it") << "12" << "20" << int(commission::ShareCheck::Ok);
        QTest::newRow("all that is left") << "8" << "8" << int(commission::ShareCheck::Ok);
        // The share is compared as a number, so 8.00 equals the 8 that is left. The limit itself
        // is allowed; 8.01 is the first cent beyond it.
        QTest::newRow("8.00 of 8") << "8.00" << "8" << int(commission::ShareCheck::Ok);
        QTest::newRow("a cent more than left") << "8.01" << "8" << int(commission::ShareCheck::TooMuch);
        QTest::newRow("empty is 0") << "" << "8" << int(commission::ShareCheck::Ok);
        QTest::newRow("0 when nothing is left") << "0" << "0" << int(commission::ShareCheck::Ok);
        // Text that can't be read as a number has its own result, so a window can tell a typing
        // slip from a share that is too large.
        QTest::newRow("no number") << "1.2.3" << "8" << int(commission::ShareCheck::NotANumber);
    }
    void shareCheck()
    {
        QFETCH(QString, typed);
        QFETCH(QString, remaining);
        QFETCH(int, check);
        QCOMPARE(int(commission::checkShare(typed, Decimal::parse(remaining)).check), check);
    }

    void shareInfoLine()
    {
        // The first argument is the rule kind: 1 shares out a percentage, 2 an amount in yuan. The
        // kind decides both the wording and the unit, and the remainder is shown with two places,
        // so 5.5 reads 5.50元.
        QCOMPARE(commission::infoLine(1, 1, dec("8")), QStringLiteral("该商品已有1个员工参与提成，提成比例还剩8.00%。"));
        QCOMPARE(commission::infoLine(2, 0, dec("5.5")), QStringLiteral("该商品已有0个员工参与提成，提成金额还剩5.50元。"));
        QCOMPARE(commission::shareCaption(1), QStringLiteral("本员工提成比例："));
        QCOMPARE(commission::shareUnit(2), QStringLiteral("元"));
    }

    void commissionMoney_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("share");
        QTest::addColumn<QString>("expected");
        // For kind 2 the share is paid for each unit and the price plays no part: 5 x 2 is 10.00.
        // For kind 1 it is unit amount x quantity x share / 100, as in 100 x 1 x 12 / 100 = 12.00.
        QTest::newRow("5 yuan a unit, two units") << 2 << "30" << "2" << "5" << "10.00";
        QTest::newRow("12 % of 100") << 1 << "100" << "1" << "12" << "12.00";
        // Rounds half to even like the line amounts: 10.10 x 35 / 100 is 3.535, and of 3.53 and
        // 3.54 the even last digit is 4.
        QTest::newRow("35 % of 10.10 is 3.535: to 3.54") << 1 << "10.10" << "1" << "35" << "3.54";
        QTest::newRow("no rule earns nothing") << 0 << "100" << "1" << "12" << "0.00";
    }
    void commissionMoney()
    {
        QFETCH(int, kind);
        QFETCH(QString, unit);
        QFETCH(QString, qty);
        QFETCH(QString, share);
        QFETCH(QString, expected);
        QCOMPARE(commission::money(kind, Decimal::parse(unit), Decimal::parse(qty), Decimal::parse(share)).toString(2), expected);
    }

    void onlyRuledGoodsOpenTheCommissionWindow()
    {
        QVERIFY(commission::opensWindow(1, dec("20")));
        QVERIFY(commission::opensWindow(2, dec("5")));
        // A rule needs both a known kind and something to share. A percentage of 0 or a share with
        // kind 0 would open a window in which nothing can be given.
        QVERIFY(!commission::opensWindow(1, dec("0")));
        QVERIFY(!commission::opensWindow(0, dec("5")));
    }

    // ---- confirming the lines

    void confirmWritesLinesAndTheirCommissions()
    {
        TestInstall t(false);
        fx::openVisit({.no = "20261220001", .card = "0001", .name = "王芳"});
        // The category decides how goods are treated later. It is read from the catalogue at
        // confirmation: the work lines below carry only code and name, yet the written line has to
        // show 服务类.
        fx::addGoods({.code = "S001", .name = "洗剪吹", .price = 10.10, .category = "服务类"});
        fx::addCategory("洗护品");
        fx::addGoods({.code = "P001", .name = "洗发水", .price = 10.30, .category = "洗护品"});
        // Switches points on and sets them to be earned at consumption. Only P001 has a points
        // entry, so the line of S001 must come out with 0.
        t.db().execute("update [积分设置] set [启用积分]=1,[积分规则]=1");
        t.db().execute("insert into [积分商品] ([商品编号],[商品名称],[所得积分]) values('P001','洗发水',7)");
        consumption::prepareWorkLists(t.db());
        // The values are code, name, list price, quantity, rate, discounted unit price and total.
        // The call returns the line's mark, which ties the commission rows to the line from here
        // until after confirmation.
        const qint64 m1 = consumption::addWorkLine(t.db(), {"S001", "洗剪吹", dec("10.10"), dec("1"), dec("0.35"), dec("3.54"), dec("3.54")});
        // 10.30 x 0.15 is 1.545, so the unit shows 1.54; 10.30 x 3 x 0.15 is 4.635, so the total
        // is 4.64. Three times 1.54 would only give 4.62.
        const qint64 m2 = consumption::addWorkLine(t.db(), {"P001", "洗发水", dec("10.30"), dec("3"), dec("0.15"), dec("1.54"), dec("4.64")});
        // Without a column list the values follow the table's column order: the name first, the
        // share second and the line's mark last. Both shares belong to the same line, and 12 and 8
        // divide a rule of 20 %.
        t.db().execute("insert into [临时员工提成] values('小王',12,1,3.54,1,:m)", {{":m", m1}});
        t.db().execute("insert into [临时员工提成] values('小李',8,1,3.54,1,:m)", {{":m", m1}});
        // A share whose line has gone is paid to nobody.
        t.db().execute("insert into [临时员工提成] values('小张',5,1,9,2,:m)", {{":m", m2 + 100}});

        const consumption::Result r = consumption::confirm(
            t.db(), {"20261220001", "0001", "王芳", "银卡会员", "不优惠", "小李", QDateTime(kDay, QTime(10, 15))});
        QCOMPARE(int(r.outcome), int(consumption::Outcome::Done));
        QCOMPARE(r.lines, 2);
        // Three commission rows were waiting, but the one with the unknown mark matches no line
        // and is not counted.
        QCOMPARE(r.commissions, 2);

        db::Dataset lines(&t.db(), "lines", "select * from [消费商品] order by [标记编号]");
        lines.open();
        QCOMPARE(lines.recordCount(), 2);
        QCOMPARE(lines.valueAt(0, "所属类别").toString(), QStringLiteral("服务类"));
        QCOMPARE(lines.valueAt(0, "标记编号").toLongLong(), m1);
        QCOMPARE(lines.valueAt(0, "所得积分").toLongLong(), 0);
        // The time given to confirm is stored, not the time the line was added to the work list.
        QCOMPARE(lines.valueAt(0, "消费时间").toString(), QStringLiteral("2026-12-20 10:15:00"));
        QCOMPARE(lines.valueAt(0, "操作员").toString(), QStringLiteral("小李"));
        QCOMPARE(lines.valueAt(0, "会员等级").toString(), QStringLiteral("银卡会员"));
        QCOMPARE(Decimal::fromVariant(lines.valueAt(1, "单价")).toString(2), QStringLiteral("10.30"));
        // The written line keeps both amounts: 合计金额 is list price times quantity, 10.30 x 3 =
        // 30.90, and 折后金额 is the discounted 4.64 taken over from the work line.
        QCOMPARE(Decimal::fromVariant(lines.valueAt(1, "合计金额")).toString(2), QStringLiteral("30.90"));
        QCOMPARE(Decimal::fromVariant(lines.valueAt(1, "折后金额")).toString(2), QStringLiteral("4.64"));
        QCOMPARE(Decimal::fromVariant(lines.valueAt(1, "折扣率")).toString(), QStringLiteral("0.15"));
        // Points per piece, once per line: the checkout multiplies them by the quantity.
        QCOMPARE(lines.valueAt(1, "所得积分").toLongLong(), 7);

        db::Dataset tc(&t.db(), "tc", "select * from [员工提成] order by rowid");
        tc.open();
        QCOMPARE(tc.recordCount(), 2);
        QCOMPARE(tc.valueAt(0, "员工姓名").toString(), QStringLiteral("小王"));
        // The commission carries the day alone. The same confirm wrote 10:15 into the line, so a
        // query that looks up commissions by date must not expect a time of day.
        QCOMPARE(tc.valueAt(0, "日期").toString(), QStringLiteral("2026-12-20 00:00:00"));
        QCOMPARE(tc.valueAt(0, "消费编号").toString(), QStringLiteral("20261220001"));
        QCOMPARE(tc.valueAt(0, "会员卡号").toString(), QStringLiteral("0001"));
        QCOMPARE(tc.valueAt(0, "顾客名称").toString(), QStringLiteral("王芳"));
        // The mark survives the move into the permanent tables. It is what links a stored
        // commission to its stored line, since the goods code could occur twice in one visit.
        QCOMPARE(tc.valueAt(1, "标记编号").toLongLong(), m1);
        // Written once: the work lists are empty afterwards.
        QCOMPARE(fx::count("临时消费商品"), 0);
        // Emptying the work lists belongs to the confirmation: rows left behind would be written a
        // second time if it were run again.
        QCOMPARE(fx::count("临时员工提成"), 0);
    }

    void pointsPerPieceOnlyWhenEarnedAtConsumption_data()
    {
        QTest::addColumn<int>("enabled");
        QTest::addColumn<int>("rule");
        QTest::addColumn<int>("points");
        QTest::newRow("points on, at consumption") << 1 << 1 << 7;
        // Both settings must be 1. With points earned at recharge, giving them here as well would
        // credit the member twice, so the line stores 0.
        QTest::newRow("points on, at recharge") << 1 << 0 << 0;
        QTest::newRow("points off") << 0 << 1 << 0;
    }
    void pointsPerPieceOnlyWhenEarnedAtConsumption()
    {
        QFETCH(int, enabled);
        QFETCH(int, rule);
        QFETCH(int, points);
        TestInstall t(false);
        // The defaults have to give an open visit numbered 20261220001, the number named in the
        // confirm call below; otherwise no line would be written to read the points from.
        fx::openVisit({});
        fx::addGoods({.code = "P001", .category = "洗护品"});
        t.db().execute("update [积分设置] set [启用积分]=:e,[积分规则]=:r", {{":e", enabled}, {":r", rule}});
        t.db().execute("insert into [积分商品] ([商品编号],[商品名称],[所得积分]) values('P001','x',7)");
        consumption::prepareWorkLists(t.db());
        consumption::addWorkLine(t.db(), {"P001", "x", dec("30"), dec("2"), dec("1"), dec("30"), dec("60")});
        consumption::confirm(t.db(), {"20261220001", "", "顾客20001", "", "", "小李", QDateTime(kDay, QTime(10, 0))});
        QCOMPARE(fx::scalar("select [所得积分] from [消费商品]").toInt(), points);
    }

    void confirmRefusedForAVisitNoLongerOpen()
    {
        TestInstall t(false);
        // The visit has been settled, perhaps by another desk, while the items were being chosen.
        // Lines added to it now would never be charged.
        fx::openVisit({.settled = 1});
        consumption::prepareWorkLists(t.db());
        consumption::addWorkLine(t.db(), {"S001", "洗剪吹", dec("30"), dec("1"), dec("1"), dec("30"), dec("30")});
        const consumption::Result r =
            consumption::confirm(t.db(), {"20261220001", "", "顾客20001", "", "", "小李", QDateTime(kDay, QTime(10, 0))});
        QCOMPARE(int(r.outcome), int(consumption::Outcome::VisitNotOpen));
        QCOMPARE(fx::count("消费商品"), 0);
        // The work list keeps its line after the refusal, so what the operator entered isn't lost.
        QCOMPARE(fx::count("临时消费商品"), 1);
    }

    void aFailedConfirmWritesNothing()
    {
        TestInstall t(false);
        fx::openVisit({});
        consumption::prepareWorkLists(t.db());
        const qint64 m = consumption::addWorkLine(t.db(), {"S001", "洗剪吹", dec("30"), dec("1"), dec("1"), dec("30"), dec("30")});
        // Gives the confirmation a commission row to write. The renamed table then makes it fail
        // in the middle, after the lines.
        t.db().execute("insert into [临时员工提成] values('小王',12,1,30,1,:m)", {{":m", m}});
        // The commission rows cannot be written: the lines before them must go too.
        t.db().execute("alter table [员工提成] rename to [员工提成_gone]");
        // A database error comes out as an exception, not as an Outcome. Outcomes are for refusals
        // the caller is expected to handle.
        QVERIFY_THROWS_EXCEPTION(db::DbError, consumption::confirm(t.db(), {"20261220001", "", "顾客20001", "", "", "小李",
                                                                           QDateTime(kDay, QTime(10, 0))}));
        QCOMPARE(fx::count("消费商品"), 0);
        // The clearing of the work lists is undone with the rest, so both still hold their row and
        // the confirmation can be repeated.
        QCOMPARE(fx::count("临时消费商品"), 1);
        QCOMPARE(fx::count("临时员工提成"), 1);
    }

    void deletingAWorkLineTakesOnlyItsCommissionRows()
    {
        TestInstall t(false);
        consumption::prepareWorkLists(t.db());
        const qint64 a = consumption::addWorkLine(t.db(), {"S001", "a", dec("30"), dec("1"), dec("1"), dec("30"), dec("30")});
        const qint64 b = consumption::addWorkLine(t.db(), {"S002", "b", dec("20"), dec("2"), dec("1"), dec("20"), dec("40")});
        t.db().execute("insert into [临时员工提成] values('小王',12,1,30,1,:m)", {{":m", a}});
        t.db().execute("insert into [临时员工提成] values('小李',5,2,20,2,:m)", {{":m", b}});
        // The commissions go by the line's mark. If they stayed behind, the employee would still
        // be listed against a line that no longer exists.
        consumption::deleteWorkLine(t.db(), a);
        QCOMPARE(fx::count("临时消费商品"), 1);
        QCOMPARE(fx::count("临时员工提成"), 1);
        QCOMPARE(fx::scalar("select [标记编号] from [临时员工提成]").toLongLong(), b);
        const consumption::Totals tot = consumption::workTotals(t.db());
        // Only the second line is left: quantity 2 and 2 x 20 = 40. Both totals come from the rows
        // still in the list, so a deletion needs no subtraction.
        QCOMPARE(tot.quantity.toString(2), QStringLiteral("2.00"));
        QCOMPARE(tot.amount.toString(2), QStringLiteral("40.00"));
    }

    void lineMarksNeverComeBackAfterTheWorkListIsEmptied()
    {
        TestInstall t(false);
        consumption::prepareWorkLists(t.db());
        const qint64 first = consumption::addWorkLine(t.db(), {"S001", "a", dec("30"), dec("1"), dec("1"), dec("30"), dec("30")});
        // Empties the lists for a new visit, but the numbering must go on from where it was. Marks
        // are copied into the permanent lines and commissions; a mark used again would tie a new
        // commission to an old line as well.
        consumption::prepareWorkLists(t.db());
        const qint64 second = consumption::addWorkLine(t.db(), {"S001", "a", dec("30"), dec("1"), dec("1"), dec("30"), dec("30")});
        QVERIFY(second > first);
    }

    void commissionSharesMoveBetweenTheLists()
    {
        TestInstall t(false);
        fx::addEmployee("小王");
        fx::addEmployee("小李");
        commission::prepareShares(t.db());
        QCOMPARE(fx::count("所有员工"), 2);
        // The key belongs to the working list of employees, so it can only be read after
        // prepareShares has filled that list.
        const qint64 key = fx::scalar("select [编号] from [所有员工] where [员工姓名]='小王'").toLongLong();
        commission::giveShare(t.db(), key, "小王", dec("12"));
        // An employee stands in one list at a time. Giving a share moves him from those still
        // available to those taking part, so he can't be given two shares of the same line.
        QCOMPARE(fx::count("所有员工"), 1);
        // What is left is the rule's share less the sum already given: 20 - 12 = 8. It is worked
        // out from the list, so taking the share back restores the full 20.
        QCOMPARE(commission::remainingShare(t.db(), dec("20")).toString(), QStringLiteral("8"));
        commission::takeBackShare(t.db(), "小王");
        QCOMPARE(fx::count("所有员工"), 2);
        QCOMPARE(fx::count("临时提成"), 0);
        QCOMPARE(commission::remainingShare(t.db(), dec("20")).toString(), QStringLiteral("20"));
    }

    // ---- the visit window

    void visitWindowPreparedForAWalkIn()
    {
        TestInstall t;
        gkxfForm->PrepareNewVisit();
        QCOMPARE(gkxfForm->windowTitle(), QStringLiteral("顾客消费"));
        QCOMPARE(gkxfForm->size(), QSize(518, 466));
        // The name is built from today because the window uses the current date. The count is 001
        // because the new installation holds no visits.
        QCOMPARE(gkxfForm->Edit3->text(), QStringLiteral("顾客") + QDate::currentDate().toString("dd") + "001");
        QCOMPARE(gkxfForm->ComboBox1->currentText(), QStringLiteral("女"));
        QCOMPARE(gkxfForm->ComboBox1->count(), 2);
        QVERIFY(gkxfForm->Label18->text().isEmpty());
        // isHidden asks about the panel's own state. isVisible would also be false merely because
        // the window around it hasn't been shown.
        QVERIFY(gkxfForm->Panel5->isHidden());
        QCOMPARE(named<QToolButton>(gkxfForm, "SpeedButton4")->text(), QStringLiteral("清空卡号"));
    }

    void memberSearchMatchesCardOrNameLiterally_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("rows");
        QTest::newRow("empty shows all") << "" << 3;
        // 001 occurs inside both 0001 and 0012, so the search matches anywhere in the number and
        // not only at its start.
        QTest::newRow("part of card numbers") << "001" << 2;
        QTest::newRow("part of a name") << "李" << 1;
        QTest::newRow("a wildcard is taken literally") << "%" << 0;
        // As a pattern, 0_1 would match the 001 in two of the cards. Typed text has to be escaped
        // before it goes into LIKE, and the escape character itself too, as the next row checks.
        QTest::newRow("one-character wildcard taken literally") << "0_1" << 0;
        QTest::newRow("the escape character taken literally") << "\\" << 0;
    }
    void memberSearchMatchesCardOrNameLiterally()
    {
        QFETCH(QString, typed);
        QFETCH(int, rows);
        TestInstall t;
        fx::addMember({.card = "0001", .name = "张三"});
        fx::addMember({.card = "0002", .name = "李四"});
        fx::addMember({.card = "0012", .name = "王五"});
        gkxfForm->PrepareNewVisit();
        gkxfForm->Edit1->setText(typed);
        gkxfForm->SpeedButton1Click();
        QVERIFY(!gkxfForm->Panel5->isHidden());
        QCOMPARE(zelvoraDMForm->ADODS_xfhy.recordCount(), rows);
        // 浏览 then shows every member again, the search not left in force.
        gkxfForm->SpeedButton2Click();
        QCOMPARE(zelvoraDMForm->ADODS_xfhy.recordCount(), 3);
        // The dataset and the model behind the grid are checked apart: a reload that reached only
        // the dataset would leave old rows on the screen.
        QCOMPARE(gkxfForm->DBGrid1->model()->rowCount(), 3);
    }

    void memberRefusedWhenBlockedOrAlreadyInTheShop_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("inShop");
        QTest::addColumn<QString>("message");
        QTest::newRow("blocked card") << "不可用" << false << "该会员卡状态为不可用，不能消费！";
        QTest::newRow("already in the shop") << "可用" << true << "该会员卡正在消费，不能再次录入！";
    }
    void memberRefusedWhenBlockedOrAlreadyInTheShop()
    {
        QFETCH(QString, state);
        QFETCH(bool, inShop);
        QFETCH(QString, message);
        TestInstall t;
        fx::addMember({.card = "0001", .name = "张三", .state = state});
        // The visit opened here is still unsettled, which is what counts as being in the shop. The
        // card state is 可用 in this row, so only the second rule can cause the refusal.
        if (inShop) fx::openVisit({.card = "0001", .name = "张三"});
        gkxfForm->PrepareNewVisit();
        gkxfForm->SpeedButton2Click();
        // The watcher has to exist before the click, because the message box comes up inside that
        // call.
        ModalWatcher w;
        gkxfForm->BitBtn7Click();
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, message);
        QCOMPARE(w.last().icon, QMessageBox::Warning);
        // A refused member must leave no trace in the window. A card number left in Edit2 would
        // let the visit be opened under it after all.
        QVERIFY(gkxfForm->Label18->text().isEmpty());
        QVERIFY(gkxfForm->Edit2->text().isEmpty());
    }

    void takingAMemberFillsTheWindowAndClearingTheCardMakesAWalkIn()
    {
        TestInstall t;
        // The member refers to the scheme by its name. Kind 3 is a count card, which is why the
        // balance, the total and the visits below are shown in 次 and not in yuan.
        fx::addScheme({.code = "C1", .name = "十次卡", .kind = 3, .unitPrice = 100});
        fx::addMember({.card = "0007", .name = "赵六", .scheme = "十次卡", .balance = 8, .points = 12, .sex = "男", .total = 2, .visits = 3});
        gkxfForm->PrepareNewVisit();
        gkxfForm->SpeedButton2Click();
        gkxfForm->BitBtn7Click();
        QCOMPARE(gkxfForm->Edit2->text(), QStringLiteral("0007"));
        QCOMPARE(gkxfForm->Edit3->text(), QStringLiteral("赵六"));
        QCOMPARE(gkxfForm->ComboBox1->currentText(), QStringLiteral("男"));
        QCOMPARE(gkxfForm->Label22->text(), QStringLiteral("8次"));
        QCOMPARE(gkxfForm->Label23->text(), QStringLiteral("2次"));
        QCOMPARE(gkxfForm->Label24->text(), QStringLiteral("3次"));
        QCOMPARE(gkxfForm->Label25->text(), QStringLiteral("12分"));
        QVERIFY(gkxfForm->Panel5->isHidden());

        ModalWatcher w;
        // The answer is set before the click: clearing the card asks first, and only the confirmed
        // case is followed here.
        w.answer(QMessageBox::Ok);
        gkxfForm->SpeedButton4Click();
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().icon, QMessageBox::Question);
        QVERIFY(gkxfForm->Edit2->text().isEmpty());
        QVERIFY(gkxfForm->Label18->text().isEmpty());
        QVERIFY(gkxfForm->Edit3->text().startsWith(QStringLiteral("顾客")));
        // The sex stays as the member's. Only the card, the member details and the name are given
        // up, so the operator doesn't have to set it again for the same person.
        QCOMPARE(gkxfForm->ComboBox1->currentText(), QStringLiteral("男"));
    }

    void anEmptyCustomerNameIsRefused()
    {
        TestInstall t;
        gkxfForm->PrepareNewVisit();
        gkxfForm->Edit3->clear();
        ModalWatcher w;
        gkxfForm->BitBtn5Click();
        QCOMPARE(w.lastText(), QStringLiteral("顾客名称不能为空！"));
        QCOMPARE(w.last().icon, QMessageBox::Critical);
        QCOMPARE(fx::count("顾客消费"), 0);
    }

    void aWalkInVisitIsOpenedShownAndTakenToItemEntry()
    {
        TestInstall t;
        fx::addGoods({.code = "S001", .name = "洗剪吹", .price = 10.10});
        mainForm->ClearCustomerPanel();
        mainForm->RefreshCustomerLists();
        gkxfForm->PrepareNewVisit();
        // Read before the visit is opened; the stored row and the main window's captions are
        // compared with it afterwards.
        const QString name = gkxfForm->Edit3->text();
        ModalWatcher w;
        // BitBtn5Click doesn't return until the item window has been closed. The handler does the
        // operator's work in it: choose the goods, enter 2, add the line with BitBtn1 and confirm
        // with BitBtn3.
        w.onWindow("xzxfspForm", [](QWidget*) {
            clickGoods("S001");
            xzxfspForm->Edit2->setText("2");
            xzxfspForm->BitBtn1Click();
            xzxfspForm->BitBtn3Click();
        });
        gkxfForm->BitBtn5Click();
        QCOMPARE(w.windowsSeen(), QStringList{"xzxfspForm"});
        const QString no = QDate::currentDate().toString("yyyyMMdd") + "001";
        QCOMPARE(fx::count("顾客消费", "[消费编号]=:n and [会员卡号]='' and [顾客名称]=:g and [顾客性别]='女' and [是否结帐]=0",
                           {{":n", no}, {":g", name}}), 1);
        QCOMPARE(mainForm->shownVisit().visitNo, no);
        // ListView1 shows every open visit, ListView2 the women and ListView3 the men. The visit
        // has to appear in the first and in exactly one of the other two.
        QCOMPARE(mainListCaptions(mainForm->ListView1), name);
        QCOMPARE(mainListCaptions(mainForm->ListView2), name);
        QCOMPARE(mainListCaptions(mainForm->ListView3), QString());
        QCOMPARE(mainForm->Label15->text(), name);
        // Walk-ins pay the list price: 2 x 10.10.
        QCOMPARE(money("select [折后金额] from [消费商品] where [消费编号]=:n", {{":n", no}}).toString(2), QStringLiteral("20.20"));
        // The panel was filled before any line existed, so the total of 20.20 shows that it is
        // refreshed after the item window closes.
        QCOMPARE(mainForm->Label27->text(), QStringLiteral("20.20元"));
        QCOMPARE(zelvoraDMForm->ADOQ_xfsp.recordCount(), 1);
    }

    void aWalkInWhoseProposedNameWasGivenMeanwhileGetsTheNextOne()
    {
        TestInstall t;
        mainForm->ClearCustomerPanel();
        gkxfForm->PrepareNewVisit();
        const QString proposed = gkxfForm->Edit3->text();
        QCOMPARE(proposed, "顾客" + QDate::currentDate().toString("dd") + "001");
        // Another desk opens a walk-in under that name while this window is open.
        fx::openVisit({.no = QDate::currentDate().toString("yyyyMMdd") + "001", .name = proposed,
                       .time = fmt::dbDateTime(QDateTime::currentDateTime())});
        ModalWatcher w;
        w.onWindow("xzxfspForm", [](QWidget*) { xzxfspForm->BitBtn3Click(); });
        gkxfForm->BitBtn5Click();
        const QString next = "顾客" + QDate::currentDate().toString("dd") + "002";
        QCOMPARE(fx::count("顾客消费", "[顾客名称]=:g", {{":g", next}}), 1);
        // Still one row under the proposed name, the one of the other desk. The name is settled
        // when the visit is written, not when the window opens.
        QCOMPARE(fx::count("顾客消费", "[顾客名称]=:g", {{":g", proposed}}), 1);
        QCOMPARE(mainForm->Label15->text(), next);
    }

    void aCountCardMemberGoesOnToTheCountCardWindow()
    {
        TestInstall t;
        fx::addScheme({.code = "C1", .name = "十次卡", .kind = 3, .unitPrice = 100});
        fx::addMember({.card = "0012", .name = "王芳", .scheme = "十次卡"});
        gkxfForm->PrepareNewVisit();
        gkxfForm->SpeedButton2Click();
        gkxfForm->BitBtn7Click();
        ModalWatcher w;
        QString shownCard;
        // The card label is read while the count-card window is open. This shows the order: the
        // main window shows the visit first, and only then does the entry window come up for it.
        w.onWindow("jckxfForm", [&](QWidget*) { shownCard = mainForm->Label14->text(); });
        gkxfForm->BitBtn5Click();
        QCOMPARE(w.windowsSeen(), QStringList{"jckxfForm"});
        QCOMPARE(shownCard, QString("0012"));
        QVERIFY(!mainForm->shownVisit().visitNo.isEmpty());
    }

    void itemEntryFollowsTheMembersScheme_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("itemWindow");
        // The scheme's kind decides. Kind 3 goes to the count-card entry, other schemes to the
        // item window. A scheme no longer in the catalogue has no kind, and such a member must
        // still be able to buy.
        QTest::newRow("count card: the count-card entry") << "十次卡" << false;
        QTest::newRow("money card: item selection") << "存款优惠" << true;
        QTest::newRow("scheme missing from the catalogue: item selection") << "已删除的卡" << true;
    }
    void itemEntryFollowsTheMembersScheme()
    {
        QFETCH(QString, scheme);
        QFETCH(bool, itemWindow);
        TestInstall t;
        fx::addScheme({.code = "C1", .name = "十次卡", .kind = 3, .unitPrice = 100});
        fx::addScheme({.code = "C2", .name = "存款优惠", .kind = 1, .factor = 1.1});
        fx::addMember({.card = "0012", .name = "王芳", .scheme = scheme, .sex = "男"});
        QString countCardVisit;
        // The callback takes the place of the count-card window and records the visit it is given.
        // It holds a reference to a local variable of this test.
        gkxfForm->CountCardEntry = [&](const ShownVisit& v) { countCardVisit = v.visitNo; };
        gkxfForm->PrepareNewVisit();
        gkxfForm->SpeedButton2Click();
        gkxfForm->BitBtn7Click();
        ModalWatcher w;
        w.onWindow("xzxfspForm", [](QWidget*) { xzxfspForm->BitBtn4Click(); });
        gkxfForm->BitBtn5Click();
        // Reset before the first comparison. A failed comparison returns at once, and the form
        // would keep a callback pointing at a variable that no longer exists.
        gkxfForm->CountCardEntry = nullptr;
        QCOMPARE(w.windowsSeen().contains("xzxfspForm"), itemWindow);
        // Together with the line before, this shows that exactly one of the two ways is taken:
        // either the item window opens or the callback gets a visit number.
        QCOMPARE(countCardVisit.isEmpty(), itemWindow);
        // The caption is the card number, never the name; a man goes to the "男宾" list.
        QCOMPARE(mainListCaptions(mainForm->ListView3), QStringLiteral("会员0012"));
        QCOMPARE(mainListCaptions(mainForm->ListView2), QString());
        QCOMPARE(mainForm->Label14->text(), QStringLiteral("0012"));
        QCOMPARE(mainForm->Label15->text(), QStringLiteral("王芳"));
        QCOMPARE(fx::count("顾客消费", "[会员卡号]='0012' and [优惠方式]=:s and [顾客性别]='男'", {{":s", scheme}}), 1);
    }

    // ---- the item window

    void memberLinesTakeTheLevelsRates_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("level");
        // 30 x 0.8 = 24.00. The lowest rate of 0.95 on S001 isn't applied because it is a service.
        QTest::newRow("service at the service rate") << "S001" << "0.8" << "24.00" << "银卡会员";
        QTest::newRow("product above its lowest") << "P001" << "0.9" << "9.00" << "银卡会员";
        // The level's 0.9 lies below the goods' 0.95, so 10 x 0.95 = 9.50 is charged. P001 has a
        // lowest rate of 0.85 and keeps the 0.9.
        QTest::newRow("product held at its lowest") << "P002" << "0.95" << "9.50" << "银卡会员";
        // A level deleted from the catalogue must not make services free.
        QTest::newRow("deleted level: service at list price") << "S001" << "1" << "30.00" << "金卡会员";
        QTest::newRow("deleted level: product at list price") << "P001" << "1" << "10.00" << "金卡会员";
    }
    void memberLinesTakeTheLevelsRates()
    {
        QFETCH(QString, code);
        QFETCH(QString, rate);
        QFETCH(QString, total);
        QFETCH(QString, level);
        TestInstall t;
        // Only 银卡会员 exists in the catalogue. The rows with 金卡会员 therefore look up a level that
        // isn't there.
        fx::addLevel({.code = "002", .name = "银卡会员", .service = 0.8, .product = 0.9});
        fx::addCategory("洗护品");
        fx::addGoods({.code = "S001", .price = 30, .lowest = 0.95});
        fx::addGoods({.code = "P001", .name = "洗发水", .price = 10, .lowest = 0.85, .category = "洗护品"});
        fx::addGoods({.code = "P002", .name = "护发素", .price = 10, .lowest = 0.95, .category = "洗护品"});
        // The item window is told the visit and doesn't check it while lines are being collected.
        // No visit row is needed here, since the test leaves without confirming.
        xzxfspForm->Prepare({.visitNo = "20261220001", .card = "0001", .name = "王芳", .level = level, .scheme = "不优惠"});
        clickGoods(code);
        xzxfspForm->BitBtn1Click();
        db::Dataset& work = zelvoraDMForm->ADODS_tmpxfsp;
        QCOMPARE(work.recordCount(), 1);
        QCOMPARE(Decimal::fromVariant(work.value("折扣率")).toString(), Decimal::parse(rate).toString());
        QCOMPARE(Decimal::fromVariant(work.value("合计")).toString(2), total);
        // Edit3 shows the quantity and Edit4 the amount of the whole work list. With a single line
        // of quantity 1 they equal that line.
        QCOMPARE(xzxfspForm->Edit3->text(), QStringLiteral("1.00"));
        QCOMPARE(xzxfspForm->Edit4->text(), total);
        xzxfspForm->BitBtn4Click();
    }

    void anEmptyOrZeroQuantityIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("0") << "0";
    }
    void anEmptyOrZeroQuantityIsRefused()
    {
        QFETCH(QString, typed);
        TestInstall t;
        fx::addGoods({});
        xzxfspForm->Prepare({.visitNo = "20261220001", .name = "顾客20001"});
        clickGoods("S001");
        xzxfspForm->Edit2->setText(typed);
        ModalWatcher w;
        // The goods are chosen and valid, so the message can only come from the quantity. The work
        // list must stay empty.
        xzxfspForm->BitBtn1Click();
        QCOMPARE(w.lastText(), QStringLiteral("消费数目不能为空或零！"));
        QCOMPARE(w.last().icon, QMessageBox::Critical);
        QCOMPARE(fx::count("临时消费商品"), 0);
        xzxfspForm->BitBtn4Click();
    }

    void deletingALineLowersTheTotalsAndDropsItsCommission()
    {
        TestInstall t;
        fx::addGoods({.code = "S001", .price = 30});
        fx::addGoods({.code = "S002", .name = "烫发", .price = 10.25});
        xzxfspForm->Prepare({.visitNo = "20261220001", .name = "顾客20001"});
        clickGoods("S001");
        xzxfspForm->BitBtn1Click();
        // Read right after adding, while the new line is the current record. Its 编号 is the mark
        // that the commission row has to carry.
        const qint64 mark = zelvoraDMForm->ADODS_tmpxfsp.value("编号").toLongLong();
        fx::conn().execute("insert into [临时员工提成] values('小王',12,1,30,1,:m)", {{":m", mark}});
        clickGoods("S002");
        xzxfspForm->Edit2->setText("2");
        xzxfspForm->BitBtn1Click();
        QCOMPARE(xzxfspForm->Edit3->text(), QStringLiteral("3.00"));
        // 30 + 2 x 10.25 = 50.50, and the quantities 1 + 2 make 3.00.
        QCOMPARE(xzxfspForm->Edit4->text(), QStringLiteral("50.50"));

        // Makes the line of S001 the current one again; BitBtn2Click deletes whichever line is
        // current.
        zelvoraDMForm->ADODS_tmpxfsp.first();
        ModalWatcher w;
        w.answer(QMessageBox::Ok);
        xzxfspForm->BitBtn2Click();
        QCOMPARE(w.last().text, QStringLiteral("确定删除该商品信息吗？"));
        QCOMPARE(w.last().caption, QStringLiteral("删除"));
        QCOMPARE(fx::count("临时消费商品"), 1);
        QCOMPARE(fx::count("临时员工提成"), 0);
        QCOMPARE(xzxfspForm->Edit3->text(), QStringLiteral("2.00"));
        // Only the second line is left, 2 x 10.25 = 20.50, and the commission row of the first has
        // gone with it.
        QCOMPARE(xzxfspForm->Edit4->text(), QStringLiteral("20.50"));
        xzxfspForm->BitBtn4Click();
        // Leaving with BitBtn4 writes no line to the visit; the work list is simply abandoned.
        QCOMPARE(fx::count("消费商品"), 0);
    }

    void aTreeNodeKeepsTheWholeGoodsName()
    {
        TestInstall t;
        // The name contains a space, and the node's text also has one before the price. Cutting
        // the text at the first space would give 洗 as the name.
        fx::addGoods({.code = "S009", .name = "洗 剪吹", .price = 25});
        xzxfspForm->Prepare({.visitNo = "20261220001", .name = "顾客20001"});
        xzxfspForm->PageControl1->setCurrentWidget(xzxfspForm->TabSheet2);
        QTreeWidgetItem* root = xzxfspForm->TreeView1->topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("全部商品"));
        QTreeWidgetItem* service = root->child(0);
        QCOMPARE(service->text(0), QStringLiteral("服务类"));
        QTreeWidgetItem* node = service->child(0);
        QCOMPARE(node->text(0), QStringLiteral("S009:洗 剪吹 ￥25.00"));
        // A left click on goods fills the three selection fields. The name must come back whole
        // and the price as a number, since both go on into the work line.
        xzxfspForm->TreeView1MouseDown(node, Qt::LeftButton);
        QCOMPARE(xzxfspForm->SelGoodsNo, QStringLiteral("S009"));
        QCOMPARE(xzxfspForm->SelGoodsName, QStringLiteral("洗 剪吹"));
        QCOMPARE(xzxfspForm->SelPrice.toString(2), QStringLiteral("25.00"));
        // The root and a category select nothing.
        xzxfspForm->TreeView1MouseDown(service, Qt::LeftButton);
        QVERIFY(xzxfspForm->SelGoodsNo.isEmpty());
        xzxfspForm->BitBtn4Click();
    }

    void theGoodsTreeShowsTheGoodsOfEachOpening()
    {
        TestInstall t;
        fx::addGoods({.code = "S001", .name = "洗发", .price = 20});
        // Walks root, categories and goods and collects the goods in tree order. The test on root
        // covers a tree that hasn't been filled, which gives an empty list.
        const auto treeGoods = [] {
            QStringList out;
            QTreeWidgetItem* root = xzxfspForm->TreeView1->topLevelItem(0);
            for (int c = 0; root && c < root->childCount(); ++c)
                for (int g = 0; g < root->child(c)->childCount(); ++g) out << root->child(c)->child(g)->text(0);
            return out;
        };
        xzxfspForm->Prepare({.visitNo = "20261220001", .name = "顾客20001"});
        QCOMPARE(xzxfspForm->PageControl1->currentWidget(), xzxfspForm->TabSheet1);
        xzxfspForm->PageControl1->setCurrentWidget(xzxfspForm->TabSheet2);
        QCOMPARE(treeGoods(), QStringList{"S001:洗发 ￥20.00"});
        xzxfspForm->BitBtn4Click();

        // Goods added and changed between two openings are in the next one's tree.
        fx::addGoods({.code = "S002", .name = "烫发", .price = 10.25});
        // The price is changed behind the window's back, straight in the table. The next opening
        // must show 22.00, so the tree may not be kept from one opening to the next.
        fx::conn().execute("update [商品信息] set [预售单价]=22 where [商品编号]='S001'");
        xzxfspForm->Prepare({.visitNo = "20261220001", .name = "顾客20001"});
        // The window was left on the tree page last time. Preparing it has to return to the list
        // page.
        QCOMPARE(xzxfspForm->PageControl1->currentWidget(), xzxfspForm->TabSheet1);
        xzxfspForm->PageControl1->setCurrentWidget(xzxfspForm->TabSheet2);
        // The extra parentheses keep the preprocessor from splitting the list at its comma into a
        // further macro argument.
        QCOMPARE(treeGoods(), (QStringList{"S001:洗发 ￥22.00", "S002:烫发 ￥10.25"}));
        // Looking at the list and back within one opening keeps the tree as read.
        xzxfspForm->PageControl1->setCurrentWidget(xzxfspForm->TabSheet1);
        xzxfspForm->PageControl1->setCurrentWidget(xzxfspForm->TabSheet2);
        QCOMPARE(treeGoods().size(), 2);
        xzxfspForm->BitBtn4Click();
    }

    void customPriceFollowsTheTypedRate()
    {
        TestInstall t;
        fx::addGoods({.code = "S001", .price = 10.10, .lowest = 0.95});
        xzxfspForm->Prepare({.visitNo = "20261220001", .name = "顾客20001"});
        xzxfspForm->PageControl1->setCurrentWidget(xzxfspForm->TabSheet2);
        QTreeWidgetItem* goods = xzxfspForm->TreeView1->topLevelItem(0)->child(0)->child(0);
        ModalWatcher w;
        bool shown = false;
        w.onWindow("zdydjForm", [&](QWidget*) {
            shown = true;
            QCOMPARE(zdydjForm->Label9->text(), QStringLiteral("10.10元"));
            QCOMPARE(zdydjForm->Edit1->text(), QStringLiteral("1.00"));
            QCOMPARE(zdydjForm->Edit2->text(), QStringLiteral("1"));
            // Not bound by the goods' lowest discount.
            zdydjForm->Edit1->setText("0.35");
            QCOMPARE(zdydjForm->CurrencyEdit1->text(), QStringLiteral("3.54"));

            zdydjForm->Edit2->setText("0");
            zdydjForm->BitBtn1Click();
            QCOMPARE(w.lastText(), QStringLiteral("消费数量不能为空或零！"));
            // The refusal leaves the custom price window open with its values, so the same handler
            // can correct the quantity and go on.
            QCOMPARE(fx::count("临时消费商品"), 0);

            zdydjForm->Edit2->setText("3");
            zdydjForm->BitBtn1Click();
        });
        // A right click on the goods opens the custom price.
        xzxfspForm->TreeView1MouseDown(goods, Qt::RightButton);
        // Checks inside the handler run only if the window opens, and a failed one leaves only the
        // handler. Without this flag the test couldn't tell that the window never came up.
        QVERIFY(shown);
        db::Dataset& work = zelvoraDMForm->ADODS_tmpxfsp;
        QCOMPARE(work.recordCount(), 1);
        QCOMPARE(Decimal::fromVariant(work.value("折扣率")).toString(), QStringLiteral("0.35"));
        // 3 x 10.10 x 0.35 = 10.605, rounded once to the even 10.60.
        QCOMPARE(Decimal::fromVariant(work.value("合计")).toString(2), QStringLiteral("10.60"));
        QCOMPARE(xzxfspForm->Edit4->text(), QStringLiteral("10.60"));
        xzxfspForm->BitBtn4Click();
    }

    void commissionSharedAmongEmployeesThroughTheWindows()
    {
        TestInstall t;
        fx::addEmployee("小王");
        fx::addEmployee("小李");
        fx::addEmployee("小张");
        // Unlike the tests that leave with BitBtn4, this one confirms, and lines are written only
        // for a visit that exists and is open.
        fx::openVisit({.no = "20261220001"});
        // A rule of kind 1 with 20 % to share, on a price of 50. The steps below give 12, then 8,
        // take the 8 back and give 3.
        fx::addGoods({.code = "S001", .price = 50, .commission = 20, .commissionKind = 1});
        xzxfspForm->Prepare({.visitNo = "20261220001", .name = "顾客20001"});
        clickGoods("S001");

        QStringList seen;
        ModalWatcher w;
        int shareStep = 0;
        w.onWindow("tcszForm", [&](QWidget*) {
            ++shareStep;
            // Records what the window shows before anything is typed: the line about what is left,
            // and the proposed share, which is the whole remainder.
            seen << tcszForm->Label1->text() << tcszForm->Edit1->text();
            if (shareStep == 1) tcszForm->Edit1->setText("12");
            if (shareStep == 2) {
                tcszForm->Edit1->setText("8.01");
                tcszForm->BitBtn1Click();   // refused: more than is left
                // A refused share must not close the window. The next line corrects it to 8,
                // exactly what is left, which is accepted.
                QVERIFY(tcszForm->isVisible());
                tcszForm->Edit1->setText("8");
            }
            if (shareStep == 3) tcszForm->Edit1->setText("3");
            tcszForm->BitBtn1Click();
        });
        w.onWindow("ygtcForm", [&](QWidget*) {
            QCOMPARE(ygtcForm->Label7->text(), QStringLiteral("S001"));
            QCOMPARE(ygtcForm->Label9->text(), QStringLiteral("50.00元"));
            QCOMPARE(ygtcForm->Label10->text(), QStringLiteral("1.00"));
            QCOMPARE(zelvoraDMForm->ADODS_tmptc.fieldNames().value(1), QStringLiteral("提成比例(%)"));
            pickEmployee("小王");
            // Opens the share window from inside this handler, so the tcszForm handler runs before
            // the call returns. The step counter tells that handler which employee it is serving.
            ygtcForm->SpeedButton1Click();
            pickEmployee("小李");
            ygtcForm->SpeedButton1Click();
            QCOMPARE(zelvoraDMForm->ADODS_syyg.recordCount(), 1);
            // 20 - 12 - 8 = 0, and one of the three employees is left in the list.
            QCOMPARE(ygtcForm->RemainingShare.toString(), QStringLiteral("0"));
            // Taking 小李's share back returns him and his 8 %.
            db::Dataset& shares = zelvoraDMForm->ADODS_tmptc;
            // The list of shares has the name in column 0. SpeedButton2Click takes back the
            // current row, so the right one has to be chosen first.
            for (int r = 0; r < shares.recordCount(); ++r)
                if (shares.valueAt(r, 0).toString() == QStringLiteral("小李")) shares.setRecNo(r);
            ygtcForm->SpeedButton2Click();
            QCOMPARE(zelvoraDMForm->ADODS_syyg.recordCount(), 2);
            QCOMPARE(ygtcForm->RemainingShare.toString(), QStringLiteral("8"));
            pickEmployee("小张");
            // Third time through the share window: 3 of the remaining 8 are given. The 5 left over
            // don't prevent the window from being confirmed.
            ygtcForm->SpeedButton1Click();
            ygtcForm->SpeedButton3Click();
        });
        xzxfspForm->BitBtn1Click();
        QCOMPARE(seen.value(0), QStringLiteral("该商品已有0个员工参与提成，提成比例还剩20.00%。"));
        QCOMPARE(seen.value(1), QStringLiteral("20.00"));
        QCOMPARE(seen.value(2), QStringLiteral("该商品已有1个员工参与提成，提成比例还剩8.00%。"));
        QCOMPARE(seen.value(3), QStringLiteral("8.00"));
        QCOMPARE(w.lastText(), QStringLiteral("员工的提成金额或比例不能超过该商品的剩余提成！"));
        QCOMPARE(w.last().icon, QMessageBox::Warning);

        const qint64 mark = zelvoraDMForm->ADODS_tmpxfsp.value("编号").toLongLong();
        // Two rows, for 小王 and 小张; the share taken back leaves none. They carry the line's mark,
        // the rule kind, the unit amount of 50 and the quantity 1.
        QCOMPARE(fx::count("临时员工提成", "[标记编号]=:m and [提成类别]=1 and [消费金额]=50 and [数量]=1", {{":m", mark}}), 2);
        QCOMPARE(fx::scalar("select sum([提成比例]) from [临时员工提成]").toDouble(), 15.0);

        xzxfspForm->BitBtn3Click();
        // The mark is the same before and after confirmation, in the commissions as well as in the
        // line checked next.
        QCOMPARE(fx::count("员工提成", "[消费编号]='20261220001' and [标记编号]=:m", {{":m", mark}}), 2);
        QCOMPARE(fx::count("消费商品", "[消费编号]='20261220001' and [标记编号]=:m", {{":m", mark}}), 1);
    }

    void aLinesCommissionFollowsItsGoodsRule_data()
    {
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("share");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("unitAmount");
        // The expected unit amount is what the shares will be reckoned on. It is read only where
        // the window opens, so the rows that don't open it leave it empty.
        QTest::newRow("percent") << true << 1 << "20" << "1" << true << "10.10";
        // 10.10 x 0.35 is exactly 3.535: the even cent above.
        QTest::newRow("amount, discounted unit exactly") << true << 2 << "5" << "0.35" << true << "3.54";
        QTest::newRow("no rule kind") << true << 0 << "20" << "1" << false << "";
        QTest::newRow("a kind with nothing to share") << true << 1 << "0" << "1" << false << "";
        // The facts hold a complete rule here. Goods that weren't found must still open nothing,
        // so found is asked before the rule counts.
        QTest::newRow("goods gone") << false << 1 << "20" << "1" << false << "";
    }
    void aLinesCommissionFollowsItsGoodsRule()
    {
        QFETCH(bool, found);
        QFETCH(int, kind);
        QFETCH(QString, share);
        QFETCH(QString, rate);
        QFETCH(bool, opens);
        QFETCH(QString, unitAmount);
        consumption::GoodsFacts g;
        g.found = found;
        g.commissionKind = kind;
        g.commission = Decimal::parse(share);
        // The last two values, discounted unit price and total, are left at their defaults. The
        // unit amount must therefore come from price x rate, 10.10 x 0.35, rounded once.
        const consumption::WorkLine l{"S001", "洗剪吹", Decimal::parse(QStringLiteral("10.10")), Decimal(2), Decimal::parse(rate), {}, {}};
        // 9 is the line's mark. The quantity is passed as typed, blanks included, and comes back
        // trimmed.
        const auto c = consumption::commissionFor(g, l, 9, " 2.00 ");
        QCOMPARE(c.has_value(), opens);
        // There is nothing further to look at when no commission is due; reading the empty
        // optional would be invalid.
        if (!opens) return;
        QCOMPARE(c->kind, kind);
        QCOMPARE(c->share, Decimal::parse(share));
        QCOMPARE(c->unitAmount.toString(2), unitAmount);
        QCOMPARE(c->lineMark, qint64(9));
        QCOMPARE(c->priceText, QStringLiteral("10.10元"));
        QCOMPARE(c->quantityText, QStringLiteral("2.00"));
    }

    void theCommissionWindowAnswersTheSharesAndWritesNone_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("确认退出 answers them") << true;
        QTest::newRow("the close box answers none") << false;
    }
    void theCommissionWindowAnswersTheSharesAndWritesNone()
    {
        QFETCH(bool, confirmed);
        TestInstall t;
        fx::addEmployee("小王");
        fx::addEmployee("小李");
        ModalWatcher w;
        w.onWindow("tcszForm", [](QWidget*) {
            // The share depends on the employee the window was opened for. 3 and 1.5 make 4.5,
            // within the 5 yuan of the rule, so neither is refused.
            tcszForm->Edit1->setText(tcszForm->EmployeeName == QStringLiteral("小王") ? "3" : "1.5");
            tcszForm->BitBtn1Click();
        });
        w.onWindow("ygtcForm", [&](QWidget*) {
            pickEmployee("小李");
            ygtcForm->SpeedButton1Click();
            pickEmployee("小王");
            ygtcForm->SpeedButton1Click();
            if (confirmed) ygtcForm->SpeedButton3Click();
            else ygtcForm->reject();
        });
        const commission::Line line{.kind = 2, .share = Decimal(5), .unitAmount = Decimal(30), .lineMark = 4,
                                    .goodsCode = "S001", .goodsName = "洗剪吹", .priceText = "30.00元",
                                    .quantityText = "2"};
        // Returns once the handler has closed the window. The answer is the list of shares, empty
        // if the window was closed without confirming.
        const commission::Shares shares = ygtcForm->SharesFor(line);
        const commission::Shares given{{"小李", Decimal::parse(QStringLiteral("1.5"))}, {"小王", Decimal(3)}};
        QCOMPARE(shares, confirmed ? given : commission::Shares{});
        // The window has written nothing to the commission work list, confirmed or not. Storing
        // the shares is the caller's part, so they can be kept together with their line.
        QCOMPARE(fx::count("临时员工提成"), 0);
        // Written by the caller with its line: quantity from the text, the unit amount, the mark.
        QCOMPARE(commission::writeShares(fx::conn(), line, shares), int(shares.size()));
        QCOMPARE(fx::count("临时员工提成", "[标记编号]=4 and [数量]=2 and [消费金额]=30 and [提成类别]=2"), int(shares.size()));
    }

    void closingTheCommissionWindowLeavesTheLineWithout()
    {
        TestInstall t;
        fx::addEmployee("小王");
        fx::addGoods({.code = "S001", .price = 30, .commission = 5, .commissionKind = 2});
        xzxfspForm->Prepare({.visitNo = "20261220001", .name = "顾客20001"});
        clickGoods("S001");
        ModalWatcher w;
        // Accepts the proposed share unchanged, so 小王 does have a share by the time the commission
        // window is closed.
        w.onWindow("tcszForm", [](QWidget*) { tcszForm->BitBtn1Click(); });
        w.onWindow("ygtcForm", [](QWidget*) {
            // The heading follows the rule kind: an amount here, a percentage in the test with
            // kind 1.
            QCOMPARE(zelvoraDMForm->ADODS_tmptc.fieldNames().value(1), QStringLiteral("提成金额"));
            pickEmployee("小王");
            ygtcForm->SpeedButton1Click();
            ygtcForm->reject();   // the close box: nothing confirmed
        });
        xzxfspForm->BitBtn1Click();
        // In order of opening: the share window comes up from within the commission window.
        QCOMPARE(w.windowsSeen(), (QStringList{"ygtcForm", "tcszForm"}));
        // The line itself stays in the work list. Closing the commission window gives up the
        // shares, including the one already entered, but not the sale.
        QCOMPARE(fx::count("临时消费商品"), 1);
        QCOMPARE(fx::count("临时员工提成"), 0);
        xzxfspForm->BitBtn4Click();
    }
};

// Supplies the main function with an application object, which the windows need. The generated moc
// code is included after it because the test class is declared in a source file and not in a
// header.
QTEST_MAIN(TestVisits)
#include "tst_visits.moc"
