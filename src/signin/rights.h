#pragma once
// The rights check as the windows make it, for the signed-in operator on the data module's
// connection (the rule itself: signin::holdsRight in signin/access).
#include <QString>

class QWidget;

// Whether the signed-in operator holds the right; "超级用户" holds every right and reads
// nothing. Asked afresh at every command. Shows nothing.
bool CheckOperatorRight(const QString& functionName);

// The check as every command makes it: on refusal shows the function's own refusal text
// (caption "提示信息", error icon) and answers false.
bool requireRight(QWidget* parent, const QString& functionName);
