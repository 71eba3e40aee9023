#include "members/memberlist.h"

#include "ui/dbgrid.h"

#include <QSaveFile>
#include <QStringList>

namespace members {

QString csvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool exportMemberList(const ui::DatasetModel& grid, const QString& fileName, QString* error)
{
    QStringList lines;
    QStringList header;
    for (int c = 0; c < grid.columnCount(); ++c)
        header << csvField(grid.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    lines << header.join(QLatin1Char(','));
    for (int r = 0; r < grid.rowCount(); ++r) {
        QStringList fields;
        for (int c = 0; c < grid.columnCount(); ++c) fields << csvField(grid.displayText(r, c));
        lines << fields.join(QLatin1Char(','));
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    file.write("\xEF\xBB\xBF");
    file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace members
