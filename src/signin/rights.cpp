/*
 * Answers rights questions for whoever is signed in at the moment of the call; requireRight adds
 * the refusal message to CheckOperatorRight's answer.
 */
#include "signin/rights.h"

#include "data/zelvoraDM.h"
#include "core/protectedfunctions.h"
#include "signin/access.h"
#include "signin/session.h"
#include "ui/messages.h"

bool CheckOperatorRight(const QString& functionName)
{
    return signin::holdsRight(zelvoraDMForm->mainADOC, LoginSession::CurrentOperator, functionName);
}

bool requireRight(QWidget* parent, const QString& functionName)
{
    if (CheckOperatorRight(functionName)) return true;
    ui::showError(parent, refusalText(functionName));
    return false;
}
