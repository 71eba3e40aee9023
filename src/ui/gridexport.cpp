/*
 * Writes the shown part of a grid to a CSV or xlsx file. exportGrid asks for the file name, picks
 * one of the two writers and reports the outcome; both writers take their columns from
 * shownColumns and their cell texts from the model, then hand the finished bytes to replaceFile.
 * The writers use the grid's dataset without checking it, so a caller other than exportGrid must
 * make sure that it is there.
 */
#include "ui/gridexport.h"

#include "core/decimal.h"
#include "core/files.h"
#include "ui/dbgrid.h"
#include "ui/fieldformat.h"
#include "ui/messages.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryDir>
#include <xlsxwriter.h>

namespace ui {

namespace {

// Gives model column indexes in ascending order. In the xlsx writer the position in this list is
// the sheet column, so hidden columns leave no gaps.
QList<int> shownColumns(const DBGrid& grid)
{
    QList<int> shown;
    for (int c = 0; c < grid.model()->columnCount(); ++c)
        if (!grid.isColumnHidden(c)) shown << c;
    return shown;
}

bool replaceFile(const QString& fileName, const QByteArray& bytes, QString* error)
{
    // QSaveFile writes to a temporary file and puts it in place on commit. A failed open, a short
    // write or a failed commit therefore leaves an existing file as it was.
    QSaveFile file(fileName);
    const bool opened = file.open(QIODevice::WriteOnly);
    // Done before the first byte is written, so the data does not sit in the file with wider
    // rights.
    if (opened) files::restrictToOwner(file);  // members' names and phones
    if (!opened || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

QString csvQuoted(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    QString q = text;
    // Inner quotes are doubled before the outer pair is added: a"b becomes "a""b".
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString csvSafeText(const QString& text)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    // The empty check must come first, since front() needs at least one character. "=1+2" becomes
    // "'=1+2".
    if (!text.isEmpty() && formulaStarts.contains(text.front())) return QLatin1Char('\'') + text;
    return text;
}

namespace {
// A member named "=HYPERLINK(...)" must stay a name in the spreadsheet; a money column's
// -12.50 is a number and stays one.
bool isNumber(const QVariant& v)
{
    // Judges the stored type and not the text, so "-12.50" kept as a string still gets the
    // apostrophe while a double of that value does not.
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}
} // namespace

bool writeGridCsv(DBGrid& grid, const QString& fileName, QString* error)
{
    const DatasetModel* model = grid.datasetModel();
    const QList<int> shown = shownColumns(grid);
    QStringList lines;
    QStringList fields;
    // The apostrophe goes on before the quoting. The other way round, a text such as =A1,B1 would
    // already start with a quote and the formula check would miss it.
    for (int c : shown) fields << csvQuoted(csvSafeText(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()));
    lines << fields.join(QLatin1Char(','));
    for (int r = 0; r < model->rowCount(); ++r) {
        fields.clear();
        for (int c : shown) {
            const QString text = model->displayText(r, c);
            fields << csvQuoted(isNumber(model->dataset()->valueAt(r, c)) ? text : csvSafeText(text));
        }
        lines << fields.join(QLatin1Char(','));
    }
    // The byte-order mark is joined to the encoded bytes, and the last line ends with a line break
    // too.
    return replaceFile(fileName, "\xEF\xBB\xBF" + (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8(),
                       error);
}

bool writeGridXlsx(DBGrid& grid, const QString& fileName, QString* error)
{
    // The workbook is made in a folder of its own, then put in place whole.
    QTemporaryDir work;
    if (!work.isValid()) {
        if (error) *error = work.errorString();
        return false;
    }
    const QByteArray path = QFile::encodeName(work.filePath(QStringLiteral("export.xlsx")));
    // The library keeps its scratch files here as well. The options hold a bare pointer into this
    // array, so it has to outlive the workbook.
    const QByteArray tmpdir = QFile::encodeName(work.path());
    lxw_workbook_options options{};
    options.tmpdir = const_cast<char*>(tmpdir.constData());
    lxw_workbook* book = workbook_new_opt(path.constData(), &options);
    if (!book) {
        if (error) *error = QStringLiteral("无法创建工作簿");
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    // Formats belong to the workbook and are freed with it on closing, so nothing here deletes
    // them.
    const auto numberFormat = [book](const char* f) {
        lxw_format* format = workbook_add_format(book);
        format_set_num_format(format, f);
        return format;
    };
    lxw_format* title = workbook_add_format(book);
    format_set_bold(title);
    format_set_align(title, LXW_ALIGN_CENTER);
    lxw_format* money = numberFormat("0.00");
    lxw_format* whole = numberFormat("0");
    lxw_format* date = numberFormat("yyyy-mm-dd");
    lxw_format* shortDate = numberFormat("yy-mm-dd");
    lxw_format* dateTime = numberFormat("yyyy-mm-dd hh:mm:ss");

    // Matches a whole text such as "24-03-05", "2024-03-05" or "2024-03-05 14:30:00". Groups 4 to
    // 6 stay empty when there is no time.
    static const QRegularExpression dateText(
        QStringLiteral("^(\\d{2}|\\d{4})-(\\d{2})-(\\d{2})(?: (\\d{2}):(\\d{2}):(\\d{2}))?$"));
    const DatasetModel* model = grid.datasetModel();
    const QList<int> shown = shownColumns(grid);
    const QStringList fields = grid.dataset()->fieldNames();
    for (int i = 0; i < shown.size(); ++i) {
        const int c = shown[i];
        const QByteArray t = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toUtf8();
        worksheet_write_string(sheet, 0, lxw_col_t(i), t.constData(), title);
        // Excel's width unit is about 7 pixels of its default font.
        worksheet_set_column(sheet, lxw_col_t(i), lxw_col_t(i), grid.columnWidth(c) / 7.0, nullptr);
    }
    for (int r = 0; r < model->rowCount(); ++r) {
        // Sheet row 0 holds the titles, so grid row 0 goes to sheet row 1.
        const lxw_row_t row = lxw_row_t(r + 1);
        for (int i = 0; i < shown.size(); ++i) {
            const int c = shown[i];
            const lxw_col_t col = lxw_col_t(i);
            const QString text = model->displayText(r, c);
            // An empty text leaves the cell blank, so a null amount does not turn into 0.
            if (text.isEmpty()) continue;
            // A column beyond the dataset's own fields has no name to look up and counts as Plain.
            const FieldKind kind = c < fields.size() ? fieldKind(fields[c]) : FieldKind::Plain;
            const QVariant stored = grid.dataset()->valueAt(r, c);
            const bool storedNumber = stored.typeId() == QMetaType::Double || stored.typeId() == QMetaType::LongLong;
            bool isNumber = false;
            // The number is read back from the shown text, so the sheet holds the figure as the
            // grid rounds it. The local flag hides the isNumber function above.
            const Decimal number = Decimal::parse(text, &isNumber);
            // A text is a number only where the field holds one: "0012" stays a card number.
            if (isNumber && (kind != FieldKind::Plain || storedNumber)) {
                // Kinds other than these three, Balance among them, get no format and show in the
                // sheet's general style.
                lxw_format* f = kind == FieldKind::Money ? money
                                : kind == FieldKind::Uses || kind == FieldKind::Points ? whole
                                                                                       : nullptr;
                worksheet_write_number(sheet, row, col, number.toDouble(), f);
                continue;
            }
            const QRegularExpressionMatch m = dateText.match(text);
            if (m.hasMatch()) {
                const bool twoDigitYear = m.capturedLength(1) == 2;
                lxw_datetime d{};
                // "24-03-05" gives the year 2024 and keeps its two-digit look through shortDate.
                d.year = m.captured(1).toInt() + (twoDigitYear ? 2000 : 0);
                d.month = m.captured(2).toInt();
                d.day = m.captured(3).toInt();
                const bool withTime = m.capturedLength(4) > 0;
                if (withTime) {
                    d.hour = m.captured(4).toInt();
                    d.min = m.captured(5).toInt();
                    d.sec = m.captured(6).toInt();
                }
                // The pattern checks digits only: "24-13-45" matches but is no date, so it drops
                // through and is written as text.
                if (QDate(d.year, d.month, d.day).isValid()) {
                    worksheet_write_datetime(sheet, row, col, &d,
                                             withTime ? dateTime : twoDigitYear ? shortDate : date);
                    continue;
                }
            }
            const QByteArray bytes = text.toUtf8();
            worksheet_write_string(sheet, row, col, bytes.constData(), nullptr);
        }
    }
    // Closing is what writes the file, so it must come before the read below. It also frees the
    // workbook, on failure too; book, sheet and the formats must not be used afterwards.
    const lxw_error rc = workbook_close(book);
    if (rc != LXW_NO_ERROR) {
        if (error) *error = QString::fromUtf8(lxw_strerror(rc));
        return false;
    }
    QFile made(work.filePath(QStringLiteral("export.xlsx")));
    if (!made.open(QIODevice::ReadOnly)) {
        if (error) *error = made.errorString();
        return false;
    }
    return replaceFile(fileName, made.readAll(), error);
}

void exportGrid(QWidget* parent, DBGrid& grid, const QString& suggestedName, const ExportTexts& texts)
{
    // The writers rely on this check, as they read the dataset directly.
    if (!grid.dataset() || !grid.dataset()->isOpen()) return;
    QFileDialog dialog(parent, texts.title);
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QString excel = QStringLiteral("Excel 工作簿 (*.xlsx)");
    const QString csv = QStringLiteral("逗号分隔文件 (*.csv)");
    dialog.setNameFilters({excel, csv});
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    dialog.selectFile(suggestedName + QStringLiteral(".xlsx"));
    // The suffix follows the chosen kind of file.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& f) {
        dialog.setDefaultSuffix(f == csv ? QStringLiteral("csv") : QStringLiteral("xlsx"));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString file = dialog.selectedFiles().first();
    const QString suffix = QFileInfo(file).suffix().toLower();
    // The typed suffix wins over the filter: "list.csv" is written as CSV even under the Excel
    // filter. With another suffix, such as "list.txt", the filter decides and the name stays.
    const bool asCsv = suffix == QLatin1String("csv") || (suffix != QLatin1String("xlsx") && dialog.selectedNameFilter() == csv);
    QString error;
    if (!(asCsv ? writeGridCsv(grid, file, &error) : writeGridXlsx(grid, file, &error)))
        showError(parent, texts.failure + error);
    else
        showWarning(parent, texts.success);
}

} // namespace ui
