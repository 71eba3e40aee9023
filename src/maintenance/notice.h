#pragma once
// The read-only notice of the compaction and clean-up windows: an empty first line, then the
// given lines, on the information colour.
#include <QRect>
#include <QStringList>

class QPlainTextEdit;
class QWidget;

namespace maintenance {
QPlainTextEdit* noticeMemo(QWidget* parent, const QRect& geometry, const QStringList& lines);
}
