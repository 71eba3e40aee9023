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

Decimal editNumber(const QString& text, bool* ok)
{
    if (text.trimmed().isEmpty()) {
        if (ok) *ok = true;
        return Decimal();
    }
    return Decimal::parse(text, ok);
}

QString dbDateTime(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }
QString dbDate(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"); }
QString dayStart(const QDate& d) { return dbDate(d); }
QString dayEnd(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"); }
QString nowText() { return dbDateTime(QDateTime::currentDateTime()); }

QDateTime parseDbDateTime(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    QString s = v.toString().trimmed();
    QDateTime t = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!t.isValid()) t = QDateTime(QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return t;
}

QDate parseDbDate(const QVariant& v) { return parseDbDateTime(v).date(); }

static QString formatted(const QVariant& v, const char* pattern)
{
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
