#pragma once
// What the login and the shift change read: the operator list, an operator's password check,
// the shop's name and whether the day's reminders follow the login.
#include <QString>
#include <QStringList>

namespace signin {

// Operator names in the order the database returns them.
QStringList operatorNames();

enum class Check { Accepted, NoSuchOperator, WrongPassword, MustWait };
// Compares the text exactly as typed with the operator's stored hash, unless the operator
// must still wait after wrong passwords (MustWait, the seconds in `waitSeconds`). A wrong
// password lengthens the wait, a right one ends it.
Check checkPassword(const QString& operatorName, const QString& typed, int* waitSeconds = nullptr);

// 用户名称 of the one row of 用户信息 (empty when the row is missing).
QString shopName();
// 每日提醒 of the one row of 提醒项目.
bool dailyRemindersOn();

} // namespace signin
