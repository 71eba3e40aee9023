/*
 * Collects conditions on rows and installs them as one dataset filter. Each builder method adds a
 * part or, when its input means "no restriction", leaves the set as it is. A row passes when every
 * part is met by at least one of that part's fields.
 */
#include "stats/rowfilter.h"

#include "core/formats.h"

namespace stats {


RowConditions& RowConditions::equalsUnlessAll(const QString& field, const QString& text, bool allSelected)
{
    if (allSelected) return *this;
    const QString wanted = text.trimmed();
    // With allSelected false, an empty text is still a condition and lets only empty cells
    // through.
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
                        const QDate d = fmt::parseDbDate(v);
                        return d.isValid() && d >= day;
                    }});
    return *this;
}

RowConditions& RowConditions::onOrBefore(const QString& field, const QDate& day)
{
    if (!day.isValid()) return *this;
    m_parts.append({{field}, [day](const QVariant& v) {
                        // Only the date is compared, so a time late on the last day still passes.
                        const QDate d = fmt::parseDbDate(v);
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
    // Names are resolved to column numbers once, before the filter runs over the rows. An unknown
    // field throws here, while the dataset's previous filter is still untouched.
    QVector<Bound> bound;
    QVector<int> read;
    for (const Part& p : m_parts) {
        Bound b{{}, p.test};
        for (const QString& f : p.fields) {
            const int c = ds.fieldIndex(f);
            if (c < 0) throw db::DbError(QStringLiteral("%1: 字段 %2 不存在").arg(ds.objectName(), f));
            b.cols << c;
            if (!read.contains(c)) read << c;
        }
        bound << b;
    }
    // The bound parts are captured by value, because the filter stays in the dataset after this
    // RowConditions object may be gone.
    ds.setFilter([bound](const db::Dataset::Row& row) {
        for (const Bound& b : bound) {
            bool any = false;
            for (int c : b.cols)
                if (b.test(row.at(c))) { any = true; break; }
            if (!any) return false;
        }
        return true;
    }, read);
    if (!ds.filtered()) ds.setFiltered(true);   // else setFilter has applied it
}

} // namespace stats
