#pragma once
// The system's SQL is written once, in the SQLite dialect with [bracketed] names and :name
// parameters. For PostgreSQL it is rewritten here, once per statement text.
#include <QString>
#include <QStringList>

namespace db::sqltext {

struct Translated {
    QString sql;            // PostgreSQL text: "quoted" names, $n parameters
    QStringList params;     // the :name of each $n, in order (":name" form)
    QString insertTable;    // the table of an "insert into", to return its row key
    // "insert or replace into T (columns)": the server needs T's key to replace a row by.
    QString replaceTable;
    QStringList replaceColumns;
};

// Rewrites [name] as "name" (string literals and comments untouched), :name as $n (one $n
// per distinct name), "is :p" / "is not :p" as the null-safe comparisons PostgreSQL spells
// out, and a select * over the system's own tables as their column list (every table there
// carries a hidden row key column that * must not show).
Translated toPostgres(const QString& sql);

} // namespace db::sqltext
