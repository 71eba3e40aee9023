/*
 * Builds the recharge report's layout once over ADOQ_hycz, the dataset behind the recharge grid,
 * and previews a copy of it with the date range as subtitle. The layout is shared by later
 * printouts and is not changed after construction by the functions here.
 */
#include "stats/hycztjreport.h"

#include "app/formregistry.h"
#include "data/zelvoraDM.h"
#include "report/mypreview.h"

REGISTER_FORM(ThycztjreportForm, hycztjreportForm);

using report::Column;
using report::Total;

ThycztjreportForm::ThycztjreportForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("hycztjreportForm"));
    setWindowTitle(QStringLiteral("会员充值统计表"));
    // Stores the address of the data module's dataset, so zelvoraDMForm must already exist.
    QuickRep1 = report::listReport(QStringLiteral("会员充值统计表"), 13, &zelvoraDMForm->ADOQ_hycz, report::Subtitle::Left);
    QuickRep1.columns = {
        Column{.caption = QStringLiteral("会员卡号"), .field = QStringLiteral("会员卡号")},
        Column{.caption = QStringLiteral("会员姓名"), .field = QStringLiteral("会员姓名")},
        Column{.caption = QStringLiteral("会员等级"), .field = QStringLiteral("会员等级")},
        Column{.caption = QStringLiteral("优惠方式"), .field = QStringLiteral("优惠方式")},
        Column{.caption = QStringLiteral("交费日期"), .field = QStringLiteral("交费日期"), .format = report::dateTimeText},
        Column{.caption = QStringLiteral("交费金额"), .field = QStringLiteral("交费金额"), .format = report::moneyText,
               .total = Total::Sum},
        Column{.caption = QStringLiteral("优惠金额"), .field = QStringLiteral("优惠金额"), .format = report::moneyText,
               .total = Total::Sum},
        Column{.caption = QStringLiteral("操作员"), .field = QStringLiteral("操作员")},
    };
    // The two summed columns, 交费金额 and 优惠金额, have no caption of their own; this one is set for the
    // report as a whole.
    QuickRep1.summaryCaption = QStringLiteral("合计金额：");
}

report::Report ThycztjreportForm::Filled(const QString& dateText) const
{
    // Setting the subtitle on a copy keeps this method const and the template free of a date
    // range.
    report::Report r = QuickRep1;
    r.setText(report::kSubtitle, dateText);
    return r;
}

void ThycztjreportForm::Preview(QWidget* parent, const QString& dateText) { previewReport(Filled(dateText), parent); }
