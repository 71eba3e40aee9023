/*
 * Holds the layout of the printed member ranking and previews labelled copies of it. The
 * constructor binds the layout to the ranking dataset, so the data module must already exist;
 * Preview adds only the level and date texts through Filled.
 */
#include "stats/hyxfphreport.h"

#include "app/formregistry.h"
#include "data/zelvoraDM.h"
#include "report/mypreview.h"

REGISTER_FORM(ThyxfphreportForm, hyxfphreportForm);

using report::Column;
using report::Total;

ThyxfphreportForm::ThyxfphreportForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("hyxfphreportForm"));
    setWindowTitle(QStringLiteral("会员消费排行表"));
    QuickRep1 = report::listReport(QStringLiteral("会员消费排行表"), 18.5, &zelvoraDMForm->ADOQ_hyxfph,
                                   report::Subtitle::LeftAndRight);
    // The last column is headed 消费金额/次数 but reads the field 消费总额, so caption and field must be
    // changed separately. Visits and amounts are both summed under the one 合计： caption, and the
    // joining date is formatted by dateText, without the time formatter of the visit lists.
    QuickRep1.columns = {
        Column{.caption = QStringLiteral("会员卡号"), .field = QStringLiteral("会员卡号")},
        Column{.caption = QStringLiteral("顾客名称"), .field = QStringLiteral("顾客名称")},
        Column{.caption = QStringLiteral("加入日期"), .field = QStringLiteral("加入日期"), .format = report::dateText},
        Column{.caption = QStringLiteral("会员等级"), .field = QStringLiteral("会员等级")},
        Column{.caption = QStringLiteral("优惠方式"), .field = QStringLiteral("优惠方式")},
        Column{.caption = QStringLiteral("会员积分"), .field = QStringLiteral("会员积分"), .format = report::wholeText},
        Column{.caption = QStringLiteral("消费次数"), .field = QStringLiteral("消费次数"), .format = report::wholeText,
               .total = Total::Sum},
        Column{.caption = QStringLiteral("消费金额/次数"), .field = QStringLiteral("消费总额"), .format = report::moneyText,
               .total = Total::Sum},
    };
    QuickRep1.summaryCaption = QStringLiteral("合计：");
}

report::Report ThyxfphreportForm::Filled(const QString& level, const QString& dateText) const
{
    // The level and range are set on a copy; QuickRep1 stays as the constructor made it.
    report::Report r = QuickRep1;
    r.setText(report::kSubtitle, QStringLiteral("会员等级：") + level);
    r.setText(report::kSubtitleRight, dateText);
    return r;
}

void ThyxfphreportForm::Preview(QWidget* parent, const QString& level, const QString& dateText)
{
    previewReport(Filled(level, dateText), parent);
}
