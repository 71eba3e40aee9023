/*
 * Turns the text typed in the card dialogs into checked values and writes them to the database.
 * Each check fills a local struct, returns at the first refusal and copies to its out parameter
 * when everything has passed; the matching save function then takes that struct. Discount schemes
 * and count cards share the table 储值卡, told apart by the kind number, so both are written through
 * writeCardRow and their code and name lookups search the same rows. A count card's services pass
 * through two work tables: fillServiceLists loads them, the two move functions shift single rows,
 * and chosenServices reads the result.
 */
#include "settings/cards.h"

#include "core/formats.h"
#include "db/dataset.h"
#include "db/transaction.h"
#include "settings/cardfields.h"

#include <QSet>

namespace cards {

const QString kDefaultLevel = QStringLiteral("普通会员");
const QString kDefaultScheme = QStringLiteral("不优惠");

namespace {

// The message must not be empty: Refusal's bool test looks at nothing else, which is why the
// checks return {} for accepted input.
Refusal refuse(const QString& message, const QString& focus, bool warning = false)
{
    return Refusal{message, focus, warning};
}

// A whole number typed in a digits-only edit: empty counts as 0; none when it is no number or
// does not fit.
std::optional<qint64> wholeNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return qint64(0);
    // toLongLong alone would also take a sign, so "-5" and "+5" have to be stopped here. "0050"
    // passes and gives 50; "1.5" or "1 000" is refused.
    for (QChar c : t)
        if (c < u'0' || c > u'9') return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    // Digits alone can still overflow: 9223372036854775807 is the largest value accepted, and one
    // more makes ok false instead of wrapping round.
    if (!ok) return std::nullopt;
    return v;
}

// A rate or factor that must be a number greater than 0: a zero rate would make everything
// free, a zero factor would swallow every payment into the card.
enum class Positive { Ok, EmptyOrZero, NotANumber, TooLarge };
Positive positiveNumber(const QString& text, Decimal& out)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return Positive::EmptyOrZero;
    Decimal d;
    switch (fmt::readEntry(t, false, &d)) {
    case fmt::Entry::Ok: break;
    case fmt::Entry::NotANumber: return Positive::NotANumber;
    case fmt::Entry::TooLarge: return Positive::TooLarge;
    }
    // Compared as a number, not as text, so "0", "0.0" and "0.00" all end here, as would a
    // negative value. out is assigned only below this test, so a refused entry leaves the caller's
    // value as it was.
    if (d <= Decimal()) return Positive::EmptyOrZero;
    out = d;
    return Positive::Ok;
}

// An amount of a money edit, rounded to cents as it is stored; the refusal text when it is no
// number or too large.
std::optional<Decimal> amount(const QString& text, const QString& what, QString* why)
{
    Decimal d;
    // The flag true asks for the value in cents, where positiveNumber passes false to keep the
    // decimals of a rate. why is written only on a refusal; on success the caller's string stays
    // untouched.
    const fmt::Entry e = fmt::readEntry(text, true, &d);
    if (e == fmt::Entry::Ok) return d;
    *why = fmt::entryRefusal(e, what);
    return std::nullopt;
}

// Wraps the exact decimal for binding as a statement parameter, so that amounts and rates do not
// pass through a double on the way.
QVariant dec(const Decimal& d) { return QVariant::fromValue(d); }

// One row of 储值卡, a discount scheme or a count card.
void writeCardRow(db::Connection& c, const QString& code, const QString& name, int kind, const Decimal& factor, const Decimal& step,
                  const Decimal& cash, const Decimal& price, bool adding)
{
    // Both statements use the same eight parameter names, so one binding list serves insert and
    // update; a new column has to go into both texts and the list. The update finds its row by the
    // code and therefore cannot change the code itself.
    const QString sql = adding
        ? QStringLiteral("insert into [储值卡] ([会员卡编号],[会员卡名称],[优惠种类],[优惠量],[累计消费],[转换现金],[优惠编号],[服务金额]) "
                         "values(:hykbh,:hykmc,:yhzl,:yhl,:ljxf,:zhxj,:yhbh,:fwje)")
        : QStringLiteral("update [储值卡] set [会员卡名称]=:hykmc,[优惠种类]=:yhzl,[优惠量]=:yhl,[累计消费]=:ljxf,[转换现金]=:zhxj,"
                         "[优惠编号]=:yhbh,[服务金额]=:fwje where [会员卡编号]=:hykbh");
    c.execute(sql, {{QStringLiteral(":hykbh"), code},
                         {QStringLiteral(":hykmc"), name},
                         {QStringLiteral(":yhzl"), kindText(kind)},
                         {QStringLiteral(":yhl"), dec(factor)},
                         {QStringLiteral(":ljxf"), dec(step)},
                         {QStringLiteral(":zhxj"), dec(cash)},
                         {QStringLiteral(":yhbh"), kind},
                         {QStringLiteral(":fwje"), dec(price)}});
}

// A column name cannot be bound as a parameter, so it is pasted into the statement and must be a
// fixed name from the code, as both callers pass. The searched value is bound.
bool cardRowExists(db::Connection& c, const char* column, const QString& value)
{
    return c.scalar(QStringLiteral("select count(*) from [储值卡] where [%1]=:v").arg(QString::fromUtf8(column)),
                    {{QStringLiteral(":v"), value}}).toLongLong() > 0;
}

} // namespace

// writeCardRow stores this text beside the number it comes from, so the two columns agree in each
// row it writes. A number outside the three kinds gives an empty string.
QString kindText(int kind)
{
    switch (kind) {
    case KindDeposit: return QStringLiteral("存款优惠");
    case KindConversion: return QStringLiteral("消费金额转现金");
    case KindCountCard: return QStringLiteral("计次卡");
    }
    return {};
}

// A stored 0.8 has scale 1 and shows as "0.80"; 0.855 has scale 3 and shows as "0.855", where a
// fixed two decimals would lose the last digit on the next save.
QString rateText(const QVariant& dbValue)
{
    const Decimal d = Decimal::fromVariant(dbValue);
    return d.scale() > 2 ? d.toString() : d.toString(2);
}

// ---- stored-value levels

Refusal checkLevel(const LevelText& in, const Lookup& codeTaken, Level& out)
{
    Level l;
    l.code = in.code.trimmed();
    l.name = in.name.trimmed();
    if (l.code.isEmpty()) return refuse(QStringLiteral("会员卡编号不能为空！"), QStringLiteral("Edit1"));
    if (l.name.isEmpty()) return refuse(QStringLiteral("会员卡级别不能为空！"), QStringLiteral("Edit2"));

    // The members are references: r.rate is the field in l itself, so positiveNumber fills the
    // level directly. The table also ties each rate to the edit that gets the focus when it is
    // refused.
    const struct { const QString& text; Decimal& rate; const char* edit; } rates[] = {
        {in.service, l.service, "Edit3"}, {in.product, l.product, "Edit4"}};
    for (const auto& r : rates) {
        switch (positiveNumber(r.text, r.rate)) {
        case Positive::Ok: break;
        case Positive::EmptyOrZero: return refuse(QStringLiteral("折扣率不能为空或零！"), QString::fromLatin1(r.edit));
        case Positive::NotANumber: return refuse(QStringLiteral("折扣率不是有效的数字！"), QString::fromLatin1(r.edit));
        case Positive::TooLarge:
            return refuse(fmt::entryRefusal(fmt::Entry::TooLarge, QStringLiteral("折扣率")), QString::fromLatin1(r.edit));
        }
    }

    const auto low = wholeNumber(in.low);
    if (!low) return refuse(QStringLiteral("积分区间不是有效的数字！"), QStringLiteral("Edit5"));
    const auto high = wholeNumber(in.high);
    if (!high) return refuse(QStringLiteral("积分区间不是有效的数字！"), QStringLiteral("Edit6"));
    // Equal bounds are allowed: 100 to 100 holds exactly one point value. An empty upper bound
    // counts as 0, so 100 with an empty second box is refused here, with the warning icon.
    if (*high < *low) return refuse(QStringLiteral("积分下区间值不能小于上区间值！"), QStringLiteral("Edit6"), true);
    l.low = *low;
    l.high = *high;

    QString why;
    const auto initial = amount(in.initial, QStringLiteral("初始金额"), &why);
    if (!initial) return refuse(why, QStringLiteral("CurrencyEdit1"));
    l.initial = *initial;

    // An empty std::function tests false, which skips the question when a level is edited; its own
    // code is in the table and would be reported as a duplicate. Asking last means the query runs
    // only for input that is otherwise acceptable.
    if (codeTaken && codeTaken(l.code)) return refuse(QStringLiteral("重复的会员卡编号！"), QStringLiteral("Edit1"));
    out = l;
    return {};
}

bool levelCodeExists(db::Connection& c, const QString& code)
{
    return c.scalar(QStringLiteral("select count(*) from [储值卡等级] where [会员卡编号]=:hykbh"),
                         {{QStringLiteral(":hykbh"), code}}).toLongLong() > 0;
}

// The lambda holds the connection by reference, so the lookup must not be kept longer than the
// connection lives.
Lookup levelCodeLookup(db::Connection& c)
{
    return [&c](const QString& code) { return levelCodeExists(c, code); };
}

void saveLevel(db::Connection& c, const Level& l, bool adding)
{
    // The column names run against the field names: low goes to 积分区间（上） and high to 积分区间（下）.
    // levelsInStoredOrder reads them back the same way, so swapping one side alone would turn the
    // ranges round.
    const QString sql = adding
        ? QStringLiteral("insert into [储值卡等级] ([会员卡编号],[会员卡级别],[服务折扣],[产品折扣],[积分区间（上）],[积分区间（下）],[初始金额]) "
                         "values(:hykbh,:hykjb,:fwzk,:cpzk,:jfqjs,:jfqjx,:csje)")
        : QStringLiteral("update [储值卡等级] set [会员卡级别]=:hykjb,[服务折扣]=:fwzk,[产品折扣]=:cpzk,[积分区间（上）]=:jfqjs,"
                         "[积分区间（下）]=:jfqjx,[初始金额]=:csje where [会员卡编号]=:hykbh");
    db::Transaction tx(c);
    c.execute(sql, {{QStringLiteral(":hykbh"), l.code},
                         {QStringLiteral(":hykjb"), l.name},
                         {QStringLiteral(":fwzk"), dec(l.service)},
                         {QStringLiteral(":cpzk"), dec(l.product)},
                         {QStringLiteral(":jfqjs"), l.low},
                         {QStringLiteral(":jfqjx"), l.high},
                         {QStringLiteral(":csje"), dec(l.initial.roundedToCents())}});
    tx.commit();
}

void deleteLevel(db::Connection& c, const QString& code)
{
    db::Transaction tx(c);
    c.execute(QStringLiteral("delete from [储值卡等级] where [会员卡编号]=:hykbh"), {{QStringLiteral(":hykbh"), code}});
    tx.commit();
}

// ---- discount schemes

Refusal checkScheme(const SchemeText& in, const Lookup& codeTaken, const Lookup& nameTaken, Scheme& out)
{
    Scheme s;
    s.code = in.code.trimmed();
    s.name = in.name.trimmed();
    // Any number other than KindConversion becomes KindDeposit, so a scheme leaving this check
    // cannot carry the count-card kind.
    s.kind = in.kind == KindConversion ? KindConversion : KindDeposit;
    if (s.code.isEmpty()) return refuse(QStringLiteral("会员卡编号不能为空！"), QStringLiteral("Edit1"));
    if (s.name.isEmpty()) return refuse(QStringLiteral("会员卡名称不能为空！"), QStringLiteral("Edit2"));
    // Unlike in checkLevel, the lookups come before the numbers: with both a used code and a bad
    // factor, the duplicate code is reported first.
    if (codeTaken && codeTaken(s.code)) return refuse(QStringLiteral("重复的会员卡编号！"), QStringLiteral("Edit1"));
    if (nameTaken && nameTaken(s.name)) return refuse(QStringLiteral("重复的会员卡名称！"), QStringLiteral("Edit2"));

    // Only the fields of the chosen kind are read. The others keep their zero defaults, so text
    // left in a box of the other kind can neither cause a refusal nor reach the scheme.
    if (s.kind == KindConversion) {
        // A step that rounds to 0.00 would be stored as 0: refused like 0 itself.
        const struct { const QString& text; Decimal& value; const char* what; const char* edit; } values[] = {
            {in.step, s.step, "累计消费", "CurrencyEdit1"}, {in.cash, s.cash, "转换现金", "CurrencyEdit2"}};
        for (const auto& v : values) {
            QString why;
            const auto a = amount(v.text, QString::fromUtf8(v.what), &why);
            if (!a) return refuse(why, QString::fromLatin1(v.edit));
            if (a->isZero()) return refuse(QStringLiteral("数据不能为零！"), QString::fromLatin1(v.edit));
            v.value = *a;
        }
    } else {
        switch (positiveNumber(in.factor, s.factor)) {
        case Positive::Ok: break;
        case Positive::EmptyOrZero: return refuse(QStringLiteral("数据不能为零！"), QStringLiteral("Edit3"));
        case Positive::NotANumber: return refuse(QStringLiteral("优惠量不是有效的数字！"), QStringLiteral("Edit3"));
        case Positive::TooLarge:
            return refuse(fmt::entryRefusal(fmt::Entry::TooLarge, QStringLiteral("优惠量")), QStringLiteral("Edit3"));
        }
    }
    out = s;
    return {};
}

bool cardCodeExists(db::Connection& c, const QString& code)
{
    return cardRowExists(c, "会员卡编号", code);
}

bool cardNameExists(db::Connection& c, const QString& name)
{
    return cardRowExists(c, "会员卡名称", name);
}

Lookup cardCodeLookup(db::Connection& c)
{
    return [&c](const QString& code) { return cardCodeExists(c, code); };
}

Lookup cardNameLookup(db::Connection& c)
{
    return [&c](const QString& name) { return cardNameExists(c, name); };
}

void saveScheme(db::Connection& c, const Scheme& s, bool adding)
{
    // The kind decides again what is stored, whatever the unused fields hold. A conversion of step
    // 100 and cash 10 is written with factor 0; a deposit scheme with factor 1.2 is written with
    // step and cash 0. The price is 0 for both, as it belongs to count cards.
    const bool bonus = s.kind != KindConversion;
    db::Transaction tx(c);
    writeCardRow(c, s.code, s.name, bonus ? KindDeposit : KindConversion, bonus ? s.factor : Decimal(),
                 bonus ? Decimal() : s.step.roundedToCents(), bonus ? Decimal() : s.cash.roundedToCents(), Decimal(), adding);
    tx.commit();
}

void deleteScheme(db::Connection& c, const QString& code)
{
    db::Transaction tx(c);
    c.execute(QStringLiteral("delete from [储值卡] where [会员卡编号]=:hykbh"), {{QStringLiteral(":hykbh"), code}});
    tx.commit();
}

// The code is searched in the whole table, so the row found may be a count card; kind is passed on
// as stored, and the caller has to look at it. An unknown code gives an empty optional, not a
// scheme of zeros.
std::optional<StoredScheme> loadScheme(db::Connection& c, const QString& code)
{
    db::Dataset q(&c, QStringLiteral("scheme"), QStringLiteral("select * from [储值卡] where [会员卡编号]=:hykbh"));
    q.setParam(QStringLiteral("hykbh"), code);
    q.open();
    std::optional<StoredScheme> found;
    if (q.recordCount() > 0) {
        StoredScheme s;
        s.kind = int(q.value(fields::scheme::kKind).toLongLong());
        s.factor = Decimal::fromVariant(q.value(fields::scheme::kFactor));
        s.step = Decimal::fromVariant(q.value(fields::scheme::kStep));
        s.cash = Decimal::fromVariant(q.value(fields::scheme::kCash));
        found = s;
    }
    return found;
}

// ---- count cards

Refusal checkCountCard(const CountCardText& in, const Lookup& codeTaken, const Lookup& nameTaken, CountCard& out)
{
    CountCard c;
    c.code = in.code.trimmed();
    c.name = in.name.trimmed();
    if (c.code.isEmpty()) return refuse(QStringLiteral("计次卡编号不能为空！"), QStringLiteral("Edit1"));
    if (c.name.isEmpty()) return refuse(QStringLiteral("计次卡名称不能为空！"), QStringLiteral("Edit2"));
    QString why;
    const auto price = amount(in.price, QStringLiteral("服务金额"), &why);
    if (!price) return refuse(why, QStringLiteral("CurrencyEdit1"));
    // Payments must be whole multiples of the price: a price that is stored as 0 is refused.
    if (price->isZero()) return refuse(QStringLiteral("服务金额不能为零！"), QStringLiteral("CurrencyEdit1"));
    c.price = *price;
    // No single edit box is at fault here, so the focus name stays empty; the message alone makes
    // it a refusal.
    if (in.services.isEmpty()) return refuse(QStringLiteral("服务项目不能为空！"), QString());
    if (codeTaken && codeTaken(c.code)) return refuse(QStringLiteral("重复的计次卡编号！"), QStringLiteral("Edit1"));
    if (nameTaken && nameTaken(c.name)) return refuse(QStringLiteral("重复的计次卡名称！"), QStringLiteral("Edit2"));
    c.services = in.services;
    out = c;
    return {};
}

void saveCountCard(db::Connection& c, const CountCard& card, bool adding)
{
    db::Transaction tx(c);
    if (!adding)
        c.execute(QStringLiteral("delete from [计次卡明细] where [计次卡名称]=:jckmc"), {{QStringLiteral(":jckmc"), card.name}});
    writeCardRow(c, card.code, card.name, KindCountCard, Decimal(), Decimal(), Decimal(), card.price.roundedToCents(), adding);
    // The rows are inserted in list order, and fillServiceLists reads them back by rowid, which is
    // how the order chosen in the dialog is kept.
    for (const Service& s : card.services)
        c.execute(QStringLiteral("insert into [计次卡明细] ([计次卡名称],[服务项目],[服务次数]) values(:jckmc,:fwxm,:fwcs)"),
                       {{QStringLiteral(":jckmc"), card.name}, {QStringLiteral(":fwxm"), s.name}, {QStringLiteral(":fwcs"), s.uses}});
    tx.commit();
}

// Two keys are needed because the service rows refer to the card by name while the card row is
// found by code. Both must belong to the same card, or one card's services go with another card's
// row.
void deleteCountCard(db::Connection& c, const QString& code, const QString& name)
{
    db::Transaction tx(c);
    c.execute(QStringLiteral("delete from [计次卡明细] where [计次卡名称]=:jckmc"), {{QStringLiteral(":jckmc"), name}});
    c.execute(QStringLiteral("delete from [储值卡] where [会员卡编号]=:hykbh"), {{QStringLiteral(":hykbh"), code}});
    tx.commit();
}

void fillServiceLists(db::Connection& c, const QString& cardName)
{
    db::Transaction tx(c);
    c.execute(QStringLiteral("delete from [所有项目]"));
    c.execute(QStringLiteral("delete from [选中项目]"));
    // Collects the names on the card so that the goods loop below can leave them out. For an empty
    // card name it stays empty and every goods name goes to the left list.
    QSet<QString> onCard;
    if (!cardName.isEmpty()) {
        db::Dataset services(&c, QStringLiteral("jckmx"),
                             QStringLiteral("select [服务项目],[服务次数] from [计次卡明细] where [计次卡名称]=:jckmc order by rowid"));
        services.setParam(QStringLiteral(":jckmc"), cardName);
        services.open();
        for (int r = 0; r < services.recordCount(); ++r) {
            // The name comes from the card's own rows and is not looked up in 商品信息, so a service
            // that is no longer among the goods still appears on the card.
            const QString item = services.valueAt(r, 0).toString();
            onCard.insert(item);
            c.execute(QStringLiteral("insert into [选中项目] ([服务项目],[服务次数]) values(:fwxm,:fwcs)"),
                      {{QStringLiteral(":fwxm"), item}, {QStringLiteral(":fwcs"), services.valueAt(r, 1).toLongLong()}});
        }
    }
    db::Dataset goods(&c, QStringLiteral("spxx"), QStringLiteral("select [商品名称] from [商品信息] order by rowid"));
    goods.open();
    for (int r = 0; r < goods.recordCount(); ++r) {
        const QString item = goods.valueAt(r, 0).toString();
        // Matching is by name: if a goods name is stored twice and is on the card, both rows are
        // left out.
        if (onCard.contains(item)) continue;
        c.execute(QStringLiteral("insert into [所有项目] ([服务项目]) values(:fwxm)"), {{QStringLiteral(":fwxm"), item}});
    }
    tx.commit();
}

namespace {
// One row only: a goods name stored twice is listed twice and moves one at a time.
void takeOneRow(db::Connection& c, const QString& table, const QString& service)
{
    c.execute(QStringLiteral("delete from [%1] where rowid=(select min(rowid) from [%1] where [服务项目]=:fwxm)").arg(table),
              {{QStringLiteral(":fwxm"), service}});
}
} // namespace

// Insert and removal share one transaction, so a service cannot end up in both lists or in
// neither. The name should be one now on the left list, because the insert does not check it.
void moveServiceToCard(db::Connection& c, const QString& service, qint64 uses)
{
    db::Transaction tx(c);
    c.execute(QStringLiteral("insert into [选中项目] ([服务项目],[服务次数]) values(:fwxm,:fwcs)"),
              {{QStringLiteral(":fwxm"), service}, {QStringLiteral(":fwcs"), uses}});
    takeOneRow(c, QStringLiteral("所有项目"), service);
    tx.commit();
}

// The left table has no column for the uses, so moving a service to the card again needs a new
// number.
void moveServiceBack(db::Connection& c, const QString& service)
{
    db::Transaction tx(c);
    c.execute(QStringLiteral("insert into [所有项目] ([服务项目]) values(:fwxm)"), {{QStringLiteral(":fwxm"), service}});
    takeOneRow(c, QStringLiteral("选中项目"), service);
    tx.commit();
}

// Reads the work table, not 计次卡明细, so it returns the choice as it stands in the dialog, before
// anything is saved to the card.
QList<Service> chosenServices(db::Connection& c)
{
    db::Dataset chosen(&c, QStringLiteral("xzxm"), QStringLiteral("select [服务项目],[服务次数] from [选中项目] order by rowid"));
    chosen.open();
    QList<Service> list;
    for (int r = 0; r < chosen.recordCount(); ++r)
        list.append({chosen.valueAt(r, 0).toString(), chosen.valueAt(r, 1).toLongLong()});
    return list;
}

std::optional<qint64> usesPerUnit(const QString& text) { return wholeNumber(text); }

// ---- automatic level upgrade

QList<LevelRange> levelsInStoredOrder(db::Connection& c)
{
    // The order matters to upgradedLevel, which takes the first match; without the order by,
    // overlapping ranges could give a different level from one call to the next.
    db::Dataset q(&c, QStringLiteral("levels"),
                  QStringLiteral("select [会员卡级别],[积分区间（上）],[积分区间（下）] from [储值卡等级] order by rowid"));
    q.open();
    QList<LevelRange> levels;
    for (int r = 0; r < q.recordCount(); ++r)
        levels.append({q.valueAt(r, 0).toString(), q.valueAt(r, 1).toLongLong(), q.valueAt(r, 2).toLongLong()});
    return levels;
}

QString upgradedLevel(const QList<LevelRange>& levels, qint64 points, const QString& current, bool passOverCurrent)
{
    for (const LevelRange& l : levels) {
        // With A 0 to 100 and B 100 to 500, 100 points fit both and give A, the first. 700 points
        // fit neither, and the loop ends with the current level.
        if (l.low > points || points > l.high) continue;
        // In the same example, a member at A with 100 points moves on to B when this flag is set;
        // if no later range fits, the current level is returned after all.
        if (passOverCurrent && l.name == current) continue;
        return l.name;
    }
    return current;
}

} // namespace cards
