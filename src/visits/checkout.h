#pragma once
// Checkout: the rules that turn a visit's bill into points, a cash reward and a new balance, and
// the two writes that close a visit - settling it, or putting the bill on the member's account.
// Each write reads the member and the visit afresh and runs all its statements in one
// transaction, so a refused or failed checkout leaves nothing half-written.
#include "core/decimal.h"
#include "db/connection.h"

#include <QDate>
#include <QString>

namespace checkout {

// 结帐方式: the payment codes a settled visit stores (0 stays for a bill on account).
enum Way { OnAccount = 0, ByCard = 1, ByCash = 2, ByCreditCard = 3 };
// The receipt's text of a way: "储值卡消费", "现金消费", "信用卡消费", "挂帐".
QString wayText(int way);

// ---- pure rules

// Points the amount earns: from the threshold on, one point per full `yuanPerPoint`; a bill that
// crosses the threshold earns only on the part above it. Nothing for a base of 0 or less.
qint64 amountPoints(const Decimal& amount, const Decimal& cumulative, const Decimal& threshold,
                    const Decimal& yuanPerPoint);

// Cash a "消费金额转现金" scheme credits for this bill: every full `step` of cumulative
// consumption crossed by it gives `cash`. Nothing for a step of 0 or less.
Decimal cashReward(const Decimal& cumulative, const Decimal& amount, const Decimal& step, const Decimal& cash);

// A line's quantity as the whole number the checkout counts (half to even).
qint64 wholeQuantity(const Decimal& quantity);
// Points of a special points goods line: points per piece × quantity, to a whole number.
qint64 linePoints(qint64 pointsPerPiece, const Decimal& quantity);

struct Card {
    Decimal balance;     // 卡内金额 (uses for a count card)
    Decimal total;       // 累计消费
    qint64 visits = 0;   // 消费次数
    qint64 points = 0;   // 会员积分
};

// The member's card after the bill: a count card gives `uses`, a card payment gives the amount,
// cash and credit card leave the balance; every way adds the reward, the visit and the points.
Card cardAfter(const Card& before, bool countCard, bool byCard, const Decimal& amount, qint64 uses,
               const Decimal& reward, qint64 points);

// ---- reads

// The member as the checkout sees it now; found=false for a walk-in or a card that is gone.
struct Member {
    bool found = false;
    QString name, level, scheme;
    bool hasPassword = false;
    int kind = 0;            // 优惠编号 of the scheme, 0 when it has no row
    bool countCard = false;  // kind 3: balance and total count uses
    bool autoUpgrade = false;
    Decimal step, cash;      // kind 2: cash per full step of cumulative consumption
    Card card;
};
Member readMember(db::Connection& c, const QString& card);

// 积分设置 as the checkout applies it.
struct PointsRule {
    bool on = false;        // 启用积分 and the rule "消费时积分"
    Decimal yuanPerPoint;   // 消费积分: the window's default points base
    Decimal threshold;      // 累计积分
};
PointsRule readPointsRule(db::Connection& c);

// ---- settling

struct Request {
    QString visitNo;
    QString card;            // '' for a walk-in
    int way = ByCard;        // ByCard, ByCash or ByCreditCard as chosen
    Decimal amount;          // the amount to charge (rounded to cents here)
    Decimal yuanPerPoint;    // the points base of the window
    QString remark;          // trimmed here
    bool onAccount = false;  // the visit is a bill taken back from the account
};

enum class Outcome {
    Done,
    WalkInByCard,         // "非会员不能储值卡消费！"
    InsufficientBalance,  // "会员卡内余额不足，不能消费！"
    ZeroPointsBase,       // "积分基数不能是零！"
    NotOpen,              // the visit is no longer waiting to be settled
    WalkInOnAccount,      // "非会员不允许挂单！"
    CountCardOnAccount,   // "计次卡消费不用挂单，直接结帐即可！"
    AmountTooLarge,       // "此次消费金额不能大于99999999.99！"
};

// The refusals of settling, checked against the database as it is now; Done when it may go on.
Outcome check(db::Connection& c, const Request& r);

struct Result {
    Outcome outcome = Outcome::NotOpen;
    bool countCard = false;
    int way = ByCard;        // the code stored: a count card always stores ByCard
    Decimal amount;          // 消费金额/次数 stored
    qint64 points = 0;       // 所得积分 stored and added to the member
    Decimal reward;
    Card card;               // the member's card after the bill (members only)
    QString newLevel;        // empty when the level stays
};

// Settles the visit: the visit with its amount, way and points; the stock of every product line
// (not again for a bill taken from the account, whose stock went at "挂单"); the member's
// balance, total, visits, points, reward and level; the bill's 挂帐 row removed; its journal
// row (结帐, or 取单结帐 for a bill from the account). One transaction.
Result settle(db::Connection& c, const Request& r);

// ---- putting the bill on account

struct AccountRequest {
    QString visitNo;
    QString card;
    QString name;
    Decimal amount;          // 总金额 (rounded to cents here)
    QString remark;          // trimmed here
    QDate day;               // 挂单日期
};

// Lowers the stock of the product lines, closes the visit without payment and books the 挂帐
// row with its journal row; the member's card is not touched. One transaction; any outcome but
// Done writes nothing.
Outcome putOnAccount(db::Connection& c, const AccountRequest& r);

// Writes off a bill on account ("挂帐取单" › "删除"): its 挂帐 row goes, the visit stays closed
// without payment, and the journal says who wrote off how much. NotOpen when the bill is gone.
Outcome deleteBill(db::Connection& c, const QString& billNo, const QString& card);

} // namespace checkout
