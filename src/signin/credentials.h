#pragma once
// What the login and the shift change read: the operator list, the shop's name and whether the
// day's reminders follow the login. The password check is signin::checkPassword (access.h).
#include <QString>
#include <QStringList>

namespace signin {

// Operator names in the order the database returns them.
QStringList operatorNames();

// 用户名称 of the one row of 用户信息 (empty when the row is missing).
QString shopName();
// 每日提醒 of the one row of 提醒项目.
bool dailyRemindersOn();

} // namespace signin
