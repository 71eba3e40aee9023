#include "stats/hyqktjreport.h"

#include "app/formregistry.h"
#include "data/zelvoraDM.h"
#include "members/memberreport.h"
#include "report/mypreview.h"

REGISTER_FORM(ThyqktjreportForm, hyqktjreportForm);

ThyqktjreportForm::ThyqktjreportForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("hyqktjreportForm"));
    setWindowTitle(QStringLiteral("会员情况统计报表"));
    // The same list as the member management prints: one layout for both.
    QuickRep1 = members::memberListReport(&zelvoraDMForm->ADODS_hyxx);
}

void ThyqktjreportForm::Preview(QWidget* parent) { previewReport(QuickRep1, parent); }
