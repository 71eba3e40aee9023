/*
 * Shows a refusal's message, then moves focus to the widget it names.
 */
#include "settings/cardforms.h"

#include "ui/messages.h"

void showRefusal(QWidget* dialog, const cards::Refusal& refusal)
{
    if (refusal.warning) ui::showWarning(dialog, refusal.message);
    else ui::showError(dialog, refusal.message);
    if (refusal.focus.isEmpty()) return;
    // Matched by objectName at any depth; without a match focus stays put.
    if (auto* w = dialog->findChild<QWidget*>(refusal.focus)) w->setFocus(Qt::OtherFocusReason);
}
