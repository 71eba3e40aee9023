#include "stats/rowfilter.h"

#include "core/formats.h"

namespace stats {

namespace {
// The day of a stored date. The stored form's digits are read straight, with no date-time
// built per row (a join-date query tests every member twice); any other form as the formats
// read it, so both give the same day.
QDate storedDay(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        const auto digits = [&](int at, int n) {
            int x = 0;
            for (int i = at; i < at + n; ++i) {
                const char16_t c = s[i].unicode();
                if (c < u'0' || c > u'9') return -1;
                x = x * 10 + (c - u'0');
            }
            return x;
        };
        if ((s.size() == 19 || s.size() == 10) && s[4] == u'-' && s[7] == u'-') {
            const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
            const bool timeOk = s.size() == 10 ||
                                (s[10] == u' ' && s[13] == u':' && s[16] == u':' && digits(11, 2) >= 0 && digits(14, 2) >= 0 &&
                                 digits(17, 2) >= 0 && QTime::isValid(digits(11, 2), digits(14, 2), digits(17, 2)));
            if (y >= 0 && m >= 0 && d >= 0 && QDate::isValid(y, m, d) && timeOk) return QDate(y, m, d);
        }
    }
    return fmt::parseDbDate(v);
}
} // namespace

RowConditions& RowConditions::equalsUnlessAll(const QString& field, const QString& text, bool allSelected)
{
    if (allSelected) return *this;
    const QString wanted = text.trimmed();
    m_parts.append({{field}, [wanted](const QVariant& v) { return v.toString() == wanted; }});
    return *this;
}

RowConditions& RowConditions::contains(const QStringList& fields, const QString& text)
{
    const QString fragment = text.trimmed();
    if (fragment.isEmpty()) return *this;
    m_parts.append({fields, [fragment](const QVariant& v) { return text::containsLiteral(v.toString(), fragment); }});
    return *this;
}

RowConditions& RowConditions::onOrAfter(const QString& field, const QDate& day)
{
    if (!day.isValid()) return *this;
    m_parts.append({{field}, [day](const QVariant& v) {
                        const QDate d = storedDay(v);
                        return d.isValid() && d >= day;
                    }});
    return *this;
}

RowConditions& RowConditions::onOrBefore(const QString& field, const QDate& day)
{
    if (!day.isValid()) return *this;
    m_parts.append({{field}, [day](const QVariant& v) {
                        const QDate d = storedDay(v);
                        return d.isValid() && d <= day;
                    }});
    return *this;
}

void RowConditions::applyTo(db::Dataset& ds) const
{
    // Each change of the filter lays the grid out again: one at most.
    if (m_parts.isEmpty()) {
        if (ds.filtered()) ds.setFiltered(false);
        return;
    }
    struct Bound {
        QVector<int> cols;
        Test test;
    };
    QVector<Bound> bound;
    for (const Part& p : m_parts) {
        Bound b{{}, p.test};
        for (const QString& f : p.fields) {
            const int c = ds.fieldIndex(f);
            if (c < 0) throw db::DbError(QStringLiteral("%1: 字段 %2 不存在").arg(ds.objectName(), f));
            b.cols << c;
        }
        bound << b;
    }
    ds.setFilter([bound](const db::Dataset::Row& row) {
        for (const Bound& b : bound) {
            bool any = false;
            for (int c : b.cols)
                if (b.test(row.at(c))) { any = true; break; }
            if (!any) return false;
        }
        return true;
    });
    if (!ds.filtered()) ds.setFiltered(true);   // else setFilter has applied it
}

} // namespace stats
