#pragma once
// The filters of the statistics views: the date range goes into the SQL, the other conditions
// (a level chosen from a list, a typed fragment, a date edit that holds a date) are applied to
// the returned rows, all joined with AND. Each query builds a fresh set, so conditions never
// accumulate across queries.
#include "db/dataset.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace stats {

class RowConditions {
public:
    // The field equals the trimmed text, unless the list shows its first ("all") item.
    RowConditions& equalsUnlessAll(const QString& field, const QString& text, bool allSelected);
    // One of the fields contains the trimmed text literally; no condition for an empty text.
    RowConditions& contains(const QStringList& fields, const QString& text);
    RowConditions& contains(const QString& field, const QString& text) { return contains(QStringList{field}, text); }
    // The row was booked by a desk of that branch (门店); no condition for all branches ('').
    RowConditions& inBranch(const QString& branch) { return equalsUnlessAll(QStringLiteral("门店"), branch, branch.isEmpty()); }
    // The date of the field is on or after / on or before the day; no condition for an
    // invalid day. A row without a date fails the condition.
    RowConditions& onOrAfter(const QString& field, const QDate& day);
    RowConditions& onOrBefore(const QString& field, const QDate& day);

    bool isEmpty() const { return m_parts.isEmpty(); }

    // Switches the dataset's filter off, then on with these conditions when there are any.
    // The dataset must be open (fields are looked up by name; an unknown one throws DbError).
    void applyTo(db::Dataset& ds) const;

private:
    using Test = std::function<bool(const QVariant&)>;
    struct Part {
        QStringList fields;   // any of them passes
        Test test;
    };
    QList<Part> m_parts;
};

} // namespace stats
