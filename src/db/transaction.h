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

// A consistent view for a long read (a check over several tables): every statement inside sees
// the database as the first one saw it, whatever another desk commits meanwhile. The file holds
// off other writers until it ends; the server gives a snapshot and holds off no one. Inside a
// transaction already, that transaction's view is kept. Nothing may be written through it.
class ReadSnapshot {
public:
    explicit ReadSnapshot(Connection& c);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    Connection& m_conn;
    bool m_own;
};

} // namespace db
