/*
 * Prepares the printed list of purchases and returns over ADOQ_spjth. The layout is built once in
 * the constructor; each preview works on a copy that carries its own date text. The rows come from
 * the dataset as the caller has opened and filtered it.
 */
#include "stats/spjthreport.h"

#include "app/formregistry.h"
#include "data/zelvoraDM.h"
#include "stats/goodsstats.h"
#include "report/mypreview.h"

REGISTER_FORM(TspjthreportForm, spjthreportForm);

using report::Column;
using report::Total;

TspjthreportForm::TspjthreportForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("spjthreportForm"));
    setWindowTitle(QStringLiteral("商品进退货情况表"));
    QuickRep1 = report::listReport(QStringLiteral("商品进退货情况表"), 14.5, &zelvoraDMForm->ADOQ_spjth, report::Subtitle::Left);
    // Returns lower the quantity total: 10 bought and 2 returned add up to 8.
    QuickRep1.columns = {
        Column{.caption = QStringLiteral("商品编号"), .field = QStringLiteral("商品编号")},
        Column{.caption = QStringLiteral("商品名称"), .field = QStringLiteral("商品名称")},
        Column{.caption = QStringLiteral("进价"), .field = QStringLiteral("进价"), .format = report::moneyText},
        Column{.caption = QStringLiteral("售价"), .field = QStringLiteral("售价"), .format = report::moneyText},
        Column{.caption = QStringLiteral("进货数量"), .field = QStringLiteral("进货数量"), .total = Total::Sum},
        Column{.caption = QStringLiteral("进货总价"), .field = QStringLiteral("进货总价"), .format = report::moneyText,
               .compute = [](const db::Dataset& ds, int row) {
                   // Worked out by the same function from the same two fields as the value column
                   // of the grid, so paper and screen agree. At a price of 8, those two rows come
                   // to 80 and -16.
                   return goodsstats::exactValue(ds, row, QStringLiteral("进价"), QStringLiteral("进货数量"));
               },
               .total = Total::Sum},
        Column{.caption = QStringLiteral("所属类别"), .field = QStringLiteral("所属类别")},
        Column{.caption = QStringLiteral("操作员"), .field = QStringLiteral("操作员")},
    };
    QuickRep1.summaryCaption = QStringLiteral("合计：");
}

report::Report TspjthreportForm::Filled(const QString& dateText) const
{
    // The text goes into a copy, so QuickRep1 stays without a date for the next preview.
    report::Report r = QuickRep1;
    r.setText(report::kSubtitle, dateText);
    return r;
}

void TspjthreportForm::Preview(QWidget* parent, const QString& dateText) { previewReport(Filled(dateText), parent); }
