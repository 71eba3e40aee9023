/*
 * Tests the rules and the windows behind the settings page's card levels, discount schemes and
 * count cards. The rule tests pass typed text and stub lookups straight to the cards:: functions
 * and compare what comes back with tables of cases. The window tests start from a TestInstall, add
 * rows through fx and, except where closed lists are the subject, call prepare() on the page. They
 * set up a ModalWatcher before pressing a page button, because the dialog runs inside that press.
 * Outcomes are read back by SQL or from the shared datasets on zelvoraDMForm.
 */
#include "data/zelvoraDM.h"
#include "fixture.h"
#include "modalwatcher.h"
#include "settings/cards.h"
#include "settings/czkdj.h"
#include "settings/jck.h"
#include "settings/xtsz.h"
#include "settings/yhfs.h"
#include "ui/dbgrid.h"
#include "ui/moneyedit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using cards::Lookup;
using cards::Refusal;

namespace {

// Decodes explicitly as UTF-8, because the literals carry Chinese column names, messages and row
// values that must match the stored text exactly.
QString u(const char* s) { return QString::fromUtf8(s); }

// Looks up a control by its object name anywhere below the given widget. A missing control ends
// the run through qFatal, so callers may use the result without a null check. T may be a base
// class: a money box is found as a QLineEdit too.
template <class T>
T* find(QWidget* in, const char* name)
{
    T* w = in->findChild<T*>(QString::fromLatin1(name));
    if (!w) qFatal("control %s missing", name);
    return w;
}
// Replaces the whole text of the box from code, so no key events take part and an input validator
// does not hold back text such as "0.8.1".
void set(QWidget* d, const char* edit, const QString& text) { find<QLineEdit>(d, edit)->setText(text); }
QString text(QWidget* d, const char* edit) { return find<QLineEdit>(d, edit)->text(); }
// Asks for QAbstractButton so that push buttons and tool buttons both match. click() runs the
// connected slots before it returns, so the effects can be checked on the next line; on a disabled
// button it does nothing.
void press(QWidget* d, const char* button) { find<QAbstractButton>(d, button)->click(); }
// When the button opens a modal dialog, this returns only after that dialog has closed. Handlers
// and answers therefore have to be registered on the watcher beforehand.
void pressOnPage(const char* button) { press(xtszForm, button); }

// Each row as its values joined by '/', read as the program reads them (both engines agree).
QStringList column(const QString& sql, const db::Params& params = {})
{
    // A separate dataset on the shared connection shows what is stored in the tables, independent
    // of the lists the forms hold open.
    db::Dataset d(&fx::conn(), u("probe"), sql);
    for (const auto& [k, v] : params) d.setParam(k, v);
    d.open();
    QStringList out;
    for (int i = 0; i < d.recordCount(); ++i) {
        QStringList values;
        for (int f = 0; f < d.fieldCount(); ++f) values << d.valueAt(i, f).toString();
        out << values.join(u'/');
    }
    return out;
}

// Reads one field of a list that is already open, in the order the list has now. Rows are
// addressed by index, so the current row, on which the dialogs' buttons act, is not needed or set
// here.
QStringList rowsOf(const db::Dataset& ds, const QString& field)
{
    QStringList out;
    for (int i = 0; i < ds.recordCount(); ++i) out << ds.valueAt(i, field).toString();
    return out;
}

// Builds a lookup that ignores the key it is asked about. With a fixed answer a case can combine a
// duplicate with another fault and show which of the two is reported first.
Lookup takenIf(bool taken) { return [taken](const QString&) { return taken; }; }

// The visible part of the scheme dialog's kind row.
QString kindRowShown(QWidget* d)
{
    // isVisibleTo(d) asks whether the control would show if the dialog did, so the answer depends
    // on the kind switch and not on whether the dialog is on screen.
    QStringList shown;
    for (const char* name : {"Label4", "Edit3", "Label5", "CurrencyEdit1", "Label6", "CurrencyEdit2"})
        if (d->findChild<QWidget*>(QString::fromLatin1(name))->isVisibleTo(d)) shown << QString::fromLatin1(name);
    return shown.join(u',');
}

// The names must stand in the same order as the loop in kindRowShown and be joined by a bare
// comma, since the rows are compared as whole strings.
const QString kKind1Row = u("Label4,Edit3");
const QString kKind2Row = u("Label5,CurrencyEdit1,Label6,CurrencyEdit2");

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot of the same name
// ending in _data, if there is one. The forms, the connection and the datasets are globals, so a
// test that uses them creates its own TestInstall ahead of the watcher; locals die in reverse
// order, and the install outlives the watcher.
class TestCards : public QObject {
    Q_OBJECT
private slots:
    // ---- checks of the three dialogs, in their order

    void levelChecks_data()
    {
        QTest::addColumn<QStringList>("typed");  // code, name, service, product, low, high, initial
        QTest::addColumn<bool>("codeTaken");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("warning");
        // An input that passes as it stands. The rows below spoil one value of it, so a refusal
        // can be traced to that value.
        const QStringList ok = {u("005"), u("钻石会员"), u("0.8"), u("0.9"), u("100"), u("200"), u("50")};
        // Copies the accepted input and replaces entry i, leaving ok untouched for the next row.
        // For example with(5, "99") gives the range 100 to 99.
        auto with = [&](int i, const QString& v) { QStringList t = ok; t[i] = v; return t; };
        QTest::newRow("empty code") << with(0, u("  ")) << false << u("会员卡编号不能为空！") << u("Edit1") << false;
        QTest::newRow("blank name") << with(1, u(" ")) << false << u("会员卡级别不能为空！") << u("Edit2") << false;
        QTest::newRow("service empty") << with(2, u("")) << false << u("折扣率不能为空或零！") << u("Edit3") << false;
        QTest::newRow("service 0") << with(2, u("0")) << false << u("折扣率不能为空或零！") << u("Edit3") << false;
        // The zero test has to look at the number and not at the text "0": a rate of 0.00 or .0
        // multiplies a price down to nothing just the same.
        QTest::newRow("service 0.00 makes everything free") << with(2, u("0.00")) << false << u("折扣率不能为空或零！") << u("Edit3") << false;
        QTest::newRow("product .0") << with(3, u(".0")) << false << u("折扣率不能为空或零！") << u("Edit4") << false;
        QTest::newRow("service two points") << with(2, u("0.8.1")) << false << u("折扣率不是有效的数字！") << u("Edit3") << false;
        // The two rows about the order of the range ends are the ones that expect a warning; the
        // other refusals here leave the flag false.
        QTest::newRow("end below start") << with(5, u("99")) << false << u("积分下区间值不能小于上区间值！") << u("Edit6") << true;
        // An empty end is read as 0, which is below the start of 100, so the order of the range is
        // reported and not a missing value.
        QTest::newRow("empty end below start") << with(5, u("")) << false << u("积分下区间值不能小于上区间值！") << u("Edit6") << true;
        // Twenty digits exceed the largest qint64, 9223372036854775807. The value must be refused
        // as no valid number and not wrap round into some other range.
        QTest::newRow("start too large") << with(4, u("99999999999999999999")) << false << u("积分区间不是有效的数字！") << u("Edit5") << false;
        QTest::newRow("initial two points") << with(6, u("1.2.3")) << false << u("初始金额不是有效的数字！") << u("CurrencyEdit1") << false;
        QTest::newRow("duplicate code") << ok << true << u("重复的会员卡编号！") << u("Edit1") << false;
        // Has two faults at once, a zero rate and a taken code. The rate's message shows that the
        // lookup's verdict comes after the checks of the typed values.
        QTest::newRow("rates come before the duplicate") << with(3, u("0")) << true << u("折扣率不能为空或零！") << u("Edit4") << false;
        // Both ends belong to the range, so 100 to 100 is a legal range that holds exactly one
        // value.
        QTest::newRow("end equal to start") << with(5, u("100")) << false << QString() << QString() << false;
        QTest::newRow("accepted") << ok << false << QString() << QString() << false;
    }
    void levelChecks()
    {
        QFETCH(QStringList, typed);
        QFETCH(bool, codeTaken);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(bool, warning);
        cards::Level out;
        const Refusal r = cards::checkLevel({typed[0], typed[1], typed[2], typed[3], typed[4], typed[5], typed[6]},
                                            takenIf(codeTaken), out);
        QCOMPARE(r.message, message);
        QCOMPARE(r.focus, focus);
        QCOMPARE(r.warning, warning);
        // An empty message means accepted, and only then are the contents of out looked at.
        if (message.isEmpty()) QCOMPARE(out.code, typed[0]);
    }

    void levelCheckReadsTrimmedValuesEmptyRangeAsZeroAndRoundsTheAmount()
    {
        cards::Level out;
        // Refusal converts to a truth value that is false when nothing is refused. The lookup is
        // passed as {}, so a check without a real lookup must still accept the input.
        QVERIFY(!cards::checkLevel({u(" 006 "), u(" 银卡 "), u("0.85"), u("1"), u(""), u(" "), u("100.005")}, {}, out));
        QCOMPARE(out.code, u("006"));
        QCOMPARE(out.name, u("银卡"));
        QCOMPARE(out.service, Decimal::parse(u("0.85")));
        QCOMPARE(out.product, Decimal(1));
        QCOMPARE(out.low, qint64(0));
        QCOMPARE(out.high, qint64(0));
        QCOMPARE(out.initial, Decimal::parse(u("100")));  // a half cent goes to the even cent
    }

    void schemeChecks_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("values");  // factor, step, cash
        QTest::addColumn<bool>("codeTaken");
        QTest::addColumn<bool>("nameTaken");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Values that pass for either kind, used where the fault lies in the name and not in the
        // numbers.
        const QStringList any = {u("1.1"), u("1000"), u("50")};
        QTest::newRow("factor empty") << 1 << QStringList{u(""), u("0"), u("0")} << false << false << u("数据不能为零！") << u("Edit3");
        QTest::newRow("factor 0.000") << 1 << QStringList{u("0.000"), u("0"), u("0")} << false << false << u("数据不能为零！") << u("Edit3");
        QTest::newRow("factor two points") << 1 << QStringList{u("1..2"), u("0"), u("0")} << false << false << u("优惠量不是有效的数字！") << u("Edit3");
        // Step and cash are both zero here, which kind 2 would refuse. Kind 1 must not look at
        // them, because its dialog row hides these boxes.
        QTest::newRow("kind 1 ignores the step") << 1 << QStringList{u("1.2"), u("0"), u("0")} << false << false << QString() << QString();
        // The factor "x" is not a number, yet the refusal is about the step: with kind 2 the
        // factor is not parsed at all.
        QTest::newRow("step 0") << 2 << QStringList{u("x"), u("0"), u("50")} << false << false << u("数据不能为零！") << u("CurrencyEdit1");
        // The amount is rounded to cents before the zero test, so 0.004 becomes 0.00 and is
        // refused. Testing the typed number first would let a step of zero through to the table.
        QTest::newRow("step rounds to 0") << 2 << QStringList{u("1"), u("0.004"), u("50")} << false << false << u("数据不能为零！") << u("CurrencyEdit1");
        QTest::newRow("cash empty") << 2 << QStringList{u("1"), u("1000"), u("")} << false << false << u("数据不能为零！") << u("CurrencyEdit2");
        QTest::newRow("cash two points") << 2 << QStringList{u("1"), u("1000"), u("5.0.0")} << false << false << u("转换现金不是有效的数字！") << u("CurrencyEdit2");
        QTest::newRow("kind 2 ignores the factor") << 2 << QStringList{u(""), u("1000"), u("50")} << false << false << QString() << QString();
        // Code, name, step and cash are all at fault, and the code is reported. Schemes look for
        // duplicates before they check the values, the reverse of the order used for levels.
        QTest::newRow("duplicate code first") << 2 << QStringList{u("1"), u("0"), u("0")} << true << true << u("重复的会员卡编号！") << u("Edit1");
        QTest::newRow("duplicate name") << 1 << any << false << true << u("重复的会员卡名称！") << u("Edit2");
    }
    void schemeChecks()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, values);
        QFETCH(bool, codeTaken);
        QFETCH(bool, nameTaken);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        cards::Scheme out;
        const Refusal r = cards::checkScheme({u("009"), u("新方式"), kind, values[0], values[1], values[2]},
                                             takenIf(codeTaken), takenIf(nameTaken), out);
        QCOMPARE(r.message, message);
        QCOMPARE(r.focus, focus);
        QVERIFY(!r.warning);
        // After a refusal the contents of out are not part of what is promised here, so they are
        // left unchecked.
        if (!message.isEmpty()) return;
        QCOMPARE(out.kind, kind);
        // Only the kind's own values are kept.
        QCOMPARE(out.factor.isZero(), kind == 2);
        QCOMPARE(out.step.isZero(), kind == 1);
        QCOMPARE(out.cash.isZero(), kind == 1);
    }

    void schemeCheckRefusesEmptyKeysBeforeAnything()
    {
        cards::Scheme out;
        // Despite its name this lookup reports every key as taken. The empty-key messages below
        // must therefore come before the duplicate check, or the wrong text would appear.
        const auto none = takenIf(true);
        // Step and cash are left out of the initialiser and stay empty, which does not matter
        // because the code is refused first.
        QCOMPARE(cards::checkScheme({u(""), u("x"), 1, u("0")}, none, none, out).message, u("会员卡编号不能为空！"));
        const Refusal r = cards::checkScheme({u("1"), u("  "), 1, u("0")}, none, none, out);
        QCOMPARE(r.message, u("会员卡名称不能为空！"));
        QCOMPARE(r.focus, u("Edit2"));
    }

    void countCardChecks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("withServices");
        QTest::addColumn<bool>("codeTaken");
        QTest::addColumn<bool>("nameTaken");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The flags report the code and the name as taken as well, so the message shows that an
        // empty code is found before the duplicates are.
        QTest::newRow("empty code") << u(" ") << u("卡") << u("100") << true << true << true << u("计次卡编号不能为空！") << u("Edit1");
        QTest::newRow("empty name") << u("7") << u("") << u("100") << true << true << true << u("计次卡名称不能为空！") << u("Edit2");
        QTest::newRow("price 0") << u("7") << u("卡") << u("0.00") << true << true << true << u("服务金额不能为零！") << u("CurrencyEdit1");
        // Rounding to cents comes before the zero test here too: 0.001 turns into 0.00 and is
        // refused, though the typed number is above zero.
        QTest::newRow("price rounds to 0") << u("7") << u("卡") << u("0.001") << true << false << false << u("服务金额不能为零！") << u("CurrencyEdit1");
        QTest::newRow("price two points") << u("7") << u("卡") << u("1.0.0") << true << false << false << u("服务金额不是有效的数字！") << u("CurrencyEdit1");
        // No edit box is to blame for an empty service list, so the refusal names no control. Code
        // and name are taken as well, which puts the services check ahead of both duplicate
        // checks.
        QTest::newRow("no services, focus stays") << u("7") << u("卡") << u("100") << false << true << true << u("服务项目不能为空！") << QString();
        QTest::newRow("duplicate code") << u("7") << u("卡") << u("100") << true << true << true << u("重复的计次卡编号！") << u("Edit1");
        QTest::newRow("duplicate name") << u("7") << u("卡") << u("100") << true << false << true << u("重复的计次卡名称！") << u("Edit2");
        QTest::newRow("accepted") << u(" 7 ") << u(" 卡 ") << u("99.995") << true << false << false << QString() << QString();
    }
    void countCardChecks()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, price);
        QFETCH(bool, withServices);
        QFETCH(bool, codeTaken);
        QFETCH(bool, nameTaken);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QList<cards::Service> services;
        // A single service with 0 uses is enough to count as having services; the number of uses
        // is not a reason to refuse.
        if (withServices) services = {{u("洗剪吹"), 0}};
        cards::CountCard out;
        const Refusal r = cards::checkCountCard({code, name, price, services}, takenIf(codeTaken), takenIf(nameTaken), out);
        QCOMPARE(r.message, message);
        QCOMPARE(r.focus, focus);
        if (!message.isEmpty()) return;
        QCOMPARE(out.code, u("7"));
        QCOMPARE(out.name, u("卡"));
        // The typed 99.995 lies halfway between 99.99 and 100.00. Rounding half to even picks
        // 100.00, the cent count 10000 being even and 9999 odd.
        QCOMPARE(out.price, Decimal::parse(u("100")));
        QCOMPARE(out.services.size(), 1);
    }

    void storedRatesShowAllTheirDecimals_data()
    {
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        // Two decimals are the minimum shown, so 0.8 is padded to 0.80.
        QTest::newRow("0.8") << 0.8 << u("0.80");
        QTest::newRow("1") << 1.0 << u("1.00");
        // A rate cut to two decimals would be written back changed when the level is opened and
        // saved without an edit, so further stored digits have to show.
        QTest::newRow("0.875 is not rounded away") << 0.875 << u("0.875");
        QTest::newRow("1.105") << 1.105 << u("1.105");
    }
    void storedRatesShowAllTheirDecimals()
    {
        QFETCH(double, stored);
        QFETCH(QString, shown);
        QCOMPARE(cards::rateText(stored), shown);
    }

    // ---- automatic upgrade

    void upgradeTakesTheFirstLevelInOrderWhoseRangeHoldsThePoints_data()
    {
        QTest::addColumn<qint64>("points");
        QTest::addColumn<bool>("passOverCurrent");
        QTest::addColumn<QString>("expected");
        // 银卡 0..499, 金卡 300..999 overlaps it, 钻石 1000..1000; the member is now 银卡.
        QTest::newRow("start of the first range") << qint64(0) << false << u("银卡");
        // 300 lies in 0..499 and in 300..999. The search stops at the first match in list order,
        // so no rule about the narrower or higher range comes into it.
        QTest::newRow("overlap goes to the earlier row") << qint64(300) << false << u("银卡");
        QTest::newRow("end of a range is inside") << qint64(499) << false << u("银卡");
        QTest::newRow("just past the first range") << qint64(500) << false << u("金卡");
        QTest::newRow("one-point range") << qint64(1000) << false << u("钻石");
        // 1001 is one past the last range. With no match the function hands back the current level
        // and not an empty name.
        QTest::newRow("no range holds it: level stays") << qint64(1001) << false << u("银卡");
        // The same 300 points as above, but 银卡 is skipped as the member's current level, and the
        // search goes on to 金卡.
        QTest::newRow("passing over the current level") << qint64(300) << true << u("金卡");
        // 100 lies only in 银卡, which is skipped, so nothing matches and the result falls back to
        // the current level.
        QTest::newRow("only the current level holds it") << qint64(100) << true << u("银卡");
    }
    void upgradeTakesTheFirstLevelInOrderWhoseRangeHoldsThePoints()
    {
        QFETCH(qint64, points);
        QFETCH(bool, passOverCurrent);
        QFETCH(QString, expected);
        const QList<cards::LevelRange> levels = {{u("银卡"), 0, 499}, {u("金卡"), 300, 999}, {u("钻石"), 1000, 1000}};
        QCOMPARE(cards::upgradedLevel(levels, points, u("银卡"), passOverCurrent), expected);
    }

    // Overlapping ranges are settled by position, so an edit that moved a row, or a reload sorted
    // by code, would put members into another level. The test edits one row, deletes another and
    // then compares the order in both the page's list and levelsInStoredOrder.
    void levelsKeepTheirStoredOrderThroughEditsAndDeletes()
    {
        TestInstall t;
        // Codes in descending order, so an order by code would differ from the stored one.
        fx::addLevel({.code = u("009"), .name = u("金卡"), .low = 0, .high = 1000});
        fx::addLevel({.code = u("005"), .name = u("银卡"), .low = 0, .high = 500});
        fx::addLevel({.code = u("003"), .name = u("铜卡"), .low = 0, .high = 100});
        xtszForm->prepare();
        // Row numbers start at 0, and row 0 is the default level 普通会员 that the install brings
        // along. The three added levels are rows 1 to 3.
        zelvoraDMForm->ADODS_czkdj.setRecNo(1);  // 金卡
        ModalWatcher w;
        // Raises the end of 金卡 from 1000 to 2000 and saves, which rewrites a row in the middle of
        // the list.
        w.onWindow(u("czkdjForm"), [](QWidget* d) {
            set(d, "Edit6", u("2000"));
            press(d, "BitBtn1");
        });
        pressOnPage("BitBtn2");
        // Index 3 is still 铜卡 only if the edit above left the rows in place.
        zelvoraDMForm->ADODS_czkdj.setRecNo(3);  // 铜卡
        // The question appears while the press is still running, so its answer has to be queued
        // before the button is pressed.
        w.answer(QMessageBox::Ok);
        pressOnPage("BitBtn3");
        const QStringList order = {u("普通会员"), u("金卡"), u("银卡")};
        QCOMPARE(rowsOf(zelvoraDMForm->ADODS_czkdj, u("会员卡级别")), order);
        const auto levels = cards::levelsInStoredOrder(zelvoraDMForm->mainADOC);
        QStringList names;
        for (const auto& l : levels) names << l.name;
        QCOMPARE(names, order);
        // The edited 金卡 (0..2000) still comes before 银卡 (0..500), whose code sorts first.
        QCOMPARE(cards::upgradedLevel(levels, 50, u("铜卡")), u("金卡"));
        // The default level holds 0 points but not the 50 asked about before. Being the first row,
        // it wins over 金卡, whose range starts at 0 as well.
        QCOMPARE(cards::upgradedLevel(levels, 0, u("铜卡")), u("普通会员"));
        // One point past the edited end of 2000 nothing matches. The given level comes back even
        // though 铜卡 has been deleted, because the name is not looked up in the list.
        QCOMPARE(cards::upgradedLevel(levels, 2001, u("铜卡")), u("铜卡"));
    }

    // ---- levels through the settings page

    void addingALevelRefusesBadInputThenStoresTheRow()
    {
        TestInstall t;
        xtszForm->prepare();
        ModalWatcher w;
        // Lives outside the handler because it is set while the dialog is open and checked after
        // it has closed. A failing QVERIFY inside the lambda is recorded but returns only from the
        // lambda, not from the test.
        bool stayedOpen = false;
        w.onWindow(u("czkdjForm"), [&](QWidget* d) {
            QVERIFY(find<QLineEdit>(d, "Edit1")->isEnabled());
            QCOMPARE(text(d, "Edit3"), QString());
            QCOMPARE(find<ui::MoneyEdit>(d, "CurrencyEdit1")->value(), Decimal());
            set(d, "Edit1", u(" 002 "));
            set(d, "Edit2", u(" 银卡会员 "));
            set(d, "Edit3", u("0.00"));
            set(d, "Edit4", u("0.95"));
            // First attempt: the 0.00 rate is refused, and the dialog has to stay open with the
            // focus on the box at fault.
            press(d, "BitBtn1");
            stayedOpen = d->isVisible() && d->focusWidget() == find<QLineEdit>(d, "Edit3");
            set(d, "Edit3", u("0.9"));
            set(d, "Edit5", u("100"));
            // Second attempt: the rate is good now, but the start is 100 while the end box, which
            // nothing has typed into, holds 0. That is the range refusal with the warning icon.
            press(d, "BitBtn1");
            QCOMPARE(text(d, "Edit6"), u("0"));
            set(d, "Edit6", u("499"));
            find<ui::MoneyEdit>(d, "CurrencyEdit1")->setText(u("500"));
            // Third attempt: 100 to 499 is in order, so the row is stored. The count of two
            // messages below shows that success is silent.
            press(d, "BitBtn1");
        });
        pressOnPage("BitBtn1");
        QVERIFY(stayedOpen);
        QCOMPARE(w.count(), 2);
        QCOMPARE(w.messages().at(0).text, u("折扣率不能为空或零！"));
        QCOMPARE(w.messages().at(0).caption, u("提示信息"));
        QCOMPARE(w.messages().at(0).icon, QMessageBox::Critical);
        QCOMPARE(w.messages().at(1).text, u("积分下区间值不能小于上区间值！"));
        QCOMPARE(w.messages().at(1).icon, QMessageBox::Warning);
        // Finding the row by '002' and reading the name without blanks proves that both were
        // trimmed before they were stored. The 上 column takes the start of the range and the 下
        // column its end.
        QCOMPARE(column(u("select [会员卡级别],[服务折扣],[产品折扣],[积分区间（上）],[积分区间（下）],[初始金额] "
                          "from [储值卡等级] where [会员卡编号]='002'")),
                 QStringList{u("银卡会员/0.9/0.95/100/499/500")});
        QCOMPARE(zelvoraDMForm->ADODS_czkdj.recordCount(), 2);
        // After the save the list stands on its first row, the default level, and not on the new
        // one.
        QCOMPARE(zelvoraDMForm->ADODS_czkdj.recNo(), 0);
        // The dialog is a global that outlives its use, so closing means hidden and not destroyed.
        QVERIFY(!czkdjForm->isVisible());
    }

    void addingALevelWithATakenCodeWritesNothing()
    {
        TestInstall t;
        xtszForm->prepare();
        ModalWatcher w;
        w.onWindow(u("czkdjForm"), [](QWidget* d) {
            set(d, "Edit1", u("001"));
            set(d, "Edit2", u("另一个"));
            set(d, "Edit3", u("1"));
            set(d, "Edit4", u("1"));
            press(d, "BitBtn1");
        });
        pressOnPage("BitBtn1");
        QCOMPARE(w.lastText(), u("重复的会员卡编号！"));
        QCOMPARE(fx::count(u("储值卡等级")), 1);
        // A count of one alone would also hold if the new level had overwritten the old row, so
        // the old name is checked as well.
        QCOMPARE(fx::count(u("储值卡等级"), u("[会员卡级别]='普通会员'")), 1);
    }

    void editingALevelLocksItsCodeAndMayRenameTheDefault()
    {
        TestInstall t;
        xtszForm->prepare();
        ModalWatcher w;
        w.onWindow(u("czkdjForm"), [](QWidget* d) {
            // The code identifies the row being edited, so it is shown but cannot be changed.
            // Without this lock an edit could turn into a different level or collide with one.
            QVERIFY(!find<QLineEdit>(d, "Edit1")->isEnabled());
            QCOMPARE(text(d, "Edit1"), u("001"));
            QCOMPARE(text(d, "Edit2"), u("普通会员"));
            // The stored rate 1 appears in the two-decimal form of rateText.
            QCOMPARE(text(d, "Edit3"), u("1.00"));
            QCOMPARE(text(d, "Edit5"), u("0"));
            set(d, "Edit2", u("基本会员"));
            set(d, "Edit3", u("0.875"));
            press(d, "BitBtn1");
        });
        pressOnPage("BitBtn2");
        QCOMPARE(w.count(), 0);
        QCOMPARE(column(u("select [会员卡编号],[会员卡级别],[服务折扣] from [储值卡等级]")),
                 QStringList{u("001/基本会员/0.875")});
        // Renamed, the former default is an ordinary level and may be deleted.
        w.answer(QMessageBox::Ok);
        pressOnPage("BitBtn3");
        // The row still has the code 001, yet it gets the ordinary question. The protection of the
        // default goes by the name 普通会员, so a rename lifts it.
        QCOMPARE(w.last().text, u("确定删除该等级信息吗？"));
        QCOMPARE(fx::count(u("储值卡等级")), 0);
    }

    void deletingALevelProtectsTheDefaultAndAsksFirst()
    {
        TestInstall t;
        fx::addLevel({.code = u("002"), .name = u("银卡会员")});
        xtszForm->prepare();
        ModalWatcher w;
        pressOnPage("BitBtn3");  // 普通会员 is the current row
        QCOMPARE(w.last().text, u("该级别是系统默认方式，不能被删除！"));
        QCOMPARE(w.last().icon, QMessageBox::Warning);
        zelvoraDMForm->ADODS_czkdj.setRecNo(1);
        // Cancel must leave both rows in place; the same press with Ok afterwards then shows that
        // the answer alone decides.
        w.answer(QMessageBox::Cancel);
        pressOnPage("BitBtn3");
        QCOMPARE(w.last().caption, u("删除"));
        QCOMPARE(w.last().icon, QMessageBox::Question);
        QCOMPARE(fx::count(u("储值卡等级")), 2);
        w.answer(QMessageBox::Ok);
        pressOnPage("BitBtn3");
        QCOMPARE(column(u("select [会员卡级别] from [储值卡等级]")), QStringList{u("普通会员")});
        QCOMPARE(zelvoraDMForm->ADODS_czkdj.recordCount(), 1);
        // One refusal and two questions. A further box after the successful delete would make this
        // four.
        QCOMPARE(w.count(), 3);
    }

    void editAndDeleteDoNothingOnAClosedList_data()
    {
        QTest::addColumn<QString>("button");
        // The edit and delete buttons of the three lists: levels, schemes and count cards, in that
        // order.
        for (const char* b : {"BitBtn2", "BitBtn3", "BitBtn5", "BitBtn6", "BitBtn8", "BitBtn9"}) QTest::newRow(b) << u(b);
    }
    void editAndDeleteDoNothingOnAClosedList()
    {
        QFETCH(QString, button);
        TestInstall t;
        // The tables do hold rows, but prepare() is never called here, so the page's lists stay
        // closed and offer no current row to act on.
        fx::addLevel({});
        fx::addScheme({.code = u("003"), .name = u("充值送")});
        fx::addScheme({.code = u("004"), .name = u("十次卡"), .kind = 3, .unitPrice = 100});
        ModalWatcher w;
        // Ok is queued so that a question, should one appear, would be confirmed and the lost row
        // would show in the total below.
        w.answer(QMessageBox::Ok).answer(QMessageBox::Ok);
        xtszForm->findChild<QPushButton*>(button)->click();
        QCOMPARE(w.count(), 0);
        QVERIFY(w.windowsSeen().isEmpty());
        // Two levels, the default and the added one, plus three rows in 储值卡: the default scheme,
        // the added scheme and the count card.
        QCOMPARE(fx::count(u("储值卡等级")) + fx::count(u("储值卡")), 5);
    }

    // ---- discount schemes

    void theDefaultSchemeCanBeNeitherEditedNorDeleted_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("edit") << u("BitBtn5") << u("该优惠方式是系统默认方式，不能被修改！");
        QTest::newRow("delete") << u("BitBtn6") << u("该优惠方式是系统默认方式，不能被删除！");
    }
    void theDefaultSchemeCanBeNeitherEditedNorDeleted()
    {
        QFETCH(QString, button);
        QFETCH(QString, message);
        TestInstall t;
        xtszForm->prepare();
        ModalWatcher w;
        // The empty handler touches nothing. Should the dialog open after all, windowsSeen reports
        // it below; the warning has to come before any window.
        w.onWindow(u("yhfsForm"), [](QWidget*) {});
        xtszForm->findChild<QPushButton*>(button)->click();
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, message);
        QCOMPARE(w.last().icon, QMessageBox::Warning);
        QVERIFY(w.windowsSeen().isEmpty());
        // The default scheme multiplies by 1 under kind code 1, and it must still have these
        // values after either button.
        QCOMPARE(column(u("select [会员卡名称],[优惠编号],[优惠量] from [储值卡]")), QStringList{u("不优惠/1/1")});
    }

    void addingASchemeSwitchesKindsAndStoresOnlyTheKindsValues()
    {
        TestInstall t;
        xtszForm->prepare();
        ModalWatcher w;
        w.onWindow(u("yhfsForm"), [](QWidget* d) {
            auto* kinds = find<QComboBox>(d, "ComboBox1");
            // Only deposit and conversion schemes are offered. Count cards use the same table with
            // code 3 but have their own dialog.
            QCOMPARE(kinds->count(), 2);
            QCOMPARE(kinds->itemText(1), u("2:消费金额转现金"));
            QCOMPARE(kinds->currentIndex(), 0);
            QCOMPARE(kindRowShown(d), kKind1Row);
            QCOMPARE(text(d, "Edit3"), u("1"));
            set(d, "Edit1", u("005"));
            set(d, "Edit2", u("满千返五十"));
            set(d, "Edit3", u("1.5"));
            // Choosing index 1 must switch the visible boxes and set Kind to 2 at once. The code
            // is the index plus one, and the save relies on it.
            kinds->setCurrentIndex(1);
            QCOMPARE(kindRowShown(d), kKind2Row);
            QCOMPARE(yhfsForm->Kind, 2);
            find<QLineEdit>(d, "CurrencyEdit1")->setText(u("1000"));
            find<QLineEdit>(d, "CurrencyEdit2")->setText(u("0"));
            // The step of 1000 is fine but the cash is 0, so this press is refused; the next one,
            // with 50.5, stores the row.
            press(d, "BitBtn1");
            find<QLineEdit>(d, "CurrencyEdit2")->setText(u("50.5"));
            press(d, "BitBtn1");
        });
        pressOnPage("BitBtn4");
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, u("数据不能为零！"));
        // The factor 1.5 typed before the switch must not survive: 优惠量 is 0 because the row is
        // saved as kind 2. The last column, the price of count cards, is 0 too.
        QCOMPARE(column(u("select [会员卡名称],[优惠种类],[优惠量],[累计消费],[转换现金],[优惠编号],[服务金额] "
                          "from [储值卡] where [会员卡编号]='005'")),
                 QStringList{u("满千返五十/消费金额转现金/0/1000/50.5/2/0")});
        // The page's open list has to show the new scheme without another prepare().
        QCOMPARE(rowsOf(zelvoraDMForm->ADODS_yhfs, u("会员卡名称")), QStringList({u("不优惠"), u("满千返五十")}));
    }

    void aDepositSchemeNeedsAFactorAboveZero()
    {
        TestInstall t;
        xtszForm->prepare();
        ModalWatcher w;
        w.onWindow(u("yhfsForm"), [](QWidget* d) {
            set(d, "Edit1", u("006"));
            set(d, "Edit2", u("充一千送一百"));
            set(d, "Edit3", u(""));
            // The combo box is left alone, so kind 1 applies and the empty factor is refused. Step
            // and cash do not come into it.
            press(d, "BitBtn1");
            set(d, "Edit3", u("1.1"));
            press(d, "BitBtn1");
        });
        pressOnPage("BitBtn4");
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, u("数据不能为零！"));
        QCOMPARE(column(u("select [优惠种类],[优惠量],[优惠编号] from [储值卡] where [会员卡编号]='006'")),
                 QStringList{u("存款优惠/1.1/1")});
    }

    void schemesAndCountCardsShareCodesAndNames_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("scheme with a count card's code") << u("yhfsForm") << u("BitBtn4") << u("004") << u("新") << u("重复的会员卡编号！");
        QTest::newRow("scheme with a count card's name") << u("yhfsForm") << u("BitBtn4") << u("010") << u("十次卡") << u("重复的会员卡名称！");
        QTest::newRow("count card with a scheme's code") << u("jckForm") << u("BitBtn7") << u("001") << u("新") << u("重复的计次卡编号！");
        QTest::newRow("count card with a scheme's name") << u("jckForm") << u("BitBtn7") << u("010") << u("不优惠") << u("重复的计次卡名称！");
    }
    void schemesAndCountCardsShareCodesAndNames()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, button);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, message);
        TestInstall t;
        // The count card dialog needs a service to move to the card. Without one it would stop at
        // the empty service list and never reach the duplicate check.
        fx::addGoods({});
        // Kind 3 marks a count card, which is stored in 储值卡 next to the schemes. That is why a
        // code or name used by one is taken for the other.
        fx::addScheme({.code = u("004"), .name = u("十次卡"), .kind = 3, .unitPrice = 100});
        xtszForm->prepare();
        ModalWatcher w;
        w.onWindow(dialog, [&](QWidget* d) {
            set(d, "Edit1", code);
            set(d, "Edit2", name);
            // Both dialogs have a box of this name. For the count card it is the price, which must
            // not be zero; in the scheme dialog it is the hidden step, which kind 1 ignores.
            find<QLineEdit>(d, "CurrencyEdit1")->setText(u("100"));
            if (auto* add = d->findChild<QToolButton*>(u("SpeedButton1"))) add->click();
            press(d, "BitBtn1");
        });
        xtszForm->findChild<QPushButton*>(button)->click();
        QCOMPARE(w.lastText(), message);
        // The default scheme and the count card from the setup; nothing was added. The detail
        // table is checked as well, since a refused card must not leave services behind.
        QCOMPARE(fx::count(u("储值卡")), 2);
        QCOMPARE(fx::count(u("计次卡明细")), 0);
    }

    void editingASchemeTakesItsKindFromTheCodeEveryTime_data()
    {
        QTest::addColumn<QString>("kindText");
        QTest::addColumn<int>("kindCode");
        QTest::addColumn<int>("expectedKind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("code 2 with a deposit text") << u("存款优惠") << 2 << 2 << kKind2Row;
        QTest::newRow("code 1 with a conversion text") << u("消费金额转现金") << 1 << 1 << kKind1Row;
        QTest::newRow("code 1 with an unknown text") << u("旧数据") << 1 << 1 << kKind1Row;
    }
    void editingASchemeTakesItsKindFromTheCodeEveryTime()
    {
        QFETCH(QString, kindText);
        QFETCH(int, kindCode);
        QFETCH(int, expectedKind);
        QFETCH(QString, shown);
        TestInstall t;
        fx::conn().execute(u("insert into [储值卡] values('007','返现卡','消费金额转现金',0,800,40,2,0)"));
        // The kind text and the kind code are set to contradict each other or, in the last case,
        // the text is unknown. The numbers are filled for both kinds, so the boxes reveal which
        // one the dialog believed.
        fx::conn().execute(u("insert into [储值卡] values('008','旧方式',:t,1.25,300,15,:k,0)"),
                           {{u(":t"), kindText}, {u(":k"), kindCode}});
        xtszForm->prepare();
        ModalWatcher w;
        QList<int> kinds;
        QStringList rows, values;
        // One registration serves both openings of the dialog, so each list collects two entries,
        // in the order of the presses.
        w.onWindow(u("yhfsForm"), [&](QWidget* d) {
            QVERIFY(!find<QLineEdit>(d, "Edit1")->isEnabled());
            QVERIFY(!find<QLineEdit>(d, "Edit2")->isEnabled());
            kinds << yhfsForm->Kind;
            rows << kindRowShown(d);
            values << text(d, "Edit3") + u("/") + text(d, "CurrencyEdit1") + u("/") + text(d, "CurrencyEdit2") + u("/")
                          + QString::number(find<QComboBox>(d, "ComboBox1")->currentIndex());
        });
        // First the conversion scheme, then the one under test, in the same dialog.
        zelvoraDMForm->ADODS_yhfs.setRecNo(1);
        pressOnPage("BitBtn5");
        zelvoraDMForm->ADODS_yhfs.setRecNo(2);
        pressOnPage("BitBtn5");
        // The dialog object is reused. The second entry must follow its own row's code and not
        // keep the kind 2 left by the first opening.
        QCOMPARE(kinds, QList<int>({2, expectedKind}));
        QCOMPARE(rows, QStringList({kKind2Row, shown}));
        // A conversion scheme shows 1 in the factor box although 0 is stored, so switching it to a
        // deposit scheme starts from a usable factor.
        QCOMPARE(values.at(0), u("1/800.00/40.00/1"));
        // Only the numbers of the chosen kind are loaded. With code 1 the stored 300 and 15 appear
        // as 0.00; with code 2 the stored 1.25 gives way to 1.
        QCOMPARE(values.at(1), expectedKind == 2 ? u("1/300.00/15.00/1") : u("1.25/0.00/0.00/0"));
    }

    void editingASchemeMayChangeItsKind()
    {
        TestInstall t;
        fx::addScheme({.code = u("002"), .name = u("充值送"), .kind = 1, .factor = 1.2});
        xtszForm->prepare();
        zelvoraDMForm->ADODS_yhfs.setRecNo(1);
        ModalWatcher w;
        w.onWindow(u("yhfsForm"), [](QWidget* d) {
            QCOMPARE(text(d, "Edit3"), u("1.20"));
            find<QComboBox>(d, "ComboBox1")->setCurrentIndex(1);
            find<QLineEdit>(d, "CurrencyEdit1")->setText(u("500"));
            find<QLineEdit>(d, "CurrencyEdit2")->setText(u("20"));
            press(d, "BitBtn1");
        });
        pressOnPage("BitBtn5");
        QCOMPARE(w.count(), 0);
        // Text, code and numbers change together: the former factor of 1.2 is stored as 0, and
        // code and text both say kind 2.
        QCOMPARE(column(u("select [会员卡名称],[优惠种类],[优惠量],[累计消费],[转换现金],[优惠编号] "
                          "from [储值卡] where [会员卡编号]='002'")),
                 QStringList{u("充值送/消费金额转现金/0/500/20/2")});
    }

    void deletingASchemeAsksAndRemovesOnlyItsRow()
    {
        TestInstall t;
        fx::addScheme({.code = u("002"), .name = u("充值送")});
        // A member refers to the scheme by its name, which lets the test see whether the delete
        // reaches into the member table.
        fx::addMember({.scheme = u("充值送")});
        xtszForm->prepare();
        zelvoraDMForm->ADODS_yhfs.setRecNo(1);
        ModalWatcher w;
        w.answer(QMessageBox::Ok);
        pressOnPage("BitBtn6");
        QCOMPARE(w.last().text, u("确定删除该优惠方式吗？"));
        QCOMPARE(w.last().caption, u("删除"));
        QCOMPARE(column(u("select [会员卡名称] from [储值卡]")), QStringList{u("不优惠")});
        // The member keeps the name of a scheme that no longer exists; deleting a scheme does not
        // touch members.
        QCOMPARE(column(u("select [优惠方式] from [会员信息]")), QStringList{u("充值送")});
    }

    // ---- count cards

    void addingACountCardMovesServicesWithTheirUses()
    {
        TestInstall t;
        fx::addGoods({.code = u("S001"), .name = u("洗剪吹")});
        fx::addGoods({.code = u("S002"), .name = u("烫发")});
        fx::addGoods({.code = u("S003"), .name = u("面部护理")});
        // A row left in the work table from an earlier use. The dialog must clear it when it
        // opens, so neither list below contains it.
        fx::conn().execute(u("insert into [所有项目] values('上次留下的')"));
        xtszForm->prepare();
        ModalWatcher w;
        w.onWindow(u("jckForm"), [](QWidget* d) {
            const auto& left = zelvoraDMForm->ADODS_syxm;
            const auto& right = zelvoraDMForm->ADODS_xzxm;
            QCOMPARE(rowsOf(left, u("服务项目")), QStringList({u("洗剪吹"), u("烫发"), u("面部护理")}));
            QCOMPARE(right.recordCount(), 0);
            QCOMPARE(text(d, "Edit3"), u("1"));
            QCOMPARE(find<ui::DBGrid>(d, "DBGrid1")->columnWidth(0), 150);
            set(d, "Edit1", u("010"));
            set(d, "Edit2", u("美发卡"));
            find<QLineEdit>(d, "CurrencyEdit1")->setText(u("300"));
            // Code, name and price are filled in, so the empty right list is the one thing left to
            // refuse.
            press(d, "BitBtn1");  // no services yet
            set(d, "Edit3", u("5"));
            press(d, "SpeedButton1");  // 洗剪吹 x5
            set(d, "Edit3", u(""));
            press(d, "SpeedButton1");  // 烫发 with an empty box: 0 uses
            QCOMPARE(text(d, "Edit3"), u("0"));
            QCOMPARE(rowsOf(left, u("服务项目")), QStringList({u("面部护理")}));
            // The button acts on the right list's current row, which has to be the service moved
            // last. Going back appends it to the left list, behind 面部护理.
            press(d, "SpeedButton2");  // 烫发 goes back and forgets its uses
            QCOMPARE(rowsOf(left, u("服务项目")), QStringList({u("面部护理"), u("烫发")}));
            // Row 1 is 烫发, because it came back at the end of the left list; row 0 is now 面部护理.
            zelvoraDMForm->ADODS_syxm.setRecNo(1);
            set(d, "Edit3", u("2"));
            press(d, "SpeedButton1");  // 烫发 x2
            QVERIFY(find<ui::DBGrid>(d, "DBGrid2")->columnWidth(1) >= 50);   // widened to its title
            press(d, "BitBtn1");
        });
        pressOnPage("BitBtn7");
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, u("服务项目不能为空！"));
        // A count card fills the scheme's columns with a factor of 0 and the code 3, and keeps its
        // price in 服务金额.
        QCOMPARE(column(u("select [会员卡名称],[优惠种类],[优惠量],[优惠编号],[服务金额] from [储值卡] where [会员卡编号]='010'")),
                 QStringList{u("美发卡/计次卡/0/3/300")});
        // Ordering by rowid shows the order of insertion, which follows the right list. The 2 uses
        // for 烫发 replace the 0 from its first move.
        QCOMPARE(column(u("select [服务项目],[服务次数] from [计次卡明细] where [计次卡名称]='美发卡' order by rowid")),
                 QStringList({u("洗剪吹/5"), u("烫发/2")}));
        QCOMPARE(rowsOf(zelvoraDMForm->ADODS_jck, u("计次卡名称")), QStringList{u("美发卡")});
        // The dialog's two lists have to be closed after a save as well as after a cancel.
        QVERIFY(!zelvoraDMForm->ADODS_syxm.isOpen());
        QVERIFY(!zelvoraDMForm->ADODS_xzxm.isOpen());
    }

    void editingACountCardRebuildsItsServicesFromTheRightList()
    {
        TestInstall t;
        for (const char* g : {"洗剪吹", "烫发", "面部护理"}) fx::addGoods({.code = u(g), .name = u(g)});
        fx::addScheme({.code = u("010"), .name = u("美发卡"), .kind = 3, .unitPrice = 300});
        fx::addCountCardService(u("美发卡"), u("洗剪吹"), 5);
        fx::addCountCardService(u("美发卡"), u("烫发"), 2);
        // The same service on another card. Saving 美发卡 replaces that card's detail rows, and a
        // filter on the service alone would damage this one.
        fx::addCountCardService(u("别的卡"), u("烫发"), 9);
        xtszForm->prepare();
        ModalWatcher w;
        w.onWindow(u("jckForm"), [](QWidget* d) {
            QVERIFY(!find<QLineEdit>(d, "Edit1")->isEnabled());
            QVERIFY(!find<QLineEdit>(d, "Edit2")->isEnabled());
            QCOMPARE(text(d, "CurrencyEdit1"), u("300.00"));
            // The left list offers only services that are not on the card yet, so none can be
            // added twice.
            QCOMPARE(rowsOf(zelvoraDMForm->ADODS_syxm, u("服务项目")), QStringList{u("面部护理")});
            QCOMPARE(rowsOf(zelvoraDMForm->ADODS_xzxm, u("服务次数")), QStringList({u("5"), u("2")}));
            press(d, "SpeedButton2");  // 洗剪吹 leaves the card
            // 洗剪吹 has just returned to the left list. Going to the first row makes sure that 面部护理
            // is the one moved next.
            zelvoraDMForm->ADODS_syxm.first();
            set(d, "Edit3", u("10"));
            press(d, "SpeedButton1");  // 面部护理 x10
            find<QLineEdit>(d, "CurrencyEdit1")->setText(u("280"));
            press(d, "BitBtn1");
        });
        pressOnPage("BitBtn8");
        QCOMPARE(w.count(), 0);
        // 洗剪吹 is gone, 烫发 keeps its 2 uses and 面部护理 follows with 10, matching the right list row
        // by row.
        QCOMPARE(column(u("select [服务项目],[服务次数] from [计次卡明细] where [计次卡名称]='美发卡' order by rowid")),
                 QStringList({u("烫发/2"), u("面部护理/10")}));
        QCOMPARE(column(u("select [服务次数] from [计次卡明细] where [计次卡名称]='别的卡'")), QStringList{u("9")});
        QCOMPARE(column(u("select [服务金额] from [储值卡] where [会员卡编号]='010'")), QStringList{u("280")});
    }

    void aFailedCountCardSaveLeavesTheCardAndItsServicesAsTheyWere()
    {
        TestInstall t;
        fx::addGoods({.code = u("S1"), .name = u("坏项目")});
        fx::addScheme({.code = u("010"), .name = u("美发卡"), .kind = 3, .unitPrice = 300});
        fx::addCountCardService(u("美发卡"), u("洗剪吹"), 5);
        // Makes the database reject the detail row for this one service. The failure thus comes
        // from the insert itself, and whatever the save changed along with it has to be taken
        // back.
        fx::refuseWrites(u("refuse_bad"), u("insert on [计次卡明细]"), u("new.[服务项目]='坏项目'"), u("refused"));
        xtszForm->prepare();
        ModalWatcher w;
        bool stayedOpen = false;
        w.onWindow(u("jckForm"), [&](QWidget* d) {
            press(d, "SpeedButton1");
            find<QLineEdit>(d, "CurrencyEdit1")->setText(u("999"));
            press(d, "BitBtn1");
            stayedOpen = d->isVisible();
        });
        pressOnPage("BitBtn8");
        // The dialog stays open after the failure, so the input is not lost.
        QVERIFY(stayedOpen);
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().icon, QMessageBox::Critical);
        QCOMPARE(column(u("select [服务项目],[服务次数] from [计次卡明细]")), QStringList{u("洗剪吹/5")});
        // The price is back at 300 and not the typed 999: card row and detail rows are saved in
        // one transaction.
        QCOMPARE(column(u("select [服务金额] from [储值卡] where [会员卡编号]='010'")), QStringList{u("300")});
    }

    void deletingACountCardRemovesItsServicesTogetherOrNotAtAll()
    {
        TestInstall t;
        fx::addScheme({.code = u("010"), .name = u("美发卡"), .kind = 3, .unitPrice = 300});
        fx::addScheme({.code = u("011"), .name = u("护理卡"), .kind = 3, .unitPrice = 500});
        fx::addCountCardService(u("美发卡"), u("洗剪吹"), 5);
        fx::addCountCardService(u("护理卡"), u("面部护理"), 10);
        // A record of uses already made. It has to outlive the card, unlike the card's list of
        // services.
        fx::conn().execute(u("insert into [计次卡消费] values('0001','洗剪吹',3)"));
        // Blocks the delete of the card row for 护理卡 only, so the same button can be seen to
        // succeed for one card and fail for the other.
        fx::refuseWrites(u("keep_care"), u("delete on [储值卡]"), u("old.[会员卡名称]='护理卡'"), u("refused"));
        xtszForm->prepare();
        ModalWatcher w;
        w.answer(QMessageBox::Cancel);
        pressOnPage("BitBtn9");
        QCOMPARE(w.last().text, u("确定删除该计次卡信息吗？"));
        QCOMPARE(fx::count(u("计次卡明细")), 2);
        w.answer(QMessageBox::Ok);
        pressOnPage("BitBtn9");  // 美发卡
        QCOMPARE(column(u("select [会员卡名称] from [储值卡] where [优惠编号]=3")), QStringList{u("护理卡")});
        QCOMPARE(column(u("select [计次卡名称] from [计次卡明细]")), QStringList{u("护理卡")});
        QCOMPARE(fx::count(u("计次卡消费")), 1);
        // The card row cannot go: its services stay with it.
        w.answer(QMessageBox::Ok);
        // With 美发卡 gone, 护理卡 is the current row, and its delete runs into the refusal set up
        // above.
        pressOnPage("BitBtn9");
        QCOMPARE(w.last().icon, QMessageBox::Critical);
        // The services are still there although the user confirmed. Removing them without the card
        // would leave a card with nothing to use.
        QCOMPARE(column(u("select [计次卡名称],[服务项目] from [计次卡明细]")), QStringList{u("护理卡/面部护理")});
        QCOMPARE(fx::count(u("储值卡"), u("[会员卡名称]='护理卡'")), 1);
    }

    void cancellingTheCountCardDialogWritesNothingAndClosesItsLists()
    {
        TestInstall t;
        fx::addGoods({});
        xtszForm->prepare();
        ModalWatcher w;
        w.onWindow(u("jckForm"), [](QWidget* d) {
            set(d, "Edit1", u("010"));
            set(d, "Edit2", u("美发卡"));
            find<QLineEdit>(d, "CurrencyEdit1")->setText(u("300"));
            // Moves a service to the right list first, so that cancelling has a pending choice to
            // drop and not just typed text.
            press(d, "SpeedButton1");
            // Inside the dialog BitBtn2 cancels; on the page the same name belongs to the button
            // that edits a level.
            press(d, "BitBtn2");
        });
        pressOnPage("BitBtn7");
        QCOMPARE(w.count(), 0);
        // Only the default scheme is left in the table, so the filled-in card was not stored.
        QCOMPARE(fx::count(u("储值卡")), 1);
        QCOMPARE(fx::count(u("计次卡明细")), 0);
        QVERIFY(!zelvoraDMForm->ADODS_syxm.isOpen());
        QVERIFY(!zelvoraDMForm->ADODS_xzxm.isOpen());
    }
};

// With Qt Widgets in the build this macro creates a QApplication, which the forms need before they
// can exist. The moc output has to be included below because the Q_OBJECT class is defined in a
// source file and not in a header.
QTEST_MAIN(TestCards)
#include "tst_cards.moc"
