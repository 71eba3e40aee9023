/*
 * Builds a two-column commission report once over the shared dataset ADODS_ygtchz, then prints it
 * on demand. Preview passes through Filled, which puts the date text on a copy, so the prepared
 * report serves every later preview.
 */
#include "stats/ygtctjreport.h"

#include "app/formregistry.h"
#include "data/zelvoraDM.h"
#include "report/mypreview.h"

REGISTER_FORM(TygtctjreportForm, ygtctjreportForm);

using report::Column;
using report::Total;

// Takes the address of a dataset inside zelvoraDMForm, so that form must already exist here.
TygtctjreportForm::TygtctjreportForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ygtctjreportForm"));
    setWindowTitle(QStringLiteral("员工提成统计表"));
    QuickRep1 = report::listReport(QStringLiteral("员工提成统计表"), 51.5, &zelvoraDMForm->ADODS_ygtchz, report::Subtitle::Left);
    QuickRep1.columns = {
        Column{.caption = QStringLiteral("员工姓名"), .field = QStringLiteral("员工姓名")},
        Column{.caption = QStringLiteral("提成金额"), .field = QStringLiteral("提成金额"), .format = report::moneyText, .total = Total::Sum},
    };
    QuickRep1.summaryCaption = QStringLiteral("合计：");
}

report::Report TygtctjreportForm::Filled(const QString& dateText) const
{
    report::Report r = QuickRep1;
    r.setText(report::kSubtitle, dateText);
    return r;
}

void TygtctjreportForm::Preview(QWidget* parent, const QString& dateText) { previewReport(Filled(dateText), parent); }
