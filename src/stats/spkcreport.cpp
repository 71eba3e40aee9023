/*
 * Prepares the printed stock list over ADODS_kcsptj, with totals for quantity and value. It has no
 * date subtitle, so nothing varies between two prints and the layout built in the constructor is
 * previewed directly, without a copy. The dataset has to be open by then.
 */
#include "stats/spkcreport.h"

#include "app/formregistry.h"
#include "data/zelvoraDM.h"
#include "stats/goodsstats.h"
#include "report/mypreview.h"

REGISTER_FORM(TspkcreportForm, spkcreportForm);

using report::Column;
using report::Total;

TspkcreportForm::TspkcreportForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("spkcreportForm"));
    setWindowTitle(QStringLiteral("商品库存情况表"));
    QuickRep1 = report::listReport(QStringLiteral("商品库存情况表"), 14.5, &zelvoraDMForm->ADODS_kcsptj);
    // The two unit prices carry no total, as a sum of prices per piece would mean nothing.
    QuickRep1.columns = {
        Column{.caption = QStringLiteral("商品编号"), .field = QStringLiteral("商品编号")},
        Column{.caption = QStringLiteral("商品名称"), .field = QStringLiteral("商品名称")},
        Column{.caption = QStringLiteral("预售单价"), .field = QStringLiteral("预售单价"), .format = report::moneyText},
        Column{.caption = QStringLiteral("进货单价"), .field = QStringLiteral("进货单价"), .format = report::moneyText},
        Column{.caption = QStringLiteral("数量"), .field = QStringLiteral("数量"), .total = Total::Sum},
        Column{.caption = QStringLiteral("库存总价"), .field = QStringLiteral("库存总价"), .format = report::moneyText,
               .compute = [](const db::Dataset& ds, int row) {
                   // The stock is valued at 进货单价, not at 预售单价: 4 pieces bought at 12.5 count as
                   // 50, whatever their selling price.
                   return goodsstats::exactValue(ds, row, QStringLiteral("进货单价"), QStringLiteral("数量"));
               },
               .total = Total::Sum},
        Column{.caption = QStringLiteral("最低折扣"), .field = QStringLiteral("最低折扣")},
        Column{.caption = QStringLiteral("所属类别"), .field = QStringLiteral("所属类别")},
    };
    QuickRep1.summaryCaption = QStringLiteral("合计：");
}

void TspkcreportForm::Preview(QWidget* parent) { previewReport(QuickRep1, parent); }
