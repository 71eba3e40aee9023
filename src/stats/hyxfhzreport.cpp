/*
 * Lays out the printed list of member visits once, in the constructor, and ties it to the visit
 * dataset of the data module. Each preview then takes a copy of that layout, writes the level and
 * date range into it and hands it to the preview window. The data module has to exist before the
 * form is built, because the address of its dataset is taken there.
 */
#include "stats/hyxfhzreport.h"

#include "app/formregistry.h"
#include "data/zelvoraDM.h"
#include "report/mypreview.h"

REGISTER_FORM(ThyxfhzreportForm, hyxfhzreportForm);

using report::Column;
using report::Total;

ThyxfhzreportForm::ThyxfhzreportForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("hyxfhzreportForm"));
    setWindowTitle(QStringLiteral("会员消费汇总表"));
    QuickRep1 = report::listReport(QStringLiteral("会员消费汇总表"), 12, &zelvoraDMForm->ADOQ_hyxfhz,
                                   report::Subtitle::LeftAndRight);
    // Only 消费金额/次数 asks for a sum, which stands beside the 合计： caption set below; the points are
    // printed without one.
    QuickRep1.columns = {
        Column{.caption = QStringLiteral("会员卡号"), .field = QStringLiteral("会员卡号")},
        Column{.caption = QStringLiteral("会员姓名"), .field = QStringLiteral("会员姓名")},
        Column{.caption = QStringLiteral("会员等级"), .field = QStringLiteral("会员等级")},
        Column{.caption = QStringLiteral("优惠方式"), .field = QStringLiteral("优惠方式")},
        Column{.caption = QStringLiteral("消费时间"), .field = QStringLiteral("消费时间"), .format = report::dateTimeText},
        Column{.caption = QStringLiteral("消费金额/次数"), .field = QStringLiteral("消费金额/次数"),
               .format = report::moneyText, .total = Total::Sum},
        Column{.caption = QStringLiteral("所得积分"), .field = QStringLiteral("所得积分"), .format = report::wholeText},
        Column{.caption = QStringLiteral("操作员"), .field = QStringLiteral("操作员")},
    };
    QuickRep1.summaryCaption = QStringLiteral("合计：");
}

report::Report ThyxfhzreportForm::Filled(const QString& level, const QString& dateText) const
{
    // The labels go into a copy, so QuickRep1 keeps no level or dates from an earlier preview.
    report::Report r = QuickRep1;
    r.setText(report::kSubtitle, QStringLiteral("会员等级：") + level);
    r.setText(report::kSubtitleRight, dateText);
    return r;
}

void ThyxfhzreportForm::Preview(QWidget* parent, const QString& level, const QString& dateText)
{
    previewReport(Filled(level, dateText), parent);
}
