#include "db/transaction.h"

namespace db {

Transaction::Transaction(Connection& c) : m_conn(c), m_level(c.transactionDepth())
{
    // SQLCipher: take the write lock at once, so two writers never deadlock halfway.
    // On the server the same: one writing transaction at a time across every desk, so a
    // balance read inside it is the one it writes back, and the day's numbers are counted
    // after the other desk's last visit.
    if (m_level == 0)
        c.executeScript(c.isServer() ? QStringLiteral("BEGIN; SELECT pg_advisory_xact_lock(%1)").arg(kServerWriteLock)
                                     : QStringLiteral("BEGIN IMMEDIATE"));
    else c.executeScript(QStringLiteral("SAVEPOINT sp%1").arg(m_level));
    c.setTransactionDepth(m_level + 1);
}

void Transaction::commit()
{
    if (m_done) return;
    if (m_level == 0) m_conn.executeScript(QStringLiteral("COMMIT"));
    else m_conn.executeScript(QStringLiteral("RELEASE sp%1").arg(m_level));
    m_done = true;
    m_conn.setTransactionDepth(m_level);
}

Transaction::~Transaction()
{
    if (m_done || !m_conn.isOpen()) return;
    try {
        if (m_level == 0) m_conn.executeScript(QStringLiteral("ROLLBACK"));
        else m_conn.executeScript(QStringLiteral("ROLLBACK TO sp%1; RELEASE sp%1").arg(m_level));
    } catch (...) {
        // The engine has already rolled back after a failed statement of this kind.
    }
    m_conn.setTransactionDepth(m_level);
}

ReadSnapshot::ReadSnapshot(Connection& c) : m_conn(c), m_own(c.transactionDepth() == 0)
{
    if (!m_own) return;
    c.executeScript(c.isServer() ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")
                                 : QStringLiteral("BEGIN DEFERRED"));
    c.setTransactionDepth(1);
}

ReadSnapshot::~ReadSnapshot()
{
    if (!m_own || !m_conn.isOpen()) return;
    try {
        m_conn.executeScript(QStringLiteral("ROLLBACK"));
    } catch (...) {
        // Nothing was written; the engine has ended it already.
    }
    m_conn.setTransactionDepth(0);
}

} // namespace db
