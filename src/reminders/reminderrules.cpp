#include "reminders/reminderrules.h"

#include <algorithm>

namespace reminders {

const QStringList kKinds = {QStringLiteral("1:一次性"), QStringLiteral("2:每周"), QStringLiteral("3:每月"),
                            QStringLiteral("4:每年"), QStringLiteral("5:生日提醒")};
const QStringList kStates = {QStringLiteral("1:未联系"), QStringLiteral("2:已联系")};
const QString kLowBalanceKind = QStringLiteral("6:余额提醒");
const QString kLowBalanceText = QStringLiteral("余额不足，请续费！");

namespace {

bool allDigits(const QString& s)
{
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// The day of a monthly rule, 1..31; 0 when the text is no such day.
int monthDay(const QString& format)
{
    const QString s = format.trimmed();
    if (!allDigits(s) || s.size() > 2) return 0;
    const int n = s.toInt();
    return n >= 1 && n <= 31 ? n : 0;
}

bool inRange(const QDate& d, const QDate& from, const QDate& to) { return d.isValid() && from <= d && d <= to; }

} // namespace

int leadingDigit(const QString& text)
{
    if (text.isEmpty()) return 0;
    const QChar c = text.at(0);
    return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : 0;
}

Kind kindOf(const QString& way)
{
    const int k = leadingDigit(way);
    return k >= Once && k <= Birthday ? Kind(k) : NoKind;
}

QDate onceDate(const QString& format)
{
    // Read by hand, exactly as the daily list's statement compares the rule's text.
    const QString s = format.trimmed();
    const auto number = [&s](int from, int size, int* out) {
        if (from + size > s.size()) return false;
        int n = 0;
        for (int i = from; i < from + size; ++i) {
            const QChar c = s.at(i);
            if (c < u'0' || c > u'9') return false;
            n = n * 10 + (c.unicode() - u'0');
        }
        *out = n;
        return true;
    };
    int y = 0, m = 0, d = 0;
    if (s.size() < 8 || !number(0, 4, &y)) return {};
    if (s.size() == 19 && s.at(4) == u'-' && s.at(7) == u'-' && s.at(10) == u' ' && s.at(13) == u':' && s.at(16) == u':') {
        int h = 0, mi = 0, sec = 0;
        if (!number(5, 2, &m) || !number(8, 2, &d) || !number(11, 2, &h) || !number(14, 2, &mi) || !number(17, 2, &sec))
            return {};
        if (h > 23 || mi > 59 || sec > 59) return {};
        return QDate(y, m, d);
    }
    // yyyy-M-d or yyyy/M/d: month and day of one or two digits, the same separator twice.
    const QChar sep = s.at(4);
    if (sep != u'-' && sep != u'/') return {};
    const int second = s.indexOf(sep, 5);
    if (second < 6 || second > 7 || !number(5, second - 5, &m)) return {};
    const int rest = int(s.size()) - second - 1;
    if (rest < 1 || rest > 2 || !number(second + 1, rest, &d)) return {};
    return QDate(y, m, d);
}

QString onceFormat(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

bool monthAndDay(const QString& format, int* month, int* day)
{
    const QString s = format.trimmed();
    if (s.size() != 4 || !allDigits(s)) return false;
    const int m = s.left(2).toInt(), d = s.mid(2, 2).toInt();
    if (m < 1 || m > 12 || d < 1 || d > 31) return false;
    *month = m;
    *day = d;
    return true;
}

QDate birthdayIn(const QString& format, int year)
{
    int m = 0, d = 0;
    if (!monthAndDay(format, &m, &d)) return {};
    QDate b(year, m, d);
    // A member born on 29 February, or an anniversary on that day, still comes up in the other years.
    if (!b.isValid() && m == 2 && d == 29) b = QDate(year, 2, 28);
    return b;
}

bool isDueOn(const QString& way, const QString& format, const QDate& day, const BirthdayRule& birthday)
{
    switch (kindOf(way)) {
    case Once:
        return onceDate(format) == day && day.isValid();
    case Weekly: {
        // Counted in characters, as the statement's substr counts them.
        const int pos = day.dayOfWeek();  // Monday = 1
        const QList<uint> chars = format.toUcs4();
        return pos >= 1 && chars.size() >= pos && chars.at(pos - 1) == u'1';
    }
    case Monthly:
        return monthDay(format) == day.day() && day.isValid();
    case Yearly: {
        const QDate y = birthdayIn(format, day.year());
        return y.isValid() && y == day;
    }
    case Birthday: {
        if (!birthday.on || format.trimmed().isEmpty()) return false;
        // Only this year's birthday counts, so an early-January birthday is not announced in December.
        const QDate b = birthdayIn(format, day.year());
        if (!b.isValid()) return false;
        const qint64 ahead = day.daysTo(b);
        return ahead >= 0 && ahead <= birthday.daysAhead;
    }
    case NoKind:
        break;
    }
    return false;
}

bool isDueWithin(const QString& way, const QString& format, const QDate& from, const QDate& to, bool birthdayOn)
{
    if (!from.isValid() || !to.isValid() || to < from) return false;
    switch (kindOf(way)) {
    case Once:
        return inRange(onceDate(format), from, to);
    case Weekly: {
        // A week holds every weekday once.
        const QDate last = std::min(to, from.addDays(6));
        for (QDate d = from; d <= last; d = d.addDays(1))
            if (isDueOn(way, format, d, {})) return true;
        return false;
    }
    case Monthly: {
        const int n = monthDay(format);
        if (n == 0) return false;
        // Within any two years every possible day of a month occurs.
        QDate month(from.year(), from.month(), 1);
        for (int i = 0; i < 25 && month <= to; ++i, month = month.addMonths(1))
            if (inRange(QDate(month.year(), month.month(), n), from, to)) return true;
        return false;
    }
    case Yearly:
    case Birthday: {
        if (kindOf(way) == Birthday && (!birthdayOn || format.trimmed().isEmpty())) return false;
        int m = 0, d = 0;
        if (!monthAndDay(format, &m, &d)) return false;
        // Every year holds the day (29 February on the 28th without a leap day); nine years
        // in a row cover every case anyway.
        const int lastYear = std::min(to.year(), from.year() + 8);
        for (int y = from.year(); y <= lastYear; ++y) {
            if (inRange(birthdayIn(format, y), from, to)) return true;
        }
        return false;
    }
    case NoKind:
        break;
    }
    return false;
}

StoredRule onceRule(const QDate& d) { return {onceFormat(d), onceFormat(d)}; }

StoredRule weeklyRule(const std::array<bool, 7>& days)
{
    static const QString numerals = QStringLiteral("一二三四五六七");
    StoredRule r;
    for (int i = 0; i < 7; ++i) {
        r.format += days[i] ? u'1' : u'0';
        if (days[i]) r.timing += numerals.at(i);
    }
    return r;
}

StoredRule monthlyRule(const QString& day) { return {day, day + QStringLiteral("号")}; }

StoredRule yearlyRule(const QString& month, const QString& day)
{
    return {month + day, month + QStringLiteral("月") + day + QStringLiteral("号")};
}

bool yearlyDayExists(const QString& month, const QString& day)
{
    int m = 0, d = 0;
    return monthAndDay(month + day, &m, &d) && QDate(2000, m, d).isValid();  // 2000 has a 29 February
}

} // namespace reminders
