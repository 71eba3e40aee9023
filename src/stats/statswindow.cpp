/*
 * Reads the datasets of a day range for the statistics windows and helps such a window to close
 * during a read. All datasets are closed and given their range first, then read in turn, while
 * their signals apply the row conditions and lay out the grid. An exception raised in those
 * signals is kept until the read has ended.
 */
#include "stats/statswindow.h"

#include "data/zelvoraDM.h"
#include "core/formats.h"
#include "core/progress.h"
#include "ui/dbgrid.h"
#include "ui/progressstrip.h"

#include <QScopeGuard>

namespace stats {

bool openDayRangeInBackground(ui::ProgressStrip& strip, const QList<QWidget*>& paused, const QList<TimedDataset>& datasets,
                              const QDate& from, const QDate& to)
{
    // Thrown before any dataset is touched, so the rows on show stay.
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
    // Counts the last day in full: the 1st to the 3rd gives 3 * 86400 = 259200 seconds. The
    // minimum of 1 keeps the span positive when `to` lies before `from`.
    const qint64 span = qMax<qint64>(1, start.secsTo(QDateTime(to.addDays(1), QTime(0, 0))));
    strip.follow(progress, QStringLiteral("正在统计，请稍候......"), paused);
    // Runs on return, stop and exception alike, while `progress`, declared earlier, is still
    // alive.
    const auto done = qScopeGuard([&] { strip.finish(); });
    for (int i = 0; i < datasets.size(); ++i) {
        const TimedDataset& t = datasets[i];
        db::Dataset* ds = t.dataset;
        bool filtered = false, laidOut = false;
        // A failure inside the reading's signals stops the reading and is thrown once it ended.
        std::exception_ptr failure;
        const auto safely = [&](const std::function<void()>& f) {
            if (failure) return;
            try {
                f();
            } catch (...) {
                failure = std::current_exception();
                progress.requestStop();
            }
        };
        // Leaves `filtered` unset while the dataset is closed, so a later call can still apply the
        // conditions.
        const auto filter = [&] {
            if (filtered || !ds->isOpen() || t.conditions.isEmpty()) return;
            filtered = true;
            safely([&] { t.conditions.applyTo(*ds); });
        };
        const auto layOut = [&] {
            if (laidOut || !t.layOut || failure) return;
            laidOut = true;
            safely([&] {
                const ui::FitColumnsOnce fit;   // a set-up measures each column once
                t.layOut();
            });
        };
        const qint64 before = span * i;
        const bool timed = !t.timeField.isEmpty();
        // Each timed dataset gets one span of the bar: two over a single day make 172800, the
        // second starting at 86400.
        progress.setTotal(timed ? span * datasets.size() : 0);
        progress.setDone(before);
        bool whole = false;
        {
            // The dataset resets as it opens, before its first rows.
            const QMetaObject::Connection opened = QObject::connect(ds, &db::Dataset::reset, filter);
            const QMetaObject::Connection arrived = QObject::connect(ds, &db::Dataset::rowsAppended, [&] {
                if (ds->recordCount() >= ui::DBGrid::kFitRows) layOut();
            });
            // Both lambdas hold references to locals of this round, so they must be disconnected
            // even when the read throws.
            const auto unhook = qScopeGuard([&] {
                QObject::disconnect(opened);
                QObject::disconnect(arrived);
            });
            whole = ds->openInBackground(reader, progress, t.timeField, [&, before](const QVariant& v) {
                const QDateTime at = fmt::parseDbDateTime(v);
                return before + (at.isValid() ? qBound<qint64>(0, start.secsTo(at), span) : 0);
            });
        }
        {
            // The filter of the last rows and the set-up: the columns measured once.
            const ui::FitColumnsOnce fit;
            filter();
            layOut();
        }
        // Checked before `whole`, because a failure also requests a stop and would otherwise pass
        // for the operator's.
        if (failure) std::rethrow_exception(failure);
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
