#include "reminders/dailyreminders.h"

#include "db/connection.h"
#include "db/dataset.h"
#include "db/transaction.h"

namespace reminders {

namespace {

// Every character QString::trimmed() takes off, for the statement's ltrim/rtrim.
const QString& spaces()
{
    static const QString all = [] {
        QString t;
        for (char16_t c = 1; c < 0xD800; ++c)
            if (QChar(c).isSpace()) t += QChar(c);
        for (char32_t c = 0xE000; c <= 0xFFFF; ++c)
            if (QChar(char16_t(c)).isSpace()) t += QChar(char16_t(c));
        return t;
    }();
    return all;
}

QString twoDigits(int n) { return QString::asprintf("%02d", n); }
QString monthDay(const QDate& d) { return twoDigits(d.month()) + twoDigits(d.day()); }

// "(:p0,:p1,...)" for the values, which are added to `params`.
QString valueList(const QString& prefix, const QStringList& values, db::Params& params)
{
    QStringList names;
    for (int i = 0; i < values.size(); ++i) {
        names << QStringLiteral(":%1%2").arg(prefix).arg(i);
        params.append({names.last(), values[i]});
    }
    return u'(' + names.join(u',') + u')';
}

// "('00','01',...)": the two-digit numbers below `end`.
QString numbersBelow(int end)
{
    QStringList out;
    for (int i = 0; i < end; ++i) out << QLatin1Char('\'') + twoDigits(i) + QLatin1Char('\'');
    return u'(' + out.join(u',') + u')';
}

// The month-days ("mmdd") of a yearly or birthday rule that fall due on `today` when a rule is
// due from that many days before its day (isDueOn): only this year's days, and 29 February
// on the 28th of a year without it.
QStringList dueMonthDays(const QDate& today, int daysAhead)
{
    QStringList out;
    for (int k = 0; k <= daysAhead; ++k) {
        const QDate day = today.addDays(k);
        if (day.year() != today.year()) break;
        out << monthDay(day);
        if (day.month() == 2 && day.day() == 28 && !QDate::isLeapYear(day.year())) out << QStringLiteral("0229");
    }
    return out;
}

// The texts a once rule may hold for `today` (onceDate): yyyy-M-d and yyyy/M/d with the
// month and day of one or two digits; "yyyy-MM-dd hh:mm:ss" is compared by its parts.
QStringList onceTexts(const QDate& today)
{
    const QString y = QString::number(today.year()).rightJustified(4, u'0');
    QStringList months{QString::number(today.month())}, days{QString::number(today.day())};
    if (today.month() < 10) months << twoDigits(today.month());
    if (today.day() < 10) days << twoDigits(today.day());
    QStringList out;
    for (const QChar sep : {u'-', u'/'})
        for (const QString& m : months)
            for (const QString& d : days) out << y + sep + m + sep + d;
    return out;
}

} // namespace

ReminderSettings readSettings(db::Connection& conn)
{
    db::Dataset ds(&conn, QStringLiteral("settings"), QStringLiteral("select * from [提醒项目]"));
    ds.open();
    ReminderSettings s;
    if (!ds.isEmpty()) {
        s.daily = ds.value(QStringLiteral("每日提醒")).toLongLong() != 0;
        s.birthday.on = ds.value(QStringLiteral("生日提醒")).toLongLong() != 0;
        s.birthday.daysAhead = int(ds.value(QStringLiteral("生日提醒天数")).toLongLong());
        s.lowBalance = ds.value(QStringLiteral("余额提醒")).toLongLong() != 0;
        s.lowBalanceAmount = Decimal::fromVariant(ds.value(QStringLiteral("余额提醒金额")));
    }
    ds.close();
    return s;
}

int generateDailyReminders(db::Connection& conn, const QDate& today)
{
    const ReminderSettings s = readSettings(conn);
    db::Transaction tx(conn);
    conn.execute(QStringLiteral("delete from [每日提醒]"));

    // Each kind's rule is compared in the statement with the texts that fall due today, so one
    // pass over the event reminders (one per member and more, after years) fills the list in
    // table order. The rules are those of isDueOn, text for text. The ORs stay at the top of
    // the condition, where the engine stops at the first that decides.
    db::Params p{{QStringLiteral(":ws"), spaces()},
                 {QStringLiteral(":iso"), onceFormat(today) + u' '},
                 {QStringLiteral(":isolike"), u'%' + onceFormat(today) + QStringLiteral(" %")},
                 {QStringLiteral(":dow"), today.dayOfWeek()}};
    const QString trimmed = QStringLiteral("rtrim(ltrim([提醒格式],:ws),:ws)");
    // The rule's text is one of `texts`, or is one with white space around it: only a text
    // longer than the shortest of them is trimmed first.
    const auto isOneOf = [&](const QString& prefix, const QStringList& texts) {
        qsizetype shortest = texts.first().size();
        for (const QString& t : texts) shortest = qMin(shortest, t.size());
        const QString list = valueList(prefix, texts, p);
        p.append({u':' + prefix + QStringLiteral("len"), qint64(shortest)});
        return QStringLiteral("[提醒格式] in %1 or (length([提醒格式])>:%2len and %3 in %1)").arg(list, prefix, trimmed);
    };
    const auto kind = [](char k) { return QStringLiteral("substr([提醒方式],1,1)='%1' and (").arg(QLatin1Char(k)); };
    QStringList due;
    due << kind('1') + isOneOf(QStringLiteral("o"), onceTexts(today)) +
               QStringLiteral(" or ([提醒格式] like :isolike and length(%1)=19 and substr(%1,1,11)=:iso and substr(%1,14,1)=':' "
                              "and substr(%1,17,1)=':' and substr(%1,12,2) in %2 and substr(%1,15,2) in %3 "
                              "and substr(%1,18,2) in %3)")
                   .arg(trimmed, numbersBelow(24), numbersBelow(60));
    // The weekly rule is read untrimmed, one character per weekday.
    due << kind('2') + QStringLiteral("substr([提醒格式],:dow,1)='1'");
    QStringList monthly{QString::number(today.day())};
    if (today.day() < 10) monthly << twoDigits(today.day());
    due << kind('3') + isOneOf(QStringLiteral("m"), monthly);
    due << kind('4') + isOneOf(QStringLiteral("y"), dueMonthDays(today, 0));
    if (s.birthday.on && s.birthday.daysAhead >= 0)
        due << kind('5') + isOneOf(QStringLiteral("b"), dueMonthDays(today, s.birthday.daysAhead));
    int written = conn.execute(
        QStringLiteral("insert into [每日提醒] ([会员卡号],[会员姓名],[提醒方式],[提醒内容]) "
                       "select [会员卡号],[会员姓名],[提醒方式],[提醒内容] from [事件提醒] where (") +
            due.join(QStringLiteral(")) or (")) + QStringLiteral(")) order by [编号]"),
        p);

    if (s.lowBalance) {
        // One statement, not a scheme lookup per member: a count card holds uses, not money.
        written += conn.execute(
            QStringLiteral("insert into [每日提醒] ([会员卡号],[会员姓名],[提醒方式],[提醒内容]) "
                           "select m.[会员卡号],m.[会员姓名],:txfs,:txnr from [会员信息] m "
                           "where m.[卡内金额]<=:je and coalesce((select k.[优惠编号] from [储值卡] k "
                           "where k.[会员卡名称]=m.[优惠方式] limit 1),0)<>3 order by m.rowid"),
            {{QStringLiteral(":txfs"), kLowBalanceKind},
             {QStringLiteral(":txnr"), kLowBalanceText},
             {QStringLiteral(":je"), QVariant::fromValue(s.lowBalanceAmount)}});
    }
    tx.commit();
    return written;
}

void saveDailySetting(db::Connection& conn, bool on)
{
    conn.execute(QStringLiteral("update [提醒项目] set [每日提醒]=:mrtx"), {{QStringLiteral(":mrtx"), on}});
}

} // namespace reminders

void GenerateDailyReminders(db::Connection& conn) { reminders::generateDailyReminders(conn, QDate::currentDate()); }
