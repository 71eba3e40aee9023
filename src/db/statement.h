#pragma once
// One statement on either engine. Prepared and bound at construction and read row by row
// with next(), or prepared once and run many times with new values (bulk writes of work
// tables and generated data) instead of a prepare per row.
#include "db/connection.h"

#include <memory>

namespace db {

class RowStore;

class Statement {
public:
    // Prepared and bound; run at the first next() (or by run()).
    Statement(Connection& c, const QString& sql, const Params& params);
    // Prepared only: run(params) binds and runs it, as often as needed.
    Statement(Connection& c, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int columnCount() const;
    QString columnName(int col) const;
    // The table and its column behind a result column; empty for an expression.
    QString columnTable(int col) const;
    QString columnOrigin(int col) const;
    // Names the failures of this statement (a dataset's name).
    void setContext(const QString& context);
    // Steps to the next row; false at the end.
    bool next();
    QVariant value(int col) const;
    // Reading many rows: a text cell's stored UTF-8 bytes, valid until the next step, without making a string of
    // them (a loop over many rows that only compares them); false for any other cell, and on
    // the server.
    bool textBytes(int col, QByteArrayView* bytes) const;
    // The same for numbers, without a QVariant (on the server through one): a whole-number cell
    // as itself; a whole or real one as a double.
    bool integer(int col, qint64* v) const;
    bool number(int col, double* v) const;
    // Appends the current row's columns from `first` on to `store` (of as many columns).
    void appendRowTo(RowStore& store, int first = 0) const;
    // Runs to the end; answers the number of rows changed.
    int run();
    // Binds the named values (every parameter the statement names must be given), runs the
    // statement to its end and answers the rows changed; ready to run again.
    int run(const Params& params);

    struct Impl;
private:
    std::unique_ptr<Impl> d;
};

} // namespace db
