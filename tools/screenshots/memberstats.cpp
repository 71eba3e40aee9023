// The statistics launcher and the member statistics, over a day of settled visits and recharges.
#include "data/zelvoraDM.h"
#include "core/formats.h"
#include "fixture.h"
#include "shots.h"
#include "stats/hycztj.h"
#include "stats/hycztjreport.h"
#include "stats/hyqktj.h"
#include "stats/hyxftj.h"
#include "stats/hyxfhzreport.h"
#include "report/mypreview.h"
#include "stats/tjbb.h"
#include "ui/progressstrip.h"

#include <QComboBox>
#include <QTabWidget>

namespace {

// Keeps the first 11 characters, the length of "2026-12-20 " with its trailing space, and appends
// the time, giving a text such as "2026-12-20 09:30:00".
QString at(const char* time) { return fmt::dbDate(QDate::currentDate()).left(11) + QString::fromLatin1(time); }

// Today: two settled member visits with items, one unsettled, recharges; birth dates and jobs.
void fillHistory()
{
    db::Connection& c = fx::conn();
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    // This visit and the next are entered as already settled, each with a different way of paying;
    // the third gives neither field and so stays open.
    fx::openVisit({.no = day + "011", .card = "0012", .name = "李晓红", .level = "银卡会员", .scheme = "不优惠",
                   .time = at("09:30:00"), .settled = 1, .way = 1});
    fx::openVisit({.no = day + "012", .card = "0015", .name = "周建国", .sex = "男", .level = "金卡会员",
                   .scheme = "不优惠", .time = at("10:40:00"), .settled = 1, .way = 2});
    fx::openVisit({.no = day + "013", .card = "0020", .name = "孙美玲", .scheme = "护理十次卡", .time = at("11:15:00")});
    // The two lines of visit 011 come to 38 x 0.9 = 34.20 and 68 x 2 x 0.95 = 129.20, together the
    // 163.4 stored for the visit below. Changing a price, quantity or rate means changing that
    // total too.
    fx::addLine({.visit = day + "011", .goods = "S001", .name = "洗剪吹", .price = 38, .rate = 0.9, .mark = 1, .time = at("09:35:00")});
    fx::addLine({.visit = day + "011", .goods = "P001", .name = "洗发水", .category = "美发用品", .price = 68, .qty = 2,
                 .rate = 0.95, .mark = 2, .time = at("09:36:00")});
    // 268 x 0.8 = 214.40, the total stored for visit 012.
    fx::addLine({.visit = day + "012", .goods = "S002", .name = "烫发", .price = 268, .rate = 0.8, .mark = 3, .time = at("10:45:00")});
    fx::addLine({.visit = day + "013", .goods = "S003", .name = "面部护理", .price = 128, .mark = 4, .time = at("11:20:00")});
    // The visits were opened without totals, so these are written afterwards. The points are the
    // whole part of the amount: 163 for 163.4, and 214 for 214.4 in the next statement.
    c.execute(QStringLiteral("update [顾客消费] set [消费金额/次数]=163.4,[所得积分]=163 where [消费编号]=:a"), {{":a", day + "011"}});
    c.execute(QStringLiteral("update [顾客消费] set [消费金额/次数]=214.4,[所得积分]=214 where [消费编号]=:a"), {{":a", day + "012"}});
    // This column holds either money or a number of uses. The visit is on a count card, so 1 means
    // one use, and no points are set.
    c.execute(QStringLiteral("update [顾客消费] set [消费金额/次数]=1 where [消费编号]=:a"), {{":a", day + "013"}});
    // One statement serves both recharges. :f is the money paid and :g the bonus, so the first row
    // is 1000 with 100 on top and the second 880 with none.
    const char* recharge = "insert into [会员充值] values(:a,:b,:c,:d,:e,:f,:g,'超级用户','')";
    c.execute(QString::fromUtf8(recharge), {{":a", "0012"}, {":b", "李晓红"}, {":c", "银卡会员"}, {":d", "充一千送一百"},
                                            {":e", at("14:02:10")}, {":f", 1000}, {":g", 100}});
    c.execute(QString::fromUtf8(recharge), {{":a", "0020"}, {":b", "孙美玲"}, {":c", "普通会员"}, {":d", "护理十次卡"},
                                            {":e", at("15:20:00")}, {":f", 880}, {":g", 0}});
    // The two members get birth years and jobs that differ, so that charts grouped by them have
    // more than one group.
    c.execute(QStringLiteral("update [会员信息] set [出生日期]='1988-05-02 00:00:00',[单位职业]='教师' where [会员卡号]='0012'"));
    c.execute(QStringLiteral("update [会员信息] set [出生日期]='1975-11-20 00:00:00',[单位职业]='公司职员' where [会员卡号]='0015'"));
}

} // namespace

SHOT("tjbbForm") { return tjbbForm; }

SHOT("hyqktjForm")
{
    hyqktjForm->Prepare();
    // The page is set explicitly because the same form also serves the chart shots, which switch
    // it to page 1.
    hyqktjForm->PageControl1->setCurrentIndex(0);
    return hyqktjForm;
}

SHOT("hyqktjForm-chart")
{
    fillHistory();
    hyqktjForm->Prepare();
    hyqktjForm->PageControl1->setCurrentIndex(1);
    // The chart kind is chosen before the click, which draws the chart for the current choice. The
    // history must be stored before Prepare().
    hyqktjForm->ComboBox2->setCurrentIndex(0);
    hyqktjForm->SpeedButton4Click();
    return hyqktjForm;
}

SHOT("hyqktjForm-birthyears")
{
    fillHistory();
    hyqktjForm->Prepare();
    hyqktjForm->PageControl1->setCurrentIndex(1);
    // Same steps as the chart shot, with another entry of the same box chosen.
    hyqktjForm->ComboBox2->setCurrentIndex(2);
    hyqktjForm->SpeedButton4Click();
    return hyqktjForm;
}

SHOT("hyxftjForm")
{
    fillHistory();
    hyxftjForm->Prepare();
    return hyxftjForm;
}

// The window while "查询" reads years of visits: its panel with the bar and "停止" over the rows
// read so far.
SHOT("hyxftjForm-reading")
{
    fillHistory();
    hyxftjForm->Prepare();
    // No query is running: the rows are loaded by Prepare() and the strip is then laid over them
    // by hand.
    shots::showStrip(*hyxftjForm->Strip, QStringLiteral("正在统计，请稍候......"), {hyxftjForm->Panel1}, 35);
    return hyxftjForm;
}

SHOT("hyxftjForm-details")
{
    fillHistory();
    hyxftjForm->Prepare();
    // The page is switched after Prepare(), so the details appear with the day's visits already
    // loaded.
    hyxftjForm->PageControl1->setCurrentIndex(1);
    return hyxftjForm;
}

SHOT("hyxftjForm-ranking")
{
    fillHistory();
    hyxftjForm->Prepare();
    hyxftjForm->PageControl1->setCurrentIndex(2);
    return hyxftjForm;
}

SHOT("hycztjForm")
{
    fillHistory();
    hycztjForm->Prepare();
    return hycztjForm;
}

// A salon with branches: the branch choice and the 门店 column show.
void bookInBranches()
{
    // The history comes first, since the updates below reach just the rows that already exist.
    fillHistory();
    fx::conn().execute(QStringLiteral("update [顾客消费] set [门店]='西湖店'"));
    // The recharges are split in two by complementary conditions, card 0012 at one branch and all
    // other cards at the second, so both branches have rows. The visits above all go to a single
    // branch.
    fx::conn().execute(QStringLiteral("update [会员充值] set [门店]='钱江新城店' where [会员卡号]='0012'"));
    fx::conn().execute(QStringLiteral("update [会员充值] set [门店]='西湖店' where [会员卡号]<>'0012'"));
}

SHOT("hycztjForm-branches")
{
    bookInBranches();
    hycztjForm->Prepare();
    return hycztjForm;
}

SHOT("hyxftjForm-branches")
{
    bookInBranches();
    hyxftjForm->Prepare();
    return hyxftjForm;
}

SHOT("hyxftjForm-items-branches")
{
    bookInBranches();
    hyxftjForm->Prepare();
    // The page is chosen by its widget here and not by a number, so it does not depend on the
    // order of the tabs.
    hyxftjForm->PageControl1->setCurrentWidget(hyxftjForm->TabSheet2);
    return hyxftjForm;
}

SHOT("hyxftjForm-ranking-branches")
{
    bookInBranches();
    hyxftjForm->Prepare();
    hyxftjForm->PageControl1->setCurrentWidget(hyxftjForm->TabSheet3);
    return hyxftjForm;
}

SHOT("hyxfhzreportForm")
{
    fillHistory();
    // Filled() receives just the level and period texts, so the statistics window is prepared
    // first to have its rows loaded.
    hyxftjForm->Prepare();
    auto* w = new TMivoPreview(report::layout(
        hyxfhzreportForm->Filled(QStringLiteral("所有等级"), QStringLiteral("消费时间：2026-12-01 至 2026-12-20"))));
    // The preview is taken out of any maximised state before it is resized, so that the picture
    // gets the given size.
    w->setWindowState(Qt::WindowNoState);
    w->resize(900, 600);
    w->QRPreview1->setZoom(100);
    return w;
}

SHOT("hycztjreportForm")
{
    fillHistory();
    // As with the consumption report, the report is given a caption and no rows, so its statistics
    // window is prepared beforehand.
    hycztjForm->Prepare();
    auto* w = new TMivoPreview(report::layout(hycztjreportForm->Filled(QStringLiteral("充值时间：2026-12-01 至 2026-12-20"))));
    w->setWindowState(Qt::WindowNoState);
    w->resize(900, 600);
    w->QRPreview1->setZoom(100);
    return w;
}
