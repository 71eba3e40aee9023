// The print preview over a sample A4 list and a 58 mm receipt laid out with free labels.
#include "data/zelvoraDM.h"
#include "shots.h"
#include "report/mypreview.h"

namespace {

// Lays the report out and wraps it in a new preview window. No parent is passed and nothing here
// deletes it, so the caller receives a bare pointer.
TMivoPreview* shown(const report::Report& r, int zoom)
{
    auto* w = new TMivoPreview(report::layout(r));
    // Clears any maximized or full-screen state first, so that the fixed size below is the one the
    // window really takes.
    w->setWindowState(Qt::WindowNoState);
    w->resize(700, 480);
    w->QRPreview1->setZoom(zoom);
    return w;
}

} // namespace

SHOT("MivoPreview")
{
    db::Dataset& ds = zelvoraDMForm->ADODS_hyxx;
    // The dataset belongs to the data module and is shared, so it is reopened to read the current
    // members rather than rows left from earlier use.
    ds.reopen();
    report::Report r = report::listReport(QStringLiteral("会员情况统计报表"), 10, &ds);
    // Captions are free text, while field must match a dataset column; the two differ for 会员姓名,
    // which reads 姓名, and 卡内余额, which reads 卡内余额/次数. Designated initializers have to stay in
    // declaration order: caption, field, format.
    r.columns = {
        {.caption = QStringLiteral("会员卡号"), .field = QStringLiteral("会员卡号")},
        {.caption = QStringLiteral("加入日期"), .field = QStringLiteral("加入日期"), .format = report::dateText},
        {.caption = QStringLiteral("会员姓名"), .field = QStringLiteral("姓名")},
        {.caption = QStringLiteral("性别"), .field = QStringLiteral("性别")},
        {.caption = QStringLiteral("会员等级"), .field = QStringLiteral("会员等级")},
        {.caption = QStringLiteral("优惠方式"), .field = QStringLiteral("优惠方式")},
        {.caption = QStringLiteral("卡内余额"), .field = QStringLiteral("卡内余额/次数"), .format = report::moneyText},
        {.caption = QStringLiteral("累计消费"), .field = QStringLiteral("累计消费"), .format = report::moneyText},
        {.caption = QStringLiteral("会员积分"), .field = QStringLiteral("会员积分")},
        {.caption = QStringLiteral("联系电话"), .field = QStringLiteral("联系电话")},
    };
    return shown(r, 66);
}

SHOT("MivoPreview-receipt")
{
    db::Dataset& ds = zelvoraDMForm->ADOQ_xfmx;
    // The parameter is changed while the query is closed, and opening it then fetches the lines of
    // this visit. samples.cpp gives it two lines.
    ds.close();
    ds.setParam(QStringLiteral(":xfbh"), QStringLiteral("20261220001"));
    ds.open();
    report::Report r;
    r.name = QStringLiteral("顾客消费单");
    // The height depends on the row count, so the query must already be open. Two lines give 74 +
    // 6 * 2 = 86. The three fixed bands take 19.05 + 5.29 + 38.1 = 62.44 and the margins 10, which
    // fits in 74, and each 5.29 detail row fits in its 6. Across, 58 less margins of 8 and 5
    // leaves 45 for the 43.9 rules. Raise these figures if a band grows.
    r.page = report::PageSetup::custom(58, 74 + 6 * ds.recordCount(), QMarginsF(8, 5, 5, 5));
    r.dataset = &ds;
    // Item positions are relative to their own band, so the closing rule at 18.0 has to stay
    // within this height.
    r.title.height = 19.05;
    r.title.items << report::centredLabel(2.1, QStringLiteral("澜星美容美发"), report::songti(12, true))
                  << report::label(0, 8.5, QStringLiteral("会员卡号：")) << report::label(16.9, 8.5, QStringLiteral("0012"))
                  << report::label(0, 13.2, QStringLiteral("顾客名称：")) << report::label(16.9, 13.2, QStringLiteral("李晓红"))
                  << report::rule(0, 18.0, 43.9, Qt::DashDotDotLine);
    r.columnHeader.height = 5.29;
    r.columnHeader.items << report::label(0, 1.1, QStringLiteral("商品名称")) << report::label(25.9, 1.1, QStringLiteral("数量"))
                         << report::label(35.5, 1.1, QStringLiteral("金额"));
    r.detail.height = 5.29;
    r.detail.items << report::field(0, 1.3, QStringLiteral("商品名称")) << report::field(27.5, 1.3, QStringLiteral("数量"))
                   << report::field(35.5, 1.3, QStringLiteral("折后金额"), report::moneyText);
    r.summary.height = 38.1;
    // Only the total is computed from the dataset; the payment method, time and cashier are fixed
    // text.
    r.summary.items << report::rule(0, 0.5, 43.9, Qt::DashDotDotLine)
                    << report::label(0, 2.1, QStringLiteral("金额合计：")) << report::sum(16.9, 2.1, QStringLiteral("折后金额"), report::moneyText)
                    << report::label(0, 6.9, QStringLiteral("结帐方式：")) << report::label(16.9, 6.9, QStringLiteral("会员卡"))
                    << report::label(0, 11.6, QStringLiteral("消费时间：")) << report::label(16.9, 11.6, QStringLiteral("26-12-20 11:02"))
                    << report::label(0, 16.4, QStringLiteral("收 款 员：")) << report::label(16.9, 16.4, QStringLiteral("超级用户"))
                    << report::label(0, 23.3, QStringLiteral("谢谢光临，欢迎再次惠顾！"))
                    << report::label(0, 28.1, QStringLiteral("电话：")) << report::label(10.6, 28.1, QStringLiteral("0571-88886666"))
                    << report::label(0, 32.8, QStringLiteral("地址：")) << report::label(10.6, 32.8, QStringLiteral("文一路88号"));
    return shown(r, 200);
}
