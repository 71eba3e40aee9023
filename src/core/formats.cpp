#include "core/formats.h"

namespace fmt {

QString money(const Decimal& amount) { return amount.toString(2); }
QString money(const QVariant& v) { return money(Decimal::fromVariant(v)); }
QString yuan(const Decimal& amount) { return money(amount) + QStringLiteral("元"); }
QString yuan(const QVariant& v) { return yuan(Decimal::fromVariant(v)); }

static QString whole(const QVariant& v)
{
    // Uses and points are whole numbers; a stored fraction is shown rounded, as the display would.
    return Decimal::fromVariant(v).toString(0);
}

QString times(const QVariant& v) { return whole(v) + QStringLiteral("次"); }
QString points(const QVariant& v) { return whole(v) + QStringLiteral("分"); }
QString balance(const QVariant& v, bool countCard) { return countCard ? times(v) : yuan(v); }

Decimal readBack(const QString& label, bool* ok)
{
    QString s = label.trimmed();
    if (s.endsWith(QStringLiteral("元")) || s.endsWith(QStringLiteral("次")) || s.endsWith(QStringLiteral("分")))
        s.chop(1);
    return Decimal::parse(s, ok);
}

Decimal entryLimit() { return Decimal::parse(u"99999999.99"); }

bool withinEntryLimit(const Decimal& v) { return (v.isNegative() ? -v : v) <= entryLimit(); }

Entry readEntry(const QString& text, bool money, Decimal* out)
{
    Decimal v;
    const QString t = text.trimmed();
    if (!t.isEmpty()) {
        // The keys give only digits and "."; a sign or an exponent set or pasted in some other
        // way would book money backwards or a hundred thousand for "1e5".
        for (QChar c : t)
            if (!(c >= u'0' && c <= u'9') && c != u'.') return Entry::NotANumber;
        bool ok = false;
        v = Decimal::parse(t, &ok);
        if (!ok) return Entry::NotANumber;
        if (money) v = v.roundedToCents();
        if (!withinEntryLimit(v)) return Entry::TooLarge;
    }
    if (out) *out = v;
    return Entry::Ok;
}

QString entryRefusal(Entry e, const QString& what)
{
    switch (e) {
    case Entry::Ok: break;
    case Entry::NotANumber: return what + QStringLiteral("不是有效的数字！");
    case Entry::TooLarge: return what + QStringLiteral("不能大于") + entryLimit().toString(2) + QStringLiteral("！");
    }
    return {};
}

static Decimal editEntry(const QString& text, bool money, bool* ok)
{
    Decimal v;
    const bool good = readEntry(text, money, &v) == Entry::Ok;
    if (ok) *ok = good;
    return good ? v : Decimal();
}

Decimal editNumber(const QString& text, bool* ok) { return editEntry(text, false, ok); }
Decimal editMoney(const QString& text, bool* ok) { return editEntry(text, true, ok); }

QString dbDateTime(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }
QString dbDate(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"); }
QString dayStart(const QDate& d) { return dbDate(d); }
QString dayEnd(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"); }
QString nowText() { return dbDateTime(QDateTime::currentDateTime()); }

namespace {
// The stored form, "yyyy-MM-dd" or "yyyy-MM-dd hh:mm:ss", read by hand: a format string parsed
// per row made lists of years slow.
bool readStored(QStringView s, QDate* day, QTime* time)
{
    const auto digits = [&](int at, int n) {
        int x = 0;
        for (int i = at; i < at + n; ++i) {
            const char16_t c = s[i].unicode();
            if (c < u'0' || c > u'9') return -1;
            x = x * 10 + (c - u'0');
        }
        return x;
    };
    if ((s.size() != 19 && s.size() != 10) || s[4] != u'-' || s[7] != u'-') return false;
    const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
    if (y < 0 || m < 0 || d < 0 || !QDate::isValid(y, m, d)) return false;
    if (s.size() == 10) {
        *day = QDate(y, m, d);
        *time = QTime(0, 0);
        return true;
    }
    if (s[10] != u' ' || s[13] != u':' || s[16] != u':') return false;
    const int h = digits(11, 2), mi = digits(14, 2), se = digits(17, 2);
    if (h < 0 || mi < 0 || se < 0 || !QTime::isValid(h, mi, se)) return false;
    *day = QDate(y, m, d);
    *time = QTime(h, mi, se);
    return true;
}
} // namespace

QDateTime parseDbDateTime(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    const QString s = v.toString().trimmed();
    QDate day;
    QTime time;
    if (readStored(s, &day, &time)) return QDateTime(day, time);
    QDateTime t = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!t.isValid()) t = QDateTime(QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return t;
}

QDate parseDbDate(const QVariant& v)
{
    // The stored form gives its day with no date-time built (a join-date query tests every member twice).
    if (v.typeId() == QMetaType::QString) {
        QDate day;
        QTime time;
        if (readStored(v.toString(), &day, &time)) return day;
    }
    return parseDbDateTime(v).date();
}

static QString formatted(const QVariant& v, const char* pattern)
{
    // The stored form is formatted from its day and time alone: a local date-time looks up the
    // time zone, and a grid fitting its columns formats thousands of them.
    if (v.typeId() == QMetaType::QString) {
        QDate day;
        QTime time;
        if (readStored(v.toString(), &day, &time)) {
            const QString p = QString::fromLatin1(pattern);
            if (!p.contains(u'h')) return day.toString(p);
            if (!p.contains(u'y')) return time.toString(p);
        }
    }
    QDateTime t = parseDbDateTime(v);
    return t.isValid() ? t.toString(QString::fromLatin1(pattern)) : QString();
}

QString listDate(const QVariant& v) { return formatted(v, "yyyy-MM-dd"); }
QString shortDate(const QVariant& v) { return formatted(v, "yy-MM-dd"); }
QString timeOfDay(const QVariant& v) { return formatted(v, "hh:mm:ss"); }

} // namespace fmt

namespace text {
bool containsLiteral(const QString& haystack, const QString& needle)
{
    return haystack.contains(needle, Qt::CaseInsensitive);
}
} // namespace text
