/*
 * Builds the customer's receipt for a narrow paper strip. The constructor lays out a template
 * once, with named empty labels for the values; Filled copies it, puts in the shop's and the
 * visit's data and sets the paper length by the number of lines, and Preview shows the result. The
 * printed lines come from ADOQ_xfmx, which is not opened here: the caller must have it open on the
 * right visit first.
 */
#include "visits/jzdreport.h"

#include "app/formregistry.h"
#include "data/zelvoraDM.h"
#include "report/mypreview.h"
#include "core/text.h"

REGISTER_FORM(TjzdreportForm, jzdreportForm);

namespace {
using text::q;
// The only link between a label in the layout and its value in Filled, so a number changed in one
// place must be changed in the other.
QString labelName(int n) { return QStringLiteral("QRLabel%1").arg(n); }

// The bands other than the detail take 19.05 + 5.29 + 38.1 = 62.44, and the top and bottom margins
// 10 more, which fits into the base length of 74. Each detail line is 5.29 high and is given 6.
constexpr double kWidth = 58, kBaseLength = 74, kLineLength = 6;

// Works on its own copy of the item and changes the width alone; the position stays.
report::Item sized(report::Item it, double width)
{
    it.rect.setWidth(width);
    return it;
}
} // namespace

TjzdreportForm::TjzdreportForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(q("jzdreportForm"));
    setWindowTitle(q("顾客消费单"));

    const report::Font body = report::songti(9);
    QuickRep1.name = q("顾客消费单");
    QuickRep1.page = report::PageSetup::custom(kWidth, kBaseLength, QMarginsF(8, 5, 5, 5));
    QuickRep1.dataset = &zelvoraDMForm->ADOQ_xfmx;

    QuickRep1.title.height = 19.05;
    // The first label's text is a placeholder: Filled replaces it with the shop's name.
    QuickRep1.title.items << report::centredLabel(2.1, q("顾客消费单"), report::songti(12, true), labelName(1))
                          << report::label(0, 8.5, q("会员卡号："), body) << report::label(16.9, 8.5, {}, body, labelName(11))
                          << report::label(0, 13.2, q("顾客名称："), body) << report::label(16.9, 13.2, {}, body, labelName(12))
                          << report::rule(0, 18.0, 43.9, Qt::DashDotDotLine);

    QuickRep1.columnHeader.height = 5.29;
    QuickRep1.columnHeader.items << report::label(0, 1.1, q("商品名称"), body) << report::label(25.9, 1.1, q("数量"), body)
                                 << report::label(35.5, 1.1, q("金额"), body);

    // Each value is cut at the next column, so a long name cannot run into the quantity.
    QuickRep1.detail.height = 5.29;
    // The name ends at 27.0, before the quantity at 27.5; the quantity ends at 35.3, before the
    // amount at 35.5. The amount ends at 45, the full width between the margins (58 - 8 - 5).
    QuickRep1.detail.items << sized(report::field(0, 1.3, q("商品名称"), {}, body), 27.0)
                           << sized(report::field(27.5, 1.3, q("数量"), {}, body), 7.8)
                           << sized(report::field(35.5, 1.3, q("折后金额"), report::moneyText, body), 9.5);

    QuickRep1.summary.height = 38.1;
    QuickRep1.summary.items << report::rule(0, 0.5, 43.9, Qt::DashDotDotLine)
                            << report::label(0, 2.1, q("金额合计："), body) << report::label(16.9, 2.1, {}, body, labelName(13))
                            << report::label(0, 6.9, q("结帐方式："), body) << report::label(16.9, 6.9, {}, body, labelName(17))
                            << report::label(0, 11.6, q("消费时间："), body) << report::label(16.9, 11.6, {}, body, labelName(15))
                            << report::label(0, 16.4, q("收 款 员："), body) << report::label(16.9, 16.4, {}, body, labelName(14))
                            << report::label(0, 23.3, q("谢谢光临，欢迎再次惠顾！"), body)
                            << report::label(0, 28.1, q("电话："), body) << report::label(10.6, 28.1, {}, body, labelName(20))
                            << report::label(0, 32.8, q("地址："), body) << report::label(10.6, 32.8, {}, body, labelName(21));
}

report::Report TjzdreportForm::Filled(const Receipt& r) const
{
    // A copy, so the template keeps its empty labels and base length for the next receipt. The
    // copied dataset pointer still refers to the same ADOQ_xfmx.
    report::Report rep = QuickRep1;
    db::Dataset& shop = zelvoraDMForm->ADODS_list;
    // ADODS_list is given its command text here, so it is closed before the change and again once
    // the values are read.
    shop.close();
    shop.setCommandText(q("select * from [用户信息]"));
    shop.open();
    // Without a shop record the heading, telephone and address are set to empty text, so the
    // placeholder heading is not printed either.
    const bool found = shop.recordCount() > 0;
    rep.setText(labelName(1), found ? shop.value(q("用户名称")).toString() : QString());
    rep.setText(labelName(20), found ? shop.value(q("联系电话")).toString() : QString());
    rep.setText(labelName(21), found ? shop.value(q("联系地址")).toString() : QString());
    shop.close();

    rep.setText(labelName(11), r.card);
    rep.setText(labelName(12), r.customer);
    rep.setText(labelName(13), r.goodsTotal);
    rep.setText(labelName(17), r.way);
    rep.setText(labelName(15), r.when.toString(q("yy-MM-dd hh:mm")));
    rep.setText(labelName(14), r.operatorName);

    // A closed dataset counts as no lines and gives the base length; 3 lines give 74 + 6 * 3 = 92.
    const int lines = rep.dataset->isOpen() ? rep.dataset->recordCount() : 0;
    rep.page.paper = QSizeF(kWidth, kBaseLength + kLineLength * lines);
    return rep;
}

void TjzdreportForm::Preview(QWidget* parent, const Receipt& r) { previewReport(Filled(r), parent); }
