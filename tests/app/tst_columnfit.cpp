// Every grid of every window, filled with the screenshot tool's sample rows, shows its titles
// and cell texts whole at the program's own font and style, and every column within its width.
#include "startup/lanxingapp.h"
#include "fixture.h"
#include "samples.h"
#include "shots.h"
#include "ui/dbgrid.h"

#include <QDialog>
#include <QHeaderView>
#include <QMap>
#include <QStyleOptionHeader>
#include <QTimer>
#include <QtTest>

namespace shots {
static QMap<QString, std::function<QWidget*()>>& registry()
{
    static QMap<QString, std::function<QWidget*()>> r;
    return r;
}
void add(const QString& name, std::function<QWidget*()> prepare) { registry().insert(name, std::move(prepare)); }
} // namespace shots

namespace {

// The texts of one grid that its columns cut, each as "column: text".
QStringList clippedTexts(ui::DBGrid& grid)
{
    QStringList clipped;
    auto* model = grid.datasetModel();
    QHeaderView* header = grid.horizontalHeader();
    const QFontMetrics cellMetrics(grid.font());
    const QFontMetrics headerMetrics(header->font());
    // Item views elide a text that is wider than the cell less the style's text margins.
    const int cellMargins = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
    for (int c = 0; c < model->columnCount(); ++c) {
        if (grid.isColumnHidden(c)) continue;
        const int width = grid.columnWidth(c);
        const QString title = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QStyleOptionHeader opt;
        opt.initFrom(header);
        opt.rect = QRect(0, 0, width, header->height());
        opt.section = c;
        opt.text = title;
        const int labelWidth = header->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, header).width();
        if (headerMetrics.horizontalAdvance(title) > labelWidth)
            clipped << QStringLiteral("%1 title (%2 px): %3").arg(c).arg(width).arg(title);
        if (c == model->checkColumn()) continue;
        for (int r = 0; r < model->rowCount(); ++r) {
            const QString text = model->displayText(r, c);
            if (cellMetrics.horizontalAdvance(text) > width - cellMargins)
                clipped << QStringLiteral("%1 row %2 (%3 px): %4").arg(c).arg(r).arg(width).arg(text);
        }
    }
    // A shown grid keeps every column inside its width: a column past a horizontal scroll bar
    // is out of sight. The grids named here still scroll sideways (not yet fitted).
    static const QStringList scrollSideways = {};
    if (grid.isVisible() && !scrollSideways.contains(grid.window()->objectName() + QLatin1Char('/') + grid.objectName())) {
        const int visibleWidth = grid.viewport()->width();
        for (int c = 0; c < model->columnCount(); ++c) {
            if (grid.isColumnHidden(c)) continue;
            const int right = header->sectionPosition(c) + grid.columnWidth(c);
            if (right > visibleWidth)
                clipped << QStringLiteral("%1 past the visible width (%2 of %3 px): %4")
                               .arg(c).arg(right).arg(visibleWidth)
                               .arg(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        }
    }
    return clipped;
}

} // namespace

class TestColumnFit : public QObject {
    Q_OBJECT
private slots:
    void everyGridShowsItsTitlesAndValuesWhole_data()
    {
        QTest::addColumn<QString>("shot");
        for (const QString& name : shots::registry().keys()) QTest::newRow(qPrintable(name)) << name;
    }
    void everyGridShowsItsTitlesAndValuesWhole()
    {
        QFETCH(QString, shot);
        TestInstall install;
        samples::fill();
        QTimer closer;   // a window the preparation opens modally is closed at once
        connect(&closer, &QTimer::timeout, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
        });
        closer.start(50);
        QWidget* w = shots::registry().value(shot)();
        closer.stop();
        if (!w) QSKIP("the window shows nothing here");
        w->show();
        QCoreApplication::processEvents();
        QStringList clipped;
        QList<ui::DBGrid*> grids = w->findChildren<ui::DBGrid*>();
        if (auto* g = qobject_cast<ui::DBGrid*>(w)) grids << g;
        for (ui::DBGrid* g : grids) {
            if (!g->dataset() || !g->dataset()->isOpen()) continue;
            for (const QString& t : clippedTexts(*g)) clipped << g->objectName() + QStringLiteral(" ") + t;
        }
        w->hide();
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));
    }
};

int main(int argc, char** argv)
{
    LanxingApplication app(argc, argv);
    app.applyLook();
    TestColumnFit t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_columnfit.moc"
