/*
 * Keeps a count of wrong passwords and an end time per operator in 登录限制, and works out the
 * remaining wait from them. recordFailure raises the count and stores the end, secondsToWait
 * compares that end with the caller's time, and reset deletes the row. Both times handed in should
 * come from now(), so that a replaced clock governs storing and checking alike.
 */
#include "signin/throttle.h"

#include "db/connection.h"
#include "db/transaction.h"


namespace throttle {

namespace {

std::function<QDateTime()>& clockFunction()
{
    // Built on first use, so the clock can be set or read even during static initialisation of
    // another file.
    static std::function<QDateTime()> f;
    return f;
}

QString k(const char* s) { return QString::fromLatin1(s); }

// Additive: a database made or restored from before the wait existed gets the table on first use.
void ensureTable(db::Connection& c)
{
    c.executeScript(QStringLiteral("create table if not exists [登录限制]([操作人员] text primary key not null, "
                                   "[失败次数] integer not null default 0, [等待至] text not null default '')"));
}

// Reading never writes: a right password on a database without wrong ones leaves it untouched.
bool hasTable(db::Connection& c)
{
    return c.tables().contains(QStringLiteral("登录限制"));
}

// Stored in UTC to whole seconds, so a change of the computer's time zone does not move the end of
// a wait.
QString stamp(const QDateTime& t) { return t.toUTC().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

QDateTime fromStamp(const QString& s)
{
    QDateTime t = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // Parsing yields a local time; this relabels the same digits as UTC. Without it a machine at
    // UTC+8 would read the end 8 hours too early. Text that does not parse stays invalid, which
    // secondsToWait takes as no wait.
    t.setTimeSpec(Qt::UTC);
    return t;
}

} // namespace

QDateTime now()
{
    const auto& f = clockFunction();
    return f ? f() : QDateTime::currentDateTimeUtc();
}

void setClock(std::function<QDateTime()> clock) { clockFunction() = std::move(clock); }

int waitAfter(int failures)
{
    if (failures < 3) return 0;
    switch (failures) {
    case 3: return 5;
    case 4: return 30;
    case 5: return 120;
    default: return 300;
    }
}

QString waitText(int seconds)
{
    const int m = seconds / 60, s = seconds % 60;
    if (m == 0) return QStringLiteral("%1秒").arg(s);
    if (s == 0) return QStringLiteral("%1分钟").arg(m);
    return QStringLiteral("%1分%2秒").arg(m).arg(s);
}

int secondsToWait(db::Connection& c, const QString& operatorName, const QDateTime& at)
{
    if (!hasTable(c)) return 0;
    const QVariant failures = c.scalar(QStringLiteral("select [失败次数] from [登录限制] where [操作人员]=:czry"), {{k(":czry"), operatorName}});
    if (!failures.isValid()) return 0;
    const QString until = c.scalar(QStringLiteral("select [等待至] from [登录限制] where [操作人员]=:czry"), {{k(":czry"), operatorName}}).toString();
    const QDateTime end = fromStamp(until);
    if (!end.isValid()) return 0;
    // Positive while the end lies ahead. Example: after 3 failures the end is 5 seconds off; if
    // the clock then goes back an hour, left is 3605 and the cap below brings it to 5.
    const qint64 left = at.secsTo(end);
    if (left <= 0) return 0;
    // A clock set back never makes the wait longer than the longest there is.
    return int(qMin<qint64>(left, waitAfter(failures.toInt())));
}

int recordFailure(db::Connection& c, const QString& operatorName, const QDateTime& at)
{
    ensureTable(c);
    db::Transaction tx(c);
    // A missing row reads as 0, so the first failure counts as 1. With 3 stored, this gives 4, a
    // wait of 30 and an end 30 seconds after at. Read and write share the transaction, so the
    // count is saved with the end that belongs to it.
    const int failures = c.scalar(QStringLiteral("select [失败次数] from [登录限制] where [操作人员]=:czry"), {{k(":czry"), operatorName}}).toInt() + 1;
    const int wait = waitAfter(failures);
    // The operator is the primary key, so this replaces the earlier row and leaves one row per
    // operator.
    c.execute(QStringLiteral("insert or replace into [登录限制]([操作人员],[失败次数],[等待至]) values(:czry,:sbcs,:ddz)"),
              {{k(":czry"), operatorName}, {k(":sbcs"), failures}, {k(":ddz"), wait > 0 ? stamp(at.addSecs(wait)) : QString()}});
    tx.commit();
    return wait;
}

void reset(db::Connection& c, const QString& operatorName)
{
    // Without the table there is no count to clear, and the delete would fail on it.
    if (!hasTable(c)) return;
    c.execute(QStringLiteral("delete from [登录限制] where [操作人员]=:czry"), {{k(":czry"), operatorName}});
}

} // namespace throttle
