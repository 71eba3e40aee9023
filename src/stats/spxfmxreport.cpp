/*
 * Prepares the printed list of consumed item lines, read from ADOQ_spxfmx. The constructor sets up
 * the columns once, and each preview fills a copy with its date text. The text is only printed and
 * selects no rows, so the caller has to open the dataset for the same range.
 */
#include "stats/spxfmxreport.h"

#include "app/formregistry.h"
#include "data/zelvoraDM.h"
#include "report/mypreview.h"

REGISTER_FORM(TspxfmxreportForm, spxfmxreportForm);

using report::Column;
using report::Total;

TspxfmxreportForm::TspxfmxreportForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("spxfmxreportForm"));
    setWindowTitle(QStringLiteral("商品消费明细表"));
    QuickRep1 = report::listReport(QStringLiteral("商品消费明细表"), 13, &zelvoraDMForm->ADOQ_spxfmx, report::Subtitle::Left);
    // Only quantity and discounted amount are totalled; unit prices and discount rates do not add
    // up to anything useful. The amount is read from 折后金额, not worked out again from price,
    // quantity and rate.
    QuickRep1.columns = {
        Column{.caption = QStringLiteral("消费时间"), .field = QStringLiteral("消费时间"), .format = report::dateTimeText},
        Column{.caption = QStringLiteral("商品编号"), .field = QStringLiteral("商品编号")},
        Column{.caption = QStringLiteral("商品名称"), .field = QStringLiteral("商品名称")},
        Column{.caption = QStringLiteral("单价"), .field = QStringLiteral("单价"), .format = report::moneyText},
        Column{.caption = QStringLiteral("数量"), .field = QStringLiteral("数量"), .total = Total::Sum},
        Column{.caption = QStringLiteral("折扣率"), .field = QStringLiteral("折扣率")},
        Column{.caption = QStringLiteral("折后金额"), .field = QStringLiteral("折后金额"), .format = report::moneyText, .total = Total::Sum},
        Column{.caption = QStringLiteral("操作员"), .field = QStringLiteral("操作员")},
    };
    QuickRep1.summaryCaption = QStringLiteral("合计：");
}

report::Report TspxfmxreportForm::Filled(const QString& dateText) const
{
    // QuickRep1 is the shared layout and stays unchanged; the subtitle belongs to this copy.
    report::Report r = QuickRep1;
    r.setText(report::kSubtitle, dateText);
    return r;
}

void TspxfmxreportForm::Preview(QWidget* parent, const QString& dateText) { previewReport(Filled(dateText), parent); }
