/*
 * Numbers a new visit, names a walk-in and inserts the 顾客消费 row. No counter is kept: both
 * sequences are recovered from the stored rows, with sequenceAt reading the digits back out of a
 * number or name. openVisit makes its lookups and the insert in one transaction, because a number
 * or name is taken only once its row is written.
 */
#include "visits/visitno.h"

#include "core/formats.h"
#include "db/dataset.h"
#include "db/journal.h"
#include "db/transaction.h"
#include "core/text.h"

namespace visits {

namespace {

using text::q;

// Three digits at `from`, or -1.
int sequenceAt(const QString& text, int from)
{
    // Guards the at() calls below, which need an index inside the text.
    if (text.size() < from + 3) return -1;
    int n = 0;
    for (int i = from; i < from + 3; ++i) {
        const QChar ch = text.at(i);
        // Compared with the ASCII digits because QChar::isDigit also accepts digits of other
        // scripts, for which subtracting '0' gives no value from 0 to 9. "042" reads as 42, "04a"
        // as -1.
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return -1;
        n = n * 10 + (ch.unicode() - '0');
    }
    return n;
}

QString threeDigits(int n) { return QString::number(n).rightJustified(3, QLatin1Char('0')); }

} // namespace

std::optional<QString> nextVisitNo(db::Connection& c, const QDate& day)
{
    const QString prefix = day.toString(QStringLiteral("yyyyMMdd"));
    // By the number itself rather than by 消费时间: the number is the key, and the day it
    // names is the day whose sequence it uses.
    db::Dataset ds(&c, QStringLiteral("visit_numbers"),
                   q("select [消费编号] from [顾客消费] where [消费编号]>=:lo and [消费编号]<=:hi"));
    ds.setParam(QStringLiteral(":lo"), prefix + QStringLiteral("000"));
    ds.setParam(QStringLiteral(":hi"), prefix + QStringLiteral("999"));
    ds.open();
    int last = 0;
    for (int r = 0; r < ds.recordCount(); ++r) {
        const QString no = ds.valueAt(r, 0).toString();
        // The bounds compare as text, so a longer number such as the day followed by 0015 can fall
        // between them. Only 8 digits of day plus 3 of sequence count.
        if (no.size() != 11) continue;
        // An unreadable sequence is -1 and never beats the starting 0.
        last = qMax(last, sequenceAt(no, 8));
    }
    if (last >= kLastOfDay) return std::nullopt;
    // A highest number of 41 gives 042, and a day without visits starts at 001.
    return prefix + threeDigits(last + 1);
}

std::optional<QString> nextWalkInName(db::Connection& c, const QDate& day)
{
    const QString stem = q("顾客") + day.toString(QStringLiteral("dd"));
    db::Dataset today(&c, QStringLiteral("walkin_names"),
                      q("select [顾客名称] from [顾客消费] where [消费时间]>=:time1 and [消费时间]<=:time2 and [会员卡号]=:hykh"));
    today.setParam(QStringLiteral(":time1"), fmt::dayStart(day));
    today.setParam(QStringLiteral(":time2"), fmt::dayEnd(day));
    today.setParam(QStringLiteral(":hykh"), QString());
    today.open();
    int last = 0;
    for (int r = 0; r < today.recordCount(); ++r) {
        const QString name = today.valueAt(r, 0).toString();
        // Skips names that do not have this form, such as one typed by hand. On the 5th the stem
        // is 顾客05, and 顾客05012 counts as 12.
        if (name.size() != stem.size() + 3 || !name.startsWith(stem)) continue;
        last = qMax(last, sequenceAt(name, stem.size()));
    }
    for (int n = last + 1; n <= kLastOfDay; ++n) {
        const QString name = stem + threeDigits(n);
        // This query has no date limit, unlike the one above, because the name holds only the day
        // of the month. If 顾客05013 is still held by an open visit, 顾客05014 is tried next.
        const QVariant held = c.scalar(q("select count(*) from [顾客消费] where [顾客名称]=:gkmc and [会员卡号]='' and [是否结帐]=0"),
                                       {{QStringLiteral(":gkmc"), name}});
        if (held.toLongLong() == 0) return name;
    }
    return std::nullopt;
}

std::optional<QString> openVisitOfCard(db::Connection& c, const QString& card)
{
    const QVariant no = c.scalar(q("select [消费编号] from [顾客消费] where [会员卡号]=:hykh and [是否结帐]=0"),
                                 {{QStringLiteral(":hykh"), card}});
    if (!no.isValid()) return std::nullopt;
    return no.toString();
}

Opened openVisit(db::Connection& c, const NewVisit& v)
{
    db::Transaction tx(c);
    // Walk-ins all share the empty card number, so they skip this lookup; otherwise one open
    // walk-in would keep the next from being entered.
    if (!v.card.isEmpty() && openVisitOfCard(c, v.card)) return {OpenOutcome::AlreadyInShop, {}};
    const std::optional<QString> no = nextVisitNo(c, v.when.date());
    if (!no) return {OpenOutcome::NumbersUsedUp, {}};
    QString name = v.customerName;
    if (v.card.isEmpty() && v.walkInNameProposed) {
        const std::optional<QString> next = nextWalkInName(c, v.when.date());
        // Returns before the insert, so the visit number found above stays free for the next
        // visit.
        if (!next) return {OpenOutcome::WalkInNamesUsedUp, {}};
        name = *next;
    }
    c.execute(q("insert into [顾客消费] ([消费编号],[会员卡号],[顾客名称],[顾客性别],[会员等级],[优惠方式],[消费时间],"
                "[消费金额/次数],[所得积分],[操作员],[消费备注],[是否结帐],[结帐方式],[门店]) "
                "values(:xfbh,:hykh,:gkmc,:gkxb,:hydj,:yhfs,:xfsj,:xfje,:sdjf,:czy,:xfbz,:sfjz,:jzfs,:md)"),
              {{QStringLiteral(":xfbh"), *no},
               {QStringLiteral(":hykh"), v.card},
               {QStringLiteral(":gkmc"), name},
               {QStringLiteral(":gkxb"), v.sex},
               {QStringLiteral(":hydj"), v.level},
               {QStringLiteral(":yhfs"), v.scheme},
               {QStringLiteral(":xfsj"), fmt::dbDateTime(v.when)},
               {QStringLiteral(":xfje"), 0},
               {QStringLiteral(":sdjf"), 0},
               {QStringLiteral(":czy"), v.operatorName},
               {QStringLiteral(":xfbz"), QString()},
               {QStringLiteral(":sfjz"), false},
               {QStringLiteral(":jzfs"), 0},
               {QStringLiteral(":md"), journal::Desk::branch}});
    tx.commit();
    return {OpenOutcome::Opened, *no, name};
}

QString customerOfVisit(db::Connection& c, const QString& visitNo)
{
    return c.scalar(q("select [顾客名称] from [顾客消费] where [消费编号]=:xfbh"), {{q(":xfbh"), visitNo}}).toString();
}

} // namespace visits
