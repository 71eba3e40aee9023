#pragma once
// One write operation = one transaction. Commit explicitly at the end; leaving the scope
// without commit (an exception, an early return) rolls everything back. Nested guards become
// savepoints, so a write operation may call another.
#include "db/connection.h"

namespace db {

// The server's advisory lock every writing transaction holds.
constexpr int kServerWriteLock = 5201;

class Transaction {
public:
    explicit Transaction(Connection& c);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& m_conn;
    int m_level;
    bool m_done = false;
};

} // namespace db
