/*
 * Fills the database with a day of business and opens the goods, stock, exchange, summary and
 * commission statistics on it. Each shot writes its rows through todaysActivity(), or through
 * twoShops() where branches matter, and calls Prepare() on the window afterwards. Page changes,
 * the branch choice and button clicks follow Prepare(). The rows are dated with the current day,
 * so the pictures change with the date of the run.
 */
#include "data/zelvoraDM.h"
#include "core/formats.h"
#include "fixture.h"
#include "shots.h"
#include "stats/branchchoice.h"
#include "stats/dhsptj.h"
#include "stats/kcsptj.h"
#include "stats/spxftj.h"
#include "stats/ygtctj.h"
#include "stats/zhtj.h"

#include <QComboBox>
#include <QTabWidget>
#include <QToolButton>

namespace {
// Today's consumption, purchases, exchanges, recharges and commissions (each shot has a fresh
// installation), so the statistics windows open showing rows.
void todaysActivity()
{
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    // The visit number is the day followed by a fixed suffix, for example 20261220901. twoShops()
    // builds the same number again to link commissions to this visit, so the two must agree.
    const QString visit = QDate::currentDate().toString("yyyyMMdd") + "901";
    fx::openVisit({.no = visit, .card = "0012", .name = "李晓红", .time = today + " 09:30:00"});
    // 38 at a rate of 0.9 comes to 34.20, the amount in the first commission row below.
    fx::addLine({.visit = visit, .goods = "S001", .name = "洗剪吹", .price = 38, .qty = 1, .rate = 0.9, .mark = 1,
                 .time = today + " 09:35:00"});
    // 68 at 0.95 is 64.60 for one piece, the amount the third commission row carries beside its
    // quantity of 2.
    fx::addLine({.visit = visit, .goods = "P001", .name = "洗发水", .category = "美发用品", .price = 68, .qty = 2,
                 .rate = 0.95, .mark = 2, .time = today + " 09:40:00"});
    fx::addLine({.visit = visit, .goods = "S002", .name = "烫发", .price = 268, .qty = 1, .mark = 3,
                 .time = today + " 10:15:00"});
    auto& c = fx::conn();
    // Both values are bound for all the statements below, though each one uses just :d or just :t.
    const db::Params day{{":d", fmt::dbDate(QDate::currentDate())}, {":t", today + " 11:20:00"}};
    c.execute("insert into [商品进退单] ([日期],[商品编号],[数量],[操作员],[备注]) values(:d,'P001',20,'超级用户','进货')", day);
    // A return is stored in the same table as a purchase, with a negative quantity.
    c.execute("insert into [商品进退单] ([日期],[商品编号],[数量],[操作员],[备注]) values(:d,'P002',-2,'超级用户','退货')", day);
    c.execute("insert into [兑换商品记录] ([会员卡号],[会员姓名],[兑换日期],[商品编号],[商品名称],[数量],[兑换积分],[剩余积分])"
              " values('0015','周建国',:d,'D01','毛巾',2,200,620)", day);
    c.execute("insert into [会员充值] values('0012','李晓红','银卡会员','不优惠',:t,500,0,'超级用户','')", day);
    // 10 is a percentage, so this row stands for 3.42 on 34.20. The visit number is the dummy 'V',
    // which twoShops() replaces with real numbers; the last column repeats the mark given to the
    // visit line.
    c.execute("insert into [员工提成] ([员工姓名],[提成比例],[日期],[消费编号],[会员卡号],[顾客名称],[数量],[消费金额],"
              "[提成类别],[标记编号]) values('王丽',10,:d,'V','0012','李晓红',1,34.2,1,1)", day);
    c.execute("insert into [员工提成] ([员工姓名],[提成比例],[日期],[消费编号],[会员卡号],[顾客名称],[数量],[消费金额],"
              "[提成类别],[标记编号]) values('王丽',30,:d,'V','0012','李晓红',1,268,2,3)", day);
    c.execute("insert into [员工提成] ([员工姓名],[提成比例],[日期],[消费编号],[会员卡号],[顾客名称],[数量],[消费金额],"
              "[提成类别],[标记编号]) values('陈刚',5,:d,'V','','顾客20002',2,64.6,1,2)", day);
}

// A salon of two shops: today's visit and recharge booked by the east desk, a walk-in by the west one.
void twoShops()
{
    todaysActivity();
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    const QString visit = QDate::currentDate().toString("yyyyMMdd") + "902";
    auto& c = fx::conn();
    // These updates have no condition and so move all visits and recharges stored so far to the
    // east shop. The west visit is opened after them, otherwise it would be moved as well.
    c.execute("update [顾客消费] set [门店]='东门店'");
    c.execute("update [会员充值] set [门店]='东门店'");
    fx::openVisit({.no = visit, .name = "顾客20003", .time = today + " 14:00:00", .branch = "西门店"});
    fx::addLine({.visit = visit, .goods = "S003", .name = "染发", .price = 198, .qty = 1, .mark = 1, .time = today + " 14:05:00"});
    // The commissions are tied to visits here: one employee's rows go to visit 901 in the east
    // shop, the other's to visit 902 in the west shop, so that they belong to different branches.
    c.execute("update [员工提成] set [消费编号]=:v where [员工姓名]='王丽'", {{":v", QDate::currentDate().toString("yyyyMMdd") + "901"}});
    c.execute("update [员工提成] set [消费编号]=:v where [员工姓名]='陈刚'", {{":v", visit}});
}
} // namespace

SHOT("spxftjForm")
{
    todaysActivity();
    spxftjForm->Prepare();
    return spxftjForm;
}

SHOT("spxftjForm-details")
{
    todaysActivity();
    spxftjForm->Prepare();
    spxftjForm->PageControl1->setCurrentWidget(spxftjForm->TabSheet2);
    return spxftjForm;
}

SHOT("kcsptjForm")
{
    todaysActivity();
    kcsptjForm->Prepare();
    return kcsptjForm;
}

SHOT("kcsptjForm-purchases")
{
    todaysActivity();
    kcsptjForm->Prepare();
    kcsptjForm->PageControl1->setCurrentWidget(kcsptjForm->TabSheet2);
    return kcsptjForm;
}

SHOT("dhsptjForm")
{
    todaysActivity();
    dhsptjForm->Prepare();
    return dhsptjForm;
}

SHOT("zhtjForm")
{
    todaysActivity();
    zhtjForm->Prepare();
    return zhtjForm;
}

SHOT("zhtjForm_branches")
{
    twoShops();
    zhtjForm->Prepare();
    return zhtjForm;
}

SHOT("spxftjForm_branches")
{
    twoShops();
    spxftjForm->Prepare();
    return spxftjForm;
}

SHOT("spxftjForm-details_branches")
{
    twoShops();
    spxftjForm->Prepare();
    spxftjForm->PageControl1->setCurrentWidget(spxftjForm->TabSheet2);
    return spxftjForm;
}

SHOT("ygtctjForm")
{
    todaysActivity();
    ygtctjForm->Prepare();
    // Prepare() sets the window up and the click then runs its query, so the activity must be in
    // place before both.
    ygtctjForm->SpeedButton1Click();
    return ygtctjForm;
}

SHOT("ygtctjForm_branches")
{
    twoShops();
    ygtctjForm->Prepare();
    // The branch is chosen after Prepare() and before the click, so that the query already runs
    // with it.
    ygtctjForm->Branch->box->setCurrentText("东门店");
    ygtctjForm->SpeedButton1Click();
    return ygtctjForm;
}
