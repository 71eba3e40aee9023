/*
 * Checks how a visit is paid, put on account, changed or cancelled, from pure arithmetic up to the
 * windows. Database tests build a shop in a TestInstall, add a member or walk-in with an open
 * visit and its lines, call checkout or listops, and read the tables back through small helpers.
 * Journal tests start the journal after that set-up, so the operation alone shows up as movements.
 * Window tests register their ModalWatcher callbacks before opening a form, because the call
 * blocks until the form is closed. The forms and the signed-in operator are global and outlive a
 * test.
 */
#include "data/zelvoraDM.h"
#include "core/formats.h"
#include "db/journal.h"
#include "fixture.h"
#include "mainwin/main.h"
#include "members/hymm.h"
#include "modalwatcher.h"
#include "signin/session.h"
#include "report/mypreview.h"
#include "ui/moneyedit.h"
#include "visits/checkout.h"
#include "visits/gkjz.h"
#include "visits/gzqd.h"
#include "visits/jzdreport.h"
#include "visits/listcommands.h"
#include "visits/listops.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using checkout::Outcome;

namespace {
// Table, column and caption names here are Chinese, so literals are read as UTF-8. The Latin-1
// helper below is meant for plain decimal numbers only.
QString s(const char* t) { return QString::fromUtf8(t); }
Decimal d(const char* t) { return Decimal::parse(QString::fromLatin1(t)); }

// The helpers below default to this visit and this card, so a test names a visit or card only
// where it needs a second one.
const QString kVisit = s("20261220001");
const QString kCard = s("0001");

Decimal memberValue(const char* field, const QString& card = kCard)
{
    // A column name cannot be a bound parameter, so it is put into the statement as text, while
    // the card number is bound.
    return Decimal::fromVariant(fx::scalar(s("select [%1] from [会员信息] where [会员卡号]=:k").arg(s(field)), {{s(":k"), card}}));
}
QVariant visitValue(const char* field, const QString& visit = kVisit)
{
    return fx::scalar(s("select [%1] from [顾客消费] where [消费编号]=:k").arg(s(field)), {{s(":k"), visit}});
}
Decimal stockOf(const QString& goods)
{
    return Decimal::fromVariant(fx::scalar(s("select [数量] from [商品信息] where [商品编号]=:k"), {{s(":k"), goods}}));
}
qint64 usesOf(const QString& service, const QString& card = kCard)
{
    const QVariant v = fx::scalar(s("select [剩余次数] from [计次卡消费] where [会员卡号]=:k and [服务项目]=:f"),
                                  {{s(":k"), card}, {s(":f"), service}});
    // No row for the service gives -1, which keeps "never had any uses" apart from "0 uses left".
    return v.isValid() ? v.toLongLong() : -1;
}
void giveUses(const QString& service, int uses, const QString& card = kCard)
{
    fx::conn().execute(s("insert into [计次卡消费] values(:a,:b,:c)"), {{s(":a"), card}, {s(":b"), service}, {s(":c"), uses}});
}
// Rule 1 earns points on consumption, rule 0 at recharge only. The update has no where clause and
// so applies to whatever settings rows exist.
void pointsSettings(bool on, int rule, double yuanPerPoint, double threshold)
{
    fx::conn().execute(s("update [积分设置] set [启用积分]=:a,[积分规则]=:b,[消费积分]=:c,[累计积分]=:d"),
                       {{s(":a"), on}, {s(":b"), rule}, {s(":c"), yuanPerPoint}, {s(":d"), threshold}});
}
// The points set here count per piece: 5 on a line with quantity 3 earn 15. The line is found by
// its mark alone, so marks must differ between the lines of a test.
void setLinePoints(int mark, int points)
{
    fx::conn().execute(s("update [消费商品] set [所得积分]=:p where [标记编号]=:m"), {{s(":p"), points}, {s(":m"), mark}});
}
// Only employee, visit and mark vary. Rate, quantity and amount are fixed filler, since these
// tests look at which rows survive and not at their sums.
void addCommission(int mark, const QString& employee, const QString& visit = kVisit)
{
    fx::conn().execute(s("insert into [员工提成] ([员工姓名],[提成比例],[日期],[消费编号],[会员卡号],[顾客名称],[数量],[消费金额],"
                         "[提成类别],[标记编号]) values(:a,10,'2026-12-20 00:00:00',:b,'','',1,30,1,:c)"),
                       {{s(":a"), employee}, {s(":b"), visit}, {s(":c"), mark}});
}
// Counts by mark across all visits, so two visits using the same mark are added together.
int commissionRows(int mark) { return fx::count(s("员工提成"), s("[标记编号]=:m"), {{s(":m"), mark}}); }

// A member in the shop with an open visit.
void memberVisit(const fx::Member& m)
{
    fx::addMember(m);
    fx::openVisit({.no = kVisit, .card = m.card, .name = m.name, .level = m.level, .scheme = m.scheme});
}
// An empty card number is what makes a visit a walk-in.
void walkInVisit() { fx::openVisit({.no = kVisit, .card = "", .name = "顾客20001"}); }

// An ordinary request for the standard visit. onAccount is left at its default, and passing an
// empty card turns the request into a walk-in's.
checkout::Request request(int way, const QString& amount, const QString& card = kCard)
{
    checkout::Request r;
    r.visitNo = kVisit;
    r.card = card;
    r.way = way;
    r.amount = Decimal::parse(amount);
    r.yuanPerPoint = 10;
    return r;
}

// The receipt previewed by the action that follows; the preview is closed.
struct Seen {
    QStringList texts;
    QSizeF paper;
    bool shown = false;
};
// Registers a callback and returns at once; the receipt is read when the preview opens later. The
// Seen object must therefore outlive the action, which is why the tests declare it before the
// watcher.
void catchReceipt(ModalWatcher& w, Seen* seen)
{
    w.onWindow(s("MivoPreview"), [seen](QWidget* p) {
        // The cast is unchecked and relies on the window name given above to pick out the preview.
        const report::Document& doc = static_cast<TMivoPreview*>(p)->document();
        for (const report::Page& page : doc.pages) seen->texts << page.texts();
        seen->paper = doc.page.paper;
        seen->shown = true;
        // The preview has to be closed from in here, or the action that opened it would not
        // return.
        p->close();
    });
}
// Takes the event and table of the write to refuse, as in "update on [会员信息]". From then on such a
// write raises an error.
void failOn(const char* tableAndWhen)
{
    fx::refuseWrites(s("boom"), s(tableAndWhen));
}

// Every journal row but the opening ones, as "kind|" + fx::journalRows' form, kinds in their
// listed order, each kind oldest first.
QStringList movements()
{
    QStringList out;
    for (const QString& kind : journal::kind::all())
        if (kind != journal::kind::Opening)
            for (const QString& row : fx::journalLines(kind)) out << kind + u'|' + row;
    return out;
}
// Reads one field of the newest row of a kind, the one with the highest number. Earlier rows of
// the same kind are not looked at.
QString journalled(const char* field, const QString& kind)
{
    return fx::scalar(s("select [%1] from [资金流水] where [类别]=:k order by [编号] desc limit 1").arg(s(field)), {{s(":k"), kind}})
        .toString();
}
// What a failed operation must leave as it was.
const QStringList kShopTables{s("会员信息"), s("顾客消费"), s("消费商品"), s("员工提成"), s("商品信息"), s("挂帐"),
                              s("计次卡消费"), s("资金流水")};
} // namespace

// Slots run in the order of declaration, from the rules to the windows. A test that needs the
// database creates its own TestInstall and does not count on rows from the one before.
class TestCheckout : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each data row. Some tests sign in another operator, one of them
    // without the checkout right, and the static would carry that into the next test.
    void init() { LoginSession::CurrentOperator = s("超级用户"); }

    // ---- pure rules

    void amountPointsCountFromTheThreshold_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("cumulative");
        QTest::addColumn<QString>("threshold");
        QTest::addColumn<QString>("base");
        QTest::addColumn<qint64>("points");
        // The bill alone exceeds the threshold, so all of it counts: 600 / 10 = 60, although
        // nothing had been spent before.
        QTest::newRow("bill above threshold earns all, whatever C") << "600" << "0" << "500" << "10" << qint64(60);
        // 450 + 120 = 570 lies 70 above the threshold of 500, and 70 / 10 gives 7 points.
        QTest::newRow("bill crossing the threshold earns the part above") << "120" << "450" << "500" << "10" << qint64(7);
        QTest::newRow("below the threshold earns nothing") << "120" << "300" << "500" << "10" << qint64(0);
        QTest::newRow("threshold already reached") << "120" << "520" << "500" << "10" << qint64(12);
        QTest::newRow("bill exactly the threshold") << "500" << "0" << "500" << "10" << qint64(50);
        // 380 + 120 = 500 leaves nothing above the threshold. The row before reaches 500 with a
        // single bill and earns on all of it, so the two cases must be kept apart.
        QTest::newRow("reaching the threshold exactly earns nothing yet") << "120" << "380" << "500" << "10" << qint64(0);
        QTest::newRow("points truncate") << "99.99" << "0" << "0" << "10" << qint64(9);
        // 3.3 / 0.5 = 6.6, cut to 6. Division by a fraction has to work, and the result is cut
        // off, not rounded.
        QTest::newRow("fractional base") << "3.3" << "0" << "0" << "0.5" << qint64(6);
        QTest::newRow("zero base earns nothing instead of dividing") << "100" << "0" << "0" << "0" << qint64(0);
        QTest::newRow("free bill") << "0" << "900" << "500" << "10" << qint64(0);
    }
    void amountPointsCountFromTheThreshold()
    {
        QFETCH(QString, amount);
        QFETCH(QString, cumulative);
        QFETCH(QString, threshold);
        QFETCH(QString, base);
        QFETCH(qint64, points);
        QCOMPARE(checkout::amountPoints(Decimal::parse(amount), Decimal::parse(cumulative), Decimal::parse(threshold),
                                        Decimal::parse(base)),
                 points);
    }

    void cashRewardPerFullStepCrossed_data()
    {
        QTest::addColumn<QString>("cumulative");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("reward");
        // The reward counts full steps before and after: 950 holds none, 950 + 80.5 = 1030.5 holds
        // one, so 1 × 50 is paid.
        QTest::newRow("one step crossed") << "950" << "80.5" << "1000" << "50" << "50";
        QTest::newRow("no step crossed") << "950" << "40" << "1000" << "50" << "0";
        // 1950 holds one step and 4050 holds four. The three crossed by this bill give 3 × 50 =
        // 150.
        QTest::newRow("three steps crossed") << "1950" << "2100" << "1000" << "50" << "150";
        // 1000 + 999.99 = 1999.99 still holds one full step, the same as before the bill, so a
        // missing cent is not rounded up to a reward.
        QTest::newRow("cents before the step do not count") << "1000" << "999.99" << "1000" << "50" << "0";
        QTest::newRow("from nothing to one step") << "0" << "1000" << "1000" << "50" << "50";
        QTest::newRow("cash with cents") << "0" << "3000" << "1000" << "12.5" << "37.5";
        QTest::newRow("zero step gives nothing instead of dividing") << "950" << "80.5" << "0" << "50" << "0";
    }
    void cashRewardPerFullStepCrossed()
    {
        QFETCH(QString, cumulative);
        QFETCH(QString, amount);
        QFETCH(QString, step);
        QFETCH(QString, cash);
        QFETCH(QString, reward);
        // Both sides are compared as texts with two decimals, so 50 and 50.00 count as equal.
        QCOMPARE(checkout::cashReward(Decimal::parse(cumulative), Decimal::parse(amount), Decimal::parse(step),
                                      Decimal::parse(cash)).toString(2),
                 Decimal::parse(reward).toString(2));
    }

    void linePointsAndQuantitiesRoundHalfToEven_data()
    {
        QTest::addColumn<qint64>("perPiece");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<qint64>("points");
        QTest::addColumn<qint64>("whole");
        QTest::newRow("5 a piece, 3 pieces") << qint64(5) << "3" << qint64(15) << qint64(3);
        // 1 × 2.5 lies exactly between 2 and 3 and goes to the even 2, while 3.5 in the next row
        // goes to the even 4. Always rounding halves up would give 3 here.
        QTest::newRow("half goes down to even") << qint64(1) << "2.5" << qint64(2) << qint64(2);
        QTest::newRow("half goes up to even") << qint64(1) << "3.5" << qint64(4) << qint64(4);
        QTest::newRow("no points goods") << qint64(0) << "4" << qint64(0) << qint64(4);
    }
    void linePointsAndQuantitiesRoundHalfToEven()
    {
        QFETCH(qint64, perPiece);
        QFETCH(QString, quantity);
        QFETCH(qint64, points);
        QFETCH(qint64, whole);
        QCOMPARE(checkout::linePoints(perPiece, Decimal::parse(quantity)), points);
        QCOMPARE(checkout::wholeQuantity(Decimal::parse(quantity)), whole);
    }

    void cardAfterByWayOfPayment_data()
    {
        QTest::addColumn<bool>("countCard");
        QTest::addColumn<bool>("byCard");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("total");
        QTest::addColumn<qint64>("points");
        // Starting from 200, paying by card gives 200 - 80.5 + 50 = 169.5. The total spent rises
        // by the bill alone, 950 + 80.5 = 1030.5, without the reward.
        QTest::newRow("card: balance lowered, reward added") << false << true << "169.5" << "1030.5" << qint64(107);
        QTest::newRow("cash: only the reward reaches the balance") << false << false << "250" << "1030.5" << qint64(107);
        // A count card is charged the 3 uses instead of the 80.5: the balance falls to 197 and the
        // total rises to 953.
        QTest::newRow("count card: uses, never points") << true << true << "197" << "953" << qint64(100);
    }
    void cardAfterByWayOfPayment()
    {
        QFETCH(bool, countCard);
        QFETCH(bool, byCard);
        QFETCH(QString, balance);
        QFETCH(QString, total);
        QFETCH(qint64, points);
        // The fields are balance, total spent, number of visits and points, in that order. The
        // visits go from 4 to 5 in each of the cases.
        const checkout::Card before{d("200"), d("950"), 4, 100};
        // Reward and points are passed as zero for a count card, as neither is expected to apply
        // to one.
        const checkout::Card after = checkout::cardAfter(before, countCard, byCard, d("80.5"), 3, countCard ? Decimal() : d("50"),
                                                         countCard ? 0 : 7);
        QCOMPARE(after.balance.toString(2), Decimal::parse(balance).toString(2));
        QCOMPARE(after.total.toString(2), Decimal::parse(total).toString(2));
        QCOMPARE(after.points, points);
        QCOMPARE(after.visits, qint64(5));
    }

    // ---- settling

    void cardPaymentUpToTheBalance_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("balanceAfter");
        QTest::newRow("the whole balance") << "100" << true << "0";
        QTest::newRow("a cent more than the balance") << "100.01" << false << "100";
        // The amount charged is the one in the request, not the sum of the lines: 55.55 is
        // accepted for lines worth 100.
        QTest::newRow("a lowered amount") << "55.55" << true << "44.45";
    }
    void cardPaymentUpToTheBalance()
    {
        QFETCH(QString, amount);
        QFETCH(bool, accepted);
        QFETCH(QString, balanceAfter);
        TestInstall t;
        memberVisit({.balance = 100, .total = 10, .visits = 2});
        // The two lines add up to 100, exactly the member's balance, so the first row empties the
        // card and the second misses by one cent.
        fx::addLine({.price = 60, .qty = 1});
        fx::addLine({.goods = "S002", .name = "烫发", .price = 40, .mark = 2});
        const checkout::Result r = checkout::settle(t.db(), request(checkout::ByCard, amount));
        QCOMPARE(r.outcome, accepted ? Outcome::Done : Outcome::InsufficientBalance);
        QCOMPARE(memberValue("卡内金额").toString(2), Decimal::parse(balanceAfter).toString(2));
        QCOMPARE(visitValue("是否结帐").toLongLong(), accepted ? 1 : 0);
        // A refusal must leave the card as it was, including the total, which stands at 10 from
        // the start.
        if (!accepted) {
            QCOMPARE(memberValue("累计消费"), Decimal(10));
            return;
        }
        QCOMPARE(memberValue("累计消费").toString(2), (Decimal(10) + Decimal::parse(amount)).toString(2));
        QCOMPARE(memberValue("消费次数"), Decimal(3));
        QCOMPARE(Decimal::fromVariant(visitValue("消费金额/次数")).toString(2), Decimal::parse(amount).toString(2));
        QCOMPARE(visitValue("结帐方式").toLongLong(), qint64(checkout::ByCard));
    }

    void cashAndCreditCardLeaveTheBalanceAndNeedNoBalance_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("cash") << int(checkout::ByCash);
        QTest::newRow("credit card") << int(checkout::ByCreditCard);
    }
    void cashAndCreditCardLeaveTheBalanceAndNeedNoBalance()
    {
        QFETCH(int, way);
        TestInstall t;
        // The balance of 5 could not cover the 80, so a balance check made by mistake for these
        // two ways would refuse the payment.
        memberVisit({.balance = 5});
        fx::addLine({.price = 80});
        QCOMPARE(checkout::settle(t.db(), request(way, "80")).outcome, Outcome::Done);
        QCOMPARE(memberValue("卡内金额"), Decimal(5));
        QCOMPARE(memberValue("累计消费"), Decimal(80));
        QCOMPARE(visitValue("结帐方式").toLongLong(), qint64(way));
    }

    void walkInPaysCashOnlyAndTouchesNoMember()
    {
        TestInstall t;
        // This member has nothing to do with the visit and is there as a witness: balance and
        // visit count must be the same at the end.
        fx::addMember({.balance = 100});
        walkInVisit();
        fx::addLine({.price = 30});
        // The refused attempt leaves the visit open, so the cash payment below can settle the same
        // visit.
        QCOMPARE(checkout::settle(t.db(), request(checkout::ByCard, "30", QString())).outcome, Outcome::WalkInByCard);
        QCOMPARE(visitValue("是否结帐").toLongLong(), qint64(0));
        const checkout::Result r = checkout::settle(t.db(), request(checkout::ByCash, "30", QString()));
        QCOMPARE(r.outcome, Outcome::Done);
        QCOMPARE(visitValue("结帐方式").toLongLong(), qint64(checkout::ByCash));
        QCOMPARE(memberValue("卡内金额"), Decimal(100));
        QCOMPARE(memberValue("消费次数"), Decimal(0));
    }

    void countCardChargesUsesWhateverTheWay()
    {
        TestInstall t;
        pointsSettings(true, 1, 10, 0);
        fx::addScheme({.code = "009", .name = "护理十次卡", .kind = 3, .unitPrice = 100});
        // The level's range includes the member's 40 points and automatic upgrade is on. If a
        // count card went through the level check, the member would leave 普通会员 and the last line
        // would fail.
        fx::addLevel({.code = "003", .name = "金卡会员", .low = 0, .high = 100000});
        memberVisit({.scheme = "护理十次卡", .balance = 10, .points = 40, .total = 2, .autoUpgrade = true});
        // The uses charged are the quantities of the lines together, 2 + 1 = 3, while the
        // request's amount is 0.
        fx::addLine({.name = "护理", .price = 0, .qty = 2});
        fx::addLine({.goods = "S002", .name = "按摩", .price = 0, .qty = 1, .mark = 2});
        setLinePoints(1, 5);
        const checkout::Result r = checkout::settle(t.db(), request(checkout::ByCash, "0"));
        QCOMPARE(r.outcome, Outcome::Done);
        QCOMPARE(Decimal::fromVariant(visitValue("消费金额/次数")), Decimal(3));
        // Cash was requested, but the visit is recorded as paid by card, and the field for the
        // amount holds the 3 uses.
        QCOMPARE(visitValue("结帐方式").toLongLong(), qint64(checkout::ByCard));
        QCOMPARE(visitValue("所得积分").toLongLong(), qint64(0));
        // 10 - 3 = 7 uses remain in the balance field, and the total goes from 2 to 5.
        QCOMPARE(memberValue("卡内金额"), Decimal(7));
        QCOMPARE(memberValue("累计消费"), Decimal(5));
        QCOMPARE(memberValue("会员积分"), Decimal(40));
        QCOMPARE(fx::scalar(s("select [会员等级] from [会员信息]")).toString(), s("普通会员"));
    }

    void conversionSchemeCreditsTheReward_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<QString>("balanceAfter");
        QTest::newRow("card: charged, then the reward") << int(checkout::ByCard) << "169.5";
        QTest::newRow("cash: the reward only") << int(checkout::ByCash) << "250";
    }
    void conversionSchemeCreditsTheReward()
    {
        QFETCH(int, way);
        QFETCH(QString, balanceAfter);
        TestInstall t;
        // Kind 2 is the scheme that pays 50 back per full 1000 spent. The bill takes the total
        // from 950 to 1030.50 and so crosses one step.
        fx::addScheme({.code = "005", .name = "消费返现", .kind = 2, .step = 1000, .cash = 50});
        memberVisit({.scheme = "消费返现", .balance = 200, .total = 950});
        fx::addLine({.price = 80.5});
        const checkout::Result r = checkout::settle(t.db(), request(way, "80.5"));
        QCOMPARE(r.reward.toString(2), s("50.00"));
        QCOMPARE(memberValue("卡内金额").toString(2), Decimal::parse(balanceAfter).toString(2));
        QCOMPARE(memberValue("累计消费").toString(2), s("1030.50"));
    }

    void pointsNeedTheConsumptionRule_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("rule");
        QTest::addColumn<qint64>("points");
        QTest::addColumn<QString>("level");
        // C 450, B 120, threshold 500: 7 amount points, plus 5 a piece × 3 of a points goods.
        QTest::newRow("points on consumption") << true << 1 << qint64(22) << "银卡会员";
        QTest::newRow("points at recharge only") << true << 0 << qint64(0) << "普通会员";
        QTest::newRow("points switched off") << false << 1 << qint64(0) << "普通会员";
    }
    void pointsNeedTheConsumptionRule()
    {
        QFETCH(bool, on);
        QFETCH(int, rule);
        QFETCH(qint64, points);
        QFETCH(QString, level);
        TestInstall t;
        pointsSettings(on, rule, 10, 500);
        // 90 + 22 = 112 points fall into this level's range of 100 to 200. Without new points the
        // member stays at 90, below it, so the level also shows whether points were counted.
        fx::addLevel({.code = "002", .name = "银卡会员", .low = 100, .high = 200});
        memberVisit({.balance = 500, .points = 90, .total = 450, .autoUpgrade = true});
        // 75 plus 3 × 15 makes the 120 that is charged.
        fx::addLine({.price = 75});
        fx::addLine({.goods = "P001", .name = "发膜", .category = "护发品", .price = 15, .qty = 3, .mark = 2});
        setLinePoints(2, 5);
        const checkout::Result r = checkout::settle(t.db(), request(checkout::ByCard, "120"));
        QCOMPARE(r.outcome, Outcome::Done);
        QCOMPARE(visitValue("所得积分").toLongLong(), points);
        QCOMPARE(memberValue("会员积分"), Decimal(90 + points));
        QCOMPARE(fx::scalar(s("select [会员等级] from [会员信息]")).toString(), level);
    }

    void upgradeOnlyForMembersWhoAskForIt_data()
    {
        QTest::addColumn<bool>("autoUpgrade");
        QTest::addColumn<QString>("level");
        QTest::newRow("automatic upgrade") << true << "金卡会员";
        QTest::newRow("no automatic upgrade") << false << "普通会员";
    }
    void upgradeOnlyForMembersWhoAskForIt()
    {
        QFETCH(bool, autoUpgrade);
        QFETCH(QString, level);
        TestInstall t;
        pointsSettings(true, 1, 10, 0);
        // The 50 earns 5 points, and 95 + 5 = 100 is the lower bound of the gold level and one
        // above the silver one. This checks that the bounds are inclusive and that the level fits
        // the new points, not the old.
        fx::addLevel({.code = "002", .name = "银卡会员", .low = 1, .high = 99});
        fx::addLevel({.code = "003", .name = "金卡会员", .low = 100, .high = 999});
        memberVisit({.balance = 500, .points = 95, .autoUpgrade = autoUpgrade});
        fx::addLine({.price = 50});
        checkout::settle(t.db(), request(checkout::ByCard, "50"));
        QCOMPARE(memberValue("会员积分"), Decimal(100));
        QCOMPARE(fx::scalar(s("select [会员等级] from [会员信息]")).toString(), level);
    }

    void zeroPointsBaseIsRefusedOnlyWhenPointsCount()
    {
        TestInstall t;
        pointsSettings(true, 1, 10, 0);
        memberVisit({.balance = 100});
        fx::addLine({.price = 30});
        checkout::Request r = request(checkout::ByCash, "30");
        // The base comes from the request, where the operator can change it. The 10 in the
        // settings stays and does not stand in for the zero.
        r.yuanPerPoint = 0;
        QCOMPARE(checkout::settle(t.db(), r).outcome, Outcome::ZeroPointsBase);
        QCOMPARE(visitValue("是否结帐").toLongLong(), qint64(0));
        // With points off the base is not used, so the same request that was just refused now goes
        // through.
        pointsSettings(false, 1, 10, 0);
        QCOMPARE(checkout::settle(t.db(), r).outcome, Outcome::Done);
    }

    void stockFallsForProductsOnly()
    {
        TestInstall t;
        // The service starts with a stock of 0 and is on the bill too. Were it treated as a
        // product, it would end at -1.
        fx::addGoods({.code = "S001", .name = "洗剪吹", .stock = 0});
        fx::addGoods({.code = "P001", .name = "洗发水", .price = 68, .stock = 10.5, .category = "洗护用品"});
        memberVisit({.balance = 1000});
        fx::addLine({.price = 30});
        fx::addLine({.goods = "P001", .name = "洗发水", .category = "洗护用品", .price = 68, .qty = 2, .mark = 2});
        // A gifted product leaves the shelf like a sold one: 10.5 - 2 - 1.5 = 7.
        fx::addLine({.goods = "P001", .name = "洗发水(赠)", .category = "洗护用品", .price = 0, .qty = 1.5, .mark = 3});
        // This product is no longer in the goods table. Its line must neither stop the checkout
        // nor create a goods row, hence the count of 2 at the end.
        fx::addLine({.goods = "X999", .name = "已删除商品", .category = "洗护用品", .price = 5, .mark = 4});
        // 30 + 2 × 68 + 0 + 5 = 171.
        QCOMPARE(checkout::settle(t.db(), request(checkout::ByCard, "171")).outcome, Outcome::Done);
        QCOMPARE(stockOf(s("P001")).toString(), s("7"));
        QCOMPARE(stockOf(s("S001")), Decimal(0));
        QCOMPARE(fx::count(s("商品信息")), 2);
    }

    void settlingTwiceChargesOnce()
    {
        TestInstall t;
        memberVisit({.balance = 100});
        fx::addLine({.price = 30});
        QCOMPARE(checkout::settle(t.db(), request(checkout::ByCard, "30")).outcome, Outcome::Done);
        // The visit itself guards against a double charge: once settled it is no longer open, so
        // the second call stops before the card.
        QCOMPARE(checkout::settle(t.db(), request(checkout::ByCard, "30")).outcome, Outcome::NotOpen);
        QCOMPARE(memberValue("卡内金额"), Decimal(70));
        QCOMPARE(memberValue("消费次数"), Decimal(1));
    }

    void aFailedWriteLeavesTheVisitOpenAndTheStockWhole()
    {
        TestInstall t;
        fx::addGoods({.code = "P001", .name = "洗发水", .stock = 10, .category = "洗护用品"});
        memberVisit({.balance = 100});
        fx::addLine({.goods = "P001", .name = "洗发水", .category = "洗护用品", .price = 30, .qty = 2});
        // Refuses the write to the member's row, one of several that the checkout makes. Visit and
        // stock must come back with it, whichever of them was written first.
        failOn("update on [会员信息]");
        QVERIFY_THROWS_EXCEPTION(db::DbError, checkout::settle(t.db(), request(checkout::ByCard, "60")));
        QCOMPARE(visitValue("是否结帐").toLongLong(), qint64(0));
        QCOMPARE(stockOf(s("P001")), Decimal(10));
        QCOMPARE(memberValue("卡内金额"), Decimal(100));
    }

    // ---- on account

    void billOnAccountThenSettledLowersStockOnce()
    {
        TestInstall t;
        fx::addGoods({.code = "P001", .name = "洗发水", .stock = 10, .category = "洗护用品"});
        memberVisit({.balance = 100, .total = 20, .visits = 1});
        fx::addLine({.goods = "P001", .name = "洗发水", .category = "洗护用品", .price = 30, .qty = 2});
        // In order: visit, card, name, amount owed, remark, date. The 55 differs on purpose from
        // the 60 of the lines, to show that the amount given is stored and not a new sum.
        checkout::AccountRequest a{kVisit, kCard, s("张三"), d("55"), s("  下周付 "), QDate(2026, 12, 20)};
        QCOMPARE(checkout::putOnAccount(t.db(), a), Outcome::Done);
        // The goods leave the shop with the customer, so the stock falls when the bill is put on
        // account, not when it is paid.
        QCOMPARE(stockOf(s("P001")), Decimal(8));
        // The visit is closed with payment way 0, which marks it as closed without a payment.
        QCOMPARE(visitValue("是否结帐").toLongLong(), qint64(1));
        QCOMPARE(visitValue("结帐方式").toLongLong(), qint64(0));
        QCOMPARE(visitValue("消费备注").toString(), s("下周付"));
        QCOMPARE(Decimal::fromVariant(fx::scalar(s("select [总金额] from [挂帐] where [单号]=:d"), {{s(":d"), kVisit}})), Decimal(55));
        QCOMPARE(fx::scalar(s("select [挂单日期] from [挂帐]")).toString(), s("2026-12-20 00:00:00"));
        // Nothing is charged yet, so balance and visit count wait for the settlement further down.
        QCOMPARE(memberValue("卡内金额"), Decimal(100));
        QCOMPARE(memberValue("消费次数"), Decimal(1));
        // The visit is no longer open: an ordinary checkout cannot settle it.
        QCOMPARE(checkout::settle(t.db(), request(checkout::ByCard, "60")).outcome, Outcome::NotOpen);

        checkout::Request r = request(checkout::ByCard, "60");
        // This flag makes settle look for a bill on account instead of an open visit. The same
        // request without it was refused just above.
        r.onAccount = true;
        QCOMPARE(checkout::settle(t.db(), r).outcome, Outcome::Done);
        // Still 8: the stock was lowered when the bill was put on account, and settling it must
        // not take the goods a second time.
        QCOMPARE(stockOf(s("P001")), Decimal(8));
        QCOMPARE(fx::count(s("挂帐")), 0);
        QCOMPARE(memberValue("卡内金额"), Decimal(40));
        QCOMPARE(memberValue("消费次数"), Decimal(2));
        QCOMPARE(visitValue("结帐方式").toLongLong(), qint64(checkout::ByCard));
        // Settling removed the bill, so a repeat finds nothing on account and cannot charge the
        // card again.
        QCOMPARE(checkout::settle(t.db(), r).outcome, Outcome::NotOpen);
    }

    // Cash and credit card check no balance: the amount itself must stay one the database holds.
    void anAmountAboveTheLimitSettlesNothing_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("cash") << int(checkout::ByCash);
        QTest::newRow("credit card") << int(checkout::ByCreditCard);
    }
    void anAmountAboveTheLimitSettlesNothing()
    {
        QFETCH(int, way);
        TestInstall t;
        memberVisit({.balance = 100});
        fx::addLine({.price = 30});
        // Far more than the limit, and no balance check stands in the way of these two payments.
        // The refusal leaves the visit open for the call below.
        QCOMPARE(checkout::settle(t.db(), request(way, "99999999999999999999")).outcome, Outcome::AmountTooLarge);
        QCOMPARE(visitValue("是否结帐").toLongLong(), qint64(0));
        QCOMPARE(memberValue("累计消费"), Decimal(0));
        // 99999999.99 is still accepted, so the limit lies somewhere between this amount and the
        // refused one.
        QCOMPARE(checkout::settle(t.db(), request(way, "99999999.99")).outcome, Outcome::Done);
    }

    void onAccountRefusals_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<bool>("countCard");
        QTest::addColumn<int>("outcome");
        QTest::newRow("walk-in") << "" << false << int(Outcome::WalkInOnAccount);
        QTest::newRow("count card") << "0001" << true << int(Outcome::CountCardOnAccount);
    }
    void onAccountRefusals()
    {
        QFETCH(QString, card);
        QFETCH(bool, countCard);
        QFETCH(int, outcome);
        TestInstall t;
        // The scheme exists in both rows, but only the count-card row gives it to its member.
        fx::addScheme({.code = "009", .name = "护理十次卡", .kind = 3, .unitPrice = 100});
        if (card.isEmpty()) walkInVisit();
        else memberVisit({.scheme = countCard ? "护理十次卡" : "不优惠", .balance = 10});
        fx::addLine({.price = 0});
        // The outcome travels through the data table as an int, so the result is cast before it is
        // compared.
        QCOMPARE(int(checkout::putOnAccount(t.db(), {kVisit, card, s("张三"), d("0"), {}, QDate(2026, 12, 20)})), outcome);
        QCOMPARE(fx::count(s("挂帐")), 0);
        QCOMPARE(visitValue("是否结帐").toLongLong(), qint64(0));
    }

    // ---- consumption list operations

    void returningACountCardLineGivesItsUsesBack()
    {
        TestInstall t;
        fx::addScheme({.code = "009", .name = "护理十次卡", .kind = 3, .unitPrice = 100});
        memberVisit({.scheme = "护理十次卡", .balance = 8});
        // The 3 uses left and the 2 of the returned line make the 5 expected below.
        giveUses(s("护理"), 3);
        fx::addLine({.name = "护理", .price = 0, .qty = 2, .mark = 7});
        fx::addLine({.goods = "S002", .name = "按摩", .price = 0, .qty = 1, .mark = 8});
        addCommission(7, s("小王"));
        addCommission(7, s("小李"));
        addCommission(8, s("小王"));
        QCOMPARE(listops::returnLine(t.db(), kVisit, kCard, 7), listops::Outcome::Done);
        QCOMPARE(usesOf(s("护理")), qint64(5));
        QCOMPARE(commissionRows(7), 0);
        QCOMPARE(commissionRows(8), 1);
        QCOMPARE(fx::count(s("消费商品")), 1);
        // A service the member no longer holds gives nothing back; the line goes all the same.
        QCOMPARE(listops::returnLine(t.db(), kVisit, kCard, 8), listops::Outcome::Done);
        QCOMPARE(usesOf(s("按摩")), qint64(-1));
        QCOMPARE(fx::count(s("消费商品")), 0);
    }

    // A gifted line is named "护理(赠)", but it took the uses of "护理": returning it or cancelling
    // the visit gives them back to "护理".
    void aGiftedCountCardLineGivesItsUsesBack_data()
    {
        QTest::addColumn<bool>("cancelWholeVisit");
        QTest::newRow("退单") << false;
        QTest::newRow("顾客退单") << true;
    }
    void aGiftedCountCardLineGivesItsUsesBack()
    {
        QFETCH(bool, cancelWholeVisit);
        TestInstall t;
        fx::addScheme({.code = "009", .name = "护理十次卡", .kind = 3, .unitPrice = 100});
        memberVisit({.scheme = "护理十次卡", .balance = 8});
        giveUses(s("护理"), 3);
        fx::addLine({.name = "护理", .price = 0, .qty = 2, .mark = 7});
        // Giving the line free renames it, and the uses are kept under the service's plain name.
        // Giving them back therefore has to see through the added (赠).
        QCOMPARE(listops::giveLineFree(t.db(), kVisit, 7), listops::Outcome::Done);
        const listops::Outcome o = cancelWholeVisit ? listops::cancelVisit(t.db(), kVisit, kCard)
                                                    : listops::returnLine(t.db(), kVisit, kCard, 7);
        QCOMPARE(o, listops::Outcome::Done);
        QCOMPARE(usesOf(s("护理")), qint64(5));
        // -1 means that no row exists for the gifted name: the uses were not credited to a service
        // nobody holds.
        QCOMPARE(usesOf(s("护理(赠)")), qint64(-1));
        QCOMPARE(fx::count(s("消费商品")), 0);
    }

    void returningAMoneyCardLineLeavesTheUses()
    {
        TestInstall t;
        memberVisit({.balance = 100});
        // The member does hold uses of the very service on the line, but the scheme is not a count
        // card, so the line was paid in money and returning it gives no uses.
        giveUses(s("洗剪吹"), 3);
        fx::addLine({.price = 30, .qty = 2});
        QCOMPARE(listops::returnLine(t.db(), kVisit, kCard, 1), listops::Outcome::Done);
        QCOMPARE(usesOf(s("洗剪吹")), qint64(3));
    }

    void aLineGivenFreeKeepsQuantityPointsAndCommission()
    {
        TestInstall t;
        walkInVisit();
        // Before the gift the line is worth 30 × 2 × 0.9 = 54 after discount.
        fx::addLine({.price = 30, .qty = 2, .rate = 0.9});
        setLinePoints(1, 5);
        addCommission(1, s("小王"));
        QCOMPARE(listops::giveLineFree(t.db(), kVisit, 1), listops::Outcome::Done);
        const QString where = s(" from [消费商品] where [标记编号]=1");
        QCOMPARE(fx::scalar(s("select [商品名称]") + where).toString(), s("洗剪吹(赠)"));
        // Only the unit price and the discounted amount go to zero. The undiscounted sum of 60,
        // the rate and the quantity stay, so what was given away can still be seen.
        QCOMPARE(Decimal::fromVariant(fx::scalar(s("select [单价]") + where)), Decimal(0));
        QCOMPARE(Decimal::fromVariant(fx::scalar(s("select [折后金额]") + where)), Decimal(0));
        QCOMPARE(Decimal::fromVariant(fx::scalar(s("select [数量]") + where)), Decimal(2));
        QCOMPARE(Decimal::fromVariant(fx::scalar(s("select [合计金额]") + where)), Decimal(60));
        QCOMPARE(Decimal::fromVariant(fx::scalar(s("select [折扣率]") + where)).toString(), s("0.9"));
        QCOMPARE(fx::scalar(s("select [所得积分]") + where).toLongLong(), qint64(5));
        QCOMPARE(commissionRows(1), 1);
        // The second attempt is refused, and the name check after it makes sure that the suffix is
        // not added twice.
        QCOMPARE(listops::giveLineFree(t.db(), kVisit, 1), listops::Outcome::AlreadyGift);
        QCOMPARE(fx::scalar(s("select [商品名称]") + where).toString(), s("洗剪吹(赠)"));
    }

    void linesOfASettledVisitCannotChange()
    {
        TestInstall t;
        walkInVisit();
        fx::addLine({.price = 30});
        checkout::settle(t.db(), request(checkout::ByCash, "30", QString()));
        QCOMPARE(listops::returnLine(t.db(), kVisit, QString(), 1), listops::Outcome::NotOpen);
        QCOMPARE(listops::giveLineFree(t.db(), kVisit, 1), listops::Outcome::NotOpen);
        QCOMPARE(listops::cancelVisit(t.db(), kVisit, QString()), listops::Outcome::NotOpen);
        QCOMPARE(fx::count(s("消费商品")), 1);
        // An empty remark shows that the refused cancel did not leave its 顾客退单 on the visit.
        QCOMPARE(visitValue("消费备注").toString(), QString());
    }

    void cancellingAVisitClearsItsLinesAndGivesUsesBack()
    {
        TestInstall t;
        fx::addScheme({.code = "009", .name = "护理十次卡", .kind = 3, .unitPrice = 100});
        memberVisit({.scheme = "护理十次卡", .balance = 8});
        // Two lines of one service are given back together: 1 + 2 + 1 = 4.
        giveUses(s("护理"), 1);
        fx::addLine({.name = "护理", .price = 0, .qty = 2, .mark = 1});
        fx::addLine({.name = "护理", .price = 0, .qty = 1, .mark = 2});
        addCommission(1, s("小王"));
        addCommission(2, s("小李"));
        addCommission(2, s("小李"), s("20261220002"));   // another visit's row with the same mark
        QCOMPARE(listops::cancelVisit(t.db(), kVisit, kCard), listops::Outcome::Done);
        QCOMPARE(usesOf(s("护理")), qint64(4));
        QCOMPARE(fx::count(s("消费商品")), 0);
        // The remaining row belongs to the other visit. Commissions must be matched by visit and
        // mark together, since the mark alone would have removed it as well.
        QCOMPARE(fx::count(s("员工提成")), 1);
        // A cancelled visit counts as closed with payment way 0, like one on account. The remark
        // 顾客退单 tells the two apart.
        QCOMPARE(visitValue("是否结帐").toLongLong(), qint64(1));
        QCOMPARE(visitValue("结帐方式").toLongLong(), qint64(0));
        QCOMPARE(visitValue("消费备注").toString(), s("顾客退单"));
    }

    // ---- the journal

    // 金额变动 is what the card moved, 收款金额 what the desk took and how; the check then finds
    // the visit's amount in its row.
    void checkoutJournalsWhatTheCardAndTheDeskMoved_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<int>("way");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("remark");
        // An expected row reads: kind, card, change of the card amount, change of points, service,
        // change of uses, then the amount, points and uses afterwards, the money taken, the way of
        // payment and the operator.
        const QString op = s("|前台小李");
        // A bill of 30 takes the card from 100 to 70 and earns 30 / 10 = 3 points on top of 5,
        // hence 8. The money taken is 30.00, although it came from the card.
        QTest::newRow("card") << "plain" << int(checkout::ByCard) << "30"
                              << s("结帐|0001|-30.00|3||0|70.00|8|0|30.00|储值卡") + op << "";
        QTest::newRow("cash") << "plain" << int(checkout::ByCash) << "30"
                              << s("结帐|0001|0.00|3||0|100.00|8|0|30.00|现金") + op << "";
        QTest::newRow("credit card") << "plain" << int(checkout::ByCreditCard) << "30"
                                     << s("结帐|0001|0.00|3||0|100.00|8|0|30.00|信用卡") + op << "";
        // The charge and the reward are one movement: -80.50 + 50 = -30.50, from 200 to 169.50.
        // The points are 80.5 / 10, cut to 8.
        QTest::newRow("card with the reward") << "conversion" << int(checkout::ByCard) << "80.5"
                                              << s("结帐|0001|-30.50|8||0|169.50|8|0|80.50|储值卡") + op << s("消费返现 50.00元");
        // In cash the card moves only by the reward of 50, while the desk takes the full 80.50.
        QTest::newRow("cash with the reward") << "conversion" << int(checkout::ByCash) << "80.5"
                                              << s("结帐|0001|50.00|8||0|250.00|8|0|80.50|现金") + op << s("消费返现 50.00元");
        // The card amount of a count card is in uses, so -3.00 and 7.00 are uses and not yuan. The
        // desk takes nothing, and the points stay at 40.
        QTest::newRow("count card, whatever the way") << "count" << int(checkout::ByCash) << "0"
                                                      << s("结帐|0001|-3.00|0||0|7.00|40|0|0.00|计次卡") + op << s("计次 3次");
        // 97 + 3 = 100 points reach the gold level, and the upgrade is noted as the remark of the
        // checkout row instead of in a row of its own.
        QTest::newRow("card, the points lift the level") << "upgrade" << int(checkout::ByCard) << "30"
                                                         << s("结帐|0001|-30.00|3||0|70.00|100|0|30.00|储值卡") + op << s("升级为金卡会员");
        // Without a card, the columns for card, points and uses are empty or zero, and only the
        // 30.00 taken remains.
        QTest::newRow("walk-in in cash") << "walk-in" << int(checkout::ByCash) << "30"
                                         << s("结帐||0.00|0||0|0.00|0|0|30.00|现金") + op << "";
    }
    void checkoutJournalsWhatTheCardAndTheDeskMoved()
    {
        QFETCH(QString, customer);
        QFETCH(int, way);
        QFETCH(QString, amount);
        QFETCH(QString, row);
        QFETCH(QString, remark);
        TestInstall t;
        pointsSettings(true, 1, 10, 0);
        if (customer == s("plain")) {
            memberVisit({.balance = 100, .points = 5});
            fx::addLine({.price = 30});
        } else if (customer == s("upgrade")) {
            fx::addLevel({.code = "003", .name = "金卡会员", .low = 100, .high = 999});
            memberVisit({.balance = 100, .points = 97, .autoUpgrade = true});
            fx::addLine({.price = 30});
        } else if (customer == s("conversion")) {
            fx::addScheme({.code = "005", .name = "消费返现", .kind = 2, .step = 1000, .cash = 50});
            memberVisit({.scheme = "消费返现", .balance = 200, .total = 950});
            fx::addLine({.price = 80.5});
        } else if (customer == s("count")) {
            fx::addScheme({.code = "009", .name = "护理十次卡", .kind = 3, .unitPrice = 100});
            memberVisit({.scheme = "护理十次卡", .balance = 10, .points = 40});
            fx::addLine({.name = "护理", .price = 0, .qty = 2});
            fx::addLine({.goods = "S002", .name = "按摩", .price = 0, .qty = 1, .mark = 2});
        } else {
            walkInVisit();
            fx::addLine({.price = 30});
        }
        // Started after the members and lines are in place, so that their state belongs to the
        // opening rows and movements() returns the checkout alone.
        fx::startJournal();
        LoginSession::CurrentOperator = s("前台小李");
        const QString card = customer == s("walk-in") ? QString() : kCard;
        QCOMPARE(checkout::settle(t.db(), request(way, amount, card)).outcome, Outcome::Done);
        // The whole list is compared, so an extra row would fail the test as well as a wrong one.
        QCOMPARE(movements(), QStringList{row});
        QCOMPARE(journalled("备注", journal::kind::Checkout), remark);
        QCOMPARE(journalled("单号", journal::kind::Checkout), kVisit);
        QCOMPARE(journalled("会员姓名", journal::kind::Checkout), customer == s("walk-in") ? s("顾客20001") : s("张三"));
        const QString problems = fx::journalProblems();
        // An empty text means that the check found no disagreement. Otherwise the text itself
        // becomes the failure message.
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // The check compares a settled visit with its journal rows: a visit settled behind the
    // program's back, or its amount changed afterwards, is found.
    void theCheckFindsASettledVisitThatDisagreesWithItsRow()
    {
        TestInstall t;
        memberVisit({.balance = 100});
        fx::addLine({.price = 30});
        fx::startJournal();
        QCOMPARE(checkout::settle(t.db(), request(checkout::ByCash, "30")).outcome, Outcome::Done);
        QVERIFY(fx::journalProblems().isEmpty());
        // Changes the visit directly in the table to 25, while its journal row still says 30. The
        // problem reported has to name the visit.
        fx::conn().execute(s("update [顾客消费] set [消费金额/次数]=25 where [消费编号]=:v"), {{s(":v"), kVisit}});
        QVERIFY2(fx::journalProblems().contains(kVisit), qPrintable(fx::journalProblems()));
    }

    // A visit cancelled since the journal began is closed without payment: the check accepts it by
    // its 顾客退单 row, and finds one closed so behind the program's back.
    void theCheckKnowsACancelledVisit()
    {
        TestInstall t;
        fx::addMember({});
        fx::startJournal();
        // The visit is dated one second ahead, so that its time does not fall before the start of
        // the journal, which was taken just now.
        const QString now = fmt::dbDateTime(QDateTime::currentDateTime().addSecs(1));
        fx::openVisit({.no = kVisit, .card = kCard, .name = "张三", .time = now});
        fx::addLine({.price = 30});
        QCOMPARE(listops::cancelVisit(t.db(), kVisit, kCard), listops::Outcome::Done);
        QString problems = fx::journalProblems();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
        // Makes sure that the check really looked at the cancelled visit, since an empty list of
        // problems could also mean that it was skipped.
        QCOMPARE(journal::verify(t.db()).visits, qint64(1));

        fx::openVisit({.no = s("20261220002"), .card = "", .name = "顾客20002", .time = now});
        // Imitates a cancel by setting the same fields directly. Only the journal row is absent,
        // and that absence must be noticed.
        fx::conn().execute(s("update [顾客消费] set [是否结帐]=1,[消费备注]='顾客退单' where [消费编号]='20261220002'"));
        problems = fx::journalProblems();
        // The space after the number is part of the search text, so a longer number that merely
        // begins with these digits would not match.
        QVERIFY2(problems.contains(s("消费单 20261220002 ")), qPrintable(problems));
    }

    void billOnAccountIsJournalledAndSettledAsTakenBack()
    {
        TestInstall t;
        memberVisit({.balance = 100});
        fx::addLine({.price = 30, .qty = 2});
        fx::startJournal();
        LoginSession::CurrentOperator = s("前台小李");
        QCOMPARE(checkout::putOnAccount(t.db(), {kVisit, kCard, s("张三"), d("55"), s(" 下周付 "), QDate(2026, 12, 20)}),
                 Outcome::Done);
        // Putting a bill on account moves neither the card nor the till, so all amounts are zero
        // and the 55.00 owed appears only in the remark.
        QCOMPARE(movements(), QStringList{s("挂帐|0001|0.00|0||0|100.00|0|0|0.00|挂帐|前台小李")});
        QCOMPARE(journalled("备注", journal::kind::OnAccount), s("挂帐 55.00元；下周付"));
        QCOMPARE(journalled("单号", journal::kind::OnAccount), kVisit);
        QString problems = fx::journalProblems();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));

        // 60 is settled although 55 was put on account: the amount of this request is what is
        // charged.
        checkout::Request r = request(checkout::ByCard, "60");
        r.onAccount = true;
        QCOMPARE(checkout::settle(t.db(), r).outcome, Outcome::Done);
        // A bill taken back has its own kind of row, and the next check but one makes sure that it
        // is not journalled as an ordinary checkout too.
        QCOMPARE(fx::journalLines(journal::kind::AccountSettled),
                 QStringList{s("0001|-60.00|0||0|40.00|0|0|60.00|储值卡|前台小李")});
        QCOMPARE(journalled("单号", journal::kind::AccountSettled), kVisit);
        QVERIFY(fx::journalLines(journal::kind::Checkout).isEmpty());
        problems = fx::journalProblems();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void writingOffABillIsJournalledAndTouchesNoCard()
    {
        TestInstall t;
        memberVisit({.balance = 100});
        fx::addLine({.price = 55});
        // A second member, whose card is used below to ask for a bill that is not theirs.
        fx::addMember({.card = "0002", .name = "李四"});
        fx::startJournal();
        QCOMPARE(checkout::putOnAccount(t.db(), {kVisit, kCard, s("张三"), d("55"), {}, QDate(2026, 12, 20)}), Outcome::Done);
        LoginSession::CurrentOperator = s("店长");
        // Only the bill of that card is written off.
        QCOMPARE(checkout::deleteBill(t.db(), kVisit, s("0002")), Outcome::NotOpen);
        QCOMPARE(fx::count(s("挂帐")), 1);
        QCOMPARE(checkout::deleteBill(t.db(), kVisit, kCard), Outcome::Done);
        QCOMPARE(fx::count(s("挂帐")), 0);
        // Writing off removes the debt but does not reopen the visit or mark it as paid: it stays
        // closed with payment way 0.
        QCOMPARE(visitValue("是否结帐").toLongLong(), qint64(1));
        QCOMPARE(visitValue("结帐方式").toLongLong(), qint64(0));
        QCOMPARE(memberValue("卡内金额"), Decimal(100));
        QCOMPARE(fx::journalLines(journal::kind::AccountDeleted), QStringList{s("0001|0.00|0||0|100.00|0|0|0.00|挂帐|店长")});
        // The bill's own row is deleted, so the remark carries its amount and date on.
        QCOMPARE(journalled("备注", journal::kind::AccountDeleted), s("删除挂帐 55.00元（2026-12-20挂单）"));
        QCOMPARE(journalled("单号", journal::kind::AccountDeleted), kVisit);
        QCOMPARE(journalled("会员姓名", journal::kind::AccountDeleted), s("张三"));
        // A bill already written off is not written off twice.
        QCOMPARE(checkout::deleteBill(t.db(), kVisit, kCard), Outcome::NotOpen);
        QCOMPARE(fx::journalLines(journal::kind::AccountDeleted).size(), 1);
        const QString problems = fx::journalProblems();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // Each change of a visit's list is traced with who did it: uses given back as 计次退回 (one row
    // per service), anything else as the return, gift or cancel itself; the check then agrees.
    void listChangesAreJournalled_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("remark");   // of the last row
        const QString op = s("|前台小李");
        // 2 pieces at 30 with a rate of 0.9 give the 54.00 in the remark.
        QTest::newRow("walk-in's line returned") << "walk-in" << "return"
            << QStringList{s("退单||0.00|0||0|0.00|0|0|0.00|") + op} << s("退单：洗剪吹×2 54.00元");
        QTest::newRow("member's line returned") << "member" << "return"
            << QStringList{s("退单|0001|0.00|0||0|100.00|0|0|0.00|") + op} << s("退单：洗剪吹×2 54.00元");
        // The member held 3 uses and gets back 2, so the row shows a change of 2 and 5 afterwards.
        // It replaces the 退单 row and does not come in addition to it.
        QTest::newRow("count-card line returned") << "count" << "return"
            << QStringList{s("计次退回|0001|0.00|0|护理|2|8.00|0|5|0.00|") + op} << s("退单：护理×2 0.00元");
        // There are no uses to give back to, so the change is traced as a plain return instead.
        QTest::newRow("count-card line of a service no longer held") << "count gone" << "return"
            << QStringList{s("退单|0001|0.00|0||0|8.00|0|0|0.00|") + op} << s("退单：护理×2 0.00元");
        QTest::newRow("walk-in's line given free") << "walk-in" << "gift"
            << QStringList{s("赠送||0.00|0||0|0.00|0|0|0.00|") + op} << s("赠送：洗剪吹×2 54.00元");
        QTest::newRow("member's line given free") << "member" << "gift"
            << QStringList{s("赠送|0001|0.00|0||0|100.00|0|0|0.00|") + op} << s("赠送：洗剪吹×2 54.00元");
        // The remark lists both lines and their sum, 54.00 + 68.00 = 122.00.
        QTest::newRow("walk-in cancels") << "walk-in" << "cancel"
            << QStringList{s("顾客退单||0.00|0||0|0.00|0|0|0.00|") + op} << s("顾客退单：洗剪吹×2 54.00元、洗发水×1 68.00元，共122.00元");
        // Here two rows are written. The lines of 2 and 1 are of one service and so share a single
        // 计次退回 row with 3 uses, which brings the 3 held to 6.
        QTest::newRow("count-card member cancels") << "count" << "cancel"
            << QStringList{s("顾客退单|0001|0.00|0||0|8.00|0|0|0.00|") + op, s("计次退回|0001|0.00|0|护理|3|8.00|0|6|0.00|") + op}
            << s("顾客退单");
    }
    void listChangesAreJournalled()
    {
        QFETCH(QString, customer);
        QFETCH(QString, operation);
        QFETCH(QStringList, rows);
        QFETCH(QString, remark);
        TestInstall t;
        // True for "count" and for "count gone". The latter differs only in that the member is
        // given no uses below.
        const bool countCard = customer.startsWith(s("count"));
        QString card = kCard;
        if (countCard) {
            fx::addScheme({.code = "009", .name = "护理十次卡", .kind = 3, .unitPrice = 100});
            memberVisit({.scheme = "护理十次卡", .balance = 8});
            if (customer == s("count")) giveUses(s("护理"), 3);
            fx::addLine({.name = "护理", .price = 0, .qty = 2, .mark = 1});
            fx::addLine({.name = "护理", .price = 0, .qty = 1, .mark = 2});
        } else {
            if (customer == s("member")) memberVisit({.balance = 100});
            else walkInVisit(), card.clear();
            fx::addLine({.price = 30, .qty = 2, .rate = 0.9, .mark = 1});
            fx::addLine({.goods = "P001", .name = "洗发水", .category = "洗护用品", .price = 68, .mark = 2});
        }
        fx::startJournal();
        LoginSession::CurrentOperator = s("前台小李");
        const listops::Outcome o = operation == s("return") ? listops::returnLine(t.db(), kVisit, card, 1)
                                   : operation == s("gift") ? listops::giveLineFree(t.db(), kVisit, 1)
                                                            : listops::cancelVisit(t.db(), kVisit, card);
        QCOMPARE(o, listops::Outcome::Done);
        QCOMPARE(movements(), rows);
        // Reads the newest row whatever its kind, which is why the data table gives the remark of
        // the last row only.
        QCOMPARE(fx::scalar(s("select [备注] from [资金流水] order by [编号] desc limit 1")).toString(), remark);
        // Apart from the opening rows, each row must carry this visit's number, and by the next
        // line the name of this customer.
        QCOMPARE(fx::count(s("资金流水"), s("[类别]<>'期初' and [单号]<>:v"), {{s(":v"), kVisit}}), 0);
        QCOMPARE(fx::count(s("资金流水"), s("[类别]<>'期初' and [会员姓名]<>'张三' and [会员姓名]<>'顾客20001'")), 0);
        const QString problems = fx::journalProblems();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // A refused operation writes no journal row.
    void refusedOperationsJournalNothing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("card payment above the balance") << "short";
        QTest::newRow("walk-in by card") << "walk-in card";
        QTest::newRow("settled twice") << "twice";
        QTest::newRow("walk-in on account") << "walk-in account";
        QTest::newRow("line of a settled visit returned") << "return settled";
        QTest::newRow("line no longer there returned") << "return missing";
        QTest::newRow("gift given twice") << "gift twice";
        QTest::newRow("settled visit cancelled") << "cancel settled";
        QTest::newRow("bill that is not on account written off") << "write off";
    }
    void refusedOperationsJournalNothing()
    {
        QFETCH(QString, operation);
        TestInstall t;
        // A balance of 10 against a line of 30 makes the card payment fail, while cash still works
        // for the cases that need a settled visit.
        memberVisit({.balance = 10});
        fx::addLine({.price = 30});
        // A second visit, by a walk-in, for the cases about customers without a card. Its line has
        // mark 2, so mark 1 still means the member's line.
        fx::openVisit({.no = s("20261220002"), .card = "", .name = "顾客20002"});
        fx::addLine({.visit = s("20261220002"), .price = 30, .mark = 2});
        fx::startJournal();
        // The opening rows are counted too, so the comparisons below are with this number and not
        // with zero.
        const int before = fx::count(s("资金流水"));
        db::Connection& c = t.db();
        if (operation == s("short")) {
            QCOMPARE(checkout::settle(c, request(checkout::ByCard, "30")).outcome, Outcome::InsufficientBalance);
        } else if (operation == s("walk-in card")) {
            checkout::Request r = request(checkout::ByCard, "30", QString());
            r.visitNo = s("20261220002");
            QCOMPARE(checkout::settle(c, r).outcome, Outcome::WalkInByCard);
        } else if (operation == s("twice")) {
            QCOMPARE(checkout::settle(c, request(checkout::ByCash, "30")).outcome, Outcome::Done);
            QCOMPARE(checkout::settle(c, request(checkout::ByCash, "30")).outcome, Outcome::NotOpen);
            // In this and the other cases that first need a successful operation, that one writes
            // its single row. The refused one must add nothing to it, and the return skips the
            // final comparison.
            QCOMPARE(fx::count(s("资金流水")), before + 1);
            return;
        } else if (operation == s("walk-in account")) {
            QCOMPARE(checkout::putOnAccount(c, {s("20261220002"), {}, s("顾客20002"), d("30"), {}, QDate(2026, 12, 20)}),
                     Outcome::WalkInOnAccount);
        } else if (operation == s("return settled") || operation == s("cancel settled")) {
            QCOMPARE(checkout::settle(c, request(checkout::ByCash, "30")).outcome, Outcome::Done);
            const listops::Outcome o = operation == s("return settled") ? listops::returnLine(c, kVisit, kCard, 1)
                                                                        : listops::cancelVisit(c, kVisit, kCard);
            QCOMPARE(o, listops::Outcome::NotOpen);
            QCOMPARE(fx::count(s("资金流水")), before + 1);
            return;
        } else if (operation == s("return missing")) {
            // No line has mark 9.
            QCOMPARE(listops::returnLine(c, kVisit, kCard, 9), listops::Outcome::LineMissing);
        } else if (operation == s("gift twice")) {
            QCOMPARE(listops::giveLineFree(c, kVisit, 1), listops::Outcome::Done);
            QCOMPARE(listops::giveLineFree(c, kVisit, 1), listops::Outcome::AlreadyGift);
            QCOMPARE(fx::count(s("资金流水")), before + 1);
            return;
        } else {
            // The visit is open and was never put on account, so there is no bill to write off.
            QCOMPARE(checkout::deleteBill(c, kVisit, kCard), Outcome::NotOpen);
        }
        QCOMPARE(fx::count(s("资金流水")), before);
    }

    // A journal row that cannot be written fails the operation: card, visit, lines, stock, bills
    // and uses stay as they were, and the operator is told.
    void aJournalRowThatCannotBeWrittenUndoesTheOperation_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("checkout by card") << "card";
        QTest::newRow("checkout by count card") << "count";
        QTest::newRow("bill on account") << "account";
        QTest::newRow("bill taken back and settled") << "taken back";
        QTest::newRow("bill written off") << "write off";
        QTest::newRow("line returned") << "return";
        QTest::newRow("count-card line returned") << "count return";
        QTest::newRow("line given free") << "gift";
        QTest::newRow("count-card member cancels") << "count cancel";
    }
    void aJournalRowThatCannotBeWrittenUndoesTheOperation()
    {
        QFETCH(QString, operation);
        TestInstall t;
        fx::addGoods({.code = "P001", .name = "洗发水", .stock = 10, .category = "洗护用品"});
        fx::addScheme({.code = "009", .name = "护理十次卡", .kind = 3, .unitPrice = 100});
        // Covers the three cases beginning with "count": they use a count-card scheme and a line
        // of the service the member holds uses of.
        const bool countCard = operation.startsWith(s("count"));
        memberVisit({.scheme = countCard ? "护理十次卡" : "不优惠", .balance = 100});
        giveUses(s("护理"), 3);
        fx::addLine({.goods = "P001", .name = countCard ? "护理" : "洗发水", .category = "洗护用品", .price = countCard ? 0.0 : 30.0,
                     .qty = 2});
        addCommission(1, s("小王"));
        // These two cases need a bill to work on. It is put on account before the snapshot and
        // before writes are refused, so it belongs to the state that must be kept.
        if (operation == s("taken back") || operation == s("write off"))
            QCOMPARE(checkout::putOnAccount(t.db(), {kVisit, kCard, s("张三"), d("60"), {}, QDate(2026, 12, 20)}), Outcome::Done);
        fx::startJournal();
        // The order matters: journal started, state recorded, and only then are journal rows
        // refused. Refusing them earlier would hit the opening rows, and a later snapshot would
        // miss the changes.
        const QStringList before = fx::rowsOf(kShopTables);
        failOn("insert on [资金流水]");
        db::Connection& c = t.db();
        checkout::Request r = request(checkout::ByCard, countCard ? "0" : "60");
        r.onAccount = operation == s("taken back");
        try {
            if (operation == s("card") || operation == s("count") || operation == s("taken back")) checkout::settle(c, r);
            else if (operation == s("account")) checkout::putOnAccount(c, {kVisit, kCard, s("张三"), d("60"), {}, QDate(2026, 12, 20)});
            else if (operation == s("write off")) checkout::deleteBill(c, kVisit, kCard);
            else if (operation.endsWith(s("return"))) listops::returnLine(c, kVisit, kCard, 1);
            else if (operation == s("gift")) listops::giveLineFree(c, kVisit, 1);
            else listops::cancelVisit(c, kVisit, kCard);
            // Reached only if nothing was thrown. QFAIL leaves the test by return, not by an
            // exception, so the handler below does not swallow it.
            QFAIL("the operation went on without its journal row");
        } catch (const db::DbError& e) {
            QVERIFY2(e.message().contains(s("disk full")), qPrintable(e.message()));
        }
        // The failed operation must also have closed its transaction. One left open would hold
        // later writes on this connection back from being committed.
        QCOMPARE(c.transactionDepth(), 0);
        QCOMPARE(fx::rowsOf(kShopTables), before);
    }

    // ---- the checkout window

    void checkoutWithoutAShownVisitIsRefused()
    {
        TestInstall t;
        // The main window is shared between tests, so a customer shown by an earlier one is
        // cleared first.
        mainForm->ClearCustomerPanel();
        ModalWatcher w;
        QVERIFY(!gkjzForm->CheckoutVisit(mainForm->shownVisit()));
        QCOMPARE(w.lastText(), s("请选择结帐顾客！"));
        QCOMPARE(w.last().icon, QMessageBox::Warning);
    }

    void checkoutWindowSettlesTheShownMemberAndPreviewsTheReceipt()
    {
        TestInstall t;
        // Phone and address of the shop are set here because the receipt is expected to print
        // them.
        fx::conn().execute(s("update [用户信息] set [联系电话]='0571-88886666',[联系地址]='西湖路8号'"));
        memberVisit({.name = "李晓红", .balance = 100, .total = 300, .visits = 3});
        // 38 × 0.9 = 34.20, and with the 20 of the second line the window has to offer 54.20.
        fx::addLine({.price = 38, .rate = 0.9});
        fx::addLine({.goods = "S002", .name = "护发", .price = 20, .mark = 2});
        // The lists are refilled from the database before the customer is picked, because the
        // visit was written past the main window.
        mainForm->RefreshCustomerLists();
        mainForm->ShowCustomer(s("会员0001"));
        Seen receipt;
        ModalWatcher w;
        catchReceipt(w, &receipt);
        // Runs while the checkout window is open and stands in for the operator. A failing check
        // returns from this lambda only, so the steps after it are skipped.
        w.onWindow(s("gkjzForm"), [](QWidget*) {
            QCOMPARE(gkjzForm->Label14->text(), s("0001"));
            QCOMPARE(gkjzForm->Label17->text(), s("100.00元"));
            QCOMPARE(gkjzForm->Label20->text(), s("54.20元"));
            QCOMPARE(gkjzForm->CurrencyEdit1->value().toString(2), s("54.20"));
            QCOMPARE(gkjzForm->CurrencyEdit2->value().toString(2), s("10.00"));
            QVERIFY(gkjzForm->RadioButton1->isChecked());
            QVERIFY(gkjzForm->BitBtn1->isEnabled());
            // The operator lowers the amount from 54.20 to 50, and the 50 is what leaves the card.
            // The list's total of 54.20 is still looked for on the receipt.
            gkjzForm->CurrencyEdit1->setText(s("50"));
            gkjzForm->Edit1->setText(s(" 老顾客 "));
            gkjzForm->BitBtn2->click();
        });
        QVERIFY(gkjzForm->CheckoutVisit(mainForm->shownVisit()));
        // The question is the first box recorded, so it was asked before anything was settled.
        QCOMPARE(w.messages().first().text, s("确定结帐吗？"));
        QVERIFY(receipt.shown);
        QCOMPARE(memberValue("卡内金额"), Decimal(50));
        QCOMPARE(visitValue("消费备注").toString(), s("老顾客"));
        for (const char* text : {"澜星美容美发", "0001", "李晓红", "54.20元", "储值卡消费", "超级用户", "0571-88886666",
                                 "西湖路8号", "谢谢光临，欢迎再次惠顾！", "34.20", "护发"})
            QVERIFY2(receipt.texts.contains(s(text)), text);
        // The receipt is 58 wide and grows by 6 for each line: 74 + 6 × 2 = 86.
        QCOMPARE(receipt.paper, QSizeF(58, 74 + 6 * 2));
        // The customer has left the shop.
        QVERIFY(mainForm->shownVisit().visitNo.isEmpty());
        QCOMPARE(mainForm->ListView1->count(), 0);
        // The dataset behind the consumption list is closed too, so the list commands find no line
        // of the customer who has left.
        QVERIFY(!zelvoraDMForm->ADOQ_xfmx.isOpen());
    }

    void walkInCannotPayByCard()
    {
        TestInstall t;
        walkInVisit();
        fx::addLine({.price = 30});
        mainForm->ShowCustomer(s("顾客20001"));
        ModalWatcher w;
        // The way of payment is left as the window presets it, which is by stored-value card, so
        // one click is enough to provoke the refusal.
        w.onWindow(s("gkjzForm"), [](QWidget*) { gkjzForm->BitBtn2->click(); });
        QVERIFY(!gkjzForm->CheckoutVisit(mainForm->shownVisit()));
        // One box in all: the refusal comes without the question whether to settle.
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.lastText(), s("非会员不能储值卡消费！"));
        QCOMPARE(visitValue("是否结帐").toLongLong(), qint64(0));
    }

    void checkoutWindowRefusalsWriteNothing_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("message");
        QTest::newRow("more than the balance") << "100.01" << "10" << "会员卡内余额不足，不能消费！";
        QTest::newRow("zero points base") << "30" << "0" << "积分基数不能是零！";
        // setText goes past the filter for typed characters. Even so, digits and dots alone can
        // form a text that is no number, so the window has to check it itself.
        QTest::newRow("an amount that is no number") << "1.2.3" << "10" << "此次消费金额不是有效的数字！";
    }
    void checkoutWindowRefusalsWriteNothing()
    {
        QFETCH(QString, amount);
        QFETCH(QString, base);
        QFETCH(QString, message);
        TestInstall t;
        pointsSettings(true, 1, 10, 0);
        memberVisit({.balance = 100});
        fx::addLine({.price = 30});
        mainForm->ShowCustomer(s("会员0001"));
        ModalWatcher w;
        w.onWindow(s("gkjzForm"), [&](QWidget*) {
            gkjzForm->CurrencyEdit1->setText(amount);
            gkjzForm->CurrencyEdit2->setText(base);
            gkjzForm->BitBtn2->click();
            // After a refusal the window stays open, so that the operator can correct the amount
            // or the base.
            QVERIFY(gkjzForm->isVisible());
        });
        QVERIFY(!gkjzForm->CheckoutVisit(mainForm->shownVisit()));
        QCOMPARE(w.lastText(), message);
        QCOMPARE(visitValue("是否结帐").toLongLong(), qint64(0));
        QCOMPARE(memberValue("卡内金额"), Decimal(100));
    }

    void cardPaymentAsksTheMemberPassword_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("settled");
        QTest::newRow("right password") << "1234" << true;
        QTest::newRow("dialog left without the password") << "" << false;
    }
    void cardPaymentAsksTheMemberPassword()
    {
        QFETCH(QString, typed);
        QFETCH(bool, settled);
        TestInstall t;
        memberVisit({.balance = 100, .password = "1234"});
        fx::addLine({.price = 30});
        mainForm->ShowCustomer(s("会员0001"));
        Seen receipt;
        ModalWatcher w;
        catchReceipt(w, &receipt);
        // The password window opens on top of the checkout window, while the click in the other
        // callback is still running. Both callbacks are therefore registered before the checkout
        // starts.
        w.onWindow(s("hymmForm"), [&](QWidget*) {
            QCOMPARE(hymmForm->windowTitle(), s("验证密码"));
            // An empty text stands for leaving the password window by its other button, with
            // nothing entered.
            if (typed.isEmpty()) { hymmForm->BitBtn2->click(); return; }
            hymmForm->Edit3->setText(typed);
            hymmForm->BitBtn1->click();
        });
        w.onWindow(s("gkjzForm"), [](QWidget*) { gkjzForm->BitBtn2->click(); });
        QCOMPARE(gkjzForm->CheckoutVisit(mainForm->shownVisit()), settled);
        QVERIFY(w.windowsSeen().contains(s("hymmForm")));
        QCOMPARE(visitValue("是否结帐").toLongLong(), settled ? 1 : 0);
        // 100 - 30 = 70 when the password was right; otherwise the card keeps its 100.
        QCOMPARE(memberValue("卡内金额"), Decimal(settled ? 70 : 100));
        if (!settled) QCOMPARE(w.lastText(), s("会员密码不正确，无法正常结帐！"));
    }

    void cashPaymentNeverAsksThePassword()
    {
        TestInstall t;
        memberVisit({.balance = 100, .password = "1234"});
        fx::addLine({.price = 30});
        mainForm->ShowCustomer(s("会员0001"));
        Seen receipt;
        ModalWatcher w;
        catchReceipt(w, &receipt);
        w.onWindow(s("gkjzForm"), [](QWidget*) {
            // Selects cash, as the recorded way of payment confirms below. The member has a
            // password, so its window would appear if cash asked for one.
            gkjzForm->RadioButton2->setChecked(true);
            gkjzForm->BitBtn2->click();
        });
        QVERIFY(gkjzForm->CheckoutVisit(mainForm->shownVisit()));
        QVERIFY(!w.windowsSeen().contains(s("hymmForm")));
        QCOMPARE(visitValue("结帐方式").toLongLong(), qint64(checkout::ByCash));
    }

    void printOnlyPreviewsAndWritesNothing()
    {
        TestInstall t;
        walkInVisit();
        fx::addLine({.price = 30});
        mainForm->ShowCustomer(s("顾客20001"));
        Seen receipt;
        ModalWatcher w;
        catchReceipt(w, &receipt);
        w.onWindow(s("gkjzForm"), [](QWidget*) {
            gkjzForm->RadioButton3->setChecked(true);
            // This button shows the receipt without settling, for the way of payment selected at
            // the moment, here credit card. CheckoutVisit returns false, because the visit is
            // still open.
            gkjzForm->BitBtn4->click();
        });
        QVERIFY(!gkjzForm->CheckoutVisit(mainForm->shownVisit()));
        QVERIFY(receipt.texts.contains(s("信用卡消费")));
        QCOMPARE(visitValue("是否结帐").toLongLong(), qint64(0));
    }

    void putOnAccountFromTheWindowAndTakeItBack()
    {
        TestInstall t;
        fx::addGoods({.code = "P001", .name = "洗发水", .stock = 10, .category = "洗护用品"});
        memberVisit({.balance = 100});
        fx::addLine({.goods = "P001", .name = "洗发水", .category = "洗护用品", .price = 30, .qty = 2});
        mainForm->RefreshCustomerLists();
        mainForm->ShowCustomer(s("会员0001"));
        {
            // The inner block ends the first watcher before the second is created, so the callback
            // that puts the bill on account is gone when the checkout window opens again.
            Seen receipt;
            ModalWatcher w;
            catchReceipt(w, &receipt);
            w.onWindow(s("gkjzForm"), [](QWidget*) {
                gkjzForm->Edit1->setText(s("月底结"));
                gkjzForm->BitBtn1->click();
            });
            // Returns true although nothing was paid: the visit is closed and the customer is off
            // the list.
            QVERIFY(gkjzForm->CheckoutVisit(mainForm->shownVisit()));
            QCOMPARE(w.messages().first().text, s("是否要对该会员的本次消费进行挂单？"));
            QVERIFY(receipt.texts.contains(s("挂帐")));
            QCOMPARE(fx::count(s("挂帐")), 1);
            QCOMPARE(mainForm->ListView1->count(), 0);
        }
        mainForm->ShowCustomer(s("会员0001"));   // the member, no longer with an open visit
        QCOMPARE(mainForm->Label14->text(), kCard);
        Seen receipt;
        ModalWatcher w;
        catchReceipt(w, &receipt);
        // Three windows follow one another within the single call below: the list of bills, the
        // checkout window it opens, and the preview. Each has its own callback.
        w.onWindow(s("gzqdForm"), [](QWidget*) {
            QCOMPARE(zelvoraDMForm->ADOQ_gzqd.recordCount(), 1);
            gzqdForm->BitBtn1->click();
        });
        w.onWindow(s("gkjzForm"), [](QWidget*) {
            // A bill that is already on account cannot be put there again, so that button is
            // disabled in this mode.
            QVERIFY(!gkjzForm->BitBtn1->isEnabled());
            QVERIFY(gkjzForm->OnAccountMode);
            QCOMPARE(gkjzForm->Label17->text(), s("100.00元"));
            // Remark and amount come from the earlier visit, the 60 being its two pieces at 30.
            QCOMPARE(gkjzForm->Edit1->text(), s("月底结"));
            QCOMPARE(gkjzForm->CurrencyEdit1->value(), Decimal(60));
            gkjzForm->BitBtn2->click();
        });
        listcommands::TakeBillFromAccount(mainForm->shownVisit());
        QVERIFY(receipt.shown);
        QVERIFY(!gzqdForm->isVisible());
        QCOMPARE(fx::count(s("挂帐")), 0);
        // Stock was lowered once, by the step in the block above, from 10 to 8. Only the card
        // moves now, from 100 to 40.
        QCOMPARE(stockOf(s("P001")), Decimal(8));
        QCOMPARE(memberValue("卡内金额"), Decimal(40));
    }

    void takingABillNeedsAMember()
    {
        TestInstall t;
        walkInVisit();
        mainForm->ShowCustomer(s("顾客20001"));
        ModalWatcher w;
        listcommands::TakeBillFromAccount(mainForm->shownVisit());
        QCOMPARE(w.lastText(), s("不能挂帐取单，请选择会员！"));
        // The refusal comes before the list of bills is opened.
        QVERIFY(!w.windowsSeen().contains(s("gzqdForm")));
    }

    void memberWithoutBillsSeesAnEmptyListAndTakeDoesNothing()
    {
        TestInstall t;
        memberVisit({});
        mainForm->ShowCustomer(s("会员0001"));
        ModalWatcher w;
        w.onWindow(s("gzqdForm"), [](QWidget*) {
            QCOMPARE(zelvoraDMForm->ADOQ_gzqd.recordCount(), 0);
            // Both buttons are clicked with no bill in the list. Neither may open the checkout
            // window or ask a question, hence the count of 0 boxes.
            gzqdForm->BitBtn1->click();
            gzqdForm->BitBtn2->click();
        });
        listcommands::TakeBillFromAccount(mainForm->shownVisit());
        QVERIFY(w.windowsSeen().contains(s("gzqdForm")));
        QVERIFY(!w.windowsSeen().contains(s("gkjzForm")));
        QCOMPARE(w.count(), 0);
    }

    void escapeAsksToDeleteTheBill_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("billsLeft");
        QTest::newRow("OK deletes") << int(QMessageBox::Ok) << 0;
        QTest::newRow("Cancel keeps") << int(QMessageBox::Cancel) << 1;
    }
    void escapeAsksToDeleteTheBill()
    {
        QFETCH(int, answer);
        QFETCH(int, billsLeft);
        TestInstall t;
        memberVisit({.balance = 100});
        fx::addLine({.price = 30});
        QCOMPARE(checkout::putOnAccount(t.db(), {kVisit, kCard, s("张三"), d("30"), {}, QDate(2026, 12, 20)}), Outcome::Done);
        // Loads the bills of this card. The window is then shown with show(), which does not
        // block, so the key can be sent from the test itself.
        gzqdForm->PrepareForMember(kCard);
        gzqdForm->show();
        ModalWatcher w;
        w.answer(QMessageBox::StandardButton(answer));
        QTest::keyClick(gzqdForm, Qt::Key_Escape);
        QCOMPARE(w.lastText(), s("确定删除该挂帐信息吗？"));
        QCOMPARE(w.last().caption, s("删除"));
        QCOMPARE(fx::count(s("挂帐")), billsLeft);
        // One journal row if the bill was deleted, none if it was kept: 1 - billsLeft covers both
        // answers.
        QCOMPARE(fx::journalLines(journal::kind::AccountDeleted).size(), 1 - billsLeft);
        // The same for both answers: deleting a bill changes neither the visit nor the card.
        QCOMPARE(visitValue("是否结帐").toLongLong(), qint64(1));
        QCOMPARE(visitValue("结帐方式").toLongLong(), qint64(0));
        QCOMPARE(memberValue("卡内金额"), Decimal(100));
        gzqdForm->BitBtn3Click();
    }

    // Taking a bill settles it from the card and deleting it writes the debt off: both are money
    // leaving, so an operator without the checkout right is refused and nothing moves.
    void billsOnAccountNeedTheCheckoutRight_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("取单") << s("BitBtn1");
        QTest::newRow("删除") << s("BitBtn2");
    }
    void billsOnAccountNeedTheCheckoutRight()
    {
        QFETCH(QString, button);
        TestInstall t;
        memberVisit({.balance = 300});
        fx::addLine({.price = 200});
        QCOMPARE(checkout::putOnAccount(t.db(), {kVisit, kCard, s("张三"), d("200"), {}, QDate(2026, 12, 20)}), Outcome::Done);
        // The new operator has not been granted the right to check out.
        fx::addOperator(s("王丽"), s("8888"));
        LoginSession::CurrentOperator = s("王丽");
        gzqdForm->PrepareForMember(kCard);
        gzqdForm->show();
        ModalWatcher w;
        // If a question were asked in spite of the missing right, it would be answered with OK and
        // the bill would be deleted. The test cannot pass just because nobody confirmed.
        w.answer(QMessageBox::Ok);
        // The button is looked up by its object name, so that one test serves both data rows.
        gzqdForm->findChild<QPushButton*>(button)->click();
        // One box, the refusal itself, so neither button asks its question first.
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.lastText(), s("对不起，您无权进行顾客结帐操作！"));
        QCOMPARE(w.last().icon, QMessageBox::Critical);
        QVERIFY(!w.windowsSeen().contains(s("gkjzForm")));
        QCOMPARE(fx::count(s("挂帐")), 1);
        QCOMPARE(memberValue("卡内金额"), Decimal(300));
        QCOMPARE(visitValue("结帐方式").toLongLong(), qint64(0));
        QCOMPARE(fx::journalLines(journal::kind::AccountDeleted), QStringList());
        QCOMPARE(fx::journalLines(journal::kind::AccountSettled), QStringList());
        gzqdForm->BitBtn3Click();
    }

    // "删除" writes off the bill chosen in the list, through the logic that journals it, and the
    // list shows what is left.
    void deletingInTheWindowWritesOffTheChosenBill()
    {
        TestInstall t;
        memberVisit({.balance = 100});
        fx::addLine({.price = 30});
        QCOMPARE(checkout::putOnAccount(t.db(), {kVisit, kCard, s("张三"), d("30"), {}, QDate(2026, 12, 20)}), Outcome::Done);
        // With two bills on the same card, the test can tell whether the chosen one is deleted or
        // merely the first.
        const QString second = s("20261220002");
        fx::openVisit({.no = second, .card = kCard, .name = "张三"});
        fx::addLine({.visit = second, .price = 45, .mark = 2});
        QCOMPARE(checkout::putOnAccount(t.db(), {second, kCard, s("张三"), d("45"), {}, QDate(2026, 12, 20)}), Outcome::Done);
        LoginSession::CurrentOperator = s("超级用户");
        gzqdForm->PrepareForMember(kCard);
        gzqdForm->show();
        db::Dataset& bills = zelvoraDMForm->ADOQ_gzqd;
        QCOMPARE(bills.recordCount(), 2);
        // The chosen bill is found by its number, so the test does not depend on the order in
        // which the window lists them.
        for (int i = 0; i < bills.recordCount(); ++i)
            if (bills.valueAt(i, s("单号")).toString() == second) bills.setRecNo(i);
        ModalWatcher w;
        w.answer(QMessageBox::Ok);
        gzqdForm->BitBtn2->click();
        QCOMPARE(w.lastText(), s("确定删除该挂帐信息吗？"));
        QCOMPARE(fx::scalar(s("select [单号] from [挂帐]")).toString(), kVisit);
        // The window's dataset was read again after the deletion and now holds the bill that
        // remains.
        QCOMPARE(bills.recordCount(), 1);
        QCOMPARE(bills.value(s("单号")).toString(), kVisit);
        QCOMPARE(journalled("单号", journal::kind::AccountDeleted), second);
        QCOMPARE(journalled("备注", journal::kind::AccountDeleted), s("删除挂帐 45.00元（2026-12-20挂单）"));
        QCOMPARE(journalled("操作员", journal::kind::AccountDeleted), s("超级用户"));
        gzqdForm->BitBtn3Click();
    }

    // ---- the main window's list commands

    void returnAndGiftRedrawTheTotal()
    {
        TestInstall t;
        walkInVisit();
        fx::addLine({.price = 30, .mark = 1});
        fx::addLine({.goods = "S002", .name = "护发", .price = 20, .mark = 2});
        addCommission(1, s("小王"));
        mainForm->ShowCustomer(s("顾客20001"));
        QCOMPARE(mainForm->Label27->text(), s("50.00元"));
        ModalWatcher w;
        // The commands act on the current record of this dataset, so moving it to row 1 selects
        // the second line.
        zelvoraDMForm->ADOQ_xfsp.setRecNo(1);
        listcommands::GiveLineFree(mainForm, mainForm->shownVisit());
        QCOMPARE(w.last().caption, s("赠单"));
        // 50 - 20 = 30: the total on the main window is redrawn without the gifted line's price.
        QCOMPARE(mainForm->Label27->text(), s("30.00元"));
        QCOMPARE(zelvoraDMForm->ADOQ_xfsp.value(s("商品名称")).toString(), s("护发(赠)"));
        listcommands::GiveLineFree(mainForm, mainForm->shownVisit());
        QCOMPARE(w.lastText(), s("该消费项目已赠送！"));
        // Two boxes so far: the question for the first gift and the refusal of the second, which
        // comes without asking.
        QCOMPARE(w.count(), 2);

        zelvoraDMForm->ADOQ_xfsp.setRecNo(0);
        // Cancel answers the next box only. The first return is called off and both lines stay;
        // the second gets the default answer and removes the line.
        w.answer(QMessageBox::Cancel);
        listcommands::ReturnLine(mainForm, mainForm->shownVisit());
        QCOMPARE(fx::count(s("消费商品")), 2);
        listcommands::ReturnLine(mainForm, mainForm->shownVisit());
        QCOMPARE(w.lastText(), s("确定退单吗？"));
        QCOMPARE(w.last().caption, s("退单"));
        QCOMPARE(fx::count(s("消费商品")), 1);
        QCOMPARE(commissionRows(1), 0);
        // Only the gifted line is left, and it is worth nothing.
        QCOMPARE(mainForm->Label27->text(), s("0.00元"));
        QCOMPARE(zelvoraDMForm->ADOQ_xfsp.recordCount(), 1);
    }

    void addingItemsOpensTheWindowOfTheCard_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("window");
        QTest::newRow("count-card member") << "会员0001" << "jckxfForm";
        QTest::newRow("money-card member") << "会员0002" << "xzxfspForm";
        QTest::newRow("walk-in") << "顾客20001" << "xzxfspForm";
        QTest::newRow("no customer shown") << "" << "";
    }
    void addingItemsOpensTheWindowOfTheCard()
    {
        QFETCH(QString, caption);
        QFETCH(QString, window);
        TestInstall t;
        fx::addScheme({.code = "009", .name = "护理十次卡", .kind = 3, .unitPrice = 100});
        // Both members exist in each row, but only the one named by the caption gets a visit, so
        // the window depends on the customer shown.
        fx::addMember({.card = "0001", .scheme = "护理十次卡"});
        fx::addMember({.card = "0002", .name = "李四"});
        if (caption == s("会员0001")) fx::openVisit({.no = kVisit, .card = "0001", .name = "张三", .scheme = "护理十次卡"});
        if (caption == s("会员0002")) fx::openVisit({.no = kVisit, .card = "0002", .name = "李四", .scheme = "不优惠"});
        if (caption == s("顾客20001")) walkInVisit();
        // Needed for the row without a caption, which must not find the customer shown by an
        // earlier test.
        mainForm->ClearCustomerPanel();
        if (!caption.isEmpty()) mainForm->ShowCustomer(caption);
        ModalWatcher w;
        // The callbacks do nothing, because the test only needs to know which of the two windows
        // was opened.
        for (const char* name : {"jckxfForm", "xzxfspForm"}) w.onWindow(s(name), [](QWidget*) {});
        listcommands::AddItems(mainForm->shownVisit());
        // Compares the whole list, so opening both windows, or one when no customer is shown,
        // fails too.
        QCOMPARE(w.windowsSeen(), window.isEmpty() ? QStringList() : QStringList{window});
        QCOMPARE(w.count(), 0);
    }

    void listCommandsOnAnEmptyListDoNothing()
    {
        TestInstall t;
        mainForm->ClearCustomerPanel();
        ModalWatcher w;
        // With no line to act on, these two return without a box, while cancelling needs a
        // customer and says so.
        listcommands::ReturnLine(mainForm, mainForm->shownVisit());
        listcommands::GiveLineFree(mainForm, mainForm->shownVisit());
        QCOMPARE(w.count(), 0);
        listcommands::CancelVisit(mainForm, mainForm->shownVisit());
        QCOMPARE(w.lastText(), s("请选择退单顾客！"));
    }

    void cancellingFromTheMainWindowTakesTheCustomerOut()
    {
        TestInstall t;
        walkInVisit();
        fx::addLine({.price = 30});
        addCommission(1, s("小王"));
        // The list is refilled so that the customer is really in it. The count of 1 then gives the
        // final 0 its meaning.
        mainForm->RefreshCustomerLists();
        mainForm->ShowCustomer(s("顾客20001"));
        QCOMPARE(mainForm->ListView1->count(), 1);
        ModalWatcher w;
        listcommands::CancelVisit(mainForm, mainForm->shownVisit());
        QCOMPARE(w.lastText(), s("顾客取消登记操作将清除该顾客的所有消费明细，您要继续吗？"));
        QCOMPARE(fx::count(s("消费商品")), 0);
        // The commission goes with the lines, so that no employee is paid for a visit that was
        // called off.
        QCOMPARE(fx::count(s("员工提成")), 0);
        QCOMPARE(visitValue("消费备注").toString(), s("顾客退单"));
        QCOMPARE(mainForm->ListView1->count(), 0);
        QVERIFY(mainForm->shownVisit().visitNo.isEmpty());
    }
};

// The tests use widgets and forms, so the main function made here has to create a QApplication
// before the first slot runs.
QTEST_MAIN(TestCheckout)
#include "tst_checkout.moc"
