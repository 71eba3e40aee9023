/*
 * Shows a strip at a fixed percentage by setting a Progress by hand and calling its waiting
 * callback once, with no real work running.
 */
#include "shots.h"
#include "core/progress.h"
#include "ui/progressstrip.h"

namespace shots {
void showStrip(ui::ProgressStrip& strip, const QString& text, const QList<QWidget*>& paused, int percent)
{
    // Static, so it outlives this call.
    static work::Progress progress;
    progress.setTotal(100);
    progress.setDone(percent);
    strip.follow(progress, text, paused);
    progress.whileWaiting(progress);
    progress.whileWaiting = nullptr;
}
} // namespace shots
