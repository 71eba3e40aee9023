#pragma once
// The wait after wrong passwords: from the third wrong password of an operator in a row, the
// next try must wait (5 seconds, 30 seconds, 2 minutes, then 5 minutes each time); a right
// password ends it. Kept in the database (table 登录限制, made when missing), so a restart of
// the program does not end a wait.
#include <QDateTime>
#include <QString>
#include <functional>

namespace db {
class Connection;
}

namespace throttle {

// The clock of every wait; tests put their own in place (an empty function: the real clock).
QDateTime now();
void setClock(std::function<QDateTime()> clock);

// Seconds to wait after `failures` wrong passwords in a row.
int waitAfter(int failures);
// "5秒", "2分钟", "1分30秒".
QString waitText(int seconds);

// Seconds the operator must still wait before a password is checked (0: may try now).
int secondsToWait(db::Connection& c, const QString& operatorName, const QDateTime& at);
// One more wrong password; answers the wait it starts (0 while fewer than three).
int recordFailure(db::Connection& c, const QString& operatorName, const QDateTime& at);
// A right password: the count starts again.
void reset(db::Connection& c, const QString& operatorName);

} // namespace throttle
