#include "signin/rights.h"

#include "app/zelvoraDM.h"
#include "core/protectedfunctions.h"
#include "signin/session.h"
#include "ui/messages.h"

bool CheckOperatorRight(const QString& functionName)
{
    if (LoginSession::CurrentOperator == QStringLiteral("超级用户")) return true;
    db::Dataset& q = zelvoraDMForm->ADOQ_findgzqx;
    q.close();
    q.setParam(QStringLiteral(":czry"), LoginSession::CurrentOperator);
    q.setParam(QStringLiteral(":gnmc"), functionName);
    q.open();
    const bool granted = q.recordCount() > 0 && q.value(QStringLiteral("操作权限")).toLongLong() != 0;
    q.close();
    return granted;
}

bool requireRight(QWidget* parent, const QString& functionName)
{
    if (CheckOperatorRight(functionName)) return true;
    ui::showError(parent, refusalText(functionName));
    return false;
}
