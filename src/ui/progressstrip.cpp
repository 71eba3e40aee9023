/*
 * Drives a raised panel over a window from the callback that the followed progress object runs
 * while its work is under way. follow() disables the given widgets and installs that callback;
 * finish() undoes both. The progress object is held by plain pointer, so it must outlive the span
 * between the two calls.
 */
#include "ui/progressstrip.h"

#include "core/progress.h"
#include "ui/widgets.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace ui {

ProgressStrip::ProgressStrip(QWidget* window) : QFrame(window)
{
    setObjectName(QStringLiteral("ProgressStrip"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    resize(300, 74);
    Label1 = ui::label(this, "Label1", QString(), {10, 8, 280, 20});
    ProgressBar1 = ui::place(new QProgressBar(this), "ProgressBar1", {10, 34, 210, 20});
    ProgressBar1->setTextVisible(false);
    BitBtn1 = ui::button(this, "BitBtn1", QStringLiteral("停止"), {228, 30, 62, 28});
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        if (m_progress) m_progress->requestStop();
    });
    hide();
}

void ProgressStrip::follow(work::Progress& progress, const QString& text, const QList<QWidget*>& paused)
{
    m_progress = &progress;
    m_then = nullptr;
    Label1->setText(text);
    ProgressBar1->setRange(0, 0);
    for (QWidget* w : paused)
        if (w->isEnabled()) {
            // Only widgets that were enabled are remembered, so finish() never enables a button
            // that was already off.
            w->setEnabled(false);
            m_paused << w;
        }
    move((parentWidget()->width() - width()) / 2, (parentWidget()->height() - height()) / 2);
    show();
    raise();
    BitBtn1->setEnabled(true);
    progress.whileWaiting = [this](work::Progress& p) {
        const qint64 total = p.total();
        if (total <= 0) {
            ProgressBar1->setRange(0, 0);
        } else {
            ProgressBar1->setRange(0, 1000);
            // Progress is scaled to thousandths: 30 of 120 gives 250. A total of 0 takes the
            // branch above, where the empty range shows a busy bar.
            ProgressBar1->setValue(int(qBound(qint64(0), p.done() * 1000 / total, qint64(1000))));
        }
        if (p.stopRequested()) BitBtn1->setEnabled(false);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
}

void ProgressStrip::finish()
{
    // The callback captures this panel, so it is dropped before the pointer is.
    if (m_progress) m_progress->whileWaiting = nullptr;
    m_progress = nullptr;
    for (QWidget* w : m_paused) w->setEnabled(true);
    m_paused.clear();
    hide();
    if (m_then) {
        // After the handler that ran the work has returned.
        QTimer::singleShot(0, parentWidget(), std::exchange(m_then, nullptr));
    }
}

void ProgressStrip::stopThen(std::function<void()> then)
{
    // When idle, `then` is discarded, not run.
    if (!m_progress) return;
    m_progress->requestStop();
    m_then = std::move(then);
}

} // namespace ui
