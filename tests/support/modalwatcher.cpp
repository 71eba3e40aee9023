/*
 * Two kinds of timer look for the active modal window: each ModalWatcher polls for the windows its
 * test announced, and a single Guard polls for the rest. They meet in the list of armed watchers,
 * which the Guard asks before it closes anything. Both work from timers, so they act only while
 * some event loop is processing events.
 */
#include "modalwatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHash>
#include <QThread>
#include <QTimer>
#include <QtTest>

static QList<ModalWatcher*>& armed()
{
    static QList<ModalWatcher*> list;
    return list;
}

ModalWatcher::ModalWatcher()
{
    armed().append(this);
    schedule();
}

ModalWatcher::~ModalWatcher()
{
    m_alive = false;
    armed().removeAll(this);
}

bool ModalWatcher::anyExpects(QWidget* w)
{
    for (const ModalWatcher* watcher : armed())
        if (watcher->expects(w)) return true;
    return false;
}

bool ModalWatcher::expects(QWidget* w) const
{
    // While a watcher is armed every message box counts as expected, even with no answer queued.
    if (m_busy.contains(w) || qobject_cast<QMessageBox*>(w)) return true;
    for (const auto& step : m_steps)
        if (step.first == w->objectName()) return true;
    return false;
}

void ModalWatcher::schedule()
{
    // A new single-shot each time, so the watcher keeps running inside nested event loops
    // that its own steps start.
    QPointer<ModalWatcher> self(this);
    QTimer::singleShot(5, this, [self] { if (self && self->m_alive) self->poll(); });
}

ModalWatcher& ModalWatcher::answer(QMessageBox::StandardButton button)
{
    m_answers.append(button);
    return *this;
}

ModalWatcher& ModalWatcher::onWindow(const QString& objectName, std::function<void(QWidget*)> steps)
{
    m_steps.append({objectName, std::move(steps)});
    return *this;
}

void ModalWatcher::poll()
{
    // Rescheduled first, because a click or step below may not return until a nested window is
    // closed, and that takes another poll.
    schedule();
    QWidget* w = QApplication::activeModalWidget();
    // A nested poll can meet the window whose steps are still running; m_busy keeps them from
    // starting twice.
    if (!w || m_busy.contains(w)) return;
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
        if (!box->isVisible()) return;
        m_busy.insert(box);
        m_messages.append({box->text(), box->windowTitle(), box->icon()});
        // The queued answer is used up even if the box lacks that button: with Yes queued, a box
        // offering just OK gets OK, and the next box takes the next answer.
        const auto button = m_answers.isEmpty() ? QMessageBox::Ok : m_answers.takeFirst();
        QAbstractButton* b = box->button(button);
        if (!b) b = box->button(QMessageBox::Ok);
        if (b) b->click();
        else box->done(button);
        m_busy.remove(box);
        return;
    }
    // The first entry with the matching name wins; a later one for the same name is not reached.
    for (const auto& [name, steps] : m_steps) {
        if (w->objectName() != name) continue;
        if (!w->isVisible()) return;
        // The steps may delete the window, so it is touched afterwards only through this pointer.
        QPointer<QWidget> guard(w);
        m_busy.insert(w);
        m_windows << name;
        steps(w);
        m_busy.remove(w);
        if (guard && guard->isVisible())
            if (auto* d = qobject_cast<QDialog*>(guard.data())) d->reject();
        return;
    }
}

namespace modalguard {

QString describe(QWidget* w)
{
    QString s = QStringLiteral("%1 \"%2\" titled \"%3\"")
                    .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), w->windowTitle());
    if (auto* box = qobject_cast<QMessageBox*>(w)) s += QStringLiteral(": ") + box->text();
    return s;
}

namespace {

// A window shown modally by the test itself (show(), not exec()) stays open while the test
// runs on at the level it was shown from; one in exec() runs an event loop one level deeper.
// The grace lets a window the test shows and then closes from a loop of its own go quietly.
constexpr int kPollMs = 50;
constexpr int kGraceMs = 300;

class Guard : public QObject {
public:
    explicit Guard(QObject* app) : QObject(app)
    {
        app->installEventFilter(this);
        connect(&m_timer, &QTimer::timeout, this, &Guard::poll);
        m_timer.start(kPollMs);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show || e->type() == QEvent::Hide) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && w->isWindow()) {
                // exec() shows its dialog before starting its loop, so a dialog shown at level 0
                // is polled at level 1 and counts as blocking.
                if (e->type() == QEvent::Show) m_shownAt.insert(w, QThread::currentThread()->loopLevel());
                else m_shownAt.remove(w);
            }
        }
        return false;
    }

private:
    void poll()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || ModalWatcher::anyExpects(w)
            || QThread::currentThread()->loopLevel() <= m_shownAt.value(w, 0)) {
            // Any poll that finds nothing to object to restarts the grace.
            m_pending = nullptr;
            return;
        }
        if (m_pending != w) {
            m_pending = w;
            m_since.start();
            return;
        }
        if (m_since.elapsed() < kGraceMs) return;
        m_pending = nullptr;
        // Composed before closing, which may destroy the window.
        const QByteArray what = (QStringLiteral("an unexpected modal window opened: ") + describe(w)).toUtf8();
        auto* box = qobject_cast<QMessageBox*>(w);
        // Closing comes before the failure is recorded, so the blocked exec() can return and the
        // test can run on.
        if (box && box->escapeButton()) box->escapeButton()->click();
        else if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
        else w->close();
        QTest::qFail(what.constData(), __FILE__, __LINE__);
    }

    QTimer m_timer;
    QHash<QWidget*, int> m_shownAt;
    QPointer<QWidget> m_pending;
    QElapsedTimer m_since;
};

} // namespace

void install()
{
    static QPointer<Guard> guard;
    // The application owns the guard, and the QPointer clears when it is destroyed; a repeated
    // call changes nothing.
    if (!guard && QCoreApplication::instance()) guard = new Guard(QCoreApplication::instance());
}

} // namespace modalguard
