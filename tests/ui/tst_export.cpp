// "导出" as Excel: the workbook is read back with openpyxl (Debian's python3, not any other one on
// the PATH) and compared cell by cell with the grid.
#include "data/zelvoraDM.h"
#include "core/decimal.h"
#include "core/formats.h"
#include "fixture.h"
#include "modalwatcher.h"
#include "ui/dbgrid.h"
#include "ui/gridexport.h"

#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Each cell as [type, value, number format]: type "n" number, "d" date (value as
// "yyyy-mm-dd hh:mm:ss"), "s" text, "e" empty; and the column widths.
const char* kReader = R"(
import datetime, json, sys, openpyxl
from openpyxl.utils import get_column_letter
ws = openpyxl.load_workbook(sys.argv[1]).active
cells = []
for row in ws.iter_rows():
    r = []
    for c in row:
        v = c.value
        if isinstance(v, datetime.datetime): t, v = 'd', v.strftime('%Y-%m-%d %H:%M:%S')
        elif isinstance(v, bool): t = 's'
        elif isinstance(v, (int, float)): t = 'n'
        elif v is None: t = 'e'
        else: t = 's'
        r.append([t, v, c.number_format])
    cells.append(r)
widths = [ws.column_dimensions[get_column_letter(i + 1)].width for i in range(ws.max_column)]
print(json.dumps({'cells': cells, 'widths': widths}, ensure_ascii=False))
)";

// Runs kReader in a separate Python process with the workbook's path as its argument, and parses
// the JSON it prints. A timeout or failed script gives an empty object, which the caller notices
// as a wrong number of rows.
QJsonObject readBack(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kReader), file});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// The text a read-back cell shows under its number format.
QString shown(const QJsonArray& cell)
{
    const QString type = cell[0].toString(), format = cell[2].toString();
    if (type == QLatin1String("n")) {
        // Under this format 1280.5 reads as 1280.50, as a money column shows it.
        if (format == QLatin1String("0.00")) return QString::number(cell[1].toDouble(), 'f', 2);
        if (format == QLatin1String("0")) return QString::number(cell[1].toDouble(), 'f', 0);
        // Going through Decimal gives 0.95 its short form instead of a binary tail.
        return Decimal::fromDouble(cell[1].toDouble()).toString();
    }
    if (type == QLatin1String("d")) {
        const QString t = cell[1].toString();
        if (format == QLatin1String("yyyy-mm-dd")) return t.left(10);
        // Drops the century and the time: 2026-12-20 10:05:00 becomes 26-12-20.
        if (format == QLatin1String("yy-mm-dd")) return t.mid(2, 8);
        return t;
    }
    // An empty cell has to compare equal to the empty text the grid shows.
    return type == QLatin1String("e") ? QString() : cell[1].toString();
}

} // namespace

// The first test calls the workbook writer directly and checks the contents cell by cell; the
// second goes through the save dialog and checks only which kind of file comes out.
class TestExport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
        // A failure here stops the run before the tests, so a missing module is not mistaken for a
        // bad export.
        QVERIFY2(p.waitForFinished(60000) && p.exitCode() == 0, "python3-openpyxl is needed (scripts/deps.sh)");
    }

    void anExcelExportReadsBackAsTheGridShowsIt()
    {
        // Declared first, so that it outlives the dataset and grid using its connection.
        TestInstall t(false);
        // The rows need no table. Their literals cover the awkward cases: leading zeros, long
        // digit strings, a comma with quotes, empty text, and dates with and without a time of
        // day.
        db::Dataset d(&zelvoraDMForm->mainADOC, QStringLiteral("rows"),
                      QStringLiteral("select '0012' as [会员卡号], '13800138000' as [移动电话], "
                                     "'110101199003071234' as [证件号码], 1280.5 as [交费金额], 7 as [剩余次数], "
                                     "120 as [会员积分], 0.95 as [折扣率], '2026-12-20 10:05:00' as [交费日期], "
                                     "'2026-02-28 00:00:00' as [加入日期], 'x' as [隐藏], '烫, \"卷\"' as [备注] "
                                     "union all select '0300', '', '', 26, 0, 0, 1, '2026-01-01 00:00:00', "
                                     "'2026-01-05 00:00:00', 'y', ''"));
        d.open();
        ui::DBGrid grid;
        grid.setDataset(&d);
        grid.setColumnWidths({80, 100, 140, 80, 60, 60, 60, 140, 90, 40, 120});
        // The caption now differs from the field name 会员卡号, so the title check below shows that
        // captions are exported.
        grid.setColumn(0, 80, QStringLiteral("卡号"));
        // Only column 8 gets the date formatter; column 7 keeps its time, and the expected formats
        // below differ accordingly.
        grid.setFormatter(8, [](const QVariant& v) { return fmt::listDate(v); });
        grid.hideColumnAt(9);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("导出.xlsx"));
        QString error;
        QVERIFY2(ui::writeGridXlsx(grid, file, &error), qPrintable(error));
        const QJsonObject book = readBack(file);
        const QJsonArray cells = book[QStringLiteral("cells")].toArray();
        // Maps sheet positions to grid columns. Column 9 is hidden, so the tenth sheet column is
        // grid column 10.
        const QList<int> columns{0, 1, 2, 3, 4, 5, 6, 7, 8, 10};
        // One title row and two data rows make three.
        QCOMPARE(cells.size(), 1 + d.recordCount());
        for (int i = 0; i < columns.size(); ++i) {
            const QJsonArray title = cells[0].toArray()[i].toArray();
            QCOMPARE(title[1].toString(), grid.model()->headerData(columns[i], Qt::Horizontal).toString());
            // Excel keeps a little padding on top of the width it was given.
            const double width = book[QStringLiteral("widths")].toArray()[i].toDouble();
            // Pixels are converted at seven to a character: 80 pixels are about 11.43, and less
            // than one character of difference is accepted.
            QVERIFY2(qAbs(width - grid.columnWidth(columns[i]) / 7.0) < 1, qPrintable(QString::number(width)));
            for (int r = 0; r < d.recordCount(); ++r) {
                const QJsonArray cell = cells[r + 1].toArray()[i].toArray();
                // Compared with the displayed text rather than the field's value, so formatters
                // count too.
                QCOMPARE(shown(cell), grid.datasetModel()->displayText(r, columns[i]));
            }
        }
        // Each kind of field as a spreadsheet program should take it: text stays text.
        const QStringList types{"s", "s", "s", "n", "n", "n", "n", "d", "d", "s"};
        const QStringList formats{"General", "General", "General", "0.00", "0", "0", "General",
                                  "yyyy-mm-dd hh:mm:ss", "yyyy-mm-dd", "General"};
        // Only the first data row is checked, as it has a value in each exported column; the
        // second has empty texts.
        for (int i = 0; i < columns.size(); ++i) {
            const QJsonArray cell = cells[1].toArray()[i].toArray();
            QCOMPARE(cell[0].toString(), types[i]);
            QCOMPARE(cell[2].toString(), formats[i]);
        }
        QCOMPARE(cells[1].toArray()[0].toArray()[1].toString(), QStringLiteral("0012"));
        // Eighteen digits are more than a double holds exactly (2^53 has sixteen), so as a number
        // the last digits would be lost.
        QCOMPARE(cells[1].toArray()[2].toArray()[1].toString(), QStringLiteral("110101199003071234"));
        // The cell holds the plain number; the second decimal comes from the format alone.
        QCOMPARE(cells[1].toArray()[3].toArray()[1].toDouble(), 1280.5);
    }

    void theSaveDialogWritesExcelOrCsvByTheChosenName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("start");
        // An xlsx file is a zip archive, which begins with the letters PK.
        QTest::newRow("excel") << "a.xlsx" << QByteArray("PK");
        // These three bytes are the UTF-8 byte order mark.
        QTest::newRow("csv") << "a.csv" << QByteArray("\xEF\xBB\xBF");
        QTest::newRow("no suffix takes the first kind, Excel") << "a" << QByteArray("PK");
    }
    void theSaveDialogWritesExcelOrCsvByTheChosenName()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, start);
        TestInstall t(false);
        db::Dataset d(&zelvoraDMForm->mainADOC, QStringLiteral("rows"), QStringLiteral("select '0012' as [会员卡号]"));
        d.open();
        ui::DBGrid grid;
        grid.setDataset(&d);
        QTemporaryDir dir;
        QString chosen;
        ModalWatcher w;
        // Registered before exportGrid is called, since the dialog is driven while that call is
        // still running.
        w.onWindow(QStringLiteral("SaveDialog1"), [&](QWidget* dlg) {
            auto* fd = qobject_cast<QFileDialog*>(dlg);
            fd->selectFile(dir.filePath(name));
            // accept() is protected in QFileDialog, but as a slot it can be invoked by name; the
            // direct connection runs it before the step ends.
            QMetaObject::invokeMethod(fd, "accept", Qt::DirectConnection);
        });
        ui::exportGrid(nullptr, grid, QStringLiteral("会员"));
        // The watcher has no answer queued, so it closes this box with OK; a different message
        // from the export would show up here.
        QCOMPARE(w.lastText(), QStringLiteral("恭喜，您已经成功导出数据！"));
        // The directory starts empty, so the export's file is found without assuming its final
        // name, which matters for the name without a suffix.
        const QStringList made = QDir(dir.path()).entryList(QDir::Files);
        QCOMPARE(made.size(), 1);
        QFile f(dir.filePath(made.first()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith(start));
    }
};

QTEST_MAIN(TestExport)
#include "tst_export.moc"
