/*
 * Builds the modal message boxes. The public functions differ in icon and buttons and share run,
 * which blocks until the operator answers.
 */
#include "ui/messages.h"

#include <QApplication>
#include <QMessageBox>

namespace ui {

// Const objects are local to their file by default; the extern declaration in the header is what
// makes this one visible elsewhere.
const QString kCaption = QStringLiteral("提示信息");

static int run(QWidget* parent, QMessageBox::Icon icon, const QString& text, const QString& caption,
               QMessageBox::StandardButtons buttons, QMessageBox::StandardButton def)
{
    // A box with a window to belong to stays in front of it under a window manager.
    if (!parent) parent = QApplication::activeModalWidget();
    // Tried second, so that an open dialog is preferred as the parent.
    if (!parent) parent = QApplication::activeWindow();
    QMessageBox box(icon, caption, text, buttons, parent);
    box.setDefaultButton(def);
    box.setObjectName(QStringLiteral("MessageBox"));
    return box.exec();
}

void showError(QWidget* parent, const QString& text, const QString& caption)
{
    run(parent, QMessageBox::Critical, text, caption, QMessageBox::Ok, QMessageBox::Ok);
}

void showWarning(QWidget* parent, const QString& text, const QString& caption)
{
    run(parent, QMessageBox::Warning, text, caption, QMessageBox::Ok, QMessageBox::Ok);
}

bool confirm(QWidget* parent, const QString& text, const QString& caption)
{
    // Escape or closing the box counts as Cancel and gives false; Enter takes the default, OK.
    return run(parent, QMessageBox::Question, text, caption, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
        == QMessageBox::Ok;
}

} // namespace ui
