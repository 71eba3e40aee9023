#pragma once
// The day's reminders: the work table 每日提醒 rebuilt from the event reminders due today and
// the members whose stored-value balance has run low. No widgets.
#include "core/decimal.h"
#include "reminders/reminderrules.h"

#include "db/connection.h"

#include <QDate>

namespace reminders {

// The one row of 提醒项目, as the reminders read it.
struct ReminderSettings {
    bool daily = false;        // 每日提醒: the list follows the login
    BirthdayRule birthday;     // 生日提醒, 生日提醒天数
    bool lowBalance = false;   // 余额提醒
    Decimal lowBalanceAmount;  // 余额提醒金额: reminded at or below it
};
ReminderSettings readSettings(db::Connection& conn);

// Empties 每日提醒 and fills it, all together: the event reminders due on `today` in table
// order, then the low-balance members in table order. Answers the number of rows written.
int generateDailyReminders(db::Connection& conn, const QDate& today);

// Stores whether the list follows the login (每日提醒).
void saveDailySetting(db::Connection& conn, bool on);

} // namespace reminders

// The day's reminders of this moment (today's local date).
void GenerateDailyReminders(db::Connection& conn);
