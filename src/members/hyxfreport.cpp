/*
 * Builds the recharge receipt in two stages. The constructor lays out a template whose data labels
 * are empty, and Filled copies that template and writes one recharge into the copy by label name.
 * Preview hands the filled copy to the report window.
 */
#include "members/hyxfreport.h"

#include "app/formregistry.h"
#include "members/recharge.h"
#include "report/mypreview.h"
#include "core/text.h"

REGISTER_FORM(ThyxfreportForm, hyxfreportForm);

namespace {
using text::q;
QString labelName(int n) { return QStringLiteral("QRLabel%1").arg(n); }
}

ThyxfreportForm::ThyxfreportForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(q("hyxfreportForm"));
    setWindowTitle(q("会员充值"));

    QuickRep1.name = q("会员充值");
    // Margins run left, top, right, bottom, leaving 58 - 5 - 8 = 45 across and 67.5 - 5 - 5 = 57.5
    // down, so the 56 high title band fits on one page.
    QuickRep1.page = report::PageSetup::custom(58, 67.5, QMarginsF(5, 5, 8, 5));
    QuickRep1.title.height = 56;
    QuickRep1.title.items << report::centredLabel(2.5, q("会员续费"), report::songti(12, true), labelName(1));
    const double tops[] = {10.6, 16.9, 23.3, 29.6, 36.0, 44.5, 50.8};
    // Names run from QRLabel2 (i = 0) to QRLabel8 (i = 6), and Filled relies on that numbering.
    for (int i = 0; i < 7; ++i)
        QuickRep1.title.items << report::label(0, tops[i], QString(), report::songti(9), labelName(i + 2));
}

report::Report ThyxfreportForm::Filled(const recharge::Result& r, const QString& operatorName, const QDateTime& when) const
{
    report::Report rep = QuickRep1;
    rep.setText(labelName(2), q("会员卡号：") + r.card);
    rep.setText(labelName(3), q("会员姓名：") + r.name);
    rep.setText(labelName(4), q("续费金额：") + r.paid.toString() + q("元"));
    rep.setText(labelName(5), q("实际续费：") + r.credited.toString() + q("元"));
    rep.setText(labelName(6), r.countCard ? q("可用次数：") + r.newBalance.toString() + q("次")
                                                : q("卡内余额：") + r.newBalance.toString() + q("元"));
    rep.setText(labelName(7), q("收 款 人：") + operatorName);
    rep.setText(labelName(8), q("续费时间：") + when.toString(q("yy-MM-dd hh:mm")));
    return rep;
}

TMivoPreview* ThyxfreportForm::Preview(const recharge::Result& r, const QString& operatorName, const QDateTime& when)
{
    return openReportPreview(Filled(r, operatorName, when));
}
