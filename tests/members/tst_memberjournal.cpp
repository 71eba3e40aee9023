// The journal rows of the member operations, on the logic alone: what each operation moved, with
// the check passing after it; nothing for a refused operation; nothing at all when its journal
// row cannot be written.
#include "db/dataset.h"
#include "db/journal.h"
#include "fixture.h"
#include "members/cardops.h"
#include "members/recharge.h"
#include "members/registration.h"

#include <QtTest>
#include <functional>

namespace {
// The source literals are UTF-8, so the Chinese table and column names need this conversion; d()
// reads its text as Latin-1, which is enough for digits, sign and point.
QString s(const char* t) { return QString::fromUtf8(t); }
Decimal d(const char* t) { return Decimal::parse(QString::fromLatin1(t)); }

// A journal begun on a small shop: a deposit-bonus card with a password and points, a plain
// card, a count card with the uses of one of its two services, a lost card, a count card without
// services, points at recharge, a reward for introducing a member.
void journalShop()
{
    // The factor matches the recharge below, where 100 paid is credited as 120.
    fx::addScheme({.code = "002", .name = "存款优惠", .kind = 1, .factor = 1.2});
    fx::addScheme({.code = "004", .name = "护理卡", .kind = 3, .unitPrice = 100});
    // Uses per unit of 100: three of one service and two of the other. A payment of 200 is two
    // units, giving 6 and 4 uses and 10 on the card balance.
    fx::addCountCardService(s("护理卡"), s("面部护理"), 3);
    fx::addCountCardService(s("护理卡"), s("肩颈按摩"), 2);
    // Under these settings the expected rows show 10 points for the 100 paid on the bonus card and
    // none for the count-card recharge.
    fx::conn().execute(s("update [积分设置] set [启用积分]=1,[积分规则]=0,[消费积分]=10"));
    fx::conn().execute(s("update [积分设置] set [推荐奖励]=1,[推荐分数]=50"));
    fx::addMember({.card = "0001", .name = "张三", .scheme = "存款优惠", .balance = 500, .points = 100, .password = "8888"});
    fx::addMember({.card = "0002", .name = "李四", .balance = 200, .points = 20});
    fx::addMember({.card = "0020", .name = "孙美玲", .scheme = "护理卡", .balance = 5});
    // The second service is left without a row on purpose: a recharge has to add to this one (5 +
    // 6 = 11) and create the other (0 + 4 = 4).
    fx::conn().execute(s("insert into [计次卡消费] values('0020','面部护理',5)"));
    fx::addMember({.card = "0003", .name = "王六", .balance = 10, .state = "不可用"});
    fx::addScheme({.code = "005", .name = "空卡", .kind = 3, .unitPrice = 100});
    fx::addMember({.card = "0030", .name = "周七", .scheme = "空卡", .balance = 2});
    // This comes after all the direct writes above, so the journal begins from the finished
    // holdings. Rows changed behind it later would not add up in the check at the end of the first
    // test.
    fx::startJournal();
}

// A registration that succeeds when the card number is free. The callers vary one thing at a time:
// a number already in use, or a payment that is no multiple of the unit price.
members::Registration newCountCardMember(const QString& card)
{
    members::Registration r;
    r.member.card = card;
    r.member.name = s("王五");
    r.member.state = s("可用");
    r.member.sex = s("男");
    r.member.joined = QDate(2026, 12, 20);
    r.member.introducer = s("李四");
    // The reward is expected on this card: 20 points become 70. The introducer's name above is a
    // separate field.
    r.introducerCard = s("0002");
    r.scheme = s("护理卡");
    r.level = s("普通会员");
    r.paid = d("200");
    r.operatorName = s("小王");
    return r;
}

// The fields set here besides the name have to agree with what the fixture stored, because the
// expected remark lists the name as the one change.
members::MemberDetails renamed(const QString& card, const QString& name)
{
    members::MemberDetails m;
    m.card = card;
    m.name = name;
    m.state = s("可用");
    m.sex = s("女");
    m.joined = QDate(2026, 1, 1);
    m.idKind = s("身份证");
    return m;
}

// The member operations on journalShop(), each answering whether it was done.
using JournalOp = std::function<bool(db::Connection&)>;
// The keys are the link to the data tables below, which pass the operation by name. A name missing
// here yields an empty std::function, and calling that throws std::bad_function_call instead of
// giving an answer.
QMap<QString, JournalOp> journalOps()
{
    using namespace cardops;
    // A fixed time keeps the runs alike. The lambdas that use it capture by value, since they are
    // called after this function has returned.
    const QDateTime when(QDate(2026, 12, 21), QTime(9, 0));
    QMap<QString, JournalOp> m;
    m[s("recharge with bonus")] = [=](db::Connection& c) {
        // Payment and credited amount are passed separately, 100 and 120; the difference of 20 is
        // the bonus named in the remark.
        return recharge::rechargeCard(c, {s("0001"), d("100"), d("120"), s("小王"), when}).outcome == recharge::Outcome::Done;
    };
    m[s("count-card recharge")] = [=](db::Connection& c) {
        // For a count card both amounts are the money paid. The 200 turns into uses inside the
        // recharge, so the balance rises by 10 and not by 200.
        return recharge::rechargeCard(c, {s("0020"), d("200"), d("200"), s("小王"), when}).outcome == recharge::Outcome::Done;
    };
    m[s("loss")] = [](db::Connection& c) { return setCardLost(c, s("0001"), s("8888"), true) == LossOutcome::Done; };
    m[s("loss and its cancellation")] = [](db::Connection& c) {
        // This card was added without a password, so an empty one is accepted. The && runs the
        // cancellation only after the loss has been recorded.
        return setCardLost(c, s("0002"), {}, true) == LossOutcome::Done && setCardLost(c, s("0002"), {}, false) == LossOutcome::Done;
    };
    m[s("count-card change")] = [](db::Connection& c) { return changeCard(c, {s("0020"), s("0120"), {}, {}, {}}) == ChangeOutcome::Done; };
    m[s("money-card change")] = [](db::Connection& c) {
        return changeCard(c, {s("0001"), s("0101"), s("8888"), {}, {}}) == ChangeOutcome::Done;
    };
    m[s("transfer of an amount")] = [](db::Connection& c) {
        // With the flag false the given amount is moved; with true, as in the next operation, the
        // whole balance goes and the amount is left empty.
        return transfer(c, {s("0001"), s("0002"), false, d("80.5")}).outcome == TransferOutcome::Done;
    };
    m[s("transfer of the whole balance")] = [](db::Connection& c) {
        return transfer(c, {s("0002"), s("0001"), true, {}}).outcome == TransferOutcome::Done;
    };
    m[s("registration with an introducer")] = [](db::Connection& c) {
        return members::registerMember(c, newCountCardMember(s("0300"))).refusal == members::RegistrationResult::None;
    };
    m[s("member edited")] = [](db::Connection& c) {
        // Editing and deleting give no outcome to compare, so reaching the return counts as done;
        // a failure has to arrive as an exception.
        members::editMember(c, renamed(s("0002"), s("李思")), {});
        return true;
    };
    m[s("member deleted")] = [](db::Connection& c) {
        members::deleteMember(c, s("0020"));
        return true;
    };
    // Refused: each writes nothing.
    m[s("loss with a wrong password")] = [](db::Connection& c) { return setCardLost(c, s("0001"), s("1234"), true) == LossOutcome::Done; };
    m[s("recharge of a lost card")] = [=](db::Connection& c) {
        return recharge::rechargeCard(c, {s("0003"), d("100"), d("100"), s("小王"), when}).outcome == recharge::Outcome::Done;
    };
    m[s("recharge of nothing")] = [=](db::Connection& c) {
        return recharge::rechargeCard(c, {s("0002"), d("0"), d("0"), s("小王"), when}).outcome == recharge::Outcome::Done;
    };
    // 150 is one and a half units at 100, and a count card takes whole units.
    m[s("count-card recharge no multiple")] = [=](db::Connection& c) {
        return recharge::rechargeCard(c, {s("0020"), d("150"), d("150"), s("小王"), when}).outcome == recharge::Outcome::Done;
    };
    m[s("count-card recharge without services")] = [=](db::Connection& c) {
        return recharge::rechargeCard(c, {s("0030"), d("100"), d("100"), s("小王"), when}).outcome == recharge::Outcome::Done;
    };
    m[s("card change to a number in use")] = [](db::Connection& c) {
        return changeCard(c, {s("0020"), s("0002"), {}, {}, {}}) == ChangeOutcome::Done;
    };
    m[s("card change with a wrong password")] = [](db::Connection& c) {
        return changeCard(c, {s("0001"), s("0101"), s("1234"), {}, {}}) == ChangeOutcome::Done;
    };
    // One cent more than the 200 on the card, the smallest amount that must be refused.
    m[s("transfer of more than the balance")] = [](db::Connection& c) {
        return transfer(c, {s("0002"), s("0001"), false, d("200.01")}).outcome == TransferOutcome::Done;
    };
    m[s("transfer to a count card")] = [](db::Connection& c) {
        return transfer(c, {s("0002"), s("0020"), true, {}}).outcome == TransferOutcome::Done;
    };
    m[s("transfer to a lost card")] = [](db::Connection& c) {
        return transfer(c, {s("0002"), s("0003"), true, {}}).outcome == TransferOutcome::Done;
    };
    m[s("registration of a number in use")] = [](db::Connection& c) {
        return members::registerMember(c, newCountCardMember(s("0001"))).refusal == members::RegistrationResult::None;
    };
    // Two and a half units at 100; everything else is as in the registration that succeeds.
    m[s("registration no multiple")] = [](db::Connection& c) {
        members::Registration r = newCountCardMember(s("0300"));
        r.paid = d("250");
        return members::registerMember(c, r).refusal == members::RegistrationResult::None;
    };
    return m;
}

// Every row of the tables a member operation touches, the journal included, in a stable order.
QStringList memberTables()
{
    // The result is a snapshot to compare before and after an operation. A table that a member
    // operation starts to write has to be added to this list, or the refusal and undo tests cannot
    // notice a change in it.
    QStringList out;
    for (const char* table : {"会员信息", "计次卡消费", "会员充值", "顾客消费", "挂帐", "消费商品", "员工提成",
                              "兑换商品记录", "事件提醒", "资金流水"}) {
        db::Dataset ds(&fx::conn(), s("rows"), s("select * from [%1]").arg(s(table)));
        ds.open();
        QStringList rows;
        for (int i = 0; i < ds.recordCount(); ++i) {
            QStringList cells;
            for (int f = 0; f < ds.fieldCount(); ++f) cells << ds.valueAt(i, f).toString();
            rows << s(table) + u'|' + cells.join(u'|');
        }
        // The query names no order, so rows are sorted as text within their table. Otherwise the
        // same rows read in another order would look like a change.
        rows.sort();
        out << rows;
    }
    return out;
}
} // namespace

// Three tests share the shop and the operations: one compares the journal rows of operations that
// succeed, one expects refusals to leave the tables as they were, and one makes the journal insert
// fail and expects a full undo.
class TestMemberJournal : public QObject {
    Q_OBJECT
private slots:
    void everyMemberOperationJournalsWhatItMoved_data()
    {
        // A journal line reads: card, money moved, points moved, service, uses moved, balance
        // after, points after, uses of that service after, money paid, way of paying, operator.
        // Kinds are given in the order in which their lines are expected.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("remarks");
        using namespace journal::kind;
        const auto times = [](int n, const char* remark) { return QStringList(n, s(remark)); };
        // 500 + 120 = 620 and 100 + 10 = 110; the amount paid stays at 100.
        QTest::newRow("recharge with bonus: credited, points, paid in cash")
            << "recharge with bonus" << QStringList{Recharge} << QStringList{"0001|120.00|10||0|620.00|110|0|100.00|现金|小王"}
            << times(1, "交费100.00元，优惠金额20.00元");
        // The card's own line carries the total, 5 + 10 = 15, and the whole payment. The service
        // lines show 0.00 paid, so adding up the payments counts the 200 once.
        QTest::newRow("count-card recharge: uses in total and per service, a missing service row too")
            << "count-card recharge" << QStringList{Recharge}
            << QStringList{"0020|10.00|0||0|15.00|0|0|200.00|现金|小王", "0020|0.00|0|面部护理|6|15.00|0|11|0.00||小王",
                           "0020|0.00|0|肩颈按摩|4|15.00|0|4|0.00||小王"}
            << times(3, "交费200.00元，增加10次");
        QTest::newRow("loss moves nothing")
            << "loss" << QStringList{Loss} << QStringList{"0001|0.00|0||0|500.00|100|0|0.00||小王"} << times(1, "会员卡挂失");
        QTest::newRow("loss and its cancellation")
            << "loss and its cancellation" << QStringList{Loss, LossCancel}
            << QStringList{"0002|0.00|0||0|200.00|20|0|0.00||小王", "0002|0.00|0||0|200.00|20|0|0.00||小王"}
            << QStringList{"会员卡挂失", "会员卡取消挂失"};
        // The old number ends at zero and the new one starts with the same 5, so the two sides
        // cancel out. Only the service that has a row is moved.
        QTest::newRow("count-card change: balance and uses leave the old number for the new")
            << "count-card change" << QStringList{ChangeOut, ChangeIn}
            << QStringList{"0020|-5.00|0||0|0.00|0|0|0.00||小王", "0020|0.00|0|面部护理|-5|0.00|0|0|0.00||小王",
                           "0120|5.00|0||0|5.00|0|0|0.00||小王", "0120|0.00|0|面部护理|5|5.00|0|5|0.00||小王"}
            << times(2, "换卡，新卡号 0120") + times(2, "换卡，原卡号 0020");
        QTest::newRow("money-card change: balance and points") << "money-card change" << QStringList{ChangeOut, ChangeIn}
            << QStringList{"0001|-500.00|-100||0|0.00|0|0|0.00||小王", "0101|500.00|100||0|500.00|100|0|0.00||小王"}
            << QStringList{"换卡，新卡号 0101", "换卡，原卡号 0001"};
        QTest::newRow("transfer of an amount") << "transfer of an amount" << QStringList{TransferOut, TransferIn}
            << QStringList{"0001|-80.50|0||0|419.50|100|0|0.00||小王", "0002|80.50|0||0|280.50|20|0|0.00||小王"}
            << QStringList{"转帐到会员卡 0002（李四）", "由会员卡 0001（张三）转入"};
        // Money moves and points do not: the giver keeps 20 points with a balance of 0.00.
        QTest::newRow("transfer of the whole balance") << "transfer of the whole balance" << QStringList{TransferOut, TransferIn}
            << QStringList{"0002|-200.00|0||0|0.00|20|0|0.00||小王", "0001|200.00|0||0|700.00|100|0|0.00||小王"}
            << QStringList{"转帐到会员卡 0001（张三）", "由会员卡 0002（李四）转入"};
        // The opening balance is 2 × (3 + 2) = 10. The reward has its own kind and stands on the
        // introducer's card, which keeps its balance of 200.
        QTest::newRow("registration: the opening and the introducer's reward")
            << "registration with an introducer" << QStringList{Registration, Referral}
            << QStringList{"0300|10.00|0||0|10.00|0|0|200.00|现金|小王", "0300|0.00|0|面部护理|6|10.00|0|6|0.00||小王",
                           "0300|0.00|0|肩颈按摩|4|10.00|0|4|0.00||小王", "0002|0.00|50||0|200.00|70|0|0.00||小王"}
            << times(3, "开户交费200.00元，优惠方式护理卡") + times(1, "介绍新会员 0300 王五");
        QTest::newRow("member edited moves nothing")
            << "member edited" << QStringList{MemberEdited} << QStringList{"0002|0.00|0||0|200.00|20|0|0.00||小王"}
            << times(1, "修改会员资料：会员姓名");
        QTest::newRow("member deleted: what the card held leaves with it")
            << "member deleted" << QStringList{MemberDeleted}
            << QStringList{"0020|-5.00|0||0|0.00|0|0|0.00||小王", "0020|0.00|0|面部护理|-5|0.00|0|0|0.00||小王"}
            << times(2, "删除会员及其相关资料。该会员还有卡内余额5次，服务剩余次数5次。");
    }
    void everyMemberOperationJournalsWhatItMoved()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, kinds);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, remarks);
        TestInstall t(false);
        journalShop();
        // Operations such as the loss are given no operator, so the name in their lines comes from
        // this shared desk. It must be set before the operation runs.
        journal::Desk::operatorName = s("小王");
        const int opening = fx::count(journal::kTable);
        QVERIFY(journalOps().value(operation)(fx::conn()));
        QStringList got, said;
        // Lines are gathered kind by kind, so both lists follow the order of the kinds column.
        for (const QString& kind : kinds) {
            got << fx::journalLines(kind);
            said << fx::journalRemarks(kind);
        }
        QCOMPARE(got, rows);
        QCOMPARE(said, remarks);
        // The total catches a row of some kind the test did not ask for, which the comparison by
        // kind would miss.
        QCOMPARE(fx::count(journal::kTable), opening + int(rows.size()));
        const QString problems = fx::journalProblems();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void aRefusedOperationJournalsNothing_data()
    {
        QTest::addColumn<QString>("operation");
        for (const char* op : {"loss with a wrong password", "recharge of a lost card", "recharge of nothing",
                               "count-card recharge no multiple", "count-card recharge without services", "card change to a number in use",
                               "card change with a wrong password", "transfer of more than the balance", "transfer to a count card", "transfer to a lost card",
                               "registration of a number in use", "registration no multiple"})
            QTest::newRow(op) << s(op);
    }
    void aRefusedOperationJournalsNothing()
    {
        QFETCH(QString, operation);
        TestInstall t(false);
        journalShop();
        // Taken after the journal has begun, so its opening rows belong to the expected state.
        const QStringList before = memberTables();
        QVERIFY(!journalOps().value(operation)(fx::conn()));
        QCOMPARE(memberTables(), before);
    }

    // A journal row that cannot be written fails the operation, and all of it is undone.
    void aJournalRowThatCannotBeWrittenUndoesTheOperation_data()
    {
        QTest::addColumn<QString>("operation");
        for (const char* op : {"recharge with bonus", "count-card recharge", "loss", "loss and its cancellation", "count-card change",
                               "money-card change", "transfer of an amount", "registration with an introducer", "member edited",
                               "member deleted"})
            QTest::newRow(op) << s(op);
    }
    void aJournalRowThatCannotBeWrittenUndoesTheOperation()
    {
        QFETCH(QString, operation);
        TestInstall t(false);
        journalShop();
        const QStringList before = memberTables();
        // The block is set up after the shop, because beginning the journal has to write to this
        // same table.
        fx::refuseWrites(s("stop_journal"), s("insert on [资金流水]"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, journalOps().value(operation)(fx::conn()));
        // An operation that failed must not leave its transaction open, or later writes would land
        // inside it.
        QCOMPARE(fx::conn().transactionDepth(), 0);
        QCOMPARE(memberTables(), before);
    }
};

QTEST_MAIN(TestMemberJournal)
#include "tst_memberjournal.moc"
