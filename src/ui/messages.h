#pragma once
// Every message of the system is a real modal QMessageBox built here.
#include <QString>

class QWidget;

namespace ui {
extern const QString kCaption;  // "提示信息"

// Refused input and refused rights: the error icon.
void showError(QWidget* parent, const QString& text, const QString& caption = kCaption);
// Notices, "not found", success confirmations: the warning (exclamation) icon.
void showWarning(QWidget* parent, const QString& text, const QString& caption = kCaption);
// OK/Cancel with the question icon; true only on OK.
bool confirm(QWidget* parent, const QString& text, const QString& caption = kCaption);
} // namespace ui
