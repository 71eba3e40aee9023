/*
 * Exercises count-card consumption and points exchange against a test database, from the pure
 * rules through the functions that write to the database up to the windows that call them. A
 * typical test seeds members, goods and work-list rows, runs one action, then compares stored
 * rows, journal rows and message boxes with exact expectations. The windows, the data module and
 * the session operator are globals shared by the tests, so tests that touch the database first
 * create a TestInstall and prepare the window they use. Chosen items wait in temporary tables
 * until a confirming call moves them to the permanent ones, and many checks look at both sides of
 * that move.
 */
#include "data/zelvoraDM.h"
#include "core/formats.h"
#include "db/journal.h"
#include "fixture.h"
#include "mainwin/main.h"
#include "modalwatcher.h"
#include "signin/session.h"
#include "ui/dbgrid.h"
#include "visits/checkout.h"
#include "visits/countcard.h"
#include "visits/dhsl.h"
#include "visits/exchange.h"
#include "visits/jckxf.h"
#include "visits/ygtc.h"
#include "visits/jfhsp.h"
#include "visits/listops.h"
#include "visits/xzdhsp.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// Table names, column names and expected messages are Chinese literals, so they are decoded as
// UTF-8 here rather than left to an implicit conversion. A null pointer would give a null QString.
QString s(const char* t) { return QString::fromUtf8(t); }

// The same number goes into the opened visit, the Visit handed to confirm and the window's Prepare
// call. Queries by visit number find the written lines only because these agree.
const QString kVisit = QStringLiteral("20261220001");

// Returns -1 when the card has no row for the service, which keeps "service not on the card" apart
// from "0 uses left". The refusal test compares this -1 directly with its own marker for a missing
// row.
qint64 usesOf(const QString& card, const QString& service)
{
    const QVariant v = fx::scalar(s("select [剩余次数] from [计次卡消费] where [会员卡号]=:k and [服务项目]=:f"),
                                  {{s(":k"), card}, {s(":f"), service}});
    return v.isValid() ? v.toLongLong() : -1;
}
// Deletes before inserting, so a card and service pair ends up with exactly one row. A test can
// therefore call it after countCardMember to replace the count, or to put a second service on the
// same card.
void setUses(const QString& card, const QString& service, int uses)
{
    fx::conn().execute(s("delete from [计次卡消费] where [会员卡号]=:k and [服务项目]=:f"), {{s(":k"), card}, {s(":f"), service}});
    fx::conn().execute(s("insert into [计次卡消费] values(:k,:f,:u)"), {{s(":k"), card}, {s(":f"), service}, {s(":u"), uses}});
}
qint64 pointsOf(const QString& card)
{
    return fx::scalar(s("select [会员积分] from [会员信息] where [会员卡号]=:k"), {{s(":k"), card}}).toLongLong();
}
// The values are positional: code, name, stock, then points for one piece. A change to the column
// order of the table has to be repeated here, and the same goes for the other inserts without a
// column list.
void addExchangeGoods(const char* code, const char* name, int stock, int points)
{
    fx::conn().execute(s("insert into [兑换商品] values(:a,:b,:c,:d)"),
                       {{s(":a"), s(code)}, {s(":b"), s(name)}, {s(":c"), stock}, {s(":d"), points}});
}
// The date is fixed at 2026-12-01, and tests that build an exchange::Record by hand repeat it as
// "2026-12-01 00:00:00" to address this row. The second column stays empty and the member's points
// are not touched, so a test picks a matching point balance itself.
void addRecord(const char* card, const char* code, const char* name, int qty, int points, int remaining)
{
    fx::conn().execute(s("insert into [兑换商品记录] values(:a,'',:d,:b,:c,:q,:p,:r)"),
                       {{s(":a"), s(card)}, {s(":d"), fmt::dbDate(QDate(2026, 12, 1))}, {s(":b"), s(code)}, {s(":c"), s(name)},
                        {s(":q"), qty}, {s(":p"), points}, {s(":r"), remaining}});
}
// Makes the current row of a dataset the one whose field holds the value.
void selectRow(db::Dataset& ds, const char* field, const QString& value)
{
    // Rows are compared as text, and the first match becomes current. If nothing matches, QFAIL
    // records the failure and returns from this helper only; the calling test continues with
    // whatever row was current.
    for (int i = 0; i < ds.recordCount(); ++i)
        if (ds.valueAt(i, s(field)).toString() == value) { ds.setRecNo(i); return; }
    QFAIL("row not listed");
}
// A count-card member with an open visit.
void countCardMember(int uses = 5)
{
    // Kind 3 is what makes the scheme a count card. The goods carry no commission rule, so adding
    // this service in the window opens no commission step, and a test that wants that step has to
    // seed its own goods.
    fx::addScheme({.code = "004", .name = "护理十次卡", .kind = 3, .unitPrice = 880});
    fx::addGoods({.code = "S003", .name = "面部护理", .price = 128});
    fx::addMember({.card = "0020", .name = "孙美玲", .scheme = "护理十次卡", .balance = 10});
    setUses(s("0020"), s("面部护理"), uses);
    fx::openVisit({.no = kVisit, .card = "0020", .name = "孙美玲", .scheme = "护理十次卡"});
}
// The values match the member and visit seeded by countCardMember. The fixed time lets tests
// compare the stored consumption time and the commission date exactly, without depending on the
// clock.
countcard::Visit visit()
{
    return {kVisit, s("0020"), s("孙美玲"), s("普通会员"), s("护理十次卡"), s("超级用户"),
            QDateTime(QDate(2026, 12, 20), QTime(10, 30))};
}
// Fills the work list directly, bypassing the checks the window makes on typed uses. The row
// number is not supplied, so the database assigns it; lastWorkMark reads it back.
void listUses(const char* service, int uses)
{
    fx::conn().execute(s("insert into [临时计次卡消费] ([服务项目],[消费次数]) values(:f,:u)"), {{s(":f"), s(service)}, {s(":u"), uses}});
}
// Gives the highest row number in the work list, which is the latest row as long as numbers
// ascend. Call it straight after the listUses whose mark is wanted, because a further insert
// changes the answer.
qint64 lastWorkMark() { return fx::scalar(s("select max([编号]) from [临时计次卡消费]")).toLongLong(); }
// Only the employee and the mark vary. The mark ties a commission share to one work-list row by
// its number, and confirming or deleting that row decides what happens to the share.
void addShare(const char* employee, qint64 mark)
{
    fx::conn().execute(s("insert into [临时员工提成] values(:e,12,2,128,1,:m)"), {{s(":e"), s(employee)}, {s(":m"), mark}});
}
// Preparing the window empties the temporary lists, so rows meant to be confirmed through the
// window must be added after this call, not before it.
void prepareWindow()
{
    jckxfForm->Prepare({.visitNo = kVisit, .card = s("0020"), .name = s("孙美玲"), .level = s("普通会员"), .scheme = s("护理十次卡")});
}
// The exchange window on member 0012, as the main window's panel shows him.
void showMemberInMain(const char* card, const char* name)
{
    // Starts from what the main window already shows and replaces only these fields, so a visit
    // number left there survives. The total and visit count are display texts, which the exchange
    // window is expected to repeat unchanged.
    ShownVisit v = mainForm->shownVisit();
    v.card = s(card);
    v.name = s(name);
    v.level = s("普通会员");
    v.total = s("120.00元");
    v.visits = s("3次");
    mainForm->setShownVisit(v);
}
} // namespace

// Qt Test runs the private slots. A slot ending in _data fills a table, and the slot of the same
// name then runs once per row, fetching columns by name, so a renamed column must be changed in
// both places.
class TestCountCard : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function and every data row. Some tests switch the operator to
    // another name, and without this reset that name would leak into the rows written by later
    // tests.
    void init() { LoginSession::CurrentOperator = s("超级用户"); }

    // ---- pure rules

    void usesTypedAreCheckedAgainstWhatIsLeft_data()
    {
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("remaining");
        QTest::addColumn<int>("check");
        QTest::addColumn<qint64>("uses");
        using C = countcard::AddCheck;
        // The limit is inclusive: 3 typed with 3 left is accepted and 4 is refused. On any refusal
        // the returned uses are 0, so the typed number never travels on with a failed check.
        QTest::newRow("all that is left") << false << "3" << qint64(3) << int(C::Ok) << qint64(3);
        QTest::newRow("one more than left") << false << "4" << qint64(3) << int(C::MoreThanLeft) << qint64(0);
        QTest::newRow("nothing left") << false << "1" << qint64(0) << int(C::MoreThanLeft) << qint64(0);
        QTest::newRow("empty") << false << "" << qint64(3) << int(C::EmptyOrZero) << qint64(0);
        QTest::newRow("zero") << false << "0" << qint64(3) << int(C::EmptyOrZero) << qint64(0);
        QTest::newRow("zero written twice") << false << "00" << qint64(3) << int(C::EmptyOrZero) << qint64(0);
        QTest::newRow("leading zero") << false << "02" << qint64(3) << int(C::Ok) << qint64(2);
        // Twenty digits do not fit in a qint64, yet the answer is still MoreThanLeft and not
        // NotANumber. The rule must recognise an all-digit text as a number even when converting
        // it overflows.
        QTest::newRow("more digits than any card holds") << false << "99999999999999999999" << qint64(3) << int(C::MoreThanLeft) << qint64(0);
        QTest::newRow("a fraction") << false << "1.5" << qint64(3) << int(C::NotANumber) << qint64(0);
        // The typed text is empty here and would give EmptyOrZero by itself. Expecting
        // AlreadyListed fixes the order of the checks, and so which message the user sees when
        // both apply.
        QTest::newRow("already listed comes first") << true << "" << qint64(3) << int(C::AlreadyListed) << qint64(0);
    }
    void usesTypedAreCheckedAgainstWhatIsLeft()
    {
        QFETCH(bool, listed);
        QFETCH(QString, typed);
        QFETCH(qint64, remaining);
        QFETCH(int, check);
        QFETCH(qint64, uses);
        const countcard::Addition a = countcard::checkAddition(listed, typed, remaining);
        QCOMPARE(int(a.check), check);
        QCOMPARE(a.uses, uses);
    }

    void exchangeQuantityIsAWholeNumberAboveZero_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("check");
        QTest::addColumn<qint64>("pieces");
        using C = exchange::QuantityCheck;
        QTest::newRow("two") << "2" << int(C::Ok) << qint64(2);
        QTest::newRow("empty") << "" << int(C::EmptyOrZero) << qint64(0);
        QTest::newRow("zero") << "0" << int(C::EmptyOrZero) << qint64(0);
        QTest::newRow("zero written twice") << "00" << int(C::EmptyOrZero) << qint64(0);
        // Unlike the check on typed uses, an overlong quantity counts as NotANumber here. There is
        // no stored amount to compare it with at this stage, since the points are checked later.
        QTest::newRow("too many digits") << "99999999999" << int(C::NotANumber) << qint64(0);
    }
    void exchangeQuantityIsAWholeNumberAboveZero()
    {
        QFETCH(QString, typed);
        QFETCH(int, check);
        QFETCH(qint64, pieces);
        const exchange::Quantity n = exchange::readQuantity(typed);
        QCOMPARE(int(n.check), check);
        QCOMPARE(n.pieces, pieces);
    }

    void changedQuantityKeepsThePriceTheRecordWasBoughtAt_data()
    {
        QTest::addColumn<qint64>("points");
        QTest::addColumn<qint64>("oldQty");
        QTest::addColumn<qint64>("oldPoints");
        QTest::addColumn<qint64>("oldRemaining");
        QTest::addColumn<qint64>("newQty");
        QTest::addColumn<bool>("enough");
        QTest::addColumn<qint64>("memberAfter");
        QTest::addColumn<qint64>("rowPoints");
        QTest::addColumn<qint64>("rowRemaining");
        // The unit price comes from the record: 60 / 2 = 30. Three pieces cost 90, which is 30
        // more than before, so 25 - 30 = -5 and enough is false. The other figures are still
        // computed, with 40 - 30 = 10 as the row's remaining points.
        QTest::newRow("2 to 3 with 25 left") << qint64(25) << qint64(2) << qint64(60) << qint64(40) << qint64(3) << false << qint64(-5) << qint64(90) << qint64(10);
        // Going down to one piece returns 60 - 30 = 30 points. The member goes from 25 to 55, and
        // the row's own remaining figure rises by the same 30, from 40 to 70.
        QTest::newRow("2 to 1 with 25 left") << qint64(25) << qint64(2) << qint64(60) << qint64(40) << qint64(1) << true << qint64(55) << qint64(30) << qint64(70);
        // Landing on exactly 0 is allowed, since 30 - 30 = 0. The row's remaining figure drops to
        // 0 - 30 = -30, which shows that only the member's points decide whether there is enough.
        QTest::newRow("uses up every point") << qint64(30) << qint64(2) << qint64(60) << qint64(0) << qint64(3) << true << qint64(0) << qint64(90) << qint64(-30);
        // Integer division gives 100 / 3 = 33 per piece, so two pieces are worth 66 and 34 points
        // come back. The lost remainder is returned with the removed piece instead of staying on
        // the row.
        QTest::newRow("odd points keep whole-number unit") << qint64(0) << qint64(3) << qint64(100) << qint64(0) << qint64(2) << true << qint64(34) << qint64(66) << qint64(34);
    }
    void changedQuantityKeepsThePriceTheRecordWasBoughtAt()
    {
        QFETCH(qint64, points);
        QFETCH(qint64, oldQty);
        QFETCH(qint64, oldPoints);
        QFETCH(qint64, oldRemaining);
        QFETCH(qint64, newQty);
        QFETCH(bool, enough);
        QFETCH(qint64, memberAfter);
        QFETCH(qint64, rowPoints);
        QFETCH(qint64, rowRemaining);
        const auto ch = exchange::changeQuantity(points, exchange::pointsPerPiece(oldPoints, oldQty), oldPoints, oldRemaining, newQty);
        QCOMPARE(ch.enough, enough);
        QCOMPARE(ch.memberPoints, memberAfter);
        QCOMPARE(ch.rowPoints, rowPoints);
        QCOMPARE(ch.rowRemaining, rowRemaining);
    }

    // A stored quantity of 0 gives a unit price of 0, so a change based on such a record charges
    // nothing for the new pieces.
    void aRecordOfNoPiecesHasNoUnitInsteadOfDividingByZero() { QCOMPARE(exchange::pointsPerPiece(60, 0), qint64(0)); }

    void pointsLeftAfterEachChosenRow()
    {
        // The points run down row by row: 100 - 60 = 40, then 40 - 40 = 0. An empty choice gives
        // an empty list and not a list holding the starting points.
        QCOMPARE(exchange::remainingAfterEach(100, {60, 40}), (QList<qint64>{40, 0}));
        QCOMPARE(exchange::remainingAfterEach(100, {}), QList<qint64>{});
    }

    // ---- count-card writes

    void confirmingTakesTheUsesOffAndWritesZeroPricedLines()
    {
        TestInstall t;
        countCardMember(5);
        // A service may be on the card without any goods of the same name. Its uses must still be
        // taken, and its line is written with an empty goods code and category, as checked at the
        // end.
        setUses(s("0020"), s("头皮护理"), 4);  // no goods of that name
        listUses("面部护理", 2);
        // Read before the second row is listed, so it is the mark of the first service. Moved one
        // line down it would name the other row, and the check on the line's mark would fail.
        const qint64 mark = lastWorkMark();
        listUses("头皮护理", 1);

        const countcard::Result r = countcard::confirm(fx::conn(), visit());
        QCOMPARE(int(r.outcome), int(countcard::Outcome::Done));
        QCOMPARE(usesOf(s("0020"), s("面部护理")), qint64(3));
        QCOMPARE(usesOf(s("0020"), s("头皮护理")), qint64(3));

        // The query takes visit and service name as parameters, so the same dataset can be
        // reopened for the second service with only the name changed.
        db::Dataset line(&fx::conn(), s("line"),
                         s("select [商品编号],[所属类别],[单价],[数量],[合计金额],[折扣率],[折后金额],[所得积分],[会员卡号],[顾客名称],"
                           "[优惠方式],[操作员],[标记编号],[消费时间] from [消费商品] where [消费编号]=:v and [商品名称]=:n"));
        line.setParam(s(":v"), kVisit);
        line.setParam(s(":n"), s("面部护理"));
        line.open();
        QCOMPARE(line.recordCount(), 1);
        QCOMPARE(line.value(s("商品编号")).toString(), s("S003"));
        QCOMPARE(line.value(s("所属类别")).toString(), s("服务类"));
        QCOMPARE(Decimal::fromVariant(line.value(s("数量"))), Decimal(2));
        // Every money and points column must be zero although the goods have a list price of 128.
        // The column name is passed as the message so that a failure tells which one was wrong.
        for (const char* zero : {"单价", "合计金额", "折后金额", "所得积分"})
            QVERIFY2(Decimal::fromVariant(line.value(s(zero))).isZero(), zero);
        QCOMPARE(Decimal::fromVariant(line.value(s("折扣率"))), Decimal(1));
        QCOMPARE(line.value(s("会员卡号")).toString(), s("0020"));
        QCOMPARE(line.value(s("顾客名称")).toString(), s("孙美玲"));
        QCOMPARE(line.value(s("优惠方式")).toString(), s("护理十次卡"));
        QCOMPARE(line.value(s("操作员")).toString(), s("超级用户"));
        // The permanent line keeps the number of its work-list row. Commission shares carry the
        // same number, and returning a line later finds it by this mark.
        QCOMPARE(line.value(s("标记编号")).toLongLong(), mark);
        QCOMPARE(line.value(s("消费时间")).toString(), s("2026-12-20 10:30:00"));

        line.setParam(s(":n"), s("头皮护理"));
        line.reopen();
        QCOMPARE(line.recordCount(), 1);
        QCOMPARE(line.value(s("商品编号")).toString(), QString());
        QCOMPARE(line.value(s("所属类别")).toString(), QString());
    }

    // Confirming reads the stored uses again, because another place may have changed them since
    // the list was filled. One short service must stop the whole confirmation, including services
    // that would have been covered.
    void confirmRefusesWhenTheCardHoldsFewerUsesThanListed_data()
    {
        QTest::addColumn<int>("stored");   // -1: the member has no row for the service
        QTest::addColumn<int>("listed");
        QTest::newRow("used up elsewhere since the list was read") << 1 << 2;
        QTest::newRow("no uses left") << 0 << 1;
        QTest::newRow("service no longer on the card") << -1 << 1;
    }
    void confirmRefusesWhenTheCardHoldsFewerUsesThanListed()
    {
        QFETCH(int, stored);
        QFETCH(int, listed);
        TestInstall t;
        countCardMember(5);
        setUses(s("0020"), s("剪发"), 5);
        listUses("剪发", 1);           // fine on its own; must not be taken either
        listUses("面部护理", listed);
        // setUses always leaves a row behind, so the case of a service missing from the card needs
        // a plain delete. usesOf then returns -1, the same value as stored, and one comparison
        // serves all three cases.
        if (stored < 0) fx::conn().execute(s("delete from [计次卡消费] where [服务项目]='面部护理'"));
        else setUses(s("0020"), s("面部护理"), stored);

        const countcard::Result r = countcard::confirm(fx::conn(), visit());
        QCOMPARE(int(r.outcome), int(countcard::Outcome::NotEnoughUses));
        // The result names the service that was short, not the first one listed, so the caller can
        // tell which row caused the refusal.
        QCOMPARE(r.service, s("面部护理"));
        QCOMPARE(usesOf(s("0020"), s("剪发")), qint64(5));
        QCOMPARE(usesOf(s("0020"), s("面部护理")), qint64(stored));
        QCOMPARE(fx::count(s("消费商品")), 0);
        // Both work rows stay, so the user can correct the list and confirm again without choosing
        // everything a second time.
        QCOMPARE(fx::count(s("临时计次卡消费")), 2);
        QCOMPARE(fx::count(journal::kTable), 0);   // not even the row of the first service
    }

    void confirmMovesTheSharesOfItsLinesAndCannotTakeTheUsesTwice()
    {
        TestInstall t;
        countCardMember(5);
        listUses("面部护理", 2);
        const qint64 mark = lastWorkMark();
        addShare("王丽", mark);
        addShare("陈刚", mark);
        // The mark lies 50 above the only listed row, so it belongs to nothing. Confirming must
        // move shares by their mark and not simply copy the whole temporary table.
        addShare("赵敏", mark + 50);   // a share of no listed line

        QCOMPARE(int(countcard::confirm(fx::conn(), visit()).outcome), int(countcard::Outcome::Done));
        // The moved shares gain what the temporary row does not hold: visit number, card, customer
        // name and the date of the visit at midnight. Two rows are expected because both employees
        // share the one line.
        QCOMPARE(fx::count(s("员工提成"), s("[消费编号]=:v and [标记编号]=:m and [会员卡号]='0020' and [顾客名称]='孙美玲' "
                                            "and [日期]='2026-12-20 00:00:00'"),
                           {{s(":v"), kVisit}, {s(":m"), mark}}),
                 2);
        QCOMPARE(fx::count(s("员工提成"), s("[员工姓名]='赵敏'")), 0);

        // A second confirmation finds the work lists empty.
        QCOMPARE(countcard::confirm(fx::conn(), visit()).lines, 0);
        QCOMPARE(usesOf(s("0020"), s("面部护理")), qint64(3));
        QCOMPARE(fx::count(s("消费商品")), 1);
        QCOMPARE(fx::count(s("员工提成")), 2);
    }

    // The two refused inserts stop the confirmation at different writes. In both cases everything
    // done before must be rolled back, which holds only while all the writes share one
    // transaction.
    void aFailingWriteLeavesUsesAndLinesAsTheyWere_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::newRow("commission row") << "insert on [员工提成]";
        QTest::newRow("journal row") << "insert on [资金流水]";
    }
    void aFailingWriteLeavesUsesAndLinesAsTheyWere()
    {
        QFETCH(QString, failing);
        TestInstall t;
        countCardMember(5);
        listUses("面部护理", 2);
        addShare("王丽", lastWorkMark());
        fx::startJournal();
        // Counted after startJournal, so rows the journal already holds are part of the baseline.
        // The write refusal is set up after that too, since otherwise the preparation itself could
        // be refused.
        const int rows = fx::count(journal::kTable);
        fx::refuseWrites(s("boom"), failing);
        QVERIFY_THROWS_EXCEPTION(db::DbError, countcard::confirm(fx::conn(), visit()));
        QCOMPARE(usesOf(s("0020"), s("面部护理")), qint64(5));
        QCOMPARE(fx::count(s("消费商品")), 0);
        QCOMPARE(fx::count(s("员工提成")), 0);
        QCOMPARE(fx::count(s("临时计次卡消费")), 1);
        QCOMPARE(fx::count(s("临时员工提成")), 1);
        QCOMPARE(fx::count(journal::kTable), rows);
    }

    // Each service's uses taken get their row, in the name of the visit's operator; uses given
    // back and the checkout of the rest follow, and the card adds up at every step.
    void countCardUsesAreJournalledPerServiceAndAddUpAtCheckout()
    {
        TestInstall t;
        countCardMember(5);
        setUses(s("0020"), s("头皮护理"), 4);
        listUses("面部护理", 2);
        const qint64 facial = lastWorkMark();
        listUses("头皮护理", 1);
        fx::startJournal();
        LoginSession::CurrentOperator = s("前台小李");
        countcard::Visit v = visit();
        // The confirmation receives its operator in the Visit, while returnLine and settle are
        // handed none here. Both the session and the Visit are set to the same name so that all
        // the journal rows agree.
        v.operatorName = s("前台小李");
        QCOMPARE(int(countcard::confirm(fx::conn(), v).outcome), int(countcard::Outcome::Done));
        // The part of each text that matters here reads card, money change, points change,
        // service, uses change, then balance, points and uses afterwards. For the first row, 5 - 2
        // = 3 uses are left and the balance stays at 10.00.
        QCOMPARE(fx::journalLines(journal::kind::CountUse),
                 (QStringList{s("0020|0.00|0|面部护理|-2|10.00|0|3|0.00||前台小李"), s("0020|0.00|0|头皮护理|-1|10.00|0|3|0.00||前台小李")}));
        QString problems = fx::journalProblems();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));

        // Returning the line by its mark gives back exactly its own 2 uses, 3 + 2 = 5, and leaves
        // the other service's line for the checkout that follows.
        QCOMPARE(listops::returnLine(fx::conn(), kVisit, s("0020"), facial), listops::Outcome::Done);
        QCOMPARE(fx::journalLines(journal::kind::CountReturn), QStringList{s("0020|0.00|0|面部护理|2|10.00|0|5|0.00||前台小李")});
        problems = fx::journalProblems();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));

        checkout::Request r;
        r.visitNo = kVisit;
        r.card = s("0020");
        r.way = checkout::ByCash;
        QCOMPARE(checkout::settle(fx::conn(), r).outcome, checkout::Outcome::Done);
        // The checkout takes 1.00 from the balance, 10.00 to 9.00, and changes no uses, because
        // those were already booked when the services were confirmed.
        QCOMPARE(fx::journalLines(journal::kind::Checkout), QStringList{s("0020|-1.00|0||0|9.00|0|0|0.00|计次卡|前台小李")});
        // Apart from the opening rows, every journal row must carry this visit's number and the
        // member's name. Counting the rows that break either condition and expecting 0 covers all
        // three operations at once.
        QCOMPARE(fx::count(journal::kTable, s("[类别]<>'期初' and ([单号]<>:v or [会员姓名]<>'孙美玲')"), {{s(":v"), kVisit}}), 0);
        problems = fx::journalProblems();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void commissionStepTakesTheRuleOfTheGoodsOfThatName_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("share");
        QTest::addColumn<QString>("price");
        QTest::newRow("percentage rule, list price") << "洗剪吹" << true << 1 << "10" << "38.00元";
        QTest::newRow("amount rule") << "烫发" << true << 2 << "30" << "268.00元";
        QTest::newRow("goods without a rule") << "面部护理" << false << 0 << "0" << "";
        QTest::newRow("no goods of that name") << "头皮护理" << false << 0 << "0" << "";
        // These goods have a commission value of 15 but kind 0. The kind decides whether there is
        // a rule at all, so no commission step is offered in spite of the value.
        QTest::newRow("a value without a kind") << "染发" << false << 0 << "0" << "";
    }
    void commissionStepTakesTheRuleOfTheGoodsOfThatName()
    {
        QFETCH(QString, service);
        QFETCH(bool, opens);
        QFETCH(int, kind);
        QFETCH(QString, share);
        QFETCH(QString, price);
        TestInstall t;
        fx::addGoods({.code = "S001", .name = "洗剪吹", .price = 38, .commission = 10, .commissionKind = 1});
        fx::addGoods({.code = "S002", .name = "烫发", .price = 268, .commission = 30, .commissionKind = 2});
        fx::addGoods({.code = "S003", .name = "面部护理", .price = 128});
        fx::addGoods({.code = "S004", .name = "染发", .price = 198, .commission = 15, .commissionKind = 0});
        // The blanks around the quantity must be trimmed, giving "2". The mark 7 is an arbitrary
        // number that has to come back unchanged, because the commission window books shares under
        // it.
        const auto c = countcard::commissionFor(fx::conn(), service, 7, s(" 2 "));
        QCOMPARE(c.has_value(), opens);
        // Without a rule the optional is empty and must not be dereferenced, so these rows end
        // here. Their expected kind, share and price in the table are placeholders.
        if (!opens) return;
        QCOMPARE(c->kind, kind);
        QCOMPARE(c->share, Decimal::parse(share));
        QCOMPARE(c->unitAmount.toString(2) + s("元"), price);
        QCOMPARE(c->priceText, price);
        QCOMPARE(c->lineMark, qint64(7));
        QCOMPARE(c->goodsName, service);
        QCOMPARE(c->quantityText, s("2"));
    }

    // ---- count-card window

    void preparingShowsTheMemberAndEmptiesTheWorkLists()
    {
        TestInstall t;
        countCardMember(5);
        // Leftovers of an abandoned list are put in first. If Prepare kept them, they would be
        // confirmed for the member who opens the window next.
        listUses("面部护理", 1);
        addShare("王丽", 1);
        prepareWindow();
        QCOMPARE(jckxfForm->windowTitle(), s("计次卡消费"));
        QCOMPARE(jckxfForm->Label4->text(), s("0020"));
        QCOMPARE(jckxfForm->Label5->text(), s("孙美玲"));
        QCOMPARE(jckxfForm->Edit1->text(), s("1"));
        QCOMPARE(jckxfForm->VisitNo, kVisit);
        QCOMPARE(jckxfForm->DiscountScheme, s("护理十次卡"));
        QCOMPARE(zelvoraDMForm->ADOQ_fwxm.recordCount(), 1);
        QCOMPARE(zelvoraDMForm->ADOQ_fwxm.value(s("剩余次数")).toLongLong(), qint64(5));
        QVERIFY(zelvoraDMForm->ADODS_tmpjckxf.isOpen());
        QCOMPARE(fx::count(s("临时计次卡消费")), 0);
        QCOMPARE(fx::count(s("临时员工提成")), 0);
        // The first grid column is hidden, so the first visible one has index 1. A change to the
        // column order of the dataset also changes what is hidden and which width applies.
        QVERIFY(jckxfForm->DBGrid2->isColumnHidden(0));
        QCOMPARE(jckxfForm->DBGrid2->columnWidth(1), 100);
    }

    void addingUsesRefusesWhatTheCardCannotGive_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("twice");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("rows");
        QTest::newRow("three of three") << "3" << false << "" << 0 << 1;
        QTest::newRow("four of three") << "4" << false << "消费次数不能大于剩余次数！" << int(QMessageBox::Warning) << 0;
        QTest::newRow("empty") << "" << false << "消费次数不能为空或零！" << int(QMessageBox::Critical) << 0;
        QTest::newRow("zero") << "0" << false << "消费次数不能为空或零！" << int(QMessageBox::Critical) << 0;
        QTest::newRow("same service again") << "1" << true << "该项目已存在本次消费列表中！" << int(QMessageBox::Warning) << 1;
    }
    void addingUsesRefusesWhatTheCardCannotGive()
    {
        QFETCH(QString, typed);
        QFETCH(bool, twice);
        QFETCH(QString, message);
        QFETCH(int, icon);
        QFETCH(int, rows);
        TestInstall t;
        countCardMember(3);
        prepareWindow();
        // Prepare leaves "1" in the edit box, so this first click lists one use. The watcher is
        // created afterwards and therefore sees only the boxes of the second click.
        if (twice) jckxfForm->SpeedButton1Click();
        jckxfForm->Edit1->setText(typed);
        ModalWatcher w;
        jckxfForm->SpeedButton1Click();
        if (message.isEmpty()) {
            QCOMPARE(w.count(), 0);
        } else {
            QCOMPARE(w.count(), 1);
            QCOMPARE(w.last().text, message);
            QCOMPARE(w.last().caption, s("提示信息"));
            QCOMPARE(int(w.last().icon), icon);
        }
        QCOMPARE(fx::count(s("临时计次卡消费")), rows);
        // Skipped for the repeated service, whose listed row holds the 1 use of the first click
        // and not 3.
        if (rows == 1 && !twice) QCOMPARE(zelvoraDMForm->ADODS_tmpjckxf.value(s("消费次数")).toLongLong(), qint64(3));
        QCOMPARE(usesOf(s("0020"), s("面部护理")), qint64(3));   // nothing is taken before "确定"
    }

    void deletingAWorkRowRemovesItsCommissionRowsOnOk_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("rowsLeft");
        QTest::addColumn<int>("sharesLeft");
        // Two work rows and three shares exist, two of them on the row being deleted. Accepting
        // leaves 1 row and 1 share; cancelling leaves all of them, 2 and 3.
        QTest::newRow("ok") << int(QMessageBox::Ok) << 1 << 1;
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << 2 << 3;
    }
    void deletingAWorkRowRemovesItsCommissionRowsOnOk()
    {
        QFETCH(int, answer);
        QFETCH(int, rowsLeft);
        QFETCH(int, sharesLeft);
        TestInstall t;
        countCardMember(5);
        setUses(s("0020"), s("剪发"), 5);
        prepareWindow();
        selectRow(zelvoraDMForm->ADOQ_fwxm, "服务项目", s("面部护理"));
        jckxfForm->SpeedButton1Click();
        // The number is read from the current row right after adding, so the dataset must stand on
        // the new row by then. It becomes the mark that links the shares to this row.
        const qint64 first = zelvoraDMForm->ADODS_tmpjckxf.value(s("编号")).toLongLong();
        selectRow(zelvoraDMForm->ADOQ_fwxm, "服务项目", s("剪发"));
        jckxfForm->SpeedButton1Click();
        const qint64 second = zelvoraDMForm->ADODS_tmpjckxf.value(s("编号")).toLongLong();
        addShare("王丽", first);
        addShare("陈刚", first);
        addShare("赵敏", second);
        // The delete button acts on the current row of the work list, and adding the second
        // service moved it, so the first one has to be selected again.
        selectRow(zelvoraDMForm->ADODS_tmpjckxf, "服务项目", s("面部护理"));

        ModalWatcher w;
        w.answer(QMessageBox::StandardButton(answer));
        jckxfForm->SpeedButton2Click();
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, s("确定删除该商品信息吗？"));
        QCOMPARE(w.last().caption, s("删除"));
        QCOMPARE(w.last().icon, QMessageBox::Question);
        QCOMPARE(fx::count(s("临时计次卡消费")), rowsLeft);
        QCOMPARE(fx::count(s("临时员工提成")), sharesLeft);
        // The share of the other row must survive both answers, which shows that the deletion goes
        // by mark and not by emptying the table.
        QCOMPARE(fx::count(s("临时员工提成"), s("[标记编号]=:m"), {{s(":m"), second}}), 1);
    }

    void confirmInTheWindowRefreshesTheVisitAndTheNextOpeningShowsWhatIsLeft()
    {
        TestInstall t;
        countCardMember(5);
        ShownVisit shown = mainForm->shownVisit();
        shown.visitNo = kVisit;
        // A deliberately outdated amount. The count-card line costs nothing, so the main window
        // must show 0.00 after confirming, which happens only if the total is read again.
        shown.amount = s("99.00元");
        mainForm->setShownVisit(shown);
        prepareWindow();
        jckxfForm->Edit1->setText(s("2"));
        jckxfForm->SpeedButton1Click();
        jckxfForm->BitBtn1Click();
        QVERIFY(!zelvoraDMForm->ADOQ_fwxm.isOpen());
        QVERIFY(!zelvoraDMForm->ADODS_tmpjckxf.isOpen());
        QCOMPARE(zelvoraDMForm->ADOQ_xfsp.recordCount(), 1);
        QCOMPARE(zelvoraDMForm->ADOQ_xfsp.value(s("商品名称")).toString(), s("面部护理"));
        QCOMPARE(mainForm->Label27->text(), s("0.00元"));

        prepareWindow();
        QCOMPARE(zelvoraDMForm->ADOQ_fwxm.value(s("剩余次数")).toLongLong(), qint64(3));
        // The main window outlives this test. Clearing the visit number keeps a later test from
        // acting on a visit that no longer belongs to its data.
        shown = mainForm->shownVisit();
        shown.visitNo.clear();
        mainForm->setShownVisit(shown);
    }

    void aServiceWithCommissionOpensTheCommissionWindowForItsLine()
    {
        TestInstall t;
        // Seeded by hand and not through countCardMember, because that helper adds the same goods
        // without a commission rule and the commission window would then stay closed.
        fx::addScheme({.code = "004", .name = "护理十次卡", .kind = 3, .unitPrice = 880});
        fx::addGoods({.code = "S003", .name = "面部护理", .price = 128, .commission = 10, .commissionKind = 1});
        fx::addMember({.card = "0020", .name = "孙美玲", .scheme = "护理十次卡", .balance = 10});
        setUses(s("0020"), s("面部护理"), 5);
        fx::openVisit({.no = kVisit, .card = "0020", .name = "孙美玲", .scheme = "护理十次卡"});
        fx::addEmployee(s("王丽"));
        prepareWindow();
        jckxfForm->Edit1->setText(s("2"));
        ModalWatcher w;
        qint64 mark = -1;
        // The handler runs while the commission window is open inside the button click, so it must
        // be registered before the click. It captures the mark at that moment, to be compared with
        // the new work row afterwards.
        w.onWindow(s("ygtcForm"), [&](QWidget*) { mark = ygtcForm->LineMark; });
        jckxfForm->SpeedButton1Click();
        QCOMPARE(w.windowsSeen(), QStringList{s("ygtcForm")});
        QCOMPARE(mark, lastWorkMark());
        QCOMPARE(ygtcForm->CommissionKind, 1);
        jckxfForm->BitBtn2Click();
    }

    void cancellingTakesNoUsesAndClosesTheLists()
    {
        TestInstall t;
        countCardMember(5);
        prepareWindow();
        jckxfForm->SpeedButton1Click();
        jckxfForm->BitBtn2Click();
        QVERIFY(!zelvoraDMForm->ADOQ_fwxm.isOpen());
        QVERIFY(!zelvoraDMForm->ADODS_tmpjckxf.isOpen());
        QCOMPARE(usesOf(s("0020"), s("面部护理")), qint64(5));
        QCOMPARE(fx::count(s("消费商品")), 0);
    }

    void confirmInTheWindowRefusedWhenTheCardChangedMeanwhile()
    {
        TestInstall t;
        countCardMember(3);
        prepareWindow();
        jckxfForm->Edit1->setText(s("3"));
        jckxfForm->SpeedButton1Click();
        // The row was accepted while 3 uses were left; lowering the store to 1 afterwards stands
        // for a change made elsewhere. Confirming must now refuse, since 3 is more than 1, and
        // take nothing.
        setUses(s("0020"), s("面部护理"), 1);
        ModalWatcher w;
        jckxfForm->BitBtn1Click();
        QCOMPARE(w.lastText(), s("消费次数不能大于剩余次数！"));
        QCOMPARE(usesOf(s("0020"), s("面部护理")), qint64(1));
        QCOMPARE(fx::count(s("消费商品")), 0);
        QCOMPARE(zelvoraDMForm->ADOQ_fwxm.value(s("剩余次数")).toLongLong(), qint64(1));  // shown afresh
    }

    void countCardSchemesAreToldByTheirKind()
    {
        TestInstall t;
        fx::addScheme({.code = "004", .name = "护理十次卡", .kind = 3, .unitPrice = 880});
        fx::addScheme({.code = "005", .name = "充值送", .kind = 1, .factor = 1.1});
        // Only the scheme of kind 3 counts. An unknown name and a null name both give false, so a
        // member without a scheme is treated as having no count card.
        QVERIFY(countcard::isCountCardScheme(fx::conn(), s("护理十次卡")));
        QVERIFY(!countcard::isCountCardScheme(fx::conn(), s("充值送")));
        QVERIFY(!countcard::isCountCardScheme(fx::conn(), s("不存在的卡")));
        QVERIFY(!countcard::isCountCardScheme(fx::conn(), QString()));
    }

    // ---- points exchange

    void aWalkInCannotOpenTheExchangeWindow()
    {
        TestInstall t;
        mainForm->ClearCustomerPanel();
        // The panel gets a name but no card number, which is how a customer without membership
        // looks. Preparing must return false and show the warning, so the caller does not open the
        // window.
        mainForm->setShownVisit({.name = s("顾客20001")});
        ModalWatcher w;
        QVERIFY(!jfhspForm->PrepareForMember(mainForm->shownVisit()));
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, s("不能兑换商品，请选择会员！"));
        QCOMPARE(w.last().icon, QMessageBox::Warning);
    }

    void openingShowsTheStoredPointsAndTheHistory()
    {
        TestInstall t;
        fx::addMember({.card = "0012", .name = "李晓红", .points = 236});
        addRecord("0012", "D01", "毛巾", 1, 30, 206);
        // A record of another card, which must not appear in the history. The single row expected
        // below belongs to 0012.
        addRecord("0099", "D01", "毛巾", 1, 30, 0);
        showMemberInMain("0012", "李晓红");
        QVERIFY(jfhspForm->PrepareForMember(mainForm->shownVisit()));
        QCOMPARE(jfhspForm->Label7->text(), s("0012"));
        QCOMPARE(jfhspForm->Label8->text(), s("李晓红"));
        QCOMPARE(jfhspForm->Label10->text(), s("236分"));
        QCOMPARE(jfhspForm->Label11->text(), s("120.00元"));
        QCOMPARE(jfhspForm->Label12->text(), s("3次"));
        QCOMPARE(zelvoraDMForm->ADOQ_jfhsp.recordCount(), 1);
        QCOMPARE(jfhspForm->DBGrid1->datasetModel()->displayText(0, 0), s("2026-12-01"));
        QCOMPARE(jfhspForm->DBGrid1->columnWidth(2), 120);
        jfhspForm->BitBtn4Click();
        QVERIFY(!zelvoraDMForm->ADOQ_jfhsp.isOpen());
    }

    void exchangingBooksEachRowWithThePointsLeftAfterIt()
    {
        // The chosen goods cost exactly what the member has: 2 × 30 + 1 × 40 = 100. The rows are
        // booked in the order chosen, with 100 - 60 = 40 left after the first and 40 - 40 = 0
        // after the second.
        TestInstall t;
        fx::addMember({.card = "0012", .name = "李晓红", .points = 100});
        addExchangeGoods("D01", "毛巾", 0, 30);     // no stock: exchangeable all the same
        addExchangeGoods("D02", "雨伞", 5, 40);
        showMemberInMain("0012", "李晓红");
        QVERIFY(jfhspForm->PrepareForMember(mainForm->shownVisit()));
        ModalWatcher w;
        // The selection window runs inside the button click below, so its whole use is scripted in
        // this handler beforehand. The last click confirms the choice, and the question it raises
        // is answered by the watcher.
        w.onWindow(s("xzdhspForm"), [](QWidget*) {
            selectRow(zelvoraDMForm->ADODS_dhsp, "商品编号", s("D01"));
            xzdhspForm->Edit1->setText(s("2"));
            xzdhspForm->BitBtn1Click();
            selectRow(zelvoraDMForm->ADODS_dhsp, "商品编号", s("D02"));
            xzdhspForm->Edit1->setText(s("1"));
            xzdhspForm->BitBtn1Click();
            QCOMPARE(xzdhspForm->SelectedPoints, qint64(100));
            xzdhspForm->BitBtn3Click();
        });
        jfhspForm->BitBtn1Click();
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, s("确定兑换商品吗？"));
        QCOMPARE(w.last().icon, QMessageBox::Question);
        QCOMPARE(pointsOf(s("0012")), qint64(0));
        QCOMPARE(jfhspForm->Label10->text(), s("0分"));
        QCOMPARE(fx::count(s("兑换商品记录"), s("[商品编号]='D01' and [数量]=2 and [兑换积分]=60 and [剩余积分]=40 "
                                                  "and [会员姓名]='李晓红' and [兑换日期]=:d"),
                           {{s(":d"), fmt::dbDate(QDate::currentDate())}}),
                 1);
        QCOMPARE(fx::count(s("兑换商品记录"), s("[商品编号]='D02' and [数量]=1 and [兑换积分]=40 and [剩余积分]=0")), 1);
        QCOMPARE(zelvoraDMForm->ADOQ_jfhsp.recordCount(), 2);
        // The stock was 0 + 5 before and must still add up to 5, because exchanging goods does not
        // lower it. That is also why goods with no stock can be exchanged.
        QCOMPARE(fx::scalar(s("select sum([库存数量]) from [兑换商品]")).toLongLong(), qint64(5));
        QCOMPARE(fx::count(s("临时兑换商品")), 0);
        QCOMPARE(fx::count(s("顾客消费")), 0);
    }

    // In the first case 4 × 30 = 120 exceeds both the shown and the stored 100. In the second, 2 ×
    // 30 = 60 fits the shown 100 but not the stored 50, so only a fresh read of the member can
    // refuse it.
    void exchangeRefusedWhenTheStoredPointsDoNotCoverIt_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("pieces");
        QTest::newRow("120 points chosen with 100") << 100 << 100 << 4;
        QTest::newRow("points spent since the window opened") << 50 << 100 << 2;
    }
    void exchangeRefusedWhenTheStoredPointsDoNotCoverIt()
    {
        QFETCH(int, stored);
        QFETCH(int, shown);
        QFETCH(int, pieces);
        TestInstall t;
        fx::addMember({.card = "0012", .name = "李晓红", .points = shown});
        addExchangeGoods("D01", "毛巾", 9, 30);
        showMemberInMain("0012", "李晓红");
        QVERIFY(jfhspForm->PrepareForMember(mainForm->shownVisit()));
        // Runs after the window has read the points, so its label goes on showing the old figure.
        // No condition is needed, as this test adds just one member.
        fx::conn().execute(s("update [会员信息] set [会员积分]=:p"), {{s(":p"), stored}});
        xzdhspForm->Prepare(fmt::readBack(jfhspForm->Label10->text()).truncatedToInt(), s("0012"), s("李晓红"));
        xzdhspForm->Edit1->setText(QString::number(pieces));
        xzdhspForm->BitBtn1Click();
        ModalWatcher w;
        xzdhspForm->BitBtn3Click();
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, s("会员积分不够，无法兑换！"));
        QCOMPARE(w.last().icon, QMessageBox::Warning);
        QCOMPARE(pointsOf(s("0012")), qint64(stored));
        QCOMPARE(fx::count(s("兑换商品记录")), 0);
        // The chosen row is kept on refusal, so the user can lower the choice without starting
        // again.
        QCOMPARE(fx::count(s("临时兑换商品")), 1);
    }

    void choosingRefusesAZeroQuantityAndTheSameGoodsTwice_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("twice");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("rows");
        QTest::addColumn<qint64>("selected");
        // A refused quantity must leave both the work list and the running total at their old
        // values. In the repeated case these are the 1 row and 30 points of the first click; three
        // pieces accepted give 3 × 30 = 90.
        QTest::newRow("empty") << "" << false << "兑换商品数量不能为空或零！" << 0 << qint64(0);
        QTest::newRow("zero") << "0" << false << "兑换商品数量不能为空或零！" << 0 << qint64(0);
        QTest::newRow("zero written twice") << "00" << false << "兑换商品数量不能为空或零！" << 0 << qint64(0);
        QTest::newRow("same goods again") << "1" << true << "该商品已存在已选商品列表中！" << 1 << qint64(30);
        QTest::newRow("three pieces") << "3" << false << "" << 1 << qint64(90);
    }
    void choosingRefusesAZeroQuantityAndTheSameGoodsTwice()
    {
        QFETCH(QString, typed);
        QFETCH(bool, twice);
        QFETCH(QString, message);
        QFETCH(int, rows);
        QFETCH(qint64, selected);
        TestInstall t;
        addExchangeGoods("D01", "毛巾", 9, 30);
        xzdhspForm->Prepare(500, s("0012"), s("李晓红"));
        QCOMPARE(xzdhspForm->Edit1->text(), s("1"));
        if (twice) xzdhspForm->BitBtn1Click();
        xzdhspForm->Edit1->setText(typed);
        ModalWatcher w;
        xzdhspForm->BitBtn1Click();
        QCOMPARE(w.lastText(), message);
        if (!message.isEmpty()) QCOMPARE(w.last().icon, QMessageBox::Warning);
        QCOMPARE(fx::count(s("临时兑换商品")), rows);
        QCOMPARE(xzdhspForm->SelectedPoints, selected);
    }

    void removingAChosenRowLowersTheSelectedPoints()
    {
        TestInstall t;
        addExchangeGoods("D01", "毛巾", 9, 30);
        addExchangeGoods("D02", "雨伞", 9, 40);
        xzdhspForm->Prepare(500, s("0012"), s("李晓红"));
        // No row is selected first, so this click takes the row the goods list stands on after
        // Prepare, which must be D01 for the removal below to find it. Both choices make 30 + 40 =
        // 70, and removing D01 leaves 40.
        xzdhspForm->BitBtn1Click();
        selectRow(zelvoraDMForm->ADODS_dhsp, "商品编号", s("D02"));
        xzdhspForm->BitBtn1Click();
        selectRow(zelvoraDMForm->ADODS_tmpdhsp, "商品编号", s("D01"));
        ModalWatcher w;
        xzdhspForm->BitBtn2Click();
        // Taking back a choice asks no question, unlike deleting a booked record, because nothing
        // has been charged yet.
        QCOMPARE(w.count(), 0);
        QCOMPARE(xzdhspForm->SelectedPoints, qint64(40));
        QCOMPARE(fx::count(s("临时兑换商品"), s("[商品编号]='D02'")), 1);
        QCOMPARE(fx::count(s("临时兑换商品")), 1);
    }

    void exchangeWriteChecksTheStoredPointsItself()
    {
        TestInstall t;
        // One point short: two pieces cost 60. The window is told 100 points, so a refusal can
        // only come from the stored 59 that the write reads itself.
        fx::addMember({.card = "0012", .name = "李晓红", .points = 59});
        addExchangeGoods("D01", "毛巾", 9, 30);
        xzdhspForm->Prepare(100, s("0012"), s("李晓红"));
        xzdhspForm->Edit1->setText(s("2"));
        xzdhspForm->BitBtn1Click();
        const exchange::Result r = exchange::exchangeChosen(fx::conn(), s("0012"), s("李晓红"), QDate(2026, 12, 20));
        QCOMPARE(int(r.outcome), int(exchange::Outcome::NotEnoughPoints));
        QCOMPARE(fx::count(s("兑换商品记录")), 0);
        QCOMPARE(pointsOf(s("0012")), qint64(59));
        // The chosen rows are still listed at this point, so the missing member alone causes this
        // outcome, and it too must leave no record and no journal row.
        QCOMPARE(int(exchange::exchangeChosen(fx::conn(), s("0099"), s("无此人"), QDate(2026, 12, 20)).outcome),
                 int(exchange::Outcome::MemberMissing));
        QCOMPARE(fx::count(s("兑换商品记录")), 0);
        QCOMPARE(fx::count(journal::kTable), 0);
    }

    void aFailingExchangeWritesNothing_data()
    {
        QTest::addColumn<QString>("failing");
        // The member's points and the journal are refused in turn. Whichever write fails, the
        // records must be rolled back and the chosen row must remain for another try.
        QTest::newRow("points") << "update on [会员信息]";
        QTest::newRow("journal row") << "insert on [资金流水]";
    }
    void aFailingExchangeWritesNothing()
    {
        QFETCH(QString, failing);
        TestInstall t;
        fx::addMember({.card = "0012", .name = "李晓红", .points = 100});
        addExchangeGoods("D01", "毛巾", 9, 30);
        xzdhspForm->Prepare(100, s("0012"), s("李晓红"));
        xzdhspForm->BitBtn1Click();
        fx::refuseWrites(s("boom"), failing);
        QVERIFY_THROWS_EXCEPTION(db::DbError, exchange::exchangeChosen(fx::conn(), s("0012"), s("李晓红"), QDate(2026, 12, 20)));
        QCOMPARE(fx::count(s("兑换商品记录")), 0);
        QCOMPARE(fx::count(s("临时兑换商品")), 1);
        QCOMPARE(pointsOf(s("0012")), qint64(100));
        QCOMPARE(fx::count(journal::kTable), 0);
    }

    // Taking a record back or changing it, with the journal row refused, leaves points and records.
    void aFailingJournalRowLeavesTheRecordAndThePoints_data()
    {
        QTest::addColumn<bool>("takeBack");
        QTest::newRow("taken back") << true;
        QTest::newRow("changed") << false;
    }
    void aFailingJournalRowLeavesTheRecordAndThePoints()
    {
        QFETCH(bool, takeBack);
        TestInstall t;
        fx::addMember({.card = "0012", .name = "李晓红", .points = 100});
        addRecord("0012", "D01", "毛巾", 2, 60, 40);
        fx::startJournal();
        // Takes the full contents of the three tables, so that a changed value is noticed as well
        // as an added or missing row. It has to come after startJournal, which may itself write
        // rows.
        const QStringList before = fx::rowsOf({s("会员信息"), s("兑换商品记录"), journal::kTable});
        fx::refuseWrites(s("boom"), s("insert on [资金流水]"));
        // The fields repeat the row made by addRecord, date text included. They identify the
        // stored record, so a difference would end in a missing record before the refused journal
        // insert was reached.
        const exchange::Record r{s("2026-12-01 00:00:00"), s("D01"), s("毛巾"), 2, 60, 40};
        if (takeBack) QVERIFY_THROWS_EXCEPTION(db::DbError, exchange::deleteRecord(fx::conn(), s("0012"), r));
        else QVERIFY_THROWS_EXCEPTION(db::DbError, exchange::changeRecord(fx::conn(), s("0012"), r, 3));
        QCOMPARE(fx::rowsOf({s("会员信息"), s("兑换商品记录"), journal::kTable}), before);
    }

    // Every exchange write journals the member's change of points with what was exchanged.
    void exchangeWritesJournalTheirPoints_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("remark");
        // The member starts with 100 points and a piece costs 30. Exchanging two gives 100 - 60 =
        // 40, taking two back 100 + 60 = 160, changing 2 to 3 gives 100 - 30 = 70, and changing 2
        // to 1 gives 100 + 30 = 130.
        QTest::newRow("exchange") << "exchange" << journal::kind::Exchange
                                  << s("0012|0.00|-60||0|0.00|40|0|0.00||前台小李") << s("兑换：毛巾×2 60分");
        QTest::newRow("taken back") << "back" << journal::kind::ExchangeBack
                                    << s("0012|0.00|60||0|0.00|160|0|0.00||前台小李") << s("兑换退回：毛巾×2 60分");
        QTest::newRow("more pieces") << "3" << journal::kind::ExchangeChange
                                     << s("0012|0.00|-30||0|0.00|70|0|0.00||前台小李") << s("兑换更改：毛巾×2 60分 改为 毛巾×3 90分");
        QTest::newRow("fewer pieces") << "1" << journal::kind::ExchangeChange
                                      << s("0012|0.00|30||0|0.00|130|0|0.00||前台小李") << s("兑换更改：毛巾×2 60分 改为 毛巾×1 30分");
    }
    void exchangeWritesJournalTheirPoints()
    {
        QFETCH(QString, operation);
        QFETCH(QString, kind);
        QFETCH(QString, row);
        QFETCH(QString, remark);
        TestInstall t;
        fx::addMember({.card = "0012", .name = "李晓红", .points = 100});
        addExchangeGoods("D01", "毛巾", 9, 30);
        addRecord("0012", "D01", "毛巾", 2, 60, 40);
        fx::startJournal();
        LoginSession::CurrentOperator = s("前台小李");
        const exchange::Record r{s("2026-12-01 00:00:00"), s("D01"), s("毛巾"), 2, 60, 40};
        exchange::Result res;
        if (operation == s("exchange")) {
            xzdhspForm->Prepare(100, s("0012"), s("李晓红"));
            xzdhspForm->Edit1->setText(s("2"));
            xzdhspForm->BitBtn1Click();
            res = exchange::exchangeChosen(fx::conn(), s("0012"), s("李晓红"), QDate(2026, 12, 20));
        } else if (operation == s("back")) {
            res = exchange::deleteRecord(fx::conn(), s("0012"), r);
        } else {
            // For a change, the operation text is itself the new quantity, "3" or "1", which is
            // why it is converted here.
            res = exchange::changeRecord(fx::conn(), s("0012"), r, operation.toLongLong());
        }
        QCOMPARE(int(res.outcome), int(exchange::Outcome::Done));
        QCOMPARE(fx::count(journal::kTable, s("[类别]<>'期初'")), 1);
        QCOMPARE(fx::journalLines(kind), QStringList{row});
        QCOMPARE(fx::journalRows(kind).value(0).remark, remark);
        // addRecord leaves its second column empty, and taking back or changing a record passes no
        // name. The journal must therefore find the member's name by the card number.
        QCOMPARE(fx::scalar(s("select [会员姓名] from [资金流水] where [类别]=:k"), {{s(":k"), kind}}).toString(), s("李晓红"));
        const QString problems = fx::journalProblems();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void deletingARecordGivesItsPointsBackOnce()
    {
        TestInstall t;
        fx::addMember({.card = "0012", .name = "李晓红", .points = 40});
        addRecord("0012", "D01", "毛巾", 2, 60, 40);
        showMemberInMain("0012", "李晓红");
        QVERIFY(jfhspForm->PrepareForMember(mainForm->shownVisit()));
        // A copy taken before the deletion, as a second window still showing the row would hold
        // it. Using it again must end in RecordMissing, or the 60 points would be credited twice:
        // 40 + 60 = 100, then 160.
        const exchange::Record stale = jfhspForm->currentRecord();
        ModalWatcher w;
        jfhspForm->BitBtn3Click();
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, s("确定删除该商品信息吗？"));
        QCOMPARE(w.last().caption, s("删除"));
        QCOMPARE(pointsOf(s("0012")), qint64(100));
        QCOMPARE(jfhspForm->Label10->text(), s("100分"));
        QCOMPARE(fx::count(s("兑换商品记录")), 0);
        QCOMPARE(zelvoraDMForm->ADOQ_jfhsp.recordCount(), 0);

        // The same record taken back a second time is gone: no points come back again.
        QCOMPARE(int(exchange::deleteRecord(fx::conn(), s("0012"), stale).outcome), int(exchange::Outcome::RecordMissing));
        QCOMPARE(pointsOf(s("0012")), qint64(100));
        QCOMPARE(fx::journalLines(journal::kind::ExchangeBack).size(), 1);
    }

    void deletingIsCancelledWithoutAChange()
    {
        TestInstall t;
        fx::addMember({.card = "0012", .name = "李晓红", .points = 40});
        addRecord("0012", "D01", "毛巾", 2, 60, 40);
        showMemberInMain("0012", "李晓红");
        QVERIFY(jfhspForm->PrepareForMember(mainForm->shownVisit()));
        ModalWatcher w;
        // The answer must be set before the click, because the question is shown and answered
        // inside it.
        w.answer(QMessageBox::Cancel);
        jfhspForm->BitBtn3Click();
        QCOMPARE(pointsOf(s("0012")), qint64(40));
        QCOMPARE(fx::count(s("兑换商品记录")), 1);
    }

    void changingAQuantityChargesOrReturnsTheDifference_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<qint64>("points");
        QTest::addColumn<qint64>("qty");
        QTest::addColumn<qint64>("rowPoints");
        QTest::addColumn<qint64>("rowRemaining");
        // The member has 25 points. A third piece costs 60 / 2 = 30 and is refused, leaving
        // everything as it was. One piece returns 30, so the member has 55, and the record falls
        // to 30 points with 70 remaining.
        QTest::newRow("3 pieces with 25 left") << "3" << "会员积分不够，无法兑换！" << qint64(25) << qint64(2) << qint64(60) << qint64(40);
        QTest::newRow("1 piece") << "1" << "" << qint64(55) << qint64(1) << qint64(30) << qint64(70);
        QTest::newRow("zero") << "0" << "兑换商品数量不能为空或零！" << qint64(25) << qint64(2) << qint64(60) << qint64(40);
    }
    void changingAQuantityChargesOrReturnsTheDifference()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(qint64, points);
        QFETCH(qint64, qty);
        QFETCH(qint64, rowPoints);
        QFETCH(qint64, rowRemaining);
        TestInstall t;
        fx::addMember({.card = "0012", .name = "李晓红", .points = 25});
        addRecord("0012", "D01", "毛巾", 2, 60, 40);
        addRecord("0012", "D02", "雨伞", 1, 15, 25);
        showMemberInMain("0012", "李晓红");
        QVERIFY(jfhspForm->PrepareForMember(mainForm->shownVisit()));
        // The window changes the current record, and two are listed, so the right one is made
        // current before opening it.
        selectRow(zelvoraDMForm->ADOQ_jfhsp, "商品编号", s("D01"));
        ModalWatcher w;
        w.onWindow(s("dhslForm"), [&](QWidget*) {
            QCOMPARE(dhslForm->Edit1->text(), s("2"));
            QCOMPARE(dhslForm->OldPoints, qint64(60));
            dhslForm->Edit1->setText(typed);
            dhslForm->BitBtn1Click();
            // After a refusal the quantity window stays open for another try. It has to be closed
            // here, or the click that opened it would not return and the test would hang.
            if (dhslForm->isVisible()) dhslForm->BitBtn2Click();
        });
        jfhspForm->BitBtn2Click();
        QCOMPARE(w.lastText(), message);
        QCOMPARE(pointsOf(s("0012")), points);
        QCOMPARE(jfhspForm->Label10->text(), QString::number(points) + s("分"));
        QCOMPARE(fx::count(s("兑换商品记录"), s("[商品编号]='D01' and [数量]=:q and [兑换积分]=:p and [剩余积分]=:r"),
                           {{s(":q"), qty}, {s(":p"), rowPoints}, {s(":r"), rowRemaining}}),
                 1);
        QCOMPARE(fx::count(s("兑换商品记录"), s("[商品编号]='D02' and [剩余积分]=25")), 1);  // later rows stay
    }

    void changingChecksThePointsAsStoredNotAsShown()
    {
        TestInstall t;
        fx::addMember({.card = "0012", .name = "李晓红", .points = 100});
        addRecord("0012", "D01", "毛巾", 1, 30, 70);
        showMemberInMain("0012", "李晓红");
        QVERIFY(jfhspForm->PrepareForMember(mainForm->shownVisit()));
        fx::conn().execute(s("update [会员信息] set [会员积分]=10"));   // spent elsewhere meanwhile
        // Passes the 100 points shown before the update. The extra piece costs 30, which the shown
        // figure covers and the stored 10 does not, so the refusal proves that the write goes by
        // the database.
        dhslForm->Prepare(jfhspForm->currentRecord(), 100, s("0012"));
        dhslForm->Edit1->setText(s("2"));
        ModalWatcher w;
        dhslForm->BitBtn1Click();
        QCOMPARE(w.lastText(), s("会员积分不够，无法兑换！"));
        QCOMPARE(pointsOf(s("0012")), qint64(10));
        QCOMPARE(fx::count(s("兑换商品记录"), s("[数量]=1")), 1);
        QCOMPARE(fx::count(journal::kTable), 0);
    }
};

// The forms are widgets and need an application object, which this macro creates before running
// the class. The class is declared in a source file, so its generated moc code has to be included
// after it.
QTEST_MAIN(TestCountCard)
#include "tst_countcard.moc"
