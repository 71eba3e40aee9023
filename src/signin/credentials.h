#pragma once
// What the login and the shift change read: the operator list, the shop's name and whether the
// day's reminders follow the login. The password check is signin::checkPassword (access.h).
#include "db/connection.h"

#include <QString>
#include <QStringList>

namespace signin {

// Operator names in the order the database returns them.
QStringList operatorNames(db::Connection& c);

// 用户名称 of the one row of 用户信息 (empty when the row is missing).
QString shopName(db::Connection& c);
// 每日提醒 of the one row of 提醒项目 (off when the row is missing).
bool dailyRemindersOn(db::Connection& c);

} // namespace signin
