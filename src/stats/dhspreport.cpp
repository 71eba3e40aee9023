/*
 * Builds one print layout at construction over ADOQ_dhsptj, the dataset the exchange statistics
 * grid also shows, and previews a copy of it for each printout. Filled() writes the date range
 * onto the copy and Preview() hands that to previewReport, so the layout itself carries no text
 * over from one printout to the next.
 */
#include "stats/dhspreport.h"

#include "app/formregistry.h"
#include "data/zelvoraDM.h"
#include "report/mypreview.h"

REGISTER_FORM(TdhsptjreportForm, dhsptjreportForm);

using report::Column;
using report::Total;

TdhsptjreportForm::TdhsptjreportForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dhsptjreportForm"));
    setWindowTitle(QStringLiteral("兑换商品统计表"));
    // The report keeps the dataset's address, so zelvoraDMForm has to exist before this form is
    // constructed.
    QuickRep1 = report::listReport(QStringLiteral("兑换商品统计表"), 25, &zelvoraDMForm->ADOQ_dhsptj, report::Subtitle::Left);
    QuickRep1.columns = {
        Column{.caption = QStringLiteral("会员卡号"), .field = QStringLiteral("会员卡号")},
        Column{.caption = QStringLiteral("会员姓名"), .field = QStringLiteral("会员姓名")},
        Column{.caption = QStringLiteral("兑换日期"), .field = QStringLiteral("兑换日期"), .format = report::dateText},
        Column{.caption = QStringLiteral("商品编号"), .field = QStringLiteral("商品编号")},
        Column{.caption = QStringLiteral("商品名称"), .field = QStringLiteral("商品名称")},
        Column{.caption = QStringLiteral("数量"), .field = QStringLiteral("数量"), .total = Total::Sum, .totalCaption = QStringLiteral("数量合计：")},
        Column{.caption = QStringLiteral("兑换积分"), .field = QStringLiteral("兑换积分")},
    };
}

report::Report TdhsptjreportForm::Filled(const QString& dateText) const
{
    // QuickRep1 is the template for later printouts; the subtitle goes on this copy only.
    report::Report r = QuickRep1;
    r.setText(report::kSubtitle, dateText);
    return r;
}

void TdhsptjreportForm::Preview(QWidget* parent, const QString& dateText) { previewReport(Filled(dateText), parent); }
