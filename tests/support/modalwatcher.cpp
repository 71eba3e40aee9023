#include "modalwatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>

ModalWatcher::ModalWatcher() { schedule(); }

ModalWatcher::~ModalWatcher() { m_alive = false; }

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
    schedule();
    QWidget* w = QApplication::activeModalWidget();
    if (!w || m_busy.contains(w)) return;
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
        if (!box->isVisible()) return;
        m_busy.insert(box);
        m_messages.append({box->text(), box->windowTitle(), box->icon()});
        const auto button = m_answers.isEmpty() ? QMessageBox::Ok : m_answers.takeFirst();
        QAbstractButton* b = box->button(button);
        if (!b) b = box->button(QMessageBox::Ok);
        if (b) b->click();
        else box->done(button);
        m_busy.remove(box);
        return;
    }
    for (const auto& [name, steps] : m_steps) {
        if (w->objectName() != name) continue;
        if (!w->isVisible()) return;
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
