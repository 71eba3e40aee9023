/*
 * Prepares the printed list of consumed items: the constructor fixes title, columns and dataset,
 * and every preview labels a fresh copy with its level and date range. Rows are not passed in;
 * they come from the item dataset that the layout points to. That dataset lives in the data
 * module, which must therefore be created first.
 */
#include "stats/hyxfmxreport.h"

#include "app/formregistry.h"
#include "data/zelvoraDM.h"
#include "report/mypreview.h"

REGISTER_FORM(ThyxfmxreportForm, hyxfmxreportForm);

using report::Column;
using report::Total;

ThyxfmxreportForm::ThyxfmxreportForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("hyxfmxreportForm"));
    setWindowTitle(QStringLiteral("会员消费明细表"));
    QuickRep1 = report::listReport(QStringLiteral("会员消费明细表"), 10.5, &zelvoraDMForm->ADOQ_hyxfmx,
                                   report::Subtitle::LeftAndRight);
    // Quantity and discounted amount are both summed, and each names its own total (数量合计：, 金额合计：),
    // so this list sets no common summary caption.
    QuickRep1.columns = {
        Column{.caption = QStringLiteral("会员卡号"), .field = QStringLiteral("会员卡号")},
        Column{.caption = QStringLiteral("会员姓名"), .field = QStringLiteral("会员姓名")},
        Column{.caption = QStringLiteral("消费时间"), .field = QStringLiteral("消费时间"), .format = report::dateTimeText},
        Column{.caption = QStringLiteral("商品编号"), .field = QStringLiteral("商品编号")},
        Column{.caption = QStringLiteral("商品名称"), .field = QStringLiteral("商品名称")},
        Column{.caption = QStringLiteral("单价"), .field = QStringLiteral("单价"), .format = report::moneyText},
        Column{.caption = QStringLiteral("数量"), .field = QStringLiteral("数量"), .total = Total::Sum,
               .totalCaption = QStringLiteral("数量合计：")},
        Column{.caption = QStringLiteral("折扣率"), .field = QStringLiteral("折扣率")},
        Column{.caption = QStringLiteral("折后金额"), .field = QStringLiteral("折后金额"), .format = report::moneyText,
               .total = Total::Sum, .totalCaption = QStringLiteral("金额合计：")},
    };
}

report::Report ThyxfmxreportForm::Filled(const QString& level, const QString& dateText) const
{
    // Copying first leaves the shared layout unlabelled; with the level 所有等级 the left subtitle
    // becomes 会员等级：所有等级.
    report::Report r = QuickRep1;
    r.setText(report::kSubtitle, QStringLiteral("会员等级：") + level);
    r.setText(report::kSubtitleRight, dateText);
    return r;
}

void ThyxfmxreportForm::Preview(QWidget* parent, const QString& level, const QString& dateText)
{
    previewReport(Filled(level, dateText), parent);
}
