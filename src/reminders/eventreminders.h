#pragma once
// The event reminders of 事件提醒 and the list the reminder window shows (the work table
// 临时事件提醒, rebuilt for every view). No widgets.
#include "reminders/reminderrules.h"

#include "db/connection.h"

#include <QDate>
#include <QString>

namespace reminders {

// Which reminders the window lists.
struct ListChoice {
    enum Mode { Today, All, Filter };
    Mode mode = Today;
    QDate today;        // Today: due on this day
    QDate from, to;     // Filter: due on at least one day of the range, both ends included
    int state = 0;      // Filter: 0 any, 1 "1:未联系", 2 "2:已联系"
    int kind = 0;       // Filter: 0 any, 1..5
};

// Whether a row of 事件提醒 belongs to the list. With birthday reminders off, birthday rows
// belong to no list.
bool isListed(const QString& state, const QString& way, const QString& format, const ListChoice& c,
              const BirthdayRule& birthday);

// Empties 临时事件提醒 and copies into it, all nine fields, the rows of 事件提醒 that belong to
// the list, together. Answers the number of rows listed.
int rebuildEventList(db::Connection& conn, const ListChoice& c);

struct EventReminder {
    QString card, name;
    QString state;     // 提醒状态
    QString way;       // 提醒方式
    QString format;    // 提醒格式
    QString timing;    // 提醒时间
    QString content;   // 提醒内容
    QString outcome;   // 联系结果
};
// Adds a reminder; answers its 编号.
qint64 addEventReminder(db::Connection& conn, const EventReminder& r);
void updateEventReminder(db::Connection& conn, qint64 no, const EventReminder& r);
// Deletes the reminder and its row of the shown list together.
void deleteEventReminder(db::Connection& conn, qint64 no);

} // namespace reminders
