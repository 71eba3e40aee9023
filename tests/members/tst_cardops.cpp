/*
 * Exercises the member card commands (recharge, loss report, password check, card change,
 * transfer, card information) through their windows and by calling the logic directly, then reads
 * the tables back. A database test creates a TestInstall, adds schemes, levels and members, and
 * usually makes one member current in the list before a window is opened for it. Handlers put on a
 * ModalWatcher beforehand work the dialog while ShowFor is running, and the watcher afterwards
 * tells which messages and windows appeared. The pure rules run from data tables without a
 * database. The forms, the data module, the current operator and the desk's branch are globals
 * shared between tests.
 */
#include "app/notifier.h"
#include "data/zelvoraDM.h"
#include "core/formats.h"
#include "core/passwordhash.h"
#include "fixture.h"
#include "members/cardops.h"
#include "members/memberlist.h"
#include "members/hygl.h"
#include "members/hyhk.h"
#include "members/hykxx.h"
#include "members/hykzz.h"
#include "members/hymm.h"
#include "members/hyxf.h"
#include "members/recharge.h"
#include "members/registration.h"
#include "db/journal.h"
#include "modalwatcher.h"
#include "settings/cards.h"
#include "report/mypreview.h"
#include "signin/session.h"
#include "ui/dbgrid.h"
#include "ui/moneyedit.h"

#include <QLabel>
#include <sqlcipher/sqlite3.h>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using db::Params;

namespace {
// Decodes as UTF-8 because table names, field names and expected messages are Chinese; a Latin-1
// conversion would turn each of their bytes into a character of its own.
QString s(const char* t) { return QString::fromUtf8(t); }
// Amounts are written as text so that a value such as 319.18 reaches Decimal without a detour
// through a binary double. Latin-1 is enough for digits and a point.
Decimal d(const char* t) { return Decimal::parse(QString::fromLatin1(t)); }

// Reads one field of a member's row as a Decimal, so amounts compare by value and not by their
// text. Pass a plain literal as the field name.
Decimal memberValue(const QString& card, const char* field)
{
    // The column name is pasted into the statement because SQL takes no bound parameter in that
    // place; the card number is a value and is bound as :k.
    return Decimal::fromVariant(fx::scalar(s("select [%1] from [会员信息] where [会员卡号]=:k").arg(s(field)), {{s(":k"), card}}));
}
// Same lookup as memberValue, but as text. A null or missing value turns into an empty string, so
// an empty result alone does not prove that the member's row exists.
QString memberText(const QString& card, const char* field)
{
    return fx::scalar(s("select [%1] from [会员信息] where [会员卡号]=:k").arg(s(field)), {{s(":k"), card}}).toString();
}
// Returns the uses left for one service of a card, or -1 when there is no row. This keeps a
// service that was not booked on the card apart from one whose uses have run down to 0.
qint64 usesOf(const QString& card, const QString& service)
{
    const QVariant v = fx::scalar(s("select [剩余次数] from [计次卡消费] where [会员卡号]=:k and [服务项目]=:f"),
                                  {{s(":k"), card}, {s(":f"), service}});
    return v.isValid() ? v.toLongLong() : -1;
}
void addUses(const QString& card, const QString& service, int uses)
{
    // The insert names no columns, so the values must follow the table's own order: card number,
    // service, remaining uses.
    fx::conn().execute(s("insert into [计次卡消费] values(:a,:b,:c)"), {{s(":a"), card}, {s(":b"), service}, {s(":c"), uses}});
}
void pointsSettings(bool on, int rule, double yuanPerPoint)
{
    // The update has no where clause and inserts nothing, so it relies on the settings row being
    // there already. Rule 0 gives points at recharge and rule 1 at consumption; the last value is
    // the amount that earns one point.
    fx::conn().execute(s("update [积分设置] set [启用积分]=:a,[积分规则]=:b,[消费积分]=:c"),
                       {{s(":a"), on}, {s(":b"), rule}, {s(":c"), yuanPerPoint}});
}
// The member list open on the member, as the member management window leaves it.
void selectMember(const QString& card)
{
    // Members are inserted straight into the table, so the list has to be read again before the
    // new card can be found in it.
    zelvoraDMForm->ADODS_hyxx.reopen();
    cardops::selectListCard(card);
    // A failed QCOMPARE returns from this helper and marks the test as failed, but the calling
    // test runs on. Look at this check first when a later one reports a wrong member.
    QCOMPARE(cardops::currentListCard(), card);
}
recharge::Result pay(const QString& card, const char* paid, const char* credited)
{
    // Recharges without a window, with a fixed operator and a fixed time so that the booked date
    // can be compared exactly. The payment and the credited amount are passed separately; their
    // difference is what gets booked as the bonus.
    return recharge::rechargeCard(fx::conn(), {card, d(paid), d(credited), s("超级用户"), QDateTime(QDate(2026, 12, 20), QTime(15, 30))});
}
// A disk that is really full for 会员充值: the file may not grow and the table's pages are
// packed with rows of falling size (booked to another card), so no further row fits.
void fillTheDiskWithRecharges()
{
    // Setting the limit to the present page count stops the file from growing, but free room
    // inside the existing pages still takes rows. That room is what the loop below uses up.
    fx::conn().executeScript(s("PRAGMA max_page_count=%1").arg(fx::scalar(s("PRAGMA page_count")).toLongLong()));
    // The sizes fall because a row of 4000 characters fails while gaps for smaller rows remain.
    // After the pass with 0 there is no room left even for a row with an empty operator.
    for (int size : {4000, 1000, 200, 40, 0}) {
        try {
            // The loop has no exit of its own; the exception from the insert that no longer fits
            // ends it.
            for (;;)
                fx::conn().execute(s("insert into [会员充值] ([会员卡号],[会员姓名],[会员等级],[优惠方式],[交费日期],[交费金额],"
                                     "[优惠金额],[操作员]) values('F','','','',null,0,0,:x)"),
                                   {{s(":x"), QString(size, QChar(u'x'))}});
        } catch (const db::DbError& e) {
            // A full database is the one accepted reason for the insert to fail. Another error
            // code, such as one for a wrong column, marks the test as failed.
            QCOMPARE(e.code(), int(SQLITE_FULL));
        }
    }
}
QStringList texts(const ModalWatcher& w)
{
    // Keeps the order in which the messages came up, so a test compares the complete sequence at
    // once, and an empty list shows that no message appeared.
    QStringList out;
    for (const auto& m : w.messages()) out << m.text;
    return out;
}
// The texts of the recharge receipt previewed after a recharge; the preview is closed.
QStringList receiptTexts(ModalWatcher& w)
{
    // Called after ShowFor has returned, so the preview is awaited here and not inside the
    // recharge window's handler. The handler fills this list by reference while the event loop
    // runs.
    QStringList out;
    w.onWindow(QStringLiteral("MivoPreview"), [&out](QWidget* p) {
        // The texts are copied before the preview is closed, and they come from the first page of
        // the document. The cast relies on the window name given to onWindow belonging to this
        // class.
        out = static_cast<TMivoPreview*>(p)->document().pages.first().texts();
        p->close();
    });
    // Runs the event loop until the handler has delivered texts. After 5 seconds without a preview
    // an empty list is returned, so the caller's comparison fails instead of waiting forever.
    if (!QTest::qWaitFor([&] { return !out.isEmpty(); }, 5000)) return {};
    return out;
}
// Every card window that opens without steps of its own is recorded and closed at once.
void closeOthers(ModalWatcher& w)
{
    // The handler does nothing to the window; having it registered is enough for the watcher to
    // deal with it. Tests that expect a refusal then check windowsSeen, so a window opened by
    // mistake shows up as a failure and does not block the run.
    for (const char* name : {"hyxfForm", "hymmForm", "hyhkForm", "hykzzForm", "hykxxForm"})
        w.onWindow(QString::fromLatin1(name), [](QWidget*) {});
}
// A trigger that makes one kind of write fail, to prove a half-done operation leaves nothing.
void failOn(const char* tableAndWhen)
{
    // The argument becomes part of the trigger's definition and may carry a when clause. With
    // "update on [会员信息] when old.[会员卡号]='A'" the update of card A fails while that of card B goes
    // through.
    fx::refuseWrites(s("boom"), s(tableAndWhen));
}
} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// supplies the rows for the slot named like it without the ending, and init and cleanup run around
// each of these rows as well. Helpers belong outside the slots section, or they would be taken for
// tests.
class TestCardOps : public QObject {
    Q_OBJECT
private slots:
    // Reads three kinds of member: a count card that is out of use, a money card, and a member
    // whose scheme has no row. The scheme is tied to the member by its name, so deleting or
    // renaming a scheme can leave such a member behind.
    void aMemberCardIsReadWithItsSchemeKindAndNumbers()
    {
        TestInstall t;
        fx::addScheme({.code = "009", .name = "剪发十次卡", .kind = 3, .unitPrice = 30});
        fx::addScheme({.code = "003", .name = "存款优惠", .kind = 1, .factor = 1.2});
        fx::addMember({.card = "0001", .name = "甲", .scheme = "剪发十次卡", .balance = 7, .points = 12, .state = "不可用", .total = 3});
        fx::addMember({.card = "0002", .name = "乙", .scheme = "存款优惠", .level = "普通会员", .balance = 1280.5});
        // No scheme of this name is added, which gives a card that is found while its scheme is
        // not.
        fx::addMember({.card = "0003", .name = "丙", .scheme = "已删除的方式"});
        fx::conn().execute(s("update [会员信息] set [移动电话]='13800000000' where [会员卡号]='0002'"));

        const cardops::MemberCard count = cardops::readMemberCard(zelvoraDMForm->mainADOC, s("0001"));
        // The member and the scheme are reported by separate flags, because one can be there
        // without the other. Being out of use does not keep the card from being read.
        QVERIFY(count.found && count.schemeFound);
        QVERIFY(count.countCard());
        QVERIFY(!count.usable());
        QCOMPARE(count.name, s("甲"));
        QCOMPARE(count.unitPrice, d("30"));
        // One field holds money or a number of uses, and countCard picks the unit: the 7 stored as
        // balance is shown as 7次.
        QCOMPARE(fmt::balance(count.balance, count.countCard()), s("7次"));
        QCOMPARE(fmt::balance(count.total, count.countCard()), s("3次"));
        QCOMPARE(count.points.toString(), s("12"));

        const cardops::MemberCard money = cardops::readMemberCard(zelvoraDMForm->mainADOC, s("0002"));
        QVERIFY(money.found && money.schemeFound && money.usable() && !money.countCard());
        QCOMPARE(money.kind, int(recharge::DepositBonus));
        QCOMPARE(money.factor, d("1.2"));
        QCOMPARE(Decimal::fromVariant(money.balance), d("1280.5"));
        QCOMPARE(money.level, s("普通会员"));
        QCOMPARE(money.phone, s("13800000000"));

        const cardops::MemberCard orphan = cardops::readMemberCard(zelvoraDMForm->mainADOC, s("0003"));
        // Without a scheme the kind is unknown, and the card is then not treated as a count card.
        QVERIFY(orphan.found && !orphan.schemeFound && !orphan.countCard());
        QVERIFY(!cardops::readMemberCard(zelvoraDMForm->mainADOC, s("0404")).found);
        // The data module's queries are left closed for the next command.
        QVERIFY(!zelvoraDMForm->ADOQ_hykhxx.isOpen());
        QVERIFY(!zelvoraDMForm->ADOQ_czkmcxx.isOpen());
        // Without a list there is no current member.
        QVERIFY(!cardops::currentMemberCard().found);
        selectMember(s("0002"));
        QCOMPARE(cardops::currentMemberCard().name, s("乙"));
    }

    // Sets the operator again before each test and data row, because the rights test signs in an
    // operator with a single right and does not restore the former one.
    void init() { LoginSession::CurrentOperator = s("超级用户"); }
    // Receipts a test did not look at are closed with it.
    void cleanup()
    {
        // Runs after a failed test as well. A preview left open could otherwise be picked up by
        // the next call of receiptTexts, which recognises it by window name alone.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TMivoPreview*>(w) && w->isVisible()) w->close();
    }

    // ---- pure rules

    void creditedAmountByScheme_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("factor");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("credited");
        QTest::newRow("bonus 1.2") << 1 << "1.2" << "100" << "120";
        QTest::newRow("bonus 1 credits the payment") << 1 << "1" << "100" << "100";
        // 10.10 * 0.35 is exactly 3.535, halfway between 3.53 and 3.54; the even last digit wins,
        // which here means up.
        QTest::newRow("exact half goes to even, up") << 1 << "0.35" << "10.10" << "3.54";
        // 10.30 * 0.15 is exactly 1.545, and the even neighbour is 1.54, so this half goes down.
        // Ordinary half-up rounding would pass the row above and fail here, which is why both are
        // needed.
        QTest::newRow("exact half goes to even, down") << 1 << "0.15" << "10.30" << "1.54";
        // The factor counts for kind 1 alone: with kind 2 and 1.5 the member is still credited the
        // 100 paid.
        QTest::newRow("conversion scheme ignores the factor") << 2 << "1.5" << "100" << "100";
        QTest::newRow("count card") << 3 << "1" << "300" << "300";
    }
    void creditedAmountByScheme()
    {
        QFETCH(int, kind);
        QFETCH(QString, factor);
        QFETCH(QString, paid);
        QFETCH(QString, credited);
        QCOMPARE(recharge::creditedAmount(kind, Decimal::parse(factor), Decimal::parse(paid)).toString(2),
                 Decimal::parse(credited).toString(2));
    }

    // Points are the payment divided by the amount per point with the fraction dropped, and they
    // are given only if points are switched on and rule 0 applies.
    void rechargePointsTruncateAndNeedTheRechargeRule_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("base");
        QTest::addColumn<qint64>("points");
        // 95 / 10 is 9.5, and the half point is cut off and not rounded up to 10.
        QTest::newRow("95 at 10 per point") << true << 0 << "95" << "10" << qint64(9);
        QTest::newRow("just under one point") << true << 0 << "9.99" << "10" << qint64(0);
        // 3.2 / 0.5 is 6.4, so 6 points. The base itself need not be a whole number.
        QTest::newRow("fractional base") << true << 0 << "3.2" << "0.5" << qint64(6);
        QTest::newRow("points at consumption") << true << 1 << "95" << "10" << qint64(0);
        QTest::newRow("points off") << false << 0 << "95" << "10" << qint64(0);
        // A base of 0 must give no points; dividing by it has no result.
        QTest::newRow("base 0 gives none") << true << 0 << "95" << "0" << qint64(0);
    }
    void rechargePointsTruncateAndNeedTheRechargeRule()
    {
        QFETCH(bool, on);
        QFETCH(int, rule);
        QFETCH(QString, paid);
        QFETCH(QString, base);
        QFETCH(qint64, points);
        QCOMPARE(recharge::rechargePoints(on, rule, Decimal::parse(paid), Decimal::parse(base)), points);
    }

    // Payments for a count card buy whole units. A payment that leaves a remainder is refused as a
    // whole and is not cut down to the units it would cover.
    void countCardPaymentMustBeAWholeMultiple_data()
    {
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("units");
        QTest::newRow("three units") << "300" << "100" << true << qint64(3);
        QTest::newRow("250 of 100") << "250" << "100" << false << qint64(0);
        // One unit would be covered, but 0.50 is left over, so the payment does not pass.
        QTest::newRow("a fraction over") << "100.5" << "100" << false << qint64(0);
        // The price may have a fraction as long as the quotient is whole: 201 / 100.5 is exactly
        // 2.
        QTest::newRow("fractional price") << "201" << "100.5" << true << qint64(2);
        // A price of 0 has no multiples to check against and counts as refused.
        QTest::newRow("price 0") << "300" << "0" << false << qint64(0);
    }
    void countCardPaymentMustBeAWholeMultiple()
    {
        QFETCH(QString, paid);
        QFETCH(QString, price);
        QFETCH(bool, ok);
        QFETCH(qint64, units);
        const auto u = recharge::countCardUnits(Decimal::parse(paid), Decimal::parse(price));
        QCOMPARE(u.ok, ok);
        // The number of units means something only for an accepted payment, so the zeros in the
        // refused rows are fillers and are not compared.
        if (ok) QCOMPARE(u.units, units);
    }

    // The upgrade walks the levels in table order and takes the first whose range holds the
    // points, passing over the member's own level. Both ends of a range belong to it.
    void rechargeUpgradeTakesFirstDifferingLevelInTableOrder_data()
    {
        QTest::addColumn<qint64>("points");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("expected");
        QTest::newRow("into silver") << qint64(120) << "普通会员" << "银卡会员";
        QTest::newRow("range end included") << qint64(499) << "普通会员" << "银卡会员";
        QTest::newRow("range start included") << qint64(500) << "银卡会员" << "金卡会员";
        // 150 lies in 银卡会员 (100 to 499) and in 活动会员 (150 to 200). The first is the member's own
        // level and is passed over, so the second is taken.
        QTest::newRow("own level passed over, overlap found") << qint64(150) << "银卡会员" << "活动会员";
        // 300 lies in the range of the member's own level alone; passing over it leaves no
        // candidate, and the level stays.
        QTest::newRow("own level and nothing else") << qint64(300) << "银卡会员" << "银卡会员";
        // With points below the lowest range the current level is returned unchanged, not an empty
        // name.
        QTest::newRow("no range holds the points") << qint64(-5) << "普通会员" << "普通会员";
    }
    void rechargeUpgradeTakesFirstDifferingLevelInTableOrder()
    {
        QFETCH(qint64, points);
        QFETCH(QString, current);
        QFETCH(QString, expected);
        // The order of this list matters because the second and third ranges overlap. Were 活动会员
        // placed before 银卡会员, points from 150 to 200 would lead a 普通会员 there.
        const QList<cards::LevelRange> levels = {
            {s("普通会员"), 0, 99}, {s("银卡会员"), 100, 499}, {s("活动会员"), 150, 200}, {s("金卡会员"), 500, 99999}};
        // A recharge passes over a matching row named like the member's own level.
        QCOMPARE(cards::upgradedLevel(levels, points, current, true), expected);
    }

    // The text depends on the kind: kind 1 uses the factor, kind 2 the two conversion amounts,
    // kind 3 the service price. The test passes the same three amounts in each row, so a mixed-up
    // argument shows in the text.
    void schemeIsDescribedInWords_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("factor");
        QTest::addColumn<QString>("text");
        QTest::newRow("bonus") << 1 << "1.2" << "实际款=所付存款*1.20";
        // A factor of 1 changes nothing, so the multiplication is left out instead of being
        // written as *1.00.
        QTest::newRow("no bonus") << 1 << "1" << "实际款=所付存款";
        QTest::newRow("conversion") << 2 << "0" << "累计消费1000.00元 转换现金50.00元";
        QTest::newRow("count card") << 3 << "0" << "服务金额：880.00元";
    }
    void schemeIsDescribedInWords()
    {
        QFETCH(int, kind);
        QFETCH(QString, factor);
        QFETCH(QString, text);
        QCOMPARE(recharge::schemeDescription(kind, Decimal::parse(factor), Decimal(1000), Decimal(50), Decimal(880)), text);
    }

    // Typed text is trimmed before it is compared, and a member without a password matches nothing
    // but empty input. An empty password is therefore a state of its own and not a pass for
    // whatever is typed.
    void memberPasswordCheck_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matches");
        QTest::newRow("no password, nothing typed") << "" << "" << true;
        QTest::newRow("no password, blanks typed") << "" << "  " << true;
        QTest::newRow("no password, something typed") << "" << "1" << false;
        QTest::newRow("right password") << "abc" << "abc" << true;
        QTest::newRow("typed text is trimmed") << "abc" << " abc " << true;
        QTest::newRow("wrong password") << "abc" << "abd" << false;
        QTest::newRow("nothing typed for a password") << "abc" << "" << false;
    }
    void memberPasswordCheck()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, matches);
        // A member without a password has an empty text in the field and not the hash of an empty
        // text, so the empty row is passed on as it is.
        QCOMPARE(cardops::passwordMatches(typed, stored.isEmpty() ? QString() : password::hash(stored)), matches);
    }

    // ---- recharge

    void bonusSchemeShowsCreditedAmountAndBooksTheBonus()
    {
        TestInstall t;
        fx::addScheme({.code = "002", .name = "充值送两成", .kind = 1, .factor = 1.2});
        fx::addMember({.card = "0001", .scheme = "充值送两成", .balance = 50});
        selectMember("0001");
        ModalWatcher w;
        QString shown, description;
        // The handler has to be registered before ShowFor, which comes back only after the window
        // is finished. What the checks need from the window is copied out here, and the checks
        // follow after ShowFor.
        w.onWindow("hyxfForm", [&](QWidget*) {
            description = hyxfForm->Label9->text();
            // Selecting the present content lets the typed digits replace it and not be added to
            // it.
            hyxfForm->CurrencyEdit1->selectAll();
            QTest::keyClicks(hyxfForm->CurrencyEdit1, "100");
            // The credited amount is read before BitBtn1 is clicked, to show that it follows the
            // payment while the operator is still typing: 100 * 1.2 gives 120.00.
            shown = hyxfForm->CurrencyEdit2->text();
            hyxfForm->BitBtn1->click();
        });
        QVERIFY(hyxfForm->ShowFor(cardops::currentMemberCard()));
        const QStringList receipt = receiptTexts(w);
        // The old balance of 50 plus the credited 120 gives 170. The comparison stops after seven
        // lines because the eighth holds the time of day.
        QCOMPARE(receipt.mid(0, 7), (QStringList{s("会员续费"), s("会员卡号：0001"), s("会员姓名：张三"), s("续费金额：100元"),
                                                 s("实际续费：120元"), s("卡内余额：170元"), s("收 款 人：超级用户")}));
        // Only the date part can be known beforehand. value(7) yields an empty string when the
        // receipt is shorter, so the check fails without reading past the end.
        QVERIFY(receipt.value(7).startsWith(s("续费时间：") + QDate::currentDate().toString(s("yy-MM-dd"))));
        QCOMPARE(description, s("实际款=所付存款*1.20"));
        QCOMPARE(shown, s("120.00"));
        QCOMPARE(memberValue("0001", "卡内金额"), Decimal(170));
        QCOMPARE(fx::count(s("会员充值")), 1);
        QCOMPARE(Decimal::fromVariant(fx::scalar(s("select [交费金额] from [会员充值]"))), Decimal(100));
        // The payment and the bonus are booked in separate fields: 100 was paid and 120 credited,
        // which leaves 20 as the bonus.
        QCOMPARE(Decimal::fromVariant(fx::scalar(s("select [优惠金额] from [会员充值]"))), Decimal(20));
        QCOMPARE(fx::scalar(s("select [操作员] from [会员充值]")).toString(), s("超级用户"));
        QCOMPARE(fx::scalar(s("select [优惠方式] from [会员充值]")).toString(), s("充值送两成"));
        QCOMPARE(cardops::currentListCard(), s("0001"));
    }

    // The payment gets its two decimals when the field is left, so the test needs real key strokes
    // and a real change of focus; setText would not show this.
    void theAmountPaidShowsItsCentsOnceTyped()
    {
        TestInstall t;
        fx::addMember({.card = "0001", .balance = 50});
        selectMember("0001");
        ModalWatcher w;
        QString paid, credited;
        w.onWindow("hyxfForm", [&](QWidget*) {
            QApplication::setActiveWindow(hyxfForm);   // focus moves only in the active window
            hyxfForm->CurrencyEdit1->setFocus();
            hyxfForm->CurrencyEdit1->selectAll();
            QTest::keyClicks(hyxfForm->CurrencyEdit1, "100.5");
            QTest::keyClick(hyxfForm->CurrencyEdit1, Qt::Key_Return);   // Enter moves on
            paid = hyxfForm->CurrencyEdit1->text();
            credited = hyxfForm->CurrencyEdit2->text();
            // Leaves the window without booking, so ShowFor returns false and no message comes up.
            hyxfForm->BitBtn2->click();
        });
        QVERIFY(!hyxfForm->ShowFor(cardops::currentMemberCard()));
        QCOMPARE(paid, s("100.50"));
        QCOMPARE(credited, s("100.50"));
        QCOMPARE(w.count(), 0);
    }

    // The scheme would credit 120, but the amount handed over counts. Balance and bonus both
    // follow the 110: the balance rises from 0 to 110, and 110 - 100 = 10 is booked as the bonus.
    void creditedAmountChangedByHandBooksTheDifference()
    {
        TestInstall t;
        fx::addScheme({.code = "002", .name = "充值送两成", .kind = 1, .factor = 1.2});
        fx::addMember({.card = "0001", .scheme = "充值送两成", .balance = 0});
        const auto r = pay("0001", "100", "110");
        QCOMPARE(r.outcome, recharge::Outcome::Done);
        QCOMPARE(memberValue("0001", "卡内金额"), Decimal(110));
        QCOMPARE(Decimal::fromVariant(fx::scalar(s("select [优惠金额] from [会员充值]"))), Decimal(10));
        QCOMPARE(fx::scalar(s("select [交费日期] from [会员充值]")).toString(), s("2026-12-20 15:30:00"));
    }

    // A recharge, and the opening payment of a new member, are booked under the desk's branch.
    void rechargesRecordTheBranchOfTheirDesk()
    {
        TestInstall t(false);
        fx::addMember({.card = "0001", .balance = 0});
        // The branch is a static member that outlives the test, so it has to be cleared again
        // below.
        journal::Desk::branch = s("西门店");
        QCOMPARE(pay("0001", "100", "100").outcome, recharge::Outcome::Done);
        members::Registration r;
        r.member.card = s("0002");
        r.member.name = s("李四");
        r.member.state = s("可用");
        r.scheme = s("不优惠");
        r.level = s("普通会员");
        r.paid = Decimal(50);
        r.operatorName = s("超级用户");
        const auto registered = members::registerMember(fx::conn(), r);
        // Cleared ahead of the comparisons that follow, since a failing one returns from the test
        // at once and would leave the branch set for later tests.
        journal::Desk::branch.clear();
        QCOMPARE(int(registered.refusal), int(members::RegistrationResult::None));
        // One row comes from the direct recharge of 100 and one from the opening 50 of the
        // registration. The total of 2 in the next line shows that no row went without the branch.
        QCOMPARE(fx::count(s("会员充值"), s("[门店]='西门店'")), 2);
        QCOMPARE(fx::count(s("会员充值")), 2);
    }

    // The payment buys 300 / 100 = 3 units, and a unit holds the uses set for each service of the
    // card: 3 * 3 = 9 for the first and 3 * 2 = 6 for the second, 15 together. The balance of a
    // count card is kept in uses, so it goes from 4 to 19 and not up by 300.
    void countCardRechargeAddsUsesToEveryServiceAndCreatesMissingRows()
    {
        TestInstall t;
        fx::addScheme({.code = "004", .name = "护理卡", .kind = 3, .unitPrice = 100});
        fx::addCountCardService("护理卡", "面部护理", 3);
        fx::addCountCardService("护理卡", "肩颈按摩", 2);
        fx::addMember({.card = "0001", .scheme = "护理卡", .balance = 4});
        addUses("0001", "面部护理", 4);   // 肩颈按摩 was added to the card after the member joined
        // A second member on the same scheme shows that the update and the new rows are limited to
        // the card being recharged.
        fx::addMember({.card = "0002", .scheme = "护理卡", .balance = 5});
        addUses("0002", "面部护理", 5);
        const auto r = pay("0001", "300", "300");
        QCOMPARE(r.outcome, recharge::Outcome::Done);
        QCOMPARE(r.usesAdded, qint64(15));
        QCOMPARE(r.newBalance, Decimal(19));
        QCOMPARE(usesOf("0001", s("面部护理")), qint64(13));
        // There was no row to add to, so one is created that starts with the 6 uses bought.
        QCOMPARE(usesOf("0001", s("肩颈按摩")), qint64(6));
        QCOMPARE(memberValue("0001", "卡内金额"), Decimal(19));
        QCOMPARE(usesOf("0002", s("面部护理")), qint64(5));
        // The missing row is created for the recharged card alone; the other member still has
        // none.
        QCOMPARE(usesOf("0002", s("肩颈按摩")), qint64(-1));
        QCOMPARE(fx::count(s("会员充值")), 1);
    }

    // Same counting as in the test before, seen through the window and the receipt. The 2 uses
    // held plus 9 and 6 bought make 17, and the receipt gives this total as uses while both
    // payment lines stay in money.
    void countCardReceiptShowsTheNewTotalUses()
    {
        TestInstall t;
        fx::addScheme({.code = "004", .name = "护理卡", .kind = 3, .unitPrice = 100});
        fx::addCountCardService("护理卡", "A", 3);
        fx::addCountCardService("护理卡", "B", 2);
        fx::addMember({.card = "0001", .name = "李四", .scheme = "护理卡", .balance = 2});
        addUses("0001", "A", 2);
        // This service has a row that is used up, unlike the missing row of the test before; it
        // must be raised from 0 and not inserted a second time.
        addUses("0001", "B", 0);
        selectMember("0001");
        ModalWatcher w;
        w.onWindow("hyxfForm", [&](QWidget*) {
            hyxfForm->CurrencyEdit1->setText("300");
            hyxfForm->BitBtn1->click();
        });
        QVERIFY(hyxfForm->ShowFor(cardops::currentMemberCard()));
        const QStringList receipt = receiptTexts(w);
        QCOMPARE(receipt.mid(3, 3), (QStringList{s("续费金额：300元"), s("实际续费：300元"), s("可用次数：17次")}));
        QCOMPARE(usesOf("0001", s("A")), qint64(11));
        QCOMPARE(usesOf("0001", s("B")), qint64(6));
        QCOMPARE(memberValue("0001", "卡内金额"), Decimal(17));
        QVERIFY(texts(w).isEmpty());
    }

    void countCardPaymentThatBuysNoWholeUseIsRefusedAndBooksNothing_data()
    {
        QTest::addColumn<bool>("withService");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("refusal");
        // 250 is no multiple of the unit price of 100. The message quotes the price with two
        // decimals.
        QTest::newRow("not a multiple") << true << s("250") << s("续费金额应为:100.00的倍数！");
        // Paid for, but a card without services would credit no use at all.
        QTest::newRow("card without services") << false << s("200") << s("该计次卡没有服务项目，不能续费！");
    }
    void countCardPaymentThatBuysNoWholeUseIsRefusedAndBooksNothing()
    {
        QFETCH(bool, withService);
        QFETCH(QString, paid);
        QFETCH(QString, refusal);
        TestInstall t;
        fx::addScheme({.code = "004", .name = "护理卡", .kind = 3, .unitPrice = 100});
        // Without this the scheme is still a count card with a price, so 200 passes the check for
        // a multiple and the missing service is what stops it.
        if (withService) fx::addCountCardService("护理卡", "面部护理", 3);
        fx::addMember({.card = "0001", .scheme = "护理卡", .balance = 4});
        addUses("0001", "面部护理", 4);
        selectMember("0001");
        fx::startJournal();
        // Counted after the setup and before the window opens, so a difference at the end can come
        // only from the refused recharge.
        const int journalRows = fx::count(journal::kTable);
        ModalWatcher w;
        QString balanceCaption, balanceText;
        // The labels are read along the way: for a count card the caption speaks of uses, and the
        // value is 4次 with no currency.
        w.onWindow("hyxfForm", [&](QWidget*) {
            balanceCaption = hyxfForm->Label4->text();
            balanceText = hyxfForm->Label10->text();
            hyxfForm->CurrencyEdit1->setText(paid);
            hyxfForm->BitBtn1->click();
        });
        QVERIFY(!hyxfForm->ShowFor(cardops::currentMemberCard()));
        QCOMPARE(balanceCaption, s("余额次数："));
        QCOMPARE(balanceText, s("4次"));
        QCOMPARE(texts(w), QStringList{refusal});
        QCOMPARE(w.last().icon, QMessageBox::Warning);
        QCOMPARE(fx::count(s("会员充值")), 0);
        QCOMPARE(usesOf("0001", s("面部护理")), qint64(4));
        QCOMPARE(memberValue("0001", "卡内金额"), Decimal(4));
        QCOMPARE(fx::count(journal::kTable), journalRows);
    }

    // Nothing is entered before BitBtn1 is clicked, so the payment the window starts with has to
    // count as zero. This refusal carries the critical icon, while those of count cards carry the
    // warning icon.
    void zeroPaymentIsRefused()
    {
        TestInstall t;
        fx::addMember({.card = "0001", .balance = 10});
        selectMember("0001");
        ModalWatcher w;
        w.onWindow("hyxfForm", [&](QWidget*) { hyxfForm->BitBtn1->click(); });
        QVERIFY(!hyxfForm->ShowFor(cardops::currentMemberCard()));
        QCOMPARE(texts(w), QStringList{s("交费金额不能是零！")});
        QCOMPARE(w.last().icon, QMessageBox::Critical);
        QCOMPARE(fx::count(s("会员充值")), 0);
    }

    // The payment is judged before the credited amount: in the rows with a bad payment the
    // credited amount is 0, yet the message speaks of the payment.
    void amountThatIsNoNumberIsRefused_data()
    {
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("credited");
        QTest::addColumn<QString>("message");
        QTest::newRow("payment") << "1.2.3" << "0" << "续费金额不是有效的数字！";
        QTest::newRow("credited amount") << "100" << "1..0" << "实际续费不是有效的数字！";
        // 0.004 is more than zero as typed but 0.00 in cents, and the rounded value decides.
        QTest::newRow("payment rounds to zero") << "0.004" << "0" << "交费金额不能是零！";
        QTest::newRow("payment above the limit") << "99999999999999999999" << "0" << "续费金额不能大于99999999.99！";
        // 100000000 is one cent above the highest amount allowed, and the credited amount has the
        // same limit as the payment.
        QTest::newRow("credited above the limit") << "100" << "100000000" << "实际续费不能大于99999999.99！";
    }
    void amountThatIsNoNumberIsRefused()
    {
        QFETCH(QString, paid);
        QFETCH(QString, credited);
        QFETCH(QString, message);
        TestInstall t;
        fx::addMember({.card = "0001", .balance = 10});
        selectMember("0001");
        ModalWatcher w;
        w.onWindow("hyxfForm", [&](QWidget*) {
            hyxfForm->CurrencyEdit1->setText(paid);
            // Set after the payment, because entering a payment fills in the credited amount and
            // would overwrite a value put there earlier.
            hyxfForm->CurrencyEdit2->setText(credited);
            hyxfForm->BitBtn1->click();
        });
        QVERIFY(!hyxfForm->ShowFor(cardops::currentMemberCard()));
        QCOMPARE(texts(w), QStringList{message});
        QCOMPARE(fx::count(s("会员充值")), 0);
        QCOMPARE(memberValue("0001", "卡内金额"), Decimal(10));
    }

    // The limit holds in the booking logic too and not just in the window, so a caller without a
    // dialog gets TooLarge as the outcome and nothing is written.
    void theRechargeLogicRefusesAnAmountAboveTheLimit()
    {
        TestInstall t;
        fx::addMember({.card = "0001", .balance = 319.18});
        QCOMPARE(pay("0001", "99999999999999999999", "99999999999999999999").outcome, recharge::Outcome::TooLarge);
        QCOMPARE(fx::count(s("会员充值")), 0);
        QCOMPARE(memberValue("0001", "卡内金额"), Decimal::parse(u"319.18"));
    }

    // The operator reads why nothing was booked, in the program's words, and the card keeps its
    // balance.
    void aRechargeOnAFullDiskSaysSoAndBooksNothing()
    {
        if (fx::onServer()) QSKIP("the SQLCipher file's disk");
        TestInstall t;
        fx::addMember({.card = "0001", .balance = 319.18});
        selectMember("0001");
        // Comes after the member has been added and selected, since inserts made from here on may
        // no longer fit.
        fillTheDiskWithRecharges();
        // The filler rows sit in the recharge table itself, so the expected count is taken now and
        // is not zero.
        const int rows = fx::count(s("会员充值"));
        ModalWatcher w;
        w.onWindow("hyxfForm", [&](QWidget* d) {
            hyxfForm->CurrencyEdit1->setText("100");
            hyxfForm->BitBtn1->click();
            // The window has to stay open after the failed booking so that the input is not lost.
            // The handler then closes it, which lets ShowFor return.
            QVERIFY(d->isVisible());
            d->close();
        });
        QVERIFY(!hyxfForm->ShowFor(cardops::currentMemberCard()));
        QCOMPARE(w.count(), 1);
        QVERIFY2(w.lastText().startsWith(s("磁盘已满，数据没有保存。")), qPrintable(w.lastText()));
        // The database's own error text follows the program's words, so the cause can still be
        // read from the message.
        QVERIFY(w.lastText().contains(s("database or disk is full")));
        QCOMPARE(w.last().icon, QMessageBox::Critical);
        QCOMPARE(fx::count(s("会员充值")), rows);
        QCOMPARE(memberValue("0001", "卡内金额"), Decimal::parse(u"319.18"));
    }

    // The state is checked twice, before the window opens and again in the booking logic. The
    // second check also covers callers that go round the window.
    void lostCardCannotBeRecharged()
    {
        TestInstall t;
        fx::addMember({.card = "0001", .balance = 10, .state = "不可用"});
        selectMember("0001");
        ModalWatcher w;
        closeOthers(w);
        QVERIFY(!hyxfForm->ShowFor(cardops::currentMemberCard()));
        QCOMPARE(texts(w), QStringList{s("该会员卡的状态是不可用，不能续费！")});
        QVERIFY(!w.windowsSeen().contains(s("hyxfForm")));
        QCOMPARE(pay("0001", "100", "100").outcome, recharge::Outcome::CardUnusable);
        QCOMPARE(fx::count(s("会员充值")), 0);
        QCOMPARE(memberValue("0001", "卡内金额"), Decimal(10));
    }

    // The same rules as in the pure test, now read from the settings table by a real booking. The
    // member starts with 3 points, so the first row ends at 3 + 9 = 12 and the others stay at 3,
    // while 95 is credited in each case.
    void rechargePointsFollowTheSettings_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("rule");
        QTest::addColumn<double>("base");
        QTest::addColumn<int>("points");
        QTest::newRow("points at recharge") << true << 0 << 10.0 << 9;
        QTest::newRow("points at consumption") << true << 1 << 10.0 << 0;
        QTest::newRow("points off") << false << 0 << 10.0 << 0;
        QTest::newRow("base 0") << true << 0 << 0.0 << 0;
    }
    void rechargePointsFollowTheSettings()
    {
        QFETCH(bool, on);
        QFETCH(int, rule);
        QFETCH(double, base);
        QFETCH(int, points);
        TestInstall t;
        pointsSettings(on, rule, base);
        fx::addMember({.card = "0001", .points = 3});
        const auto r = pay("0001", "95", "95");
        QCOMPARE(r.outcome, recharge::Outcome::Done);
        QCOMPARE(memberValue("0001", "会员积分"), Decimal(3 + points));
        QCOMPARE(memberValue("0001", "卡内金额"), Decimal(95));
    }

    // At 10 per point a payment of 200 would bring 20 points to a money card. For a count card the
    // points stay at 3 even though the settings give points at recharge.
    void countCardRechargeNeverAddsPoints()
    {
        TestInstall t;
        pointsSettings(true, 0, 10);
        fx::addScheme({.code = "004", .name = "护理卡", .kind = 3, .unitPrice = 100});
        fx::addCountCardService("护理卡", "面部护理", 1);
        fx::addMember({.card = "0001", .scheme = "护理卡", .points = 3, .autoUpgrade = true});
        QCOMPARE(pay("0001", "200", "200").outcome, recharge::Outcome::Done);
        QCOMPARE(memberValue("0001", "会员积分"), Decimal(3));
    }

    // The payment of 100 brings 10 points, and 95 + 10 = 105 falls into the range from 100 to 499.
    // The third member has the same points without automatic upgrade and serves as the
    // counterpart.
    void upgradeAfterRechargeReloadsListFromTheFirstMember()
    {
        TestInstall t;
        pointsSettings(true, 0, 10);
        fx::addLevel({.code = "002", .name = "银卡会员", .low = 100, .high = 499});
        fx::addMember({.card = "0001", .name = "甲"});
        fx::addMember({.card = "0002", .name = "乙", .points = 95, .autoUpgrade = true});
        fx::addMember({.card = "0003", .name = "丙", .points = 95, .autoUpgrade = false});
        selectMember("0002");
        ModalWatcher w;
        w.onWindow("hyxfForm", [&](QWidget*) {
            hyxfForm->CurrencyEdit1->setText("100");
            hyxfForm->BitBtn1->click();
        });
        QVERIFY(hyxfForm->ShowFor(cardops::currentMemberCard()));
        QCOMPARE(memberText("0002", "会员等级"), s("银卡会员"));
        QCOMPARE(memberValue("0002", "会员积分"), Decimal(105));
        // After an upgrade the list starts again at its first member, whereas a recharge without
        // one keeps the member selected.
        QCOMPARE(cardops::currentListCard(), s("0001"));
        // Row index 1 is the second member; the level is read from the reloaded list and not from
        // the table, to show that the list has caught up.
        QCOMPARE(zelvoraDMForm->ADODS_hyxx.valueAt(1, s("会员等级")).toString(), s("银卡会员"));

        // An empty newLevel means that the level did not change, even though this member's points
        // now lie in the higher range too.
        QCOMPARE(pay("0003", "100", "100").newLevel, QString());
        QCOMPARE(memberText("0003", "会员等级"), s("普通会员"));
    }

    void failedRechargeWriteLeavesNothingBooked()
    {
        TestInstall t;
        fx::addScheme({.code = "004", .name = "护理卡", .kind = 3, .unitPrice = 100});
        fx::addCountCardService("护理卡", "面部护理", 3);
        fx::addMember({.card = "0001", .scheme = "护理卡", .balance = 4});
        addUses("0001", "面部护理", 4);
        fx::addMember({.card = "0002", .balance = 10});
        // Both kinds of recharge update the member's row, so one trigger stops them both. What was
        // written before that point has to be rolled back, including the uses of the count card.
        failOn("update on [会员信息]");
        QVERIFY_THROWS_EXCEPTION(db::DbError, pay("0001", "100", "100"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, pay("0002", "100", "100"));
        QCOMPARE(fx::count(s("会员充值")), 0);
        QCOMPARE(usesOf("0001", s("面部护理")), qint64(4));
        QCOMPARE(memberValue("0001", "卡内金额"), Decimal(4));
        QCOMPARE(memberValue("0002", "卡内金额"), Decimal(10));
    }

    // ---- loss report and password

    void lossReportAndCancellationWithThePassword()
    {
        TestInstall t;
        fx::addMember({.card = "0001", .name = "张三"});
        fx::addMember({.card = "0002", .name = "李四", .password = "8888"});
        selectMember("0001");
        {
            // Each step has a watcher of its own, so its messages are counted from nothing and its
            // handler does not act on the next step's window.
            ModalWatcher w;
            QString caption, card, name, masked;
            w.onWindow("hymmForm", [&](QWidget*) {
                // displayText returns what the operator sees, so two typed characters must appear
                // as two asterisks. The field is emptied again before the real attempt.
                hymmForm->Edit3->setText("ab");
                masked = hymmForm->Edit3->displayText();
                hymmForm->Edit3->clear();
                caption = hymmForm->windowTitle();
                card = hymmForm->Edit1->text();
                name = hymmForm->Edit2->text();
                hymmForm->BitBtn1->click();   // empty password for a card without one
            });
            hymmForm->ReportCardLost(cardops::currentMemberCard());
            QCOMPARE(caption, s("会员卡挂失"));
            QCOMPARE(masked, s("**"));
            QCOMPARE(card, s("0001"));
            QCOMPARE(name, s("张三"));
            QCOMPARE(texts(w), QStringList{s("会员卡挂失成功！")});
            QCOMPARE(memberText("0001", "当前状态"), s("不可用"));
        }
        {
            ModalWatcher w;
            // currentMemberCard is called anew for each command, so the second report sees the
            // state written by the first and is refused with a message before a password is asked
            // for.
            hymmForm->ReportCardLost(cardops::currentMemberCard());
            QCOMPARE(texts(w), QStringList{s("该会员卡已挂失！")});
            QCOMPARE(w.last().icon, QMessageBox::Warning);
        }
        selectMember("0002");
        {
            ModalWatcher w;
            closeOthers(w);
            hymmForm->CancelCardLoss(cardops::currentMemberCard());
            QCOMPARE(texts(w), QStringList{s("该会员卡未被挂失！")});
            QVERIFY(w.windowsSeen().isEmpty());
        }
        {
            ModalWatcher w;
            bool stayedOpen = false;
            // A wrong password leaves the window open for another try, so one handler goes through
            // both attempts and the messages arrive in that order.
            w.onWindow("hymmForm", [&](QWidget*) {
                hymmForm->Edit3->setText("1234");
                hymmForm->BitBtn1->click();
                stayedOpen = hymmForm->isVisible();
                hymmForm->Edit3->setText("8888");
                hymmForm->BitBtn1->click();
            });
            hymmForm->ReportCardLost(cardops::currentMemberCard());
            QVERIFY(stayedOpen);
            QCOMPARE(texts(w), (QStringList{s("会员卡密码不正确！"), s("会员卡挂失成功！")}));
            QCOMPARE(w.messages().first().icon, QMessageBox::Critical);
            QCOMPARE(memberText("0002", "当前状态"), s("不可用"));
        }
        {
            ModalWatcher w;
            // Cancelling the password window must leave the card reported as lost; the next step
            // relies on that state.
            w.onWindow("hymmForm", [&](QWidget*) { hymmForm->BitBtn2->click(); });
            hymmForm->CancelCardLoss(cardops::currentMemberCard());
            QCOMPARE(memberText("0002", "当前状态"), s("不可用"));
        }
        {
            ModalWatcher w;
            QString caption;
            w.onWindow("hymmForm", [&](QWidget*) {
                caption = hymmForm->windowTitle();
                hymmForm->Edit3->setText("8888");
                hymmForm->BitBtn1->click();
            });
            hymmForm->CancelCardLoss(cardops::currentMemberCard());
            QCOMPARE(caption, s("会员卡取消挂失"));
            QCOMPARE(texts(w), QStringList{s("会员卡取消挂失成功！")});
            QCOMPARE(memberText("0002", "当前状态"), s("可用"));
        }
    }

    // VerifyPassword uses the same window as the loss report but only answers yes or no to its
    // caller. The card and name are passed in, so no member needs to be current in the list.
    void passwordCheckForACallerWritesNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("right") << "8888" << true;
        QTest::newRow("wrong, then cancelled") << "1111" << false;
    }
    void passwordCheckForACallerWritesNothing()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        TestInstall t;
        fx::addMember({.card = "0002", .name = "李四", .password = "8888"});
        ModalWatcher w;
        QString caption;
        w.onWindow("hymmForm", [&](QWidget*) {
            caption = hymmForm->windowTitle();
            hymmForm->Edit3->setText(typed);
            hymmForm->BitBtn1->click();
            // The right password has already closed the window at this point; after a wrong one it
            // is still open and must be cancelled for VerifyPassword to return.
            if (hymmForm->isVisible()) hymmForm->BitBtn2->click();
        });
        QCOMPARE(hymmForm->VerifyPassword(s("0002"), s("李四")), accepted);
        QCOMPARE(caption, s("验证密码"));
        QCOMPARE(texts(w), accepted ? QStringList() : QStringList{s("会员卡密码不正确！")});
        QCOMPARE(memberText("0002", "当前状态"), s("可用"));
    }

    // ---- card change

    void cardChangeMovesTheMemberAndAllItsHistory()
    {
        TestInstall t;
        fx::addMember({.card = "0001", .name = "张三", .password = "old"});
        // A member who keeps the old number, with uses of the same service, shows that the change
        // is limited to the one card.
        fx::addMember({.card = "0009", .name = "别人"});
        addUses("0001", "面部护理", 4);
        // Both visits are settled, because a member with an open visit may not change the card.
        fx::openVisit({.no = "20261219001", .card = "0001", .name = "张三", .settled = 1, .way = 1});
        fx::openVisit({.no = "20261219002", .card = "0001", .name = "张三", .settled = 1, .way = 0});
        fx::addLine({.visit = "20261219001"});
        fx::conn().execute(s("insert into [挂帐] values('20261219002','2026-12-19 10:00:00','0001','张三',30,'')"));
        fx::conn().execute(s("insert into [员工提成] ([员工姓名],[消费编号],[会员卡号]) values('王丽','20261219001','0001')"));
        fx::conn().execute(s("insert into [会员充值] ([会员卡号],[会员姓名]) values('0001','张三')"));
        fx::conn().execute(s("insert into [兑换商品记录] ([会员卡号],[会员姓名]) values('0001','张三')"));
        fx::conn().execute(s("insert into [事件提醒] ([会员卡号],[会员姓名]) values('0001','张三')"));
        addUses("0009", "面部护理", 1);
        selectMember("0001");
        ModalWatcher w;
        QString shownCard;
        w.onWindow("hyhkForm", [&](QWidget*) {
            shownCard = hyhkForm->Label7->text();
            // The blanks around the number must not become part of it; the checks below look for
            // 0100 without them.
            hyhkForm->Edit1->setText(" 0100 ");
            hyhkForm->Edit2->setText("old");
            hyhkForm->BitBtn1->click();
        });
        QVERIFY(hyhkForm->ShowFor(cardops::currentMemberCard()));
        QCOMPARE(shownCard, s("0001"));
        QCOMPARE(texts(w), QStringList{s("会员换卡成功！")});
        // The setup gave each of these tables a row for the old number, so finding none there
        // afterwards means it was really moved. A further table that stores the card number has to
        // be handled by changeCard and added to this list and to the setup.
        for (const char* table : {"会员信息", "计次卡消费", "挂帐", "会员充值", "兑换商品记录", "顾客消费", "消费商品",
                                  "员工提成", "事件提醒"}) {
            QCOMPARE(fx::count(s(table), s("[会员卡号]='0001'")), 0);
            QVERIFY2(fx::count(s(table), s("[会员卡号]='0100'")) > 0, table);
        }
        QCOMPARE(fx::count(s("顾客消费"), s("[会员卡号]='0100'")), 2);
        QCOMPARE(usesOf("0009", s("面部护理")), qint64(1));
        QCOMPARE(memberText("0100", "会员姓名"), s("张三"));
        QCOMPARE(memberText("0100", "会员密码"), QString());   // new password left empty
        // The list follows the member to the new number and does not stay on a card that no longer
        // exists.
        QCOMPARE(cardops::currentListCard(), s("0100"));
    }

    void cardChangeSetsTheNewPasswordHashed()
    {
        TestInstall t;
        fx::addMember({.card = "0001"});
        // The old password is empty because the member has none. The new one is trimmed before it
        // is compared with the confirmation, so blanks around it do not count as a difference.
        const auto r = cardops::changeCard(fx::conn(), {s("0001"), s("0002"), s(""), s(" 6666 "), s("6666")});
        QCOMPARE(r, cardops::ChangeOutcome::Done);
        const QString stored = memberText("0002", "会员密码");
        QVERIFY(stored != s("6666"));
        // The stored text is checked through passwordMatches, the way a later login to the card
        // would use it, so the test does not depend on the form of the hash.
        QVERIFY(cardops::passwordMatches(s("6666"), stored));
    }

    void cardChangeRefusals_data()
    {
        QTest::addColumn<QString>("newCard");
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("empty number") << "  " << "old" << "" << "" << "会员卡号不能为空！" << "Edit1";
        QTest::newRow("number in use") << "0009" << "old" << "" << "" << "会员卡号已存在！" << "Edit1";
        // The member's own number counts as in use too; a change to the same number is refused and
        // is not treated as a change of password.
        QTest::newRow("own number") << "0001" << "old" << "" << "" << "会员卡号已存在！" << "Edit1";
        QTest::newRow("wrong old password") << "0100" << "bad" << "" << "" << "输入的旧密码不正确，请重新输入！" << "Edit2";
        // Here the number and the old password are right, so the check that the new entries agree
        // is the one left to fail.
        QTest::newRow("passwords differ") << "0100" << "old" << "1" << "2" << "两次输入的会员密码不相同，请重新输入！" << "Edit3";
    }
    void cardChangeRefusals()
    {
        QFETCH(QString, newCard);
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestInstall t;
        fx::addMember({.card = "0001", .password = "old"});
        fx::addMember({.card = "0009"});
        addUses("0001", "面部护理", 4);
        selectMember("0001");
        ModalWatcher w;
        QString focused;
        w.onWindow("hyhkForm", [&](QWidget*) {
            hyhkForm->Edit1->setText(newCard);
            hyhkForm->Edit2->setText(oldPassword);
            hyhkForm->Edit3->setText(newPassword);
            hyhkForm->Edit4->setText(confirm);
            hyhkForm->BitBtn1->click();
            // Read while the window is still open, since the focus is part of the refusal: the
            // field at fault should be ready for new input. An empty name stands for no focus at
            // all.
            focused = hyhkForm->focusWidget() ? hyhkForm->focusWidget()->objectName() : QString();
            hyhkForm->BitBtn2->click();
        });
        QVERIFY(!hyhkForm->ShowFor(cardops::currentMemberCard()));
        QCOMPARE(texts(w), QStringList{message});
        QCOMPARE(focused, focus);
        QCOMPARE(fx::count(s("会员信息"), s("[会员卡号]='0001'")), 1);
        QCOMPARE(fx::count(s("计次卡消费"), s("[会员卡号]='0001'")), 1);
        QVERIFY(cardops::passwordMatches(s("old"), memberText("0001", "会员密码")));
    }

    void cardChangeIsRefusedForALostCardOrAMemberInTheShop()
    {
        TestInstall t;
        fx::addMember({.card = "0001", .state = "不可用"});
        fx::addMember({.card = "0002"});
        // The visit is not marked as settled, so this member counts as being in the shop.
        fx::openVisit({.no = "20261220001", .card = "0002", .name = "张三"});
        selectMember("0001");
        {
            ModalWatcher w;
            closeOthers(w);
            QVERIFY(!hyhkForm->ShowFor(cardops::currentMemberCard()));
            QCOMPARE(texts(w), QStringList{s("该会员卡状态为不可用，不能换卡！")});
            QVERIFY(w.windowsSeen().isEmpty());
        }
        selectMember("0002");
        {
            ModalWatcher w;
            closeOthers(w);
            QVERIFY(!hyhkForm->ShowFor(cardops::currentMemberCard()));
            QCOMPARE(w.count(), 1);
            QVERIFY(w.windowsSeen().isEmpty());
        }
        // The booking logic refuses both cases by itself and reports them as different outcomes,
        // without help from the window.
        QCOMPARE(cardops::changeCard(fx::conn(), {s("0002"), s("0100"), {}, {}, {}}), cardops::ChangeOutcome::OpenVisit);
        QCOMPARE(cardops::changeCard(fx::conn(), {s("0001"), s("0100"), {}, {}, {}}), cardops::ChangeOutcome::CardUnusable);
        QCOMPARE(fx::count(s("会员信息"), s("[会员卡号]='0100'")), 0);
        QCOMPARE(fx::count(s("顾客消费"), s("[会员卡号]='0002'")), 1);
    }

    void failedCardChangeLeavesTheOldNumberEverywhere()
    {
        TestInstall t;
        fx::addMember({.card = "0001"});
        addUses("0001", "面部护理", 4);
        // The trigger fires only if the update reaches a row, so the member needs a reminder for
        // the failure to happen.
        fx::conn().execute(s("insert into [事件提醒] ([会员卡号],[会员姓名]) values('0001','张三')"));
        // If the change were not one transaction, a failure in this table could leave the member
        // under one number and part of the history under the other.
        failOn("update on [事件提醒]");
        QVERIFY_THROWS_EXCEPTION(db::DbError, cardops::changeCard(fx::conn(), {s("0001"), s("0100"), {}, {}, {}}));
        QCOMPARE(fx::count(s("会员信息"), s("[会员卡号]='0001'")), 1);
        QCOMPARE(fx::count(s("计次卡消费"), s("[会员卡号]='0001'")), 1);
    }

    // ---- transfer

    void transferMovesBalance_data()
    {
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        using O = cardops::TransferOutcome;
        // With the whole balance chosen the amount is ignored: 0 is passed and 250 is moved.
        QTest::newRow("whole balance") << true << "0" << int(O::Done) << "0" << "350";
        QTest::newRow("given amount") << false << "80" << int(O::Done) << "170" << "180";
        QTest::newRow("the whole balance given") << false << "250" << int(O::Done) << "0" << "350";
        // A card never holds a fraction of a cent: the amount is rounded to cents, half to even.
        QTest::newRow("four decimals round to cents") << false << "0.1234" << int(O::Done) << "249.88" << "100.12";
        // 0.015 lies halfway between 0.01 and 0.02, and the even 0.02 is moved.
        QTest::newRow("a half cent up to the even cent") << false << "0.015" << int(O::Done) << "249.98" << "100.02";
        QTest::newRow("more than the balance") << false << "300" << int(O::AmountTooLarge) << "250" << "100";
        QTest::newRow("zero given") << false << "0" << int(O::ZeroAmount) << "250" << "100";
        // 0.005 rounds to the even 0.00, and the check for zero comes after the rounding, so this
        // is refused like a plain 0.
        QTest::newRow("half a cent is zero") << false << "0.005" << int(O::ZeroAmount) << "250" << "100";
    }
    void transferMovesBalance()
    {
        QFETCH(bool, whole);
        QFETCH(QString, amount);
        QFETCH(int, outcome);
        QFETCH(QString, from);
        QFETCH(QString, to);
        TestInstall t;
        fx::addMember({.card = "A", .balance = 250});
        fx::addMember({.card = "B", .balance = 100});
        const auto r = cardops::transfer(fx::conn(), {s("A"), s("B"), whole, Decimal::parse(amount)});
        // Outcomes travel through the data table as int, which QFETCH handles without registering
        // the enum as a metatype.
        QCOMPARE(int(r.outcome), outcome);
        QCOMPARE(memberValue("A", "卡内金额"), Decimal::parse(from));
        QCOMPARE(memberValue("B", "卡内金额"), Decimal::parse(to));
    }

    // Each row breaks one condition for the sender or the receiver. An empty receiver and an
    // unknown card number have different outcomes, so the caller can tell a missing choice from a
    // vanished member.
    void transferRefusals_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("outcome");
        using O = cardops::TransferOutcome;
        QTest::newRow("to itself") << "A" << "A" << int(O::SameCard);
        QTest::newRow("no receiver") << "A" << "" << int(O::NoReceiver);
        QTest::newRow("receiver gone") << "A" << "Z" << int(O::ReceiverMissing);
        QTest::newRow("receiver count card") << "A" << "C" << int(O::ReceiverCountCard);
        QTest::newRow("receiver lost") << "A" << "L" << int(O::ReceiverUnusable);
        QTest::newRow("sender count card") << "C" << "A" << int(O::SourceCountCard);
        QTest::newRow("sender empty") << "E" << "A" << int(O::NoSurplus);
        QTest::newRow("sender lost") << "L" << "A" << int(O::SourceUnusable);
    }
    void transferRefusals()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, outcome);
        TestInstall t;
        fx::addScheme({.code = "004", .name = "护理卡", .kind = 3, .unitPrice = 100});
        fx::addMember({.card = "A", .balance = 250});
        fx::addMember({.card = "C", .scheme = "护理卡", .balance = 7});
        fx::addMember({.card = "E", .balance = 0});
        fx::addMember({.card = "L", .balance = 40, .state = "不可用"});
        // Asks for the whole balance and leaves the amount empty, so a refusal here cannot come
        // from the amount. For the empty sender the outcome is NoSurplus and not ZeroAmount.
        const auto r = cardops::transfer(fx::conn(), {from, to, true, {}});
        QCOMPARE(int(r.outcome), outcome);
        QCOMPARE(memberValue("A", "卡内金额"), Decimal(250));
        QCOMPARE(memberValue("C", "卡内金额"), Decimal(7));
        QCOMPARE(memberValue("L", "卡内金额"), Decimal(40));
    }

    void failedTransferWriteRestoresBothBalances()
    {
        TestInstall t;
        fx::addMember({.card = "A", .balance = 250});
        fx::addMember({.card = "B", .balance = 100});
        // The receiver is written first and the sender second. When the update of A fails, B
        // already stands at 350 inside the transaction and must fall back to 100.
        failOn("update on [会员信息] when old.[会员卡号]='A'");   // the second write fails
        QVERIFY_THROWS_EXCEPTION(db::DbError, cardops::transfer(fx::conn(), {s("A"), s("B"), true, {}}));
        QCOMPARE(memberValue("A", "卡内金额"), Decimal(250));
        QCOMPARE(memberValue("B", "卡内金额"), Decimal(100));
    }

    void transferDialogChoosesTheReceiverAndAsksThePassword()
    {
        TestInstall t;
        fx::addScheme({.code = "004", .name = "护理卡", .kind = 3, .unitPrice = 100});
        fx::addMember({.card = "1001", .name = "李四", .balance = 100});
        fx::addMember({.card = "1002", .name = "张三", .balance = 250, .password = "8888", .total = 12});
        fx::addMember({.card = "2001", .name = "王五", .scheme = "护理卡", .balance = 3});
        selectMember("1002");
        ModalWatcher w;
        int listed = -1;
        QStringList labels;
        // This window opens from within the transfer window, so its handler is registered up front
        // together with the other one.
        w.onWindow("hymmForm", [&](QWidget*) {
            hymmForm->Edit3->setText("8888");
            hymmForm->BitBtn1->click();
        });
        w.onWindow("hykzzForm", [&](QWidget*) {
            labels << hykzzForm->Label11->text() << hykzzForm->Label13->text() << hykzzForm->Label14->text();
            // The window starts with the whole balance chosen, so no amount can be typed until
            // RadioButton2 is picked.
            QVERIFY(!hykzzForm->CurrencyEdit1->isEnabled());
            hykzzForm->BitBtn2->click();                 // no receiver yet
            // A part of the number is enough for the search: 100 finds 1001 and 1002 but not 2001,
            // hence the expected count of 2. The sender is listed as well and is refused only when
            // taken as the receiver.
            hykzzForm->Edit1->setText("100");
            hykzzForm->BitBtn1->click();
            listed = zelvoraDMForm->ADODS_zrhy.recordCount();
            // Moves the current record of the receiver list, standing in for the operator picking
            // a row; BitBtn4 then takes over that row.
            cardopsSelect(zelvoraDMForm->ADODS_zrhy, s("1002"));
            hykzzForm->BitBtn4->click();                 // itself
            cardopsSelect(zelvoraDMForm->ADODS_zrhy, s("1001"));
            hykzzForm->BitBtn4->click();
            labels << hykzzForm->Label15->text() << hykzzForm->Label17->text();
            QVERIFY(!hykzzForm->Panel1->isVisible());
            hykzzForm->RadioButton2->click();
            QVERIFY(hykzzForm->CurrencyEdit1->isEnabled());
            hykzzForm->CurrencyEdit1->setText("80");
            hykzzForm->BitBtn2->click();
        });
        QVERIFY(hykzzForm->ShowFor(cardops::currentMemberCard()));
        QCOMPARE(listed, 2);
        QCOMPARE(labels, (QStringList{s("1002"), s("250.00元"), s("12.00元"), s("1001"), s("100.00元")}));
        QCOMPARE(texts(w), (QStringList{s("请选择转入的会员卡号！"), s("转入会员卡不能是转出的会员卡！"), s("会员转帐成功！")}));
        // The transfer window comes first and the password window opens on top of it, when the
        // transfer is about to be booked.
        QCOMPARE(w.windowsSeen(), (QStringList{s("hykzzForm"), s("hymmForm")}));
        // 250 - 80 = 170 on the sender and 100 + 80 = 180 on the receiver.
        QCOMPARE(memberValue("1002", "卡内金额"), Decimal(170));
        QCOMPARE(memberValue("1001", "卡内金额"), Decimal(180));
        QCOMPARE(cardops::currentListCard(), s("1001"));   // the list starts again at its first member
        QVERIFY(!zelvoraDMForm->ADODS_zrhy.isOpen());
    }

    void transferStopsWhenThePasswordDialogIsCancelled()
    {
        TestInstall t;
        fx::addMember({.card = "1001", .balance = 250, .password = "8888"});
        fx::addMember({.card = "1002", .balance = 100});
        selectMember("1001");
        ModalWatcher w;
        w.onWindow("hymmForm", [&](QWidget*) { hymmForm->BitBtn2->click(); });
        w.onWindow("hykzzForm", [&](QWidget*) {
            hykzzForm->BitBtn1->click();
            cardopsSelect(zelvoraDMForm->ADODS_zrhy, s("1002"));
            hykzzForm->BitBtn4->click();
            // The cancelled password window brings a message and books nothing, but the transfer
            // window stays open, so the handler has to close it with BitBtn3.
            hykzzForm->BitBtn2->click();
            hykzzForm->BitBtn3->click();
        });
        QVERIFY(!hykzzForm->ShowFor(cardops::currentMemberCard()));
        QCOMPARE(texts(w), QStringList{s("会员密码不正确，无法正常转帐！")});
        QCOMPARE(memberValue("1001", "卡内金额"), Decimal(250));
        QCOMPARE(memberValue("1002", "卡内金额"), Decimal(100));
    }

    // A sender that may not transfer is turned away before the window opens. An unfit receiver can
    // still be found by the search and is refused when it is taken over.
    void countCardsTakePartInNoTransferAndLostCardsReceiveNone()
    {
        TestInstall t;
        fx::addScheme({.code = "004", .name = "护理卡", .kind = 3, .unitPrice = 100});
        fx::addMember({.card = "1001", .balance = 250});
        fx::addMember({.card = "2001", .scheme = "护理卡", .balance = 3});
        fx::addMember({.card = "3001", .balance = 10, .state = "不可用"});
        selectMember("2001");
        {
            ModalWatcher w;
            closeOthers(w);
            QVERIFY(!hykzzForm->ShowFor(cardops::currentMemberCard()));
            QCOMPARE(texts(w), QStringList{s("该会员卡为计次卡，不能转帐！")});
        }
        selectMember("3001");
        {
            ModalWatcher w;
            closeOthers(w);
            QVERIFY(!hykzzForm->ShowFor(cardops::currentMemberCard()));
            QCOMPARE(texts(w), QStringList{s("该会员卡状态为不可用，不能转帐！")});
        }
        selectMember("1001");
        {
            ModalWatcher w;
            QString receiver;
            w.onWindow("hykzzForm", [&](QWidget*) {
                hykzzForm->BitBtn1->click();
                cardopsSelect(zelvoraDMForm->ADODS_zrhy, s("2001"));
                hykzzForm->BitBtn4->click();
                // The label of the chosen receiver stays empty after the refusal, so the rejected
                // card cannot end up in a transfer.
                receiver = hykzzForm->Label15->text();
                hykzzForm->BitBtn3->click();
            });
            QVERIFY(!hykzzForm->ShowFor(cardops::currentMemberCard()));
            QCOMPARE(texts(w), QStringList{s("转入会员卡是计次卡，不能接受转帐！")});
            QCOMPARE(receiver, QString());
        }
        {
            ModalWatcher w;
            QString receiver;
            w.onWindow("hykzzForm", [&](QWidget*) {
                hykzzForm->BitBtn1->click();
                cardopsSelect(zelvoraDMForm->ADODS_zrhy, s("3001"));
                hykzzForm->BitBtn4->click();
                receiver = hykzzForm->Label15->text();
                hykzzForm->BitBtn3->click();
            });
            QVERIFY(!hykzzForm->ShowFor(cardops::currentMemberCard()));
            QCOMPARE(texts(w), QStringList{s("转入的会员卡已挂失，不能接受转帐！")});
            QCOMPARE(receiver, QString());
        }
        QCOMPARE(memberValue("3001", "卡内金额"), Decimal(10));
        QCOMPARE(memberValue("2001", "卡内金额"), Decimal(3));
    }

    // ---- card information

    void cardInformationShowsMoneyOrUses_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QStringList>("shown");
        // The same places in the window show money with 元 and two decimals, or uses with 次,
        // depending on the kind of card. The points carry no unit in either case.
        QTest::newRow("money card") << "0012" << QStringList{s("0012"), s("李晓红"), s("银卡会员"), s("不优惠"), s("1280.50元"), s("3560.00元"), s("236"), s("13800001111")};
        QTest::newRow("count card") << "0020" << QStringList{s("0020"), s("孙美玲"), s("普通会员"), s("护理卡"), s("7次"), s("3次"), s("0"), s("")};
    }
    void cardInformationShowsMoneyOrUses()
    {
        QFETCH(QString, card);
        QFETCH(QStringList, shown);
        TestInstall t;
        fx::addLevel({.code = "002", .name = "银卡会员"});
        fx::addScheme({.code = "004", .name = "护理卡", .kind = 3, .unitPrice = 880});
        fx::addMember({.card = "0012", .name = "李晓红", .level = "银卡会员", .balance = 1280.5, .points = 236, .total = 3560});
        fx::addMember({.card = "0020", .name = "孙美玲", .scheme = "护理卡", .balance = 7, .total = 3});
        fx::conn().execute(s("update [会员信息] set [移动电话]='13800001111' where [会员卡号]='0012'"));
        selectMember(card);
        ModalWatcher w;
        QStringList labels;
        w.onWindow("hykxxForm", [&](QWidget*) {
            // The labels are collected in the order of the expected list: card, name, level,
            // scheme, balance, total, points, telephone.
            for (QLabel* l : {hykxxForm->Label9, hykxxForm->Label10, hykxxForm->Label11, hykxxForm->Label12,
                              hykxxForm->Label13, hykxxForm->Label14, hykxxForm->Label15, hykxxForm->Label16})
                labels << l->text();
            hykxxForm->BitBtn2->click();
        });
        hykxxForm->ShowFor(cardops::currentMemberCard());
        QCOMPARE(labels, shown);
    }

    void commandsDoNothingWithoutACurrentMember()
    {
        TestInstall t;
        // A closed list and an open list without rows are two ways of having no current member.
        // Both give a card that is not found, and the commands must then return without a message
        // or a window.
        zelvoraDMForm->ADODS_hyxx.close();
        ModalWatcher w;
        closeOthers(w);
        QVERIFY(!hyxfForm->ShowFor(cardops::currentMemberCard()));
        QVERIFY(!hyhkForm->ShowFor(cardops::currentMemberCard()));
        QVERIFY(!hykzzForm->ShowFor(cardops::currentMemberCard()));
        hykxxForm->ShowFor(cardops::currentMemberCard());
        hymmForm->ReportCardLost(cardops::currentMemberCard());
        zelvoraDMForm->ADODS_hyxx.open();   // open but empty
        hymmForm->CancelCardLoss(cardops::currentMemberCard());
        QVERIFY(!hyxfForm->ShowFor(cardops::currentMemberCard()));
        QCOMPARE(w.count(), 0);
        QVERIFY(w.windowsSeen().isEmpty());
    }

    // ---- the member list's commands

    void memberListCommandsNeedTheirRights_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("window");
        const QString noRecharge = s("对不起，您无权进行会员续费操作！");
        const QString noOther = s("对不起，您无权进行会员其它操作！");
        // The refused rows give the operator the other right and not none at all, which proves
        // that the commands ask for the right meant for them.
        QTest::newRow("recharge refused") << 0 << "其它操作" << noRecharge << "";
        QTest::newRow("recharge") << 0 << "会员续费" << "" << "hyxfForm";
        QTest::newRow("loss report refused") << 1 << "会员续费" << noOther << "";
        QTest::newRow("loss report") << 1 << "其它操作" << "" << "hymmForm";
        QTest::newRow("loss cancel refused") << 2 << "会员续费" << noOther << "";
        QTest::newRow("card change refused") << 3 << "会员续费" << noOther << "";
        QTest::newRow("card change") << 3 << "其它操作" << "" << "hyhkForm";
        QTest::newRow("transfer refused") << 4 << "会员续费" << noOther << "";
        QTest::newRow("transfer") << 4 << "其它操作" << "" << "hykzzForm";
        QTest::newRow("card information refused") << 5 << "会员续费" << noOther << "";
        QTest::newRow("card information") << 5 << "其它操作" << "" << "hykxxForm";
    }
    void memberListCommandsNeedTheirRights()
    {
        QFETCH(int, command);
        QFETCH(QString, right);
        QFETCH(QString, refusal);
        QFETCH(QString, window);
        TestInstall t;
        // The operator receives exactly the one right of the data row and is signed in by name
        // below; init puts the usual operator back before the next row.
        fx::addOperator(s("小王"), s("1"), {right});
        LoginSession::CurrentOperator = s("小王");
        fx::addMember({.card = "0001", .state = "不可用"});
        fx::addMember({.card = "0002"});
        selectMember("0002");
        ModalWatcher w;
        closeOthers(w);
        // The index in the data rows picks the command from this array, so its order has to match
        // them: 0 recharge, 1 loss report, 2 loss cancel, 3 card change, 4 transfer, 5 card
        // information.
        void (ThyglForm::*commands[])() = {&ThyglForm::SpeedButton5Click, &ThyglForm::N1Click, &ThyglForm::N2Click,
                                        &ThyglForm::N3Click, &ThyglForm::N4Click, &ThyglForm::N5Click};
        (hyglForm->*commands[command])();
        QCOMPARE(texts(w), refusal.isEmpty() ? QStringList() : QStringList{refusal});
        if (!refusal.isEmpty()) QCOMPARE(w.last().icon, QMessageBox::Critical);
        QCOMPARE(w.windowsSeen(), window.isEmpty() ? QStringList() : QStringList{window});
    }

    void rechargeFromTheMemberListShowsTheNewBalanceOnTheSameMember()
    {
        TestInstall t;
        fx::addMember({.card = "0001", .balance = 5});
        fx::addMember({.card = "0002", .balance = 5});
        fx::addMember({.card = "0003", .balance = 5});
        selectMember("0002");
        ModalWatcher w;
        w.onWindow("hyxfForm", [&](QWidget*) {
            hyxfForm->CurrencyEdit1->setText("100");
            hyxfForm->BitBtn1->click();
        });
        // Goes through the command of the member list and not through ShowFor, so the refresh of
        // the list after the dialog is part of what is tested.
        hyglForm->SpeedButton5Click();
        QCOMPARE(cardops::currentListCard(), s("0002"));
        QCOMPARE(Decimal::fromVariant(zelvoraDMForm->ADODS_hyxx.value(s("卡内余额/次数"))), Decimal(105));
        // The grid shows the new balance on that row, the other members as they were.
        const auto shown = [](int row) {
            // The grid's model has its columns in the order of the dataset's fields, so the index
            // of the field serves as the column. This reads what the grid shows, apart from the
            // value the dataset returns.
            return hyglForm->DBGrid1->datasetModel()->index(row, zelvoraDMForm->ADODS_hyxx.fieldIndex(s("卡内余额/次数"))).data().toString();
        };
        QCOMPARE(Decimal::parse(shown(1)), Decimal(105));
        QCOMPARE(Decimal::parse(shown(0)), Decimal(5));
        QCOMPARE(hyglForm->DBGrid1->columnWidth(10), 100);
    }

    // Member management does not reload itself after a card dialog: the dialog announces the
    // members it changed and the open list reads them back.
    void aCardChangedInADialogShowsInMemberManagement_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("rows");      // the grid's card numbers and balances
        QTest::addColumn<QString>("current");
        QTest::newRow("recharge") << s("recharge") << QStringList{s("0001 5.00"), s("0002 105.00"), s("0003 5.00")} << s("0002");
        // The card moves from the second row to the last because the list is ordered by card
        // number, and the current row goes along with it.
        QTest::newRow("card change") << s("change") << QStringList{s("0001 5.00"), s("0003 5.00"), s("0009 5.00")} << s("0009");
        // A transfer starts the list again from its first member.
        QTest::newRow("transfer") << s("transfer") << QStringList{s("0001 5.00"), s("0002 0.00"), s("0003 10.00")} << s("0001");
        // Another member's row is read back; the current row stays where it was.
        QTest::newRow("another member announced") << s("announce") << QStringList{s("0001 5.00"), s("0002 5.00"), s("0003 77.00")}
                                                   << s("0002");
    }
    void aCardChangedInADialogShowsInMemberManagement()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, rows);
        QFETCH(QString, current);
        TestInstall t;
        for (const char* card : {"0001", "0002", "0003"}) fx::addMember({.card = card, .balance = 5});
        ModalWatcher w;
        // The handlers for the three dialogs are registered for each data row; only the one whose
        // window the chosen change opens gets to run.
        w.onWindow("hyxfForm", [](QWidget*) {
            hyxfForm->CurrencyEdit1->setText("100");
            hyxfForm->BitBtn1->click();
        });
        w.onWindow("hyhkForm", [](QWidget*) {
            hyhkForm->Edit1->setText("0009");
            hyhkForm->BitBtn1->click();
        });
        w.onWindow("hykzzForm", [](QWidget*) {
            // The full number leaves one hit in the search, so the receiver is current without a
            // further selection. RadioButton2 is left alone, and the whole balance is transferred.
            hykzzForm->Edit1->setText("0003");
            hykzzForm->BitBtn1->click();
            hykzzForm->BitBtn4->click();
            hykzzForm->BitBtn2->click();
        });
        QStringList shown;
        QString shownCurrent;
        w.onWindow("hyglForm", [&](QWidget*) {
            // Done inside the window's handler, because member management has opened its list by
            // then; selectMember is not used in this test.
            cardopsSelect(zelvoraDMForm->ADODS_hyxx, s("0002"));
            if (change == s("recharge")) hyglForm->SpeedButton5Click();
            if (change == s("change")) hyglForm->N3Click();
            if (change == s("transfer")) hyglForm->N4Click();
            if (change == s("announce")) {
                fx::conn().execute(s("update [会员信息] set [卡内金额]=77 where [会员卡号]='0003'"));
                // The direct update bypasses the dialogs, so this announcement is what makes the
                // open list read the row again.
                app::notifier().memberChanged(s("0003"));
            }
            // The grid is read while the window is still open and without another reload, so what
            // is collected is the result of the announcement alone.
            const auto* model = hyglForm->DBGrid1->datasetModel();
            const int balance = zelvoraDMForm->ADODS_hyxx.fieldIndex(s("卡内余额/次数"));
            // Column 0 holds the card number. The balance is parsed and formatted again, so the
            // comparison does not depend on how many decimals the grid shows.
            for (int r = 0; r < model->rowCount(); ++r)
                shown << model->displayText(r, 0) + QLatin1Char(' ') + fmt::money(Decimal::parse(model->displayText(r, balance)));
            shownCurrent = hyglForm->currentCard();
        });
        hyglForm->ShowMemberManagement();
        QCOMPARE(shown, rows);
        QCOMPARE(shownCurrent, current);
    }

private:
    // Makes the row with the given card current in whichever dataset is passed, the member list or
    // the receiver list of a transfer. It is declared outside the private slots, so Qt Test does
    // not run it as a test.
    static void cardopsSelect(db::Dataset& ds, const QString& card)
    {
        // Rows are counted from 0 here, in valueAt as in setRecNo. The loop returns at the first
        // hit, so reaching its end means that the card is not in the list.
        for (int i = 0; i < ds.recordCount(); ++i)
            if (ds.valueAt(i, s("会员卡号")).toString() == card) { ds.setRecNo(i); return; }
        // QFAIL marks the test as failed but returns from this helper only; the calling handler
        // goes on with the row that was current before.
        QFAIL("card not listed");
    }
};

// Creates the QApplication that the windows need and runs the slots. The moc include after it is
// required because a class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestCardOps)
#include "tst_cardops.moc"
