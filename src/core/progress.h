#pragma once
// Long work (a backup copy, a compaction, a statistic over years of history) runs on a thread
// of its own while the window that started it keeps painting; the work says how far it is and
// looks for a stop between steps.
#include <QtGlobal>
#include <atomic>
#include <functional>

namespace work {

class Progress {
public:
    // A total of 0 means "not known": the bar shows that it is busy.
    void setTotal(qint64 total) { m_total = total; }
    void setDone(qint64 done) { m_done = done; }
    void add(qint64 amount) { m_done += amount; }
    qint64 total() const { return m_total; }
    qint64 done() const { return m_done; }
    void requestStop() { m_stop = true; }
    bool stopRequested() const { return m_stop; }
    // From the work: it has something to show (rows read), so the starting thread looks now
    // instead of at its next look.
    void wake();

    // Called on the starting thread every few milliseconds while the work runs and once when it
    // has ended (repaints the window, answers its "停止"); none for work started without a window.
    std::function<void(Progress&)> whileWaiting;

private:
    friend void runOffThread(Progress*, const std::function<void()>&);
    std::function<void()> m_wake;   // set while runOffThread waits
    std::atomic<qint64> m_total{0};
    std::atomic<qint64> m_done{0};
    std::atomic<bool> m_stop{false};
};

// Runs `job` on a thread of its own and waits for it, calling progress->whileWaiting meanwhile
// (progress may be null). An exception of the job is rethrown here.
void runOffThread(Progress* progress, const std::function<void()>& job);

} // namespace work
