#pragma once
// 资金流水: the append-only journal of every movement of money, points and count-card uses,
// with who did it. Each row is written by the one function of its operation, inside that
// operation's transaction, and carries a hash chained to the row before it, so that a row
// edited, deleted or slipped in afterwards is found by verify().
#include "core/decimal.h"
#include "db/connection.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace work {
class Progress;
}

namespace journal {

// The kinds of movement (类别), as the journal window lists and filters them.
namespace kind {
inline const QString Opening = QStringLiteral("期初");            // the state when the journal began
inline const QString Registration = QStringLiteral("开户");       // a new member with its opening balance
inline const QString Referral = QStringLiteral("推荐奖励");        // points for the member who introduced one
inline const QString Recharge = QStringLiteral("充值");           // with its bonus
inline const QString Checkout = QStringLiteral("结帐");           // by card, cash, credit card, count card
inline const QString OnAccount = QStringLiteral("挂帐");          // a bill put on the member's account
inline const QString AccountSettled = QStringLiteral("取单结帐");  // a bill taken back and settled
inline const QString AccountDeleted = QStringLiteral("挂帐删除");  // a bill written off
inline const QString Return = QStringLiteral("退单");             // a line returned
inline const QString Gift = QStringLiteral("赠送");               // a line given free
inline const QString Cancel = QStringLiteral("顾客退单");          // a whole visit cancelled
inline const QString CountUse = QStringLiteral("计次消费");        // uses taken from a count card
inline const QString CountReturn = QStringLiteral("计次退回");     // uses given back
inline const QString Exchange = QStringLiteral("积分兑换");
inline const QString ExchangeBack = QStringLiteral("兑换退回");     // an exchange taken back
inline const QString ExchangeChange = QStringLiteral("兑换更改");
inline const QString TransferOut = QStringLiteral("转帐转出");
inline const QString TransferIn = QStringLiteral("转帐转入");
inline const QString ChangeOut = QStringLiteral("换卡转出");       // the old card of a card change
inline const QString ChangeIn = QStringLiteral("换卡转入");        // the new card
inline const QString Loss = QStringLiteral("挂失");
inline const QString LossCancel = QStringLiteral("取消挂失");
inline const QString MemberEdited = QStringLiteral("修改会员");
inline const QString MemberDeleted = QStringLiteral("删除会员");   // with what the card held
inline const QString DataCleared = QStringLiteral("数据清除");
inline const QString CleanUp = QStringLiteral("数据清理");
inline const QString Restore = QStringLiteral("数据恢复");
inline const QString Login = QStringLiteral("登录");
inline const QString LoginFailed = QStringLiteral("登录失败");
inline const QString ShiftChange = QStringLiteral("交班");
inline const QString RightsChanged = QStringLiteral("权限变更");
// Every kind, in the order above.
QStringList all();
} // namespace kind

// The ways money is taken (收款方式).
namespace way {
inline const QString Card = QStringLiteral("储值卡");
inline const QString Cash = QStringLiteral("现金");
inline const QString CreditCard = QStringLiteral("信用卡");
inline const QString CountCard = QStringLiteral("计次卡");
inline const QString Account = QStringLiteral("挂帐");
} // namespace way

// Who is at this desk: the signed-in operator (the login window sets it) and the branch of the
// installation. A row whose operator is not given is written in this operator's name.
struct Desk {
    static inline QString operatorName;
    static inline QString branch;
};

struct Entry {
    QString kind;
    QString card;             // 会员卡号; empty for a walk-in or a row about no card
    QString name;             // 会员姓名 (or the walk-in's name)
    QString billNo;           // 单号: the visit or bill number
    Decimal balanceChange;    // of 卡内金额 (uses, for a count-card member)
    qint64 pointsChange = 0;
    qint64 usesChange = 0;    // of one service's remaining uses
    QString service;          // that service
    Decimal received;         // money taken at the desk by `payment`
    QString payment;          // way::...
    QString remark;
    QString operatorName;     // empty: Desk::operatorName
    QDateTime when;           // invalid: now
};

// The journal's table; created with the schema or by the upgrade.
inline const QString kTable = QStringLiteral("资金流水");

// Appends one row. The balance, points and uses after it are read from the card as it is now,
// so call it after the movement's own statements. Runs inside the caller's transaction (its
// own when there is none): a row that cannot be written fails the whole operation.
// Answers the row's number.
qint64 append(db::Connection& c, const Entry& e);

// The last row: its number and hash (0 and the empty chain's hash when there are none).
struct Head {
    qint64 number = 0;
    QString hash;
};
Head head(db::Connection& c);

// One row as it is stored and hashed. Money is hashed to the cent in fixed notation, so the
// hash reads back the same from either engine.
struct StoredRow {
    qint64 number = 0;        // 编号: 1, 2, 3 ... without gaps
    QString when, branch, op, kind, card, name, bill;
    Decimal balanceChange;
    qint64 pointsChange = 0, usesChange = 0;
    QString service;
    Decimal balance;
    qint64 points = 0, uses = 0;
    Decimal received;
    QString payment, remark;
    QString hash;             // 校验码
};
// Row `number` as stored; nullopt when there is none.
std::optional<StoredRow> storedRow(db::Connection& c, qint64 number);
// The hash before the first row.
QString emptyChain();
// The hash of a row chained to the hash of the row before it (BLAKE2b-256 as hex). Whoever
// writes rows by other means (a generator of test data) computes it the same way.
QString rowHash(const StoredRow& r, const QString& previous);

// Opening rows for every card: its balance, points and the remaining uses of each service.
// The upgrade writes them once; data made by other means (a test, a generator) may too.
void writeOpeningRows(db::Connection& c, const QString& remark);

// The result of verify(): every difference found, in the operator's words.
struct Report {
    QStringList problems;
    qint64 rows = 0;
    qint64 cards = 0;
    qint64 visits = 0;
    bool stopped = false;   // the operator stopped it: nothing was decided
    bool ok() const { return !stopped && problems.isEmpty(); }
};

// Verifies the chain of hashes, that every card's balance, points and uses equal the sums of
// its journal rows, and that every visit settled while the journal was kept matches its rows.
// Checks everything as of one moment, while other desks go on writing: on the file only the
// cards, the visits and the journal's head are read in one snapshot (a long read would hold
// off every desk's commit); the rows up to that head, which nothing may change, are read in
// short reads after it, and a row changed meanwhile is reported. `progress`, when given,
// counts the journal's rows and is asked between them whether to stop.
Report verify(db::Connection& c, work::Progress* progress = nullptr);

} // namespace journal
