#pragma once
// One statement prepared once and run many times with new values (bulk writes of work tables
// and generated data), instead of a prepare per row.
#include "db/connection.h"

namespace db {

class Statement {
public:
    Statement(Connection& c, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds the named values (every parameter the statement names must be given), runs the
    // statement to its end and answers the rows changed.
    int run(const Params& params);

private:
    Connection& m_conn;
    sqlite3_stmt* m_st = nullptr;
};

} // namespace db
