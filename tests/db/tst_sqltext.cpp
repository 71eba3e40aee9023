/*
 * Checks db::sqltext::toPostgres, which turns a statement in the file engine's dialect into
 * PostgreSQL text, purely as text: the tests open no database. One test compares the rewritten SQL
 * and the list of parameter names with literal expectations; the other looks at insertTable, the
 * table name the result carries for an insert. Each _data slot fills a table of named rows, and Qt
 * Test calls the slot of the same name once per row, where QFETCH reads the columns by name and
 * type.
 */
#include "db/sqltext.h"

#include <QtTest>

// The server's form of the system's SQL: written once in the file engine's dialect, rewritten
// in the db layer.
class TestSqlText : public QObject {
    Q_OBJECT
private slots:
    void rewritesNamesParametersAndStars_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QStringList>("params");
        const QStringList none;
        // A plain select from one of the shop's tables is expected to end in order by rowid when
        // it has no order of its own; selects from [t] gain nothing.
        QTest::newRow("bracketed names") << "select [会员卡号] from [会员信息] where [会员卡号]<>''"
                                         << "select \"会员卡号\" from \"会员信息\" where \"会员卡号\"<>'' order by rowid" << none;
        // The doubled quote does not end the literal: '[x]'':y' is one string, so neither [x] nor
        // :y inside it is touched and the parameter list stays empty.
        QTest::newRow("bracket inside a literal stays") << "select [a] from [储值卡] where [b]='[x]'':y'"
                                                        << "select \"a\" from \"储值卡\" where \"b\"='[x]'':y' order by rowid" << none;
        QTest::newRow("a quote inside a name") << "select [a\"b] from [t]" << "select \"a\"\"b\" from \"t\"" << none;
        // Numbers go by first appearance: :je becomes $1, :hykh $2, and the second :je is $1
        // again, so the list holds two names for three uses.
        QTest::newRow("a parameter used twice keeps its number")
            << "update [会员信息] set [卡内金额]=[卡内金额]-:je where [会员卡号]=:hykh and [卡内金额]>=:je"
            << "update \"会员信息\" set \"卡内金额\"=\"卡内金额\"-$1 where \"会员卡号\"=$2 and \"卡内金额\">=$1"
            << QStringList{":je", ":hykh"};
        QTest::newRow("a colon inside a literal is no parameter")
            << "select [a] from [t] where [b]='10:30' and [c]=:x" << "select \"a\" from \"t\" where \"b\"='10:30' and \"c\"=$1"
            << QStringList{":x"};
        QTest::newRow("a cast is no parameter") << "select [a]::text from [t]" << "select \"a\"::text from \"t\"" << none;
        // PostgreSQL does not accept a parameter after is, while = would yield null for a null
        // value; the distinct forms treat null as equal to null.
        QTest::newRow("is with a value that may be null")
            << "select rowid from [兑换商品记录] where [兑换日期] is :dhrq and [会员卡号] is not :hykh"
            << "select rowid from \"兑换商品记录\" where \"兑换日期\" is not distinct from $1 and \"会员卡号\" is distinct from $2 order by rowid"
            << QStringList{":dhrq", ":hykh"};
        QTest::newRow("is null stays") << "select [a] from [t] where [a] is null" << "select \"a\" from \"t\" where \"a\" is null" << none;
        QTest::newRow("a table read in stored order") << "select [会员卡级别] from [储值卡等级] where [积分区间（上）]<=:jf"
                                                      << "select \"会员卡级别\" from \"储值卡等级\" where \"积分区间（上）\"<=$1 order by rowid"
                                                      << QStringList{":jf"};
        QTest::newRow("a copy keeps the stored order") << "insert into [所有项目] select [服务项目] from [选中项目]"
                                                       << "insert into \"所有项目\" select \"服务项目\" from \"选中项目\" order by rowid" << none;
        // A bare aggregate returns one row, and PostgreSQL rejects an order by on a column that is
        // neither grouped nor aggregated.
        QTest::newRow("an aggregate has no order") << "select count(*) from [会员信息] where [会员卡号]<>''"
                                                   << "select count(*) from \"会员信息\" where \"会员卡号\"<>''" << none;
        QTest::newRow("an aggregate inside a call has no order")
            << "select coalesce(sum([剩余次数]),0) from [计次卡消费] where [会员卡号]=:hykh"
            << "select coalesce(sum(\"剩余次数\"),0) from \"计次卡消费\" where \"会员卡号\"=$1" << QStringList{":hykh"};
        // The count sits in the inner parentheses, so the outer select still returns one row per
        // record and keeps its order.
        QTest::newRow("an aggregate of a subquery keeps the order")
            << "select [a], (select count(*) from [t] where [b]=[a]) from [所有项目]"
            << "select \"a\", (select count(*) from \"t\" where \"b\"=\"a\") from \"所有项目\" order by rowid" << none;
        QTest::newRow("ifnull is coalesce")
            << "select ifnull([a],0), [ifnull] from [t] where 'ifnull(' <> ''"
            << "select coalesce(\"a\",0), \"ifnull\" from \"t\" where 'ifnull(' <> ''" << none;
        QTest::newRow("a join keeps the engine's order") << "select a.[服务项目] from [所有项目] a, [选中项目] b"
                                                         << "select a.\"服务项目\" from \"所有项目\" a, \"选中项目\" b" << none;
        // The expansion lists the columns without rowid, and a statement that already has an order
        // by gets no second one.
        QTest::newRow("star of one table") << "select * from [每日提醒] order by rowid"
                                           << "select \"会员卡号\",\"会员姓名\",\"提醒方式\",\"提醒内容\" from \"每日提醒\" order by rowid" << none;
        QTest::newRow("star in a copy between tables")
            << "insert into [选中项目] select * from [选中项目] where [服务次数]>0"
            << "insert into \"选中项目\" select \"服务项目\",\"服务次数\" from \"选中项目\" where \"服务次数\">0 order by rowid" << none;
        QTest::newRow("qualified star") << "select m.*, 1 from [所有项目] m"
                                        << "select \"m\".\"服务项目\", 1 from \"所有项目\" m order by rowid" << none;
        // Columns come in the order of the from list, each qualified with its alias, which keeps a
        // name found in both tables unambiguous.
        QTest::newRow("star over a join")
            << "select * from [所有项目] a join [员工提成汇总] b on a.[服务项目]=b.[员工姓名] where 1=1"
            << "select \"a\".\"服务项目\",\"b\".\"员工姓名\",\"b\".\"提成金额\" from \"所有项目\" a join \"员工提成汇总\" b on a.\"服务项目\"=b.\"员工姓名\" where 1=1"
            << none;
        QTest::newRow("star over a subquery stays") << "select * from (select [a] from [t]) x" << "select * from (select \"a\" from \"t\") x" << none;
        QTest::newRow("star of a table not ours stays") << "select * from [其它]" << "select * from \"其它\"" << none;
        QTest::newRow("count star and a product stay")
            << "select count(*), [进货单价]*[数量] from [商品信息]" << "select count(*), \"进货单价\"*\"数量\" from \"商品信息\"" << none;
        QTest::newRow("star of the inner select")
            << "select [a] from [t] where exists(select * from [所有项目] where [服务项目]=[a])"
            << "select \"a\" from \"t\" where exists(select \"服务项目\" from \"所有项目\" where \"服务项目\"=\"a\")" << none;
        QTest::newRow("insert or replace loses its or replace")
            << "insert or replace into [登录限制]([操作人员],[失败次数]) values(:czry,:sbcs)"
            << "insert into \"登录限制\"(\"操作人员\",\"失败次数\") values($1,$2)" << QStringList{":czry", ":sbcs"};
        // The comment ends at the line break: [b] and :c before it stay, [t] after it is
        // rewritten.
        QTest::newRow("comments untouched") << "select [a] -- [b] :c\nfrom [t]" << "select \"a\" -- [b] :c\nfrom \"t\"" << none;
    }
    void rewritesNamesParametersAndStars()
    {
        QFETCH(QString, sql);
        QFETCH(QString, server);
        QFETCH(QStringList, params);
        const auto t = db::sqltext::toPostgres(sql);
        QCOMPARE(t.sql, server);
        // Order counts here: the name at index 0 is the one that belongs to $1.
        QCOMPARE(t.params, params);
    }

    void anInsertNamesItsTable_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("table");
        QTest::newRow("values") << "insert into [员工信息] ([员工姓名]) values(:a)" << "员工信息";
        QTest::newRow("default values") << "  INSERT INTO [临时消费商品] default values" << "临时消费商品";
        // An insert with its own returning clause reports an empty table name, the same answer as
        // for an update.
        QTest::newRow("already returning") << "insert into [员工信息] values(:a) returning rowid" << "";
        QTest::newRow("not an insert") << "update [员工信息] set [职务]=''" << "";
    }
    void anInsertNamesItsTable()
    {
        QFETCH(QString, sql);
        QFETCH(QString, table);
        QCOMPARE(db::sqltext::toPostgres(sql).insertTable, table);
    }
};

QTEST_MAIN(TestSqlText)
#include "tst_sqltext.moc"
