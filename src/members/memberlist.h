#pragma once
// The member list as the grid shows it, written out for other programs.
#include <QString>

namespace db { class Dataset; }
namespace ui { class DatasetModel; }

namespace members {
// The visible rows with the grid's titles and cell texts as a UTF-8 CSV file (with a byte-order
// mark, so spreadsheet programs read the Chinese text). The file is replaced only when complete.
bool exportMemberList(const ui::DatasetModel& grid, const QString& fileName, QString* error = nullptr);
// One CSV field, quoted when it holds a separator, a quote or a line break.
QString csvField(const QString& text);
} // namespace members
