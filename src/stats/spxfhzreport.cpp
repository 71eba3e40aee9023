/*
 * Prepares the printed summary of goods consumed, read from ADOQ_spxfhz. The constructor fixes
 * title, columns and totals; a preview then copies that layout and adds the date range to the
 * copy. The dataset must already hold the rows of that range, since no query is run here.
 */
#include "stats/spxfhzreport.h"

#include "app/formregistry.h"
#include "data/zelvoraDM.h"
#include "report/mypreview.h"

REGISTER_FORM(TspxfhzreportForm, spxfhzreportForm);

using report::Column;
using report::Total;

namespace {
// Under the columns that have nothing to add up.
const QString kDashes = QStringLiteral("----------");
} // namespace

TspxfhzreportForm::TspxfhzreportForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("spxfhzreportForm"));
    setWindowTitle(QStringLiteral("商品消费汇总表"));
    QuickRep1 = report::listReport(QStringLiteral("商品消费汇总表"), 30, &zelvoraDMForm->ADOQ_spxfhz, report::Subtitle::Left);
    // Quantity and amount are taken from the dataset's fields as they are, with no compute step,
    // and added up in the summary line.
    QuickRep1.columns = {
        Column{.caption = QStringLiteral("商品编号"), .field = QStringLiteral("商品编号")},
        Column{.caption = QStringLiteral("商品名称"), .field = QStringLiteral("商品名称"), .total = Total::Text, .totalText = kDashes},
        Column{.caption = QStringLiteral("所属类别"), .field = QStringLiteral("所属类别"), .total = Total::Text, .totalText = kDashes},
        Column{.caption = QStringLiteral("消费数量"), .field = QStringLiteral("消费数量"), .total = Total::Sum},
        Column{.caption = QStringLiteral("合计金额"), .field = QStringLiteral("合计金额"), .format = report::moneyText, .total = Total::Sum},
    };
    QuickRep1.summaryCaption = QStringLiteral("合计栏：");
}

report::Report TspxfhzreportForm::Filled(const QString& dateText) const
{
    // Filling a copy keeps one preview's dates out of the next.
    report::Report r = QuickRep1;
    r.setText(report::kSubtitle, dateText);
    return r;
}

void TspxfhzreportForm::Preview(QWidget* parent, const QString& dateText) { previewReport(Filled(dateText), parent); }
