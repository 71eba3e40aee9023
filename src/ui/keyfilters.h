#pragma once
// Key filters of the numeric edits: whole numbers take 0-9 and Backspace; money, rates and
// quantities take 0-9, "." and Backspace. Anything else typed is swallowed, and pasted or
// dropped text is filtered the same way.
class QLineEdit;
class QDialog;
class QWidget;
template <typename T> class QList;

namespace ui {
void allowWholeNumbers(QLineEdit* edit);
void allowDecimals(QLineEdit* edit);

// In a data-entry dialog Enter is swallowed and moves the focus to the next control
// (on a push button it presses the button).
void enterMovesFocus(QWidget* dialog);

// The focused edit gets a cyan background and blue text, the others the normal colours.
void highlightFocusedEdit(const QList<QLineEdit*>& edits);
} // namespace ui
