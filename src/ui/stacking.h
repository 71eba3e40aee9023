#pragma once
// Dialogs stay above the window they were opened from. The program's windows are built once
// and shown many times, so a window manager would otherwise stack every dialog only as a
// member of the program's group: clicking the item entry window behind the commission window
// raised it over the commission window, which then seemed gone while it still held the desk.
class QApplication;
class QWidget;

namespace ui {
// From now on, each dialog shown while another of the program's windows is active
// is made the transient child of that one (the topmost modal window first).
void stackDialogsOnTheirOpener(QApplication& app);

// The window a dialog being shown belongs above; nullptr when there is none.
QWidget* openerOf(const QWidget* shown);
} // namespace ui
