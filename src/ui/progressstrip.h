#pragma once
// The panel over a window while its long work runs off the interface's thread: what it is
// doing, a bar of how far it is, and "停止". The window stays responsive meanwhile (it paints,
// its grids scroll), its own buttons wait.
#include <QFrame>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
namespace work {
class Progress;
}

namespace ui {

class ProgressStrip : public QFrame {
    Q_OBJECT
public:
    explicit ProgressStrip(QWidget* window);

    // Shows the panel in the middle of the window with `text` and makes `progress` repaint it
    // while the work runs; `paused` are disabled until finish(). "停止" asks the work to stop.
    void follow(work::Progress& progress, const QString& text, const QList<QWidget*>& paused);
    void finish();
    bool busy() const { return m_progress != nullptr; }
    // While busy: asks the work to stop and runs `then` once it has ended (closing the window).
    void stopThen(std::function<void()> then);

    QLabel* Label1;
    QProgressBar* ProgressBar1;
    QPushButton* BitBtn1;   // 停止

private:
    work::Progress* m_progress = nullptr;
    QList<QWidget*> m_paused;
    std::function<void()> m_then;
};

} // namespace ui
