#include "stats/statswindow.h"

#include "data/zelvoraDM.h"
#include "core/formats.h"
#include "core/progress.h"
#include "ui/progressstrip.h"

#include <QScopeGuard>

namespace stats {

bool openDayRangeInBackground(ui::ProgressStrip& strip, const QList<QWidget*>& paused, const QList<TimedDataset>& datasets,
                              const QDate& from, const QDate& to)
{
    if (!from.isValid() || !to.isValid()) throw db::DbError(QStringLiteral("日期无效"));
    for (const TimedDataset& t : datasets) {
        t.dataset->close();
        // A filter of the last query would only hide arriving rows the new one may show.
        if (t.dataset->filtered()) t.dataset->setFiltered(false);
        t.dataset->setParam(QStringLiteral("time1"), fmt::dayStart(from));
        t.dataset->setParam(QStringLiteral("time2"), fmt::dayEnd(to));
    }
    db::Connection& reader = zelvoraDMForm->reader();
    work::Progress progress;
    const QDateTime start(from, QTime(0, 0));
    const qint64 span = qMax<qint64>(1, start.secsTo(QDateTime(to.addDays(1), QTime(0, 0))));
    strip.follow(progress, QStringLiteral("正在统计，请稍候......"), paused);
    const auto done = qScopeGuard([&] { strip.finish(); });
    for (int i = 0; i < datasets.size(); ++i) {
        const qint64 before = span * i;
        const bool timed = !datasets[i].timeField.isEmpty();
        progress.setTotal(timed ? span * datasets.size() : 0);
        progress.setDone(before);
        const bool whole = datasets[i].dataset->openInBackground(reader, progress, datasets[i].timeField, [&, before](const QVariant& v) {
            const QDateTime t = fmt::parseDbDateTime(v);
            return before + (t.isValid() ? qBound<qint64>(0, start.secsTo(t), span) : 0);
        });
        if (!whole) return false;
    }
    return true;
}

bool stopReadingBeforeClosing(ui::ProgressStrip& strip, std::function<void()> closeAgain)
{
    if (!strip.busy()) return false;
    strip.stopThen(std::move(closeAgain));
    return true;
}

} // namespace stats
