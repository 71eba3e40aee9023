#pragma once
// Members: registration, editing and deletion, each one transaction, and the rules they use.
#include "core/decimal.h"
#include "db/connection.h"

#include <QList>
#include <QStringList>
#include <QString>
#include <QVariant>

namespace members {

// Scheme kinds of 储值卡.优惠编号.
enum SchemeKind { DepositBonus = 1, SpendingToCash = 2, CountCard = 3 };

struct CountService {
    QString service;   // 服务项目
    qint64 uses = 0;   // 服务次数 bought by one unit
};

struct SchemeTerms {
    int kind = 0;           // 0 when the scheme is not in the catalogue: the payment is the balance
    Decimal factor = 1;     // 优惠量, kind 1
    Decimal unitPrice;      // 服务金额, kind 3
    QList<CountService> services;  // 计次卡明细, kind 3
};

// What an opening payment gives.
struct Opening {
    // TooLarge: the payment or what it turns into lies above the limit of typed money.
    enum Refusal { None, NotMultiple, ZeroUnitPrice, TooLarge };
    Refusal refusal = None;
    Decimal balance;  // 卡内金额: yuan, or uses in total for a count card
    Decimal bonus;    // 优惠金额 booked with the payment
    qint64 units = 0; // count card: units bought
    QList<CountService> uses;  // count card: 剩余次数 per service
};

// The payment (already in cents) turned into balance or uses by the scheme's kind:
// kind 1 balance = payment × factor (rounded to cents), bonus the difference; kind 2 the payment;
// kind 3 the payment must be a whole multiple of the unit price; each service gets
// units × its uses and the balance is units × the sum of the uses (units alone without services).
Opening convertOpeningPayment(const Decimal& paid, const SchemeTerms& terms);

SchemeTerms readSchemeTerms(db::Connection& c, const QString& schemeName);

// The personal fields, texts trimmed by the caller; dates are QDate or invalid (NULL).
struct MemberDetails {
    QString card, name, state;
    bool autoUpgrade = false;
    bool hasExpiry = false;        // 是否永久
    QVariant expiry, birthday, joined;
    QString remark, sex, occupation, mobile, phone, email, idKind, idNumber, address, other;
    QString introducer, photo;
};

struct Registration {
    MemberDetails member;
    QString scheme, level;
    Decimal paid;                  // the typed opening amount
    qint64 points = 0;
    QString password;              // plain, trimmed; empty = no password
    QString introducerCard;        // chosen through the finder; empty = none
    QString operatorName;
};

struct RegistrationResult {
    enum Refusal { None, DuplicateCard, NotMultiple, ZeroUnitPrice, TooLarge };
    Refusal refusal = None;
    Decimal unitPrice;             // for the multiple-of message
    Opening opening;
};

// Everything checked and converted first, then the member, its count-card uses, the recharge
// record, the birthday reminder and the introducer's reward written in one transaction.
RegistrationResult registerMember(db::Connection& c, const Registration& r);

// Writes the personal fields only; the password changes when a new one is given.
// Balance, points, scheme and level change through their own operations.
void editMember(db::Connection& c, const MemberDetails& m, const QString& newPassword);

struct Deletion {
    QStringList openVisits;        // the member was in the shop: these visits left with it
};
// What a deleted member would lose: the balance (uses for a count card), the uses left of its
// count-card services, the points and the bills on account.
struct Holdings {
    Decimal balance;
    bool countCard = false;
    qlonglong uses = 0, points = 0;
    int bills = 0;
    Decimal billsTotal;
};
Holdings holdingsOf(db::Connection& c, const QString& card);
// "该会员还有卡内余额12.50元，积分30分。" for the delete confirmation; empty when nothing is left.
QString holdingsNotice(const Holdings& h);

// The member and every history row carrying its card number; its reminders stay.
Deletion deleteMember(db::Connection& c, const QString& card);

// "mmdd" of a birth date, empty without one.
QString birthdayFormat(const QVariant& birthday);

} // namespace members
