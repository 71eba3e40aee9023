// Renders every window of the system, filled with sample data, to PNG files, so a person can
// look at all of them at once. A developer tool, not part of the program.
//   QT_QPA_PLATFORM=offscreen build/lanxing_screenshots out/shots [name-filter | name,name,...]
// A filter with commas is a list of exact names (the manual asks for just its pictures).
#include "startup/lanxingapp.h"
#include "fixture.h"
#include "samples.h"
#include "shots.h"

#include <QDialog>
#include <QDir>
#include <QMap>
#include <QTimer>
#include <cstdio>

namespace shots {
static QMap<QString, std::function<QWidget*()>>& registry()
{
    static QMap<QString, std::function<QWidget*()>> r;
    return r;
}
void add(const QString& name, std::function<QWidget*()> prepare) { registry().insert(name, std::move(prepare)); }

} // namespace shots

int main(int argc, char** argv)
{
    LanxingApplication app(argc, argv);
    app.applyLook();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("shots");
    const QString filter = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const QStringList only = filter.contains(u',') ? filter.split(u',', Qt::SkipEmptyParts) : QStringList();
    QDir().mkpath(out);
    int made = 0;
    for (auto it = shots::registry().cbegin(); it != shots::registry().cend(); ++it) {
        if (!only.isEmpty() ? !only.contains(it.key()) : (!filter.isEmpty() && !it.key().contains(filter))) continue;
        TestInstall install;
        samples::fill();
        // A window that the preparation opens modally (a commission window, a message) is closed
        // at once, so that one shot can never stop the run.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
        });
        closer.start(50);
        QWidget* w = it.value()();
        closer.stop();
        if (!w) continue;
        w->show();
        for (int i = 0; i < 5; ++i) app.processEvents();
        const QString file = QDir(out).filePath(it.key() + QStringLiteral(".png"));
        w->grab().save(file);
        w->hide();
        std::printf("%s\n", qPrintable(file));
        ++made;
    }
    std::printf("%d windows rendered\n", made);
    return 0;
}
