#pragma once
// Answers message boxes and drives nested modal windows for GUI tests. Armed on construction,
// before the action: every message box that appears is recorded (text, caption, icon) and
// answered with the next queued button (OK when none is queued); a modal window with a given
// object name runs the test's steps while it is open (the steps close it, or it is rejected).
//
// Every test executable also runs a guard (installed at start-up, see modalguard.cpp): a modal
// window that no armed watcher expects is closed at once and fails the running test, naming
// the window, instead of blocking it until the ctest timeout.
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>

struct SeenMessage {
    QString text;
    QString caption;
    QMessageBox::Icon icon;
};

class ModalWatcher : public QObject {
    Q_OBJECT
public:
    ModalWatcher();
    ~ModalWatcher() override;

    // The answer to the next message box (queued in order).
    ModalWatcher& answer(QMessageBox::StandardButton button);
    // Steps to run inside the modal window with this object name, each time it opens.
    ModalWatcher& onWindow(const QString& objectName, std::function<void(QWidget*)> steps);

    const QList<SeenMessage>& messages() const { return m_messages; }
    int count() const { return int(m_messages.size()); }
    QString lastText() const { return m_messages.isEmpty() ? QString() : m_messages.last().text; }
    SeenMessage last() const { return m_messages.isEmpty() ? SeenMessage{} : m_messages.last(); }
    QStringList windowsSeen() const { return m_windows; }

    // Whether an armed watcher answers or drives this modal window.
    static bool anyExpects(QWidget* w);

private:
    bool expects(QWidget* w) const;
    void poll();
    void schedule();
    QList<QMessageBox::StandardButton> m_answers;
    QList<QPair<QString, std::function<void(QWidget*)>>> m_steps;
    QList<SeenMessage> m_messages;
    QStringList m_windows;
    QSet<QWidget*> m_busy;
    bool m_alive = true;
};

namespace modalguard {
// Starts the guard on the running application; called once per test executable.
void install();
// The text a failure names an unexpected window by: class, object name, title, message text.
QString describe(QWidget* w);
}
