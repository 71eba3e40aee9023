/*
 * Shows the text of an error caught by a guard.
 */
#include "ui/guard.h"

namespace ui {
void reportUnexpected(QWidget* parent, const QString& text)
{
    showError(parent, text);
}
} // namespace ui
