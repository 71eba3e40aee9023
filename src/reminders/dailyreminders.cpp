#include "reminders/dailyreminders.h"

#include "db/connection.h"
#include "db/dataset.h"
#include "db/transaction.h"

namespace reminders {

namespace {


const QString kInsert = QStringLiteral(
    "insert into [每日提醒] ([会员卡号],[会员姓名],[提醒方式],[提醒内容]) values(:hykh,:hyxm,:txfs,:txnr)");

void insertDaily(db::Connection& conn, const QVariant& card, const QVariant& name, const QVariant& way, const QVariant& content)
{
    conn.execute(kInsert, {{QStringLiteral(":hykh"), card.toString()},
                             {QStringLiteral(":hyxm"), name.toString()},
                             {QStringLiteral(":txfs"), way.toString()},
                             {QStringLiteral(":txnr"), content.toString()}});
}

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

    db::Dataset events(&conn, QStringLiteral("events"), QStringLiteral("select * from [事件提醒]"));
    events.open();
    for (int r = 0; r < events.recordCount(); ++r) {
        // An unreadable rule is simply not due; the other rows go on.
        if (!isDueOn(events.valueAt(r, QStringLiteral("提醒方式")).toString(),
                     events.valueAt(r, QStringLiteral("提醒格式")).toString(), today, s.birthday))
            continue;
        insertDaily(conn, events.valueAt(r, QStringLiteral("会员卡号")), events.valueAt(r, QStringLiteral("会员姓名")),
                    events.valueAt(r, QStringLiteral("提醒方式")), events.valueAt(r, QStringLiteral("提醒内容")));
        ++written;
    }
    events.close();

    if (s.lowBalance) {
        // One statement, not a scheme lookup per member: a count card holds uses, not money.
        written += conn.execute(
            QStringLiteral("insert into [每日提醒] ([会员卡号],[会员姓名],[提醒方式],[提醒内容]) "
                           "select m.[会员卡号],m.[会员姓名],:txfs,:txnr from [会员信息] m "
                           "where m.[卡内金额]<=:je and ifnull((select k.[优惠编号] from [储值卡] k "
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
