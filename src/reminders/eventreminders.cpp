/*
 * Stores the event reminders in 事件提醒 and fills the work table 临时事件提醒 with those that match a
 * choice of today's, all or filtered. A rebuild empties the work table, tests each stored reminder
 * with isListed and copies the matches under their own numbers. Adding and updating write 事件提醒
 * alone and leave the work table as it was last filled, while deleting clears the reminder from
 * both.
 */
#include "reminders/eventreminders.h"

#include "db/connection.h"
#include "db/dataset.h"
#include "db/transaction.h"
#include "reminders/dailyreminders.h"

namespace reminders {

namespace {

QString k(const char* name) { return QString::fromLatin1(name); }

db::Params valuesOf(const EventReminder& r)
{
    // Shared by the insert, the update and the copy into the work table, so a renamed parameter
    // has to change in all three.
    return {{k(":hykh"), r.card},     {k(":hyxm"), r.name},    {k(":txzt"), r.state},
            {k(":txfs"), r.way},      {k(":txgs"), r.format},  {k(":txsj"), r.timing},
            {k(":txnr"), r.content},  {k(":lxjg"), r.outcome}};
}

} // namespace

bool isListed(const QString& state, const QString& way, const QString& format, const ListChoice& c,
              const BirthdayRule& birthday)
{
    switch (c.mode) {
    case ListChoice::Today:
        return isDueOn(way, format, c.today, birthday);
    case ListChoice::All:
        // Birthday reminders drop out of the full list while the birthday setting is off.
        return kindOf(way) != Birthday || birthday.on;
    case ListChoice::Filter:
        // Only 1 and 2 select a state, compared with the digit that starts the stored text, as in
        // "1:未联系". Other values leave the state open, and a kind outside Once to Birthday does the
        // same below.
        if ((c.state == 1 || c.state == 2) && leadingDigit(state) != c.state) return false;
        if (c.kind >= Once && c.kind <= Birthday && leadingDigit(way) != c.kind) return false;
        return isDueWithin(way, format, c.from, c.to, birthday.on);
    }
    return false;
}

int rebuildEventList(db::Connection& conn, const ListChoice& c)
{
    // Read once, so all reminders are judged by the same birthday rule.
    const BirthdayRule birthday = readSettings(conn).birthday;
    db::Transaction tx(conn);
    conn.execute(QStringLiteral("delete from [临时事件提醒]"));
    db::Dataset events(&conn, QStringLiteral("events"), QStringLiteral("select * from [事件提醒]"));
    events.open();
    int listed = 0;
    for (int r = 0; r < events.recordCount(); ++r) {
        // The field names are Chinese, so they need fromUtf8; k would garble them.
        auto v = [&](const char* field) { return events.valueAt(r, QString::fromUtf8(field)); };
        if (!isListed(v("提醒状态").toString(), v("提醒方式").toString(), v("提醒格式").toString(), c, birthday)) continue;
        // The eight texts are matched to EventReminder by position and share one type, so a
        // swapped pair would compile and land in the wrong columns.
        db::Params p = valuesOf({v("会员卡号").toString(), v("会员姓名").toString(), v("提醒状态").toString(),
                                 v("提醒方式").toString(), v("提醒格式").toString(), v("提醒时间").toString(),
                                 v("提醒内容").toString(), v("联系结果").toString()});
        // The copy keeps the original's number, by which deleteEventReminder finds it in both
        // tables.
        p.prepend({k(":bh"), v("编号").toLongLong()});
        conn.execute(QStringLiteral("insert into [临时事件提醒] ([编号],[会员卡号],[会员姓名],[提醒状态],[提醒方式],"
                                      "[提醒格式],[提醒时间],[提醒内容],[联系结果]) "
                                      "values(:bh,:hykh,:hyxm,:txzt,:txfs,:txgs,:txsj,:txnr,:lxjg)"),
                       p);
        ++listed;
    }
    events.close();
    tx.commit();
    return listed;
}

qint64 addEventReminder(db::Connection& conn, const EventReminder& r)
{
    conn.execute(QStringLiteral("insert into [事件提醒] ([会员卡号],[会员姓名],[提醒状态],[提醒方式],[提醒格式],"
                                  "[提醒时间],[提醒内容],[联系结果]) "
                                  "values(:hykh,:hyxm,:txzt,:txfs,:txgs,:txsj,:txnr,:lxjg)"),
                   valuesOf(r));
    return conn.lastInsertRowId();
}

void updateEventReminder(db::Connection& conn, qint64 no, const EventReminder& r)
{
    db::Params p = valuesOf(r);
    p.append({k(":bh"), no});
    conn.execute(QStringLiteral("update [事件提醒] set [会员卡号]=:hykh,[会员姓名]=:hyxm,[提醒状态]=:txzt,"
                                  "[提醒方式]=:txfs,[提醒格式]=:txgs,[提醒时间]=:txsj,[提醒内容]=:txnr,"
                                  "[联系结果]=:lxjg where [编号]=:bh"),
                   p);
}

void deleteEventReminder(db::Connection& conn, qint64 no)
{
    // One transaction for both deletes, so the work table cannot go on showing a reminder that is
    // gone. A number found in neither table deletes nothing.
    db::Transaction tx(conn);
    conn.execute(QStringLiteral("delete from [事件提醒] where [编号]=:bh"), {{k(":bh"), no}});
    conn.execute(QStringLiteral("delete from [临时事件提醒] where [编号]=:bh"), {{k(":bh"), no}});
    tx.commit();
}

} // namespace reminders
