#pragma once
// The frame every statistics window shares: its name and caption, modal, its fixed size, the
// title bar with a maximise box, and the 9-point 宋体 of the statistics.
#include "stats/rowfilter.h"
#include "ui/fonts.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QSize>
#include <functional>

namespace db {
class Dataset;
}
namespace ui {
class ProgressStrip;
}

namespace stats {

inline void setUpWindow(QDialog* d, const char* objectName, const QString& caption, const QSize& size)
{
    d->setObjectName(QString::fromLatin1(objectName));
    d->setWindowTitle(caption);
    d->setModal(true);
    d->setFixedSize(size);
    d->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                      Qt::WindowCloseButtonHint);
    d->setFont(fonts::pointFont({QStringLiteral("宋体"), QStringLiteral("SimSun")}, 9));
}

// A dataset of a day range (:time1, :time2) and the field of its rows' time; none for a
// grouping, whose rows all come at the end (its bar only shows that it is busy). The
// conditions its rows are shown on, and the set-up of its grid.
struct TimedDataset {
    db::Dataset* dataset;
    QString timeField;
    RowConditions conditions = {};
    std::function<void()> layOut = {};
};
// Opens the datasets one after another on a reader connection of their own, off the
// interface's thread, the rows shown as they come (their filter off, then the conditions from
// the first row on); the strip's bar follows the time their rows have reached within the
// range. A grid is laid out as soon as the rows it fits its columns to are in (while the rest
// is still read), or at the end. False when the operator stopped it (the rows read stay).
bool openDayRangeInBackground(ui::ProgressStrip& strip, const QList<QWidget*>& paused, const QList<TimedDataset>& datasets,
                              const QDate& from, const QDate& to);
// A window closed while its statistic is read stops the reading first and closes once it has
// ended: true when the closing has to wait for that (`closeAgain` then runs).
bool stopReadingBeforeClosing(ui::ProgressStrip& strip, std::function<void()> closeAgain);

} // namespace stats
