/*
 * Keeps the database's layout as one list of tables and turns it into SQL for two engines, an
 * SQLite file and a PostgreSQL server. A new database gets its tables, indexes, journal and
 * version number and then its first rows, all in one transaction. An older one is brought forward
 * step by step in upgradeSchema, which reads the stored version and writes the new one in the
 * transaction that makes the changes. The same list answers questions about table and field names
 * and builds each session's temporary work tables. Those come after creation or upgrading, because
 * their numbering starts from marks read out of the permanent tables.
 */
#include "db/schema.h"

#include "core/files.h"
#include "core/passwordhash.h"
#include "core/protectedfunctions.h"
#include "db/journal.h"
#include "db/statement.h"
#include "db/transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

namespace db {

namespace {

// Field kinds: T text, I whole number, N number, M money, D date/time, B yes/no, A autonumber.
struct Field { const char16_t* name; char kind; };
// The fields become columns in the order given here. The names are plain pointers to string
// literals, so nothing has to own or free them.
struct Table { const char16_t* name; std::vector<Field> fields; };

// Built once, on the first call, and never changed afterwards, so references into it, such as
// those tableNamed returns, stay valid while the program runs.
const std::vector<Table>& tables()
{
    // A change here reaches newly created tables only. A database that already exists keeps its
    // old columns until upgradeSchema has a step for them, and the index texts below repeat these
    // names, so a renamed field must be renamed there too.
    static const std::vector<Table> t = {
        // settings, one row each
        {u"用户信息", {{u"用户名称", 'T'}, {u"联系电话", 'T'}, {u"电子邮箱", 'T'}, {u"公司网址", 'T'}, {u"联系地址", 'T'}}},
        {u"提醒项目", {{u"每日提醒", 'B'}, {u"生日提醒", 'B'}, {u"生日提醒天数", 'I'}, {u"余额提醒", 'B'}, {u"余额提醒金额", 'M'}}},
        {u"积分设置", {{u"启用积分", 'B'}, {u"消费积分", 'M'}, {u"推荐奖励", 'B'}, {u"推荐分数", 'I'}, {u"累计积分", 'M'}, {u"积分规则", 'I'}}},
        // operators and rights
        {u"操作人员", {{u"操作人员", 'T'}, {u"操作密码", 'T'}}},
        {u"操作权限集合表", {{u"系统功能类别", 'T'}, {u"系统功能名称", 'T'}}},
        {u"工作人员操作权限", {{u"操作人员", 'T'}, {u"系统功能类别", 'T'}, {u"系统功能名称", 'T'}, {u"操作权限", 'B'}}},
        // catalogues
        {u"储值卡等级", {{u"会员卡编号", 'T'}, {u"会员卡级别", 'T'}, {u"服务折扣", 'N'}, {u"产品折扣", 'N'},
                         {u"积分区间（上）", 'I'}, {u"积分区间（下）", 'I'}, {u"初始金额", 'M'}}},
        {u"储值卡", {{u"会员卡编号", 'T'}, {u"会员卡名称", 'T'}, {u"优惠种类", 'T'}, {u"优惠量", 'N'}, {u"累计消费", 'M'},
                     {u"转换现金", 'M'}, {u"优惠编号", 'I'}, {u"服务金额", 'M'}}},
        {u"计次卡明细", {{u"计次卡名称", 'T'}, {u"服务项目", 'T'}, {u"服务次数", 'I'}}},
        {u"商品类别", {{u"编号", 'A'}, {u"类别编号", 'T'}, {u"类别名称", 'T'}}},
        {u"商品信息", {{u"商品编号", 'T'}, {u"商品名称", 'T'}, {u"预售单价", 'M'}, {u"进货单价", 'M'}, {u"单位", 'T'},
                       {u"数量", 'N'}, {u"最低折扣", 'N'}, {u"提成比例/金额", 'N'}, {u"所属类别", 'T'}, {u"提成类别", 'I'}}},
        {u"商品进退单", {{u"日期", 'D'}, {u"商品编号", 'T'}, {u"数量", 'N'}, {u"操作员", 'T'}, {u"备注", 'T'}}},
        {u"兑换商品", {{u"商品编号", 'T'}, {u"商品名称", 'T'}, {u"库存数量", 'I'}, {u"兑换积分", 'I'}}},
        {u"积分商品", {{u"编号", 'A'}, {u"商品编号", 'T'}, {u"商品名称", 'T'}, {u"所得积分", 'I'}}},
        {u"员工信息", {{u"员工姓名", 'T'}, {u"职务", 'T'}, {u"联系电话", 'T'}, {u"联系地址", 'T'}, {u"备注", 'T'}}},
        // members
        {u"会员信息", {{u"会员卡号", 'T'}, {u"会员姓名", 'T'}, {u"当前状态", 'T'}, {u"优惠方式", 'T'}, {u"会员等级", 'T'},
                       {u"卡内金额", 'N'}, {u"会员密码", 'T'}, {u"会员积分", 'I'}, {u"自动升级", 'B'}, {u"是否永久", 'B'},
                       {u"有效日期", 'D'}, {u"备注", 'T'}, {u"会员性别", 'T'}, {u"出生日期", 'D'}, {u"单位职业", 'T'},
                       {u"移动电话", 'T'}, {u"固定电话", 'T'}, {u"电子邮件", 'T'}, {u"证件类型", 'T'}, {u"证件号码", 'T'},
                       {u"联系地址", 'T'}, {u"其它信息", 'T'}, {u"加入日期", 'D'}, {u"介绍人", 'T'}, {u"会员照片", 'T'},
                       {u"累计消费", 'N'}, {u"消费次数", 'I'}}},
        {u"会员充值", {{u"会员卡号", 'T'}, {u"会员姓名", 'T'}, {u"会员等级", 'T'}, {u"优惠方式", 'T'}, {u"交费日期", 'D'},
                       {u"交费金额", 'M'}, {u"优惠金额", 'M'}, {u"操作员", 'T'}, {u"门店", 'T'}}},
        {u"计次卡消费", {{u"会员卡号", 'T'}, {u"服务项目", 'T'}, {u"剩余次数", 'I'}}},
        {u"挂帐", {{u"单号", 'T'}, {u"挂单日期", 'D'}, {u"会员卡号", 'T'}, {u"会员姓名", 'T'}, {u"总金额", 'M'}, {u"备注", 'T'}}},
        {u"兑换商品记录", {{u"会员卡号", 'T'}, {u"会员姓名", 'T'}, {u"兑换日期", 'D'}, {u"商品编号", 'T'}, {u"商品名称", 'T'},
                           {u"数量", 'I'}, {u"兑换积分", 'I'}, {u"剩余积分", 'I'}}},
        // visits and consumption
        {u"顾客消费", {{u"消费编号", 'T'}, {u"会员卡号", 'T'}, {u"顾客名称", 'T'}, {u"顾客性别", 'T'}, {u"会员等级", 'T'},
                       {u"优惠方式", 'T'}, {u"消费时间", 'D'}, {u"消费金额/次数", 'N'}, {u"所得积分", 'I'}, {u"操作员", 'T'},
                       {u"消费备注", 'T'}, {u"是否结帐", 'B'}, {u"结帐方式", 'I'}, {u"门店", 'T'}}},
        {u"消费商品", {{u"消费编号", 'T'}, {u"会员卡号", 'T'}, {u"顾客名称", 'T'}, {u"会员等级", 'T'}, {u"优惠方式", 'T'},
                       {u"消费时间", 'D'}, {u"商品编号", 'T'}, {u"商品名称", 'T'}, {u"所属类别", 'T'}, {u"单价", 'M'},
                       {u"数量", 'N'}, {u"合计金额", 'M'}, {u"折扣率", 'N'}, {u"折后金额", 'M'}, {u"所得积分", 'I'},
                       {u"操作员", 'T'}, {u"标记编号", 'I'}}},
        {u"员工提成", {{u"员工姓名", 'T'}, {u"提成比例", 'N'}, {u"日期", 'D'}, {u"消费编号", 'T'}, {u"会员卡号", 'T'},
                       {u"顾客名称", 'T'}, {u"数量", 'N'}, {u"消费金额", 'M'}, {u"提成类别", 'I'}, {u"标记编号", 'I'}}},
        // the journal of every movement of money, points and uses (append-only, hash-chained)
        {u"资金流水", {{u"编号", 'A'}, {u"时间", 'D'}, {u"门店", 'T'}, {u"操作员", 'T'}, {u"类别", 'T'}, {u"会员卡号", 'T'},
                       {u"会员姓名", 'T'}, {u"单号", 'T'}, {u"金额变动", 'M'}, {u"积分变动", 'I'}, {u"次数变动", 'I'},
                       {u"服务项目", 'T'}, {u"余额", 'M'}, {u"积分", 'I'}, {u"剩余次数", 'I'}, {u"收款金额", 'M'},
                       {u"收款方式", 'T'}, {u"备注", 'T'}, {u"校验码", 'T'}}},
        // reminders
        {u"事件提醒", {{u"编号", 'A'}, {u"会员卡号", 'T'}, {u"会员姓名", 'T'}, {u"提醒状态", 'T'}, {u"提醒方式", 'T'},
                       {u"提醒格式", 'T'}, {u"提醒时间", 'T'}, {u"提醒内容", 'T'}, {u"联系结果", 'T'}}},
        {u"每日提醒", {{u"会员卡号", 'T'}, {u"会员姓名", 'T'}, {u"提醒方式", 'T'}, {u"提醒内容", 'T'}}},
        // work tables
        {u"临时事件提醒", {{u"编号", 'I'}, {u"会员卡号", 'T'}, {u"会员姓名", 'T'}, {u"提醒状态", 'T'}, {u"提醒方式", 'T'},
                           {u"提醒格式", 'T'}, {u"提醒时间", 'T'}, {u"提醒内容", 'T'}, {u"联系结果", 'T'}}},
        {u"临时消费商品", {{u"编号", 'A'}, {u"商品名称", 'T'}, {u"原价", 'M'}, {u"数量", 'N'}, {u"折扣率", 'N'},
                           {u"折后单价", 'M'}, {u"合计", 'M'}, {u"商品编号", 'T'}}},
        {u"临时计次卡消费", {{u"编号", 'A'}, {u"服务项目", 'T'}, {u"消费次数", 'I'}}},
        {u"临时员工提成", {{u"员工姓名", 'T'}, {u"提成比例", 'N'}, {u"数量", 'N'}, {u"消费金额", 'M'}, {u"提成类别", 'I'},
                           {u"标记编号", 'I'}}},
        {u"临时提成", {{u"员工姓名", 'T'}, {u"提成金额", 'N'}}},
        {u"所有员工", {{u"编号", 'A'}, {u"员工姓名", 'T'}}},
        {u"临时兑换商品", {{u"商品编号", 'T'}, {u"商品名称", 'T'}, {u"数量", 'I'}, {u"兑换积分", 'I'}}},
        {u"所有项目", {{u"服务项目", 'T'}}},
        {u"选中项目", {{u"服务项目", 'T'}, {u"服务次数", 'I'}}},
        {u"出生日期统计", {{u"出生日期", 'T'}, {u"人数", 'I'}}},
        {u"员工提成明细", {{u"日期", 'D'}, {u"会员卡号", 'T'}, {u"顾客名称", 'T'}, {u"提成类型", 'T'}, {u"消费总额", 'M'},
                           {u"提成比例", 'N'}, {u"提成金额", 'M'}}},
        {u"员工提成汇总", {{u"员工姓名", 'T'}, {u"提成金额", 'M'}}},
    };
    return t;
}

// On the server: money in numeric(15,2), which keeps cents exactly; numbers (rates,
// quantities, balances that may count uses) in numeric of any scale; dates as the same text.
QString serverColumnDdl(const Field& f)
{
    // The brackets let names such as 提成比例/金额 or 积分区间（上） stand as one identifier.
    const QString n = QLatin1Char('[') + QString::fromUtf16(f.name) + QLatin1Char(']');
    switch (f.kind) {
    case 'T': return n + QStringLiteral(" text NOT NULL DEFAULT ''");
    case 'I': return n + QStringLiteral(" integer NOT NULL DEFAULT 0");
    // An integer, not the server's boolean, so that conditions shared by both engines, such as
    // [是否结帐]=0, work unchanged.
    case 'B': return n + QStringLiteral(" integer NOT NULL DEFAULT 0");
    case 'N': return n + QStringLiteral(" numeric NOT NULL DEFAULT 0");
    case 'M': return n + QStringLiteral(" numeric(15,2) NOT NULL DEFAULT 0");
    // The one kind that may be NULL: a date that was never given stays NULL and does not turn into
    // an empty text.
    case 'D': return n + QStringLiteral(" text");
    // BY DEFAULT lets an insert bring its own number, which ALWAYS would refuse. As the primary
    // key, it can occur once in a table at most.
    case 'A': return n + QStringLiteral(" bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    }
    // Reached only for a kind missing from the switch. The column then has no type, which the
    // server refuses when the table is created.
    return n;
}

// The server has no rowid: every table gets a last column of that name, the key datasets edit
// rows by and the insertion order "order by rowid" means. An autonumber is its own key.
QString serverRowKeyDdl(const Table& t)
{
    // The generated column copies the autonumber, so the two cannot drift apart: a row with 编号 7
    // has rowid 7, just as in SQLite, where an INTEGER PRIMARY KEY is the rowid itself.
    for (const auto& f : t.fields)
        if (f.kind == 'A')
            return QStringLiteral("rowid bigint GENERATED ALWAYS AS ([%1]) STORED UNIQUE").arg(QString::fromUtf16(f.name));
    // No autonumber means no primary key yet, so this column can be it. A table can have only one,
    // which is why the case above says UNIQUE instead.
    return QStringLiteral("rowid bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
}

// The SQLite counterpart of serverColumnDdl. Both must know the same kinds and give the same
// defaults, so that an insert naming only some columns leaves the same values on either engine.
// For example, {金额变动, 'M'} becomes "[金额变动] REAL NOT NULL DEFAULT 0" here and "[金额变动] numeric(15,2)
// NOT NULL DEFAULT 0" there.
QString columnDdl(const Field& f)
{
    const QString n = QLatin1Char('[') + QString::fromUtf16(f.name) + QLatin1Char(']');
    switch (f.kind) {
    case 'T': return n + QStringLiteral(" TEXT NOT NULL DEFAULT ''");
    case 'I': return n + QStringLiteral(" INTEGER NOT NULL DEFAULT 0");
    case 'B': return n + QStringLiteral(" INTEGER NOT NULL DEFAULT 0");
    case 'N': return n + QStringLiteral(" REAL NOT NULL DEFAULT 0");
    case 'M': return n + QStringLiteral(" REAL NOT NULL DEFAULT 0");
    case 'D': return n + QStringLiteral(" TEXT");
    // AUTOINCREMENT keeps the number of a deleted row from being given out again. It also makes
    // SQLite keep the sqlite_sequence table, which createSessionWorkTables writes to.
    case 'A': return n + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    }
    // SQLite accepts a column without a type, so a kind missing from the switch would raise no
    // error here.
    return n;
}

// Keys the program relies on, declared as well, and an index for every history lookup.
const char16_t* const kIndexes[] = {
    u"create unique index [ix_操作人员] on [操作人员]([操作人员])",
    // An operator's rights come back in the order of the function list.
    u"create index [ix_工作人员操作权限] on [工作人员操作权限]([操作人员])",
    u"create unique index [ix_储值卡等级] on [储值卡等级]([会员卡编号])",
    u"create unique index [ix_储值卡_编号] on [储值卡]([会员卡编号])",
    u"create unique index [ix_储值卡_名称] on [储值卡]([会员卡名称])",
    u"create index [ix_计次卡明细] on [计次卡明细]([计次卡名称])",
    u"create unique index [ix_商品信息] on [商品信息]([商品编号])",
    u"create index [ix_商品进退单_日期] on [商品进退单]([日期])",
    u"create index [ix_商品进退单_商品] on [商品进退单]([商品编号])",
    u"create unique index [ix_兑换商品] on [兑换商品]([商品编号])",
    u"create index [ix_积分商品] on [积分商品]([商品编号])",
    u"create unique index [ix_员工信息] on [员工信息]([员工姓名])",
    u"create unique index [ix_会员信息] on [会员信息]([会员卡号])",
    u"create index [ix_会员充值_日期] on [会员充值]([交费日期])",
    u"create index [ix_会员充值_卡号] on [会员充值]([会员卡号])",
    u"create index [ix_计次卡消费] on [计次卡消费]([会员卡号],[服务项目])",
    u"create index [ix_挂帐_卡号] on [挂帐]([会员卡号])",
    u"create index [ix_挂帐_单号] on [挂帐]([单号])",
    u"create index [ix_兑换商品记录_日期] on [兑换商品记录]([兑换日期])",
    u"create index [ix_兑换商品记录_卡号] on [兑换商品记录]([会员卡号])",
    u"create unique index [ix_顾客消费_编号] on [顾客消费]([消费编号])",
    // The open visits come back in arrival order (index entries of one key are in rowid order).
    u"create index [ix_顾客消费_结帐] on [顾客消费]([是否结帐])",
    u"create index [ix_顾客消费_名称] on [顾客消费]([顾客名称],[是否结帐])",
    u"create index [ix_顾客消费_卡号] on [顾客消费]([会员卡号],[消费时间])",
    u"create index [ix_顾客消费_时间] on [顾客消费]([消费时间])",
    u"create index [ix_消费商品_编号] on [消费商品]([消费编号],[标记编号])",
    u"create index [ix_消费商品_时间] on [消费商品]([消费时间])",
    u"create index [ix_消费商品_卡号] on [消费商品]([会员卡号],[消费时间])",
    // The goods totals of long ranges read this in goods order, the sums inside it.
    u"create index [ix_消费商品_商品] on [消费商品]([商品编号],[商品名称],[所属类别],[消费时间],[数量],[折后金额])",
    u"create index [ix_员工提成_编号] on [员工提成]([消费编号],[标记编号])",
    u"create index [ix_员工提成_日期] on [员工提成]([日期])",
    u"create index [ix_员工提成_员工] on [员工提成]([员工姓名],[日期])",
    u"create index [ix_事件提醒_卡号] on [事件提醒]([会员卡号])",
};

// The journal's indexes: a day's rows, a card's, a bill's.
const char16_t* const kJournalIndexes[] = {
    u"create index [ix_资金流水_时间] on [资金流水]([时间])",
    u"create index [ix_资金流水_卡号] on [资金流水]([会员卡号])",
    u"create index [ix_资金流水_单号] on [资金流水]([单号])",
};

// Compares the texts through QString, since == on two char16_t pointers would compare addresses.
// An unknown name throws, so callers can use the reference without a check.
const Table& tableNamed(const char16_t* name)
{
    for (const auto& t : tables())
        if (QString::fromUtf16(t.name) == QString::fromUtf16(name)) return t;
    throw DbError(QStringLiteral("no table ") + QString::fromUtf16(name));
}

// For 临时提成 as a temporary table in a file this gives "create temporary table [临时提成] ([员工姓名] TEXT
// NOT NULL DEFAULT '', [提成金额] REAL NOT NULL DEFAULT 0)"; on the server a rowid column follows.
// There is no "if not exists", so creating a table twice on the same connection is an error.
QString createTableSql(const Connection& c, const Table& t, bool temporary = false)
{
    QStringList cols;
    for (const auto& f : t.fields) cols << (c.isServer() ? serverColumnDdl(f) : columnDdl(f));
    if (c.isServer()) cols << serverRowKeyDdl(t);
    return QStringLiteral("create %1table [%2] (%3)")
        .arg(temporary ? QStringLiteral("temporary ") : QString(), QString::fromUtf16(t.name), cols.join(QStringLiteral(", ")));
}

// The engine itself refuses to change or remove a journal row, so that no statement of the
// program - a clean-up over every table, a dataset - can do so by mistake.
void protectJournal(Connection& c)
{
    // Goes into quoted SQL literals as it stands, so it must not contain a single quote. On the
    // server, raise exception would also take a % in it as a placeholder.
    const QString text = QStringLiteral("资金流水只能增加，不能修改或删除。");
    // An SQLite trigger answers to one kind of event, so there are two of them, named after update
    // and delete. raise(abort) undoes the statement that fired it.
    if (!c.isServer()) {
        for (const char* what : {"update", "delete"})
            c.executeScript(QStringLiteral("create trigger [资金流水_%1] before %1 on [资金流水] begin select raise(abort, '%2'); end")
                                .arg(QLatin1String(what), text));
        return;
    }
    // The function has to exist before the trigger that names it.
    c.executeScript(QStringLiteral("create or replace function [资金流水_只增]() returns trigger language plpgsql as "
                                   "$$begin raise exception '%1'; end$$").arg(text));
    c.executeScript(QStringLiteral("create trigger [资金流水_只增] before update or delete on [资金流水] "
                                   "for each row execute function [资金流水_只增]()"));
}

// A file carries the number in its header, the server in a table of one row. Both follow the
// transaction they are set in, so an upgrade that rolls back also keeps its old number.
void setSchemaVersion(Connection& c, int version)
{
    if (!c.isServer()) {
        c.executeScript(QStringLiteral("PRAGMA user_version=%1").arg(version));
        return;
    }
    // The table is made on first use. It is not in tables(), so tableNames does not report it.
    if (!c.tables().contains(QStringLiteral("数据库版本")))
        c.execute(QStringLiteral("create table [数据库版本] ([版本] integer NOT NULL)"));
    // Emptying it first keeps it at one row however often the version is set.
    c.execute(QStringLiteral("delete from [数据库版本]"));
    c.execute(QStringLiteral("insert into [数据库版本] ([版本]) values(:v)"), {{QStringLiteral(":v"), version}});
}

bool hasColumn(Connection& c, const QString& table, const QString& column)
{
    // current_schema() keeps a table of the same name in another schema from being counted. The
    // names are compared as values here, so they are passed without brackets.
    if (c.isServer())
        return c.scalar(QStringLiteral("select count(*) from information_schema.columns where table_schema=current_schema() "
                                       "and table_name=:t and column_name=:c"),
                        {{QStringLiteral(":t"), table}, {QStringLiteral(":c"), column}})
                   .toLongLong() > 0;
    // Each row of table_info describes one column, with its name at index 1. A table that does not
    // exist gives no rows, and so the answer is false.
    Statement st(c, QStringLiteral("PRAGMA table_info([%1])").arg(table), {});
    while (st.next())
        if (st.value(1).toString() == column) return true;
    return false;
}

// Goes through the same functions as a new table, so an upgraded table gets the same type and
// default. The default '' is also what allows a NOT NULL column to be added to a table that
// already has rows. The field must stay equal to the 门店 entries in tables().
QString branchColumnDdl(const Connection& c)
{
    const Field f{u"门店", 'T'};
    return c.isServer() ? serverColumnDdl(f) : columnDdl(f);
}

// Serves both new databases and the upgrade from version 0. Such an upgrade therefore gets the
// journal in its present shape, not in the shape it had at version 1, and a later step that alters
// the journal must allow for that.
void createJournal(Connection& c)
{
    c.execute(createTableSql(c, tableNamed(u"资金流水")));
    for (const auto* ix : kJournalIndexes) c.execute(QString::fromUtf16(ix));
    protectJournal(c);
}

// A function protected since this version: into the list of functions, and a right (not
// granted) for every operator there is, as a new operator gets one. The super user needs none.
void addProtectedFunction(Connection& c, const char16_t* name)
{
    // Both inserts look first for what is already there, so a second run adds no duplicates.
    const QString fn = QString::fromUtf16(name);
    QString group;
    // A name that is not in kProtectedFunctions leaves the group empty, so the function has to be
    // added to that list as well.
    for (const auto& f : kProtectedFunctions)
        if (fn == QString::fromUtf16(f.name)) group = QString::fromUtf16(f.group);
    const QPair<QString, QVariant> gnlb{QStringLiteral(":gnlb"), group}, gnmc{QStringLiteral(":gnmc"), fn};
    if (c.scalar(QStringLiteral("select count(*) from [操作权限集合表] where [系统功能名称]=:gnmc"), {gnmc}).toLongLong() == 0)
        c.execute(QStringLiteral("insert into [操作权限集合表] ([系统功能类别],[系统功能名称]) values(:gnlb,:gnmc)"), {gnlb, gnmc});
    // The names are collected and the statement is closed before the inserts begin, because its
    // query reads 工作人员操作权限, the table they write to.
    QStringList operators;
    {
        Statement st(c, QStringLiteral("select [操作人员] from [操作人员] where [操作人员]<>'超级用户' and [操作人员] not in "
                                       "(select [操作人员] from [工作人员操作权限] where [系统功能名称]=:gnmc) order by [操作人员]"),
                     {gnmc});
        while (st.next()) operators << st.value(0).toString();
    }
    for (const QString& op : operators)
        c.execute(QStringLiteral("insert into [工作人员操作权限] ([操作人员],[系统功能类别],[系统功能名称],[操作权限]) "
                                 "values(:czry,:gnlb,:gnmc,:czqx)"),
                  {{QStringLiteral(":czry"), op}, gnlb, gnmc, {QStringLiteral(":czqx"), false}});
}

} // namespace

// Includes the journal and the work tables, in the order of the list.
QStringList tableNames()
{
    QStringList out;
    for (const auto& t : tables()) out << QString::fromUtf16(t.name);
    return out;
}

// An unknown table gives an empty list, not an error. The server's extra rowid column is not among
// the names.
QStringList fieldNames(const QString& table)
{
    for (const auto& t : tables())
        if (table == QString::fromUtf16(t.name)) {
            QStringList out;
            for (const auto& f : t.fields) out << QString::fromUtf16(f.name);
            return out;
        }
    return {};
}

// Empty both for an unknown table and for one without an autonumber; createSessionWorkTables
// relies on this to pass over such tables.
QString autonumberField(const QString& table)
{
    for (const auto& t : tables())
        if (table == QString::fromUtf16(t.name))
            for (const auto& f : t.fields)
                if (f.kind == 'A') return QString::fromUtf16(f.name);
    return {};
}

// Opens no transaction of its own; createSchema puts one around it.
void createTables(Connection& c)
{
    for (const auto& t : tables()) {
        // createJournal makes this table together with its indexes and triggers. Creating it here
        // too would make that second "create table" fail.
        if (QString::fromUtf16(t.name) == journal::kTable) continue;
        c.execute(createTableSql(c, t));
    }
    for (const auto* ix : kIndexes) c.execute(QString::fromUtf16(ix));
    createJournal(c);
    setSchemaVersion(c, kSchemaVersion);
}

void createSchema(Connection& c, const QString& superUserPassword)
{
    // Checked on the trimmed text, the same text that is hashed below, so a password of blanks
    // alone is refused before anything is written.
    if (superUserPassword.trimmed().isEmpty()) throw DbError(QStringLiteral("超级用户的初始密码不能为空"));
    Transaction tx(c);
    createTables(c);

    // The one row of each settings table.
    c.execute(QStringLiteral("insert into [用户信息] ([用户名称]) values('澜星美容美发')"));
    // The three switches start off; 3 days and an amount of 50 are stored ready for when they are
    // turned on.
    c.execute(QStringLiteral("insert into [提醒项目] ([每日提醒],[生日提醒],[生日提醒天数],[余额提醒],[余额提醒金额]) "
                             "values(0,0,3,0,50)"));
    c.execute(QStringLiteral("insert into [积分设置] ([启用积分],[消费积分],[推荐奖励],[推荐分数],[累计积分],[积分规则]) "
                             "values(0,10,0,0,0,1)"));
    // The name must match the one addProtectedFunction leaves out. This operator gets no rows in
    // 工作人员操作权限.
    c.execute(QStringLiteral("insert into [操作人员] ([操作人员],[操作密码]) values('超级用户',:czmm)"),
              {{QStringLiteral(":czmm"), password::hash(superUserPassword.trimmed())}});
    for (const auto& f : kProtectedFunctions)
        c.execute(QStringLiteral("insert into [操作权限集合表] ([系统功能类别],[系统功能名称]) values(:gnlb,:gnmc)"),
                  {{QStringLiteral(":gnlb"), QString::fromUtf16(f.group)}, {QStringLiteral(":gnmc"), QString::fromUtf16(f.name)}});
    c.execute(QStringLiteral("insert into [储值卡等级] ([会员卡编号],[会员卡级别],[服务折扣],[产品折扣],[积分区间（上）],"
                             "[积分区间（下）],[初始金额]) values('001','普通会员',1,1,0,0,0)"));
    c.execute(QStringLiteral("insert into [储值卡] ([会员卡编号],[会员卡名称],[优惠种类],[优惠量],[累计消费],[转换现金],"
                             "[优惠编号],[服务金额]) values('001','不优惠','存款优惠',1,0,0,1,0)"));
    // 编号 is left out, so the autonumber fills it in.
    c.execute(QStringLiteral("insert into [商品类别] ([类别编号],[类别名称]) values('001','服务类')"));
    tx.commit();
}

// Builds the database under a temporary name and renames it when it is complete, so an interrupted
// run never leaves a half-made file at the path itself.
void createDatabaseFile(const QString& path, const QString& key, const QString& superUserPassword)
{
    if (QFileInfo::exists(path)) throw DbError(QStringLiteral("数据库文件已经存在，不能覆盖：") + path);
    files::makeFolder(QFileInfo(path).absolutePath());
    const QString temp = path + QStringLiteral(".new");
    // Left over from an interrupted run. The "-journal" file must go as well: SQLite would take it
    // for the rollback journal of the new file of that name and could play old pages back into it.
    QFile::remove(temp);
    QFile::remove(temp + QStringLiteral("-journal"));
    {
        Connection c;
        c.create(temp, key);
        try {
            createSchema(c, superUserPassword);
        } catch (...) {
            // Closed before removal, because Windows does not delete a file that is still open.
            c.close();
            QFile::remove(temp);
            throw;
        }
        // Closed for the same reason before the rename below, and so that everything is in the
        // file by then.
        c.close();
    }
    // Never replaces a file that appeared meanwhile.
    if (QFileInfo::exists(path) || !QFile::rename(temp, path)) {
        QFile::remove(temp);
        throw DbError(QStringLiteral("数据库文件不能建立：") + path);
    }
}

// The names must be spelled as in tables(). createSessionWorkTables only picks out matches, so a
// name that fits no table is passed over without an error.
QStringList workTableNames()
{
    return {QStringLiteral("每日提醒"), QStringLiteral("临时事件提醒"), QStringLiteral("临时消费商品"), QStringLiteral("临时计次卡消费"),
            QStringLiteral("临时员工提成"), QStringLiteral("临时提成"), QStringLiteral("所有员工"), QStringLiteral("临时兑换商品"),
            QStringLiteral("所有项目"), QStringLiteral("选中项目"), QStringLiteral("出生日期统计"), QStringLiteral("员工提成明细"),
            QStringLiteral("员工提成汇总")};
}

// Run once per connection, since temporary tables belong to the connection and a second "create"
// would fail. createTables also makes permanent tables of these names; within the session the
// temporary ones hide them, so each desk sees its own rows.
void createSessionWorkTables(Connection& c)
{
    const QStringList work = workTableNames();
    // On the file they live in the connection's memory (db::Connection keeps temp_store there):
    // a scratch write commits nothing to the file.
    QString script;
    for (const auto& t : tables())
        if (work.contains(QString::fromUtf16(t.name))) script += createTableSql(c, t, true) + u';';
    c.executeScript(script);
    // A work line's autonumber becomes its line mark (标记编号), and a line is found by its visit
    // and mark: a new session numbers on above every mark of the visits still in the shop, so a
    // mark never comes back within a visit across restarts and reconnections.
    const qint64 high = c.scalar(QStringLiteral("select coalesce(max([标记编号]),0) from [消费商品] where [消费编号] in "
                                                "(select [消费编号] from [顾客消费] where [是否结帐]=0)"))
                            .toLongLong();
    // With a highest open mark of 41, the next line gets 42 on either engine: the server is told
    // the next number (high + 1), while sqlite_sequence holds the last one used (high). With no
    // open visits high is 0 and numbering starts at 1. SQLite has no sequence row for a table
    // until its first insert, hence an insert here and not an update. The prefixes pg_temp and
    // temp keep the permanent tables' numbering out of it.
    for (const QString& table : work) {
        const QString field = autonumberField(table);
        if (field.isEmpty()) continue;
        if (c.isServer())
            c.executeScript(QStringLiteral("alter table pg_temp.[%1] alter column [%2] restart with %3").arg(table, field).arg(high + 1));
        else
            c.execute(QStringLiteral("insert into temp.sqlite_sequence (name, seq) values(:t, :s)"),
                      {{QStringLiteral(":t"), table}, {QStringLiteral(":s"), high}});
    }
}

int schemaVersion(Connection& c)
{
    // SQLite reports 0 for a file whose version was never set, which upgradeSchema takes as older
    // than the journal.
    if (!c.isServer()) return int(c.scalar(QStringLiteral("PRAGMA user_version")).toLongLong());
    if (!c.tables().contains(QStringLiteral("数据库版本"))) return 0;
    // max over an empty table is NULL, which reads as 0.
    return int(c.scalar(QStringLiteral("select max([版本]) from [数据库版本]")).toLongLong());
}

// Throws only for a higher number; an equal or older version passes, and upgrading it is left to
// upgradeSchema.
void checkSchemaVersion(Connection& c)
{
    const int version = schemaVersion(c);
    if (version > kSchemaVersion)
        throw DbError(QStringLiteral("该数据库是较新版本的程序建立或升级的（数据库版本 %1，本程序只认识到版本 %2），"
                                     "请使用新版本的程序打开它。数据库没有被改动。")
                          .arg(version).arg(kSchemaVersion));
}

// Returns true only if this call did the upgrade. Each step is guarded by "version < n", so a
// database at 0 runs all three in order and one at 2 runs only the last. A step sees the tables as
// the earlier ones left them: the opening rows are written before 门店 is added to 顾客消费 and 会员充值, so
// that code cannot count on the column.
bool upgradeSchema(Connection& c)
{
    checkSchemaVersion(c);
    // The usual case ends here, without taking the write lock.
    if (schemaVersion(c) == kSchemaVersion) return false;
    // Read again under the write lock: another desk may have upgraded it meanwhile.
    Transaction tx(c);
    checkSchemaVersion(c);
    const int version = schemaVersion(c);
    // Leaves without a commit; nothing has been written at this point.
    if (version == kSchemaVersion) return false;
    if (version < 1) {
        // Files made before the journal: it begins with what every card holds now.
        createJournal(c);
        journal::writeOpeningRows(c, QStringLiteral("资金流水开始记录时卡内的余额、积分和剩余次数"));
        addProtectedFunction(c, u"资金流水");
    }
    // The column is looked for first, because adding one that exists is an error.
    if (version < 2) {
        // The branch of each visit and recharge; the rows of before were all of the one shop.
        for (const char16_t* t : {u"顾客消费", u"会员充值"})
            if (!hasColumn(c, QString::fromUtf16(t), QStringLiteral("门店")))
                c.execute(QStringLiteral("alter table [%1] add column %2").arg(QString::fromUtf16(t), branchColumnDdl(c)));
    }
    // Must name the same columns in the same order as the entry in kIndexes, or upgraded and new
    // databases would have different indexes under one name.
    if (version < 3)
        c.execute(QStringLiteral("create index if not exists [ix_消费商品_商品] on [消费商品]([商品编号],[商品名称],[所属类别],"
                                 "[消费时间],[数量],[折后金额])"));
    // Written inside the transaction, so the new number and the changes it stands for take effect
    // together.
    setSchemaVersion(c, kSchemaVersion);
    tx.commit();
    return true;
}

// Four tables are enough to recognise the database, and further tables do not matter. The journal
// is not asked for, because files of version 0 have none and must still be accepted for upgrading.
bool looksLikeOurDatabase(Connection& c)
{
    const QStringList have = c.tables();
    for (const char16_t* t : {u"操作人员", u"会员信息", u"顾客消费", u"用户信息"})
        if (!have.contains(QString::fromUtf16(t))) return false;
    return true;
}

// The database itself must already exist on the server; only its contents are made here. As a
// failed attempt leaves no tables behind, it can be repeated and still pass the check for an empty
// database.
void createServerDatabase(const ServerAddress& address, const QString& superUserPassword)
{
    Connection c;
    c.openServer(address);
    // Only into an empty database: never over another salon's tables.
    if (!c.tables().isEmpty())
        throw DbError(QStringLiteral("数据库 %1 不是空的，不能在其中建立本系统的数据库。").arg(address.name));
    createSchema(c, superUserPassword);   // one transaction: all tables or none
}

} // namespace db
