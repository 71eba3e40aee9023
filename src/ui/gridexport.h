#pragma once
// "导出" of a list: the rows the grid shows (its filter and order), its shown columns with their
// titles and cell texts, as an Excel workbook or as a UTF-8 CSV file with a byte-order mark so
// spreadsheet programs read the Chinese text.
#include <QString>

class QWidget;

namespace ui {

class DBGrid;

// Writes the file; it is replaced only when complete. False (with the reason) when it cannot.
bool writeGridCsv(DBGrid& grid, const QString& fileName, QString* error = nullptr);
// The same as an Excel workbook (.xlsx): money a number shown with two decimals, uses and
// points whole numbers, rates and quantities numbers, dates dates, every other text (card
// numbers, ID numbers, phones) text as shown; the grid's titles and column widths.
bool writeGridXlsx(DBGrid& grid, const QString& fileName, QString* error = nullptr);
// One CSV field, quoted when it holds a separator, a quote or a line break.
QString csvQuoted(const QString& text);
// A text cell that a spreadsheet would take for a formula ("=", "+", "-", "@", a tab or a
// carriage return first) gets a leading apostrophe. Numbers are not passed through here.
QString csvSafeText(const QString& text);
// The texts of an export: the save dialog's title, the failure message (the reason follows)
// and the confirmation.
struct ExportTexts {
    QString title = QStringLiteral("导出");
    QString failure = QStringLiteral("数据导出失败：");
    QString success = QStringLiteral("恭喜，您已经成功导出数据！");
};
// Asks for the file (save dialog "SaveDialog1", the suggested name preset; Excel or CSV by the
// chosen name's suffix, else by the chosen filter), writes it and confirms. Does nothing while the grid's dataset is closed or when the dialog is cancelled.
void exportGrid(QWidget* parent, DBGrid& grid, const QString& suggestedName, const ExportTexts& texts = {});

} // namespace ui
