#include "ui/gridexport.h"

#include "core/files.h"
#include "ui/dbgrid.h"
#include "ui/messages.h"

#include <QFileDialog>
#include <QSaveFile>
#include <QStringList>

namespace ui {

QString csvQuoted(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    QString q = text;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

bool writeGridCsv(DBGrid& grid, const QString& fileName, QString* error)
{
    const DatasetModel* model = grid.datasetModel();
    QList<int> shown;
    for (int c = 0; c < model->columnCount(); ++c)
        if (!grid.isColumnHidden(c)) shown << c;
    QStringList lines;
    QStringList fields;
    for (int c : shown) fields << csvQuoted(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    lines << fields.join(QLatin1Char(','));
    for (int r = 0; r < model->rowCount(); ++r) {
        fields.clear();
        for (int c : shown) fields << csvQuoted(model->displayText(r, c));
        lines << fields.join(QLatin1Char(','));
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    files::restrictToOwner(file);  // members' names and phones
    file.write("\xEF\xBB\xBF");
    file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

void exportGrid(QWidget* parent, DBGrid& grid, const QString& suggestedName, const ExportTexts& texts)
{
    if (!grid.dataset() || !grid.dataset()->isOpen()) return;
    QFileDialog dialog(parent, texts.title);
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("逗号分隔文件 (*.csv)"));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(suggestedName + QStringLiteral(".csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    QString error;
    if (!writeGridCsv(grid, dialog.selectedFiles().first(), &error))
        showError(parent, texts.failure + error);
    else
        showWarning(parent, texts.success);
}

} // namespace ui
