#pragma once
// The card catalogue: stored-value levels (储值卡等级), discount schemes and count cards (储值卡,
// 计次卡明细). The checks of the three dialogs as pure functions, the writes (each one
// transaction), the count-card dialog's two work lists, and the automatic level upgrade.
#include "core/decimal.h"
#include "db/connection.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace cards {

// Built-in rows, protected by name.
extern const QString kDefaultLevel;    // 普通会员: cannot be deleted
extern const QString kDefaultScheme;   // 不优惠: can be neither edited nor deleted

// Scheme kinds, stored in 储值卡.优惠编号; every behaviour is decided by this code.
enum Kind { KindDeposit = 1, KindConversion = 2, KindCountCard = 3 };
// The kind as the text column 优惠种类 shows it.
QString kindText(int kind);

// A refused input: the message, the object name of the control that takes the focus (empty: the
// focus stays), and whether it carries the warning icon instead of the error icon.
struct Refusal {
    QString message;
    QString focus;
    bool warning = false;
    explicit operator bool() const { return !message.isEmpty(); }
};

// A stored rate or factor for its edit box: "0.00", with more decimals only when the stored value
// has them, so that saving an unchanged dialog never alters it.
QString rateText(const QVariant& dbValue);

// Whether a key is already taken; an empty function (edit mode) takes nothing.
using Lookup = std::function<bool(const QString&)>;

// ---- stored-value levels

struct LevelText {
    QString code, name;        // Edit1, Edit2
    QString service, product;  // Edit3, Edit4: discount rates
    QString low, high;         // Edit5, Edit6: points range
    QString initial;           // CurrencyEdit1
};

struct Level {
    QString code, name;
    Decimal service, product;
    qint64 low = 0, high = 0;
    Decimal initial;           // rounded to cents
};

// The checks of the level dialog in their order; `codeTaken` is asked last (add mode).
Refusal checkLevel(const LevelText& in, const Lookup& codeTaken, Level& out);
bool levelCodeExists(db::Connection& c, const QString& code);
Lookup levelCodeLookup(db::Connection& c);
// Insert (adding) or update by code; an update keeps the row in its stored place.
void saveLevel(db::Connection& c, const Level& level, bool adding);
void deleteLevel(db::Connection& c, const QString& code);

// ---- discount schemes

struct SchemeText {
    QString code, name;        // Edit1, Edit2
    int kind = KindDeposit;   // KindDeposit or KindConversion
    QString factor;            // Edit3 (kind 1)
    QString step, cash;        // CurrencyEdit1, CurrencyEdit2 (kind 2)
};

struct Scheme {
    QString code, name;
    int kind = KindDeposit;
    Decimal factor;            // kind 1, else 0
    Decimal step, cash;        // kind 2, rounded to cents, else 0
};

// The checks of the scheme dialog in their order; the two lookups run against the whole 储值卡
// table (count cards included) and are given in add mode only.
Refusal checkScheme(const SchemeText& in, const Lookup& codeTaken, const Lookup& nameTaken, Scheme& out);
bool cardCodeExists(db::Connection& c, const QString& code);
bool cardNameExists(db::Connection& c, const QString& name);
// The two as the dialogs' lookups.
Lookup cardCodeLookup(db::Connection& c);
Lookup cardNameLookup(db::Connection& c);
void saveScheme(db::Connection& c, const Scheme& scheme, bool adding);
void deleteScheme(db::Connection& c, const QString& code);

// A stored row of 储值卡 as the scheme dialog loads it; empty when the code is unknown.
struct StoredScheme {
    int kind = 0;              // 优惠编号
    Decimal factor, step, cash;
};
std::optional<StoredScheme> loadScheme(db::Connection& c, const QString& code);

// ---- count cards

struct Service {
    QString name;
    qint64 uses = 0;
};

struct CountCardText {
    QString code, name;        // Edit1, Edit2
    QString price;             // CurrencyEdit1: price of one unit
    QList<Service> services;   // the right-hand list
};

struct CountCard {
    QString code, name;
    Decimal price;             // rounded to cents
    QList<Service> services;
};

Refusal checkCountCard(const CountCardText& in, const Lookup& codeTaken, const Lookup& nameTaken, CountCard& out);
// The 储值卡 row and its 计次卡明细 rows, rebuilt completely, in one transaction.
void saveCountCard(db::Connection& c, const CountCard& card, bool adding);
// The card and its services together; members' 计次卡消费 rows are not touched.
void deleteCountCard(db::Connection& c, const QString& code, const QString& name);

// The dialog's two work lists: 选中项目 (the card's services with their uses) and 所有项目
// (every goods name not on the card). Each change below is one transaction.
// Empties both and fills them for the card named (none: an empty right-hand list).
void fillServiceLists(db::Connection& c, const QString& cardName);
// Takes one row of that name off the left list and puts it on the card with its uses.
void moveServiceToCard(db::Connection& c, const QString& service, qint64 uses);
// Takes one row of that name off the card (its uses are dropped) and puts it back on the left.
void moveServiceBack(db::Connection& c, const QString& service);
// The right-hand list as stored, in its order.
QList<Service> chosenServices(db::Connection& c);

// The uses typed in "次数：": empty counts as 0; nothing when the text is no whole number.
std::optional<qint64> usesPerUnit(const QString& text);

// ---- automatic level upgrade

struct LevelRange {
    QString name;              // 会员卡级别
    qint64 low = 0, high = 0;  // 积分区间（上）, 积分区间（下）
};

// The levels in the order they were stored.
QList<LevelRange> levelsInStoredOrder(db::Connection& c);

// The first level in order whose range holds the points (both ends included); the current
// level when none does. With `passOverCurrent`, a matching row named like the current level is
// passed over and the walk goes on.
QString upgradedLevel(const QList<LevelRange>& levels, qint64 points, const QString& current,
                      bool passOverCurrent = false);

} // namespace cards
