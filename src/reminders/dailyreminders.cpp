#include "reminders/dailyreminders.h"

#include "db/connection.h"
#include "db/dataset.h"
#include "db/statement.h"
#include "db/transaction.h"

namespace reminders {

namespace {


const QString kInsert = QStringLiteral(
    "insert into [每日提醒] ([会员卡号],[会员姓名],[提醒方式],[提醒内容]) values(:hykh,:hyxm,:txfs,:txnr)");


} // namespace

ReminderSettings readSettings(db::Connection& conn)
{
    db::Dataset ds(&conn, QStringLiteral("settings"), QStringLiteral("select * from [提醒项目]"));
    ds.open();
    ReminderSettings s;
    if (!ds.isEmpty()) {
        s.daily = ds.value(QStringLiteral("每日提醒")).toLongLong() != 0;
        s.birthday.on = ds.value(QStringLiteral("生日提醒")).toLongLong() != 0;
        s.birthday.daysAhead = int(ds.value(QStringLiteral("生日提醒天数")).toLongLong());
        s.lowBalance = ds.value(QStringLiteral("余额提醒")).toLongLong() != 0;
        s.lowBalanceAmount = Decimal::fromVariant(ds.value(QStringLiteral("余额提醒金额")));
    }
    ds.close();
    return s;
}

int generateDailyReminders(db::Connection& conn, const QDate& today)
{
    const ReminderSettings s = readSettings(conn);
    int written = 0;
    db::Transaction tx(conn);
    conn.execute(QStringLiteral("delete from [每日提醒]"));

    // Stepped once, in stored order, with one prepared insert: a salon keeps a reminder or two
    // per member, tens of thousands of rows read at every login.
    db::Statement events(conn, QStringLiteral("select [会员卡号],[会员姓名],[提醒方式],[提醒格式],[提醒内容] from [事件提醒] "
                                              "order by [编号]"),
                         {});
    events.setContext(QStringLiteral("events"));
    db::Statement insert(conn, kInsert);
    while (events.next()) {
        // An unreadable rule is simply not due; the other rows go on.
        const QString way = events.value(2).toString();
        if (!isDueOn(way, events.value(3).toString(), today, s.birthday)) continue;
        insert.run({{QStringLiteral(":hykh"), events.value(0).toString()},
                    {QStringLiteral(":hyxm"), events.value(1).toString()},
                    {QStringLiteral(":txfs"), way},
                    {QStringLiteral(":txnr"), events.value(4).toString()}});
        ++written;
    }

    if (s.lowBalance) {
        // One statement, not a scheme lookup per member: a count card holds uses, not money.
        written += conn.execute(
            QStringLiteral("insert into [每日提醒] ([会员卡号],[会员姓名],[提醒方式],[提醒内容]) "
                           "select m.[会员卡号],m.[会员姓名],:txfs,:txnr from [会员信息] m "
                           "where m.[卡内金额]<=:je and coalesce((select k.[优惠编号] from [储值卡] k "
                           "where k.[会员卡名称]=m.[优惠方式] limit 1),0)<>3 order by m.rowid"),
            {{QStringLiteral(":txfs"), kLowBalanceKind},
             {QStringLiteral(":txnr"), kLowBalanceText},
             {QStringLiteral(":je"), QVariant::fromValue(s.lowBalanceAmount)}});
    }
    tx.commit();
    return written;
}

void saveDailySetting(db::Connection& conn, bool on)
{
    conn.execute(QStringLiteral("update [提醒项目] set [每日提醒]=:mrtx"), {{QStringLiteral(":mrtx"), on}});
}

} // namespace reminders

void GenerateDailyReminders(db::Connection& conn) { reminders::generateDailyReminders(conn, QDate::currentDate()); }
