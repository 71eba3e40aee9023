#pragma once
// Recharge of a member card: the rules that turn a payment into balance, uses, points and a
// level, and the write that books it.
#include "core/decimal.h"
#include "db/connection.h"

#include <QDateTime>
#include <QString>

namespace recharge {

// Scheme kind codes of 储值卡.优惠编号.
enum SchemeKind { DepositBonus = 1, SpendingToCash = 2, CountCard = 3 };

// The amount credited to a money card for a payment: paid × factor for a deposit-bonus scheme,
// the payment itself for any other kind; rounded to cents.
Decimal creditedAmount(int kind, const Decimal& factor, const Decimal& paid);

// Points a money-card recharge earns: only with points switched on and the rule "储值时积分"
// (rule 0), one point per full `yuanPerPoint`; a base of 0 or less earns nothing.
qint64 rechargePoints(bool pointsOn, int rule, const Decimal& paid, const Decimal& yuanPerPoint);

// Units of a count card a payment buys. ok is false unless the payment is an exact whole
// multiple of a positive unit price.
struct Units {
    bool ok = false;
    qint64 units = 0;
};
Units countCardUnits(const Decimal& paid, const Decimal& unitPrice);

// What the recharge dialog shows for a scheme: the description of 优惠方式 in words.
QString schemeDescription(int kind, const Decimal& factor, const Decimal& step, const Decimal& cash,
                          const Decimal& unitPrice);

enum class Outcome {
    Done,
    MemberMissing,     // nothing shown
    CardUnusable,      // "该会员卡的状态是不可用，不能续费！"
    ZeroPayment,       // "交费金额不能是零！"
    SchemeMissing,     // nothing shown (also a count card without a unit price)
    NotMultiple,       // "续费金额应为:" + unit price + "的倍数！"
    NoServices,        // "该计次卡没有服务项目，不能续费！": the payment would buy no use at all
    TooLarge,          // an amount above the limit of typed money: nothing is booked
};

struct Request {
    QString card;
    Decimal paid;        // amount paid
    Decimal credited;    // amount credited (the dialog's "实际续费")
    QString operatorName;
    QDateTime when;
};

struct Result {
    Outcome outcome = Outcome::MemberMissing;
    bool countCard = false;
    QString card, name;
    Decimal paid, credited;
    Decimal unitPrice;        // count cards: the price the payment must be a multiple of
    Decimal newBalance;       // money: new balance; count card: new total uses
    qint64 usesAdded = 0;
    qint64 pointsAdded = 0;
    QString newLevel;         // empty when the level stays
};

// Books the payment in 会员充值 and credits the card - balance, or the uses of every service of
// the count card (creating a service row the member lacks) and the total uses - together with
// points and an automatic upgrade, all in one transaction. The upgrade takes the first level in
// stored order whose range holds the new points and whose name is not the member's level. Any outcome but Done writes nothing.
Result rechargeCard(db::Connection& c, const Request& r);

} // namespace recharge
