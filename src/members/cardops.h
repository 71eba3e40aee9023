#pragma once
// Operations on one member card: loss report and its cancellation, card change, transfer of
// balance between money cards, and the member password check they share.
#include "core/decimal.h"
#include "db/connection.h"

#include <QSet>
#include <QString>

namespace cardops {

// A typed password (trimmed) matches when the card has no password and nothing was typed, or
// when the stored hash is the hash of the typed text.
bool passwordMatches(const QString& typed, const QString& storedHash);

// The stored password of a card; found is false when there is no such card.
QString storedPassword(db::Connection& c, const QString& card, bool* found);

// Whether the member has a visit that is not settled.
bool hasOpenVisit(db::Connection& c, const QString& card);

enum class LossOutcome { Done, MemberMissing, WrongPassword };
// Sets 当前状态 to "不可用" (lost) or back to "可用", after the card's password.
LossOutcome setCardLost(db::Connection& c, const QString& card, const QString& typedPassword, bool lost);

enum class ChangeOutcome {
    Done,
    EmptyNumber,        // "会员卡号不能为空！"
    NumberExists,       // "会员卡号已存在！"
    MemberMissing,      // nothing shown
    WrongOldPassword,   // "输入的旧密码不正确，请重新输入！"
    PasswordsDiffer,    // "两次输入的会员密码不相同，请重新输入！"
    CardUnusable,       // "该会员卡状态为不可用，不能换卡！"
    OpenVisit,          // the member is in the shop
};
struct ChangeRequest {
    QString oldCard, newCard;
    QString oldPassword, newPassword, confirmPassword;
};
// Gives the member the new card number - in 会员信息 and in every table that keeps the member's
// card number - and the new password (none when empty), in one transaction.
ChangeOutcome changeCard(db::Connection& c, const ChangeRequest& r);

// Balances and amounts of a transfer: cents, so a card never holds a fraction of a cent.
Decimal transferPrecision(const Decimal& v);

enum class TransferOutcome {
    Done,
    SourceMissing,      // nothing shown
    SourceUnusable,     // "该会员卡状态为不可用，不能转帐！"
    SourceCountCard,    // "该会员卡为计次卡，不能转帐！"
    NoSurplus,          // "没有多余的金额可以转帐！"
    ZeroAmount,         // "转帐金额不能是零！"
    AmountTooLarge,     // "指定转入的金额超出卡内余额，不能转帐！"
    NoReceiver,         // "请选择转入的会员卡号！"
    ReceiverMissing,    // the chosen card is gone
    ReceiverCountCard,  // "转入会员卡是计次卡，不能接受转帐！"
    ReceiverUnusable,   // "转入的会员卡已挂失，不能接受转帐！": money sent to a lost card would sit out of reach
    SameCard,           // a card cannot transfer to itself
};
struct TransferRequest {
    QString from, to;
    bool wholeBalance = true;
    Decimal amount;     // the given amount when not the whole balance
};
struct TransferResult {
    TransferOutcome outcome = TransferOutcome::SourceMissing;
    Decimal fromBalance, toBalance;   // after the transfer
    Decimal moved;
};
// The checks of a transfer, without writing (the dialog asks the password between them and
// the transfer).
TransferResult checkTransfer(db::Connection& c, const TransferRequest& r);
// Reads both balances and writes both in one transaction; every outcome but Done writes nothing.
TransferResult transfer(db::Connection& c, const TransferRequest& r);

// A member card as the card commands show it: the member (会员信息) with the kind and the
// numbers of its scheme (储值卡).
struct MemberCard {
    bool found = false;        // the member exists
    bool schemeFound = false;  // and so does its scheme
    QString card, name, state, level, scheme, phone;
    QVariant balance, total, points;   // 卡内金额, 累计消费, 会员积分 as stored
    int kind = 0;                      // 优惠编号 of the scheme (recharge::SchemeKind)
    Decimal factor, step, cash, unitPrice;   // 优惠量, 累计消费, 转换现金, 服务金额 of the scheme
    bool usable() const;
    bool countCard() const;
};
// Reads the member and its scheme.
MemberCard readMemberCard(db::Connection& c, const QString& card);

// The names of the schemes whose cards hold uses instead of money.
QSet<QString> countCardSchemes(db::Connection& c);

} // namespace cardops
