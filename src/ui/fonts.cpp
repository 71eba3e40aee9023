/*
 * Picks font families by comparing wanted names with the installed ones, and builds fonts from the
 * result. The font database needs a running GUI application, so nothing here may be called before
 * that exists.
 */
#include "ui/fonts.h"

#include <QFontDatabase>

namespace fonts {

QString resolve(const QStringList& preferred)
{
    // The order of preferred decides, not the order of installation, and the installed spelling is
    // returned: "simsun" may answer a wish for "SimSun".
    const QStringList installed = QFontDatabase::families();
    for (const QString& p : preferred)
        for (const QString& f : installed)
            if (f.compare(p, Qt::CaseInsensitive) == 0) return f;
    static const QStringList cjk = {QStringLiteral("SimSun"), QStringLiteral("NSimSun"), QStringLiteral("WenQuanYi Micro Hei"),
                                    QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC"),
                                    QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Microsoft YaHei"),
                                    QStringLiteral("AR PL UMing CN")};
    for (const QString& p : cjk)
        for (const QString& f : installed)
            if (f.compare(p, Qt::CaseInsensitive) == 0) return f;
    for (const QString& f : installed)
        if (QFontDatabase::writingSystems(f).contains(QFontDatabase::SimplifiedChinese)) return f;
    // With no Chinese font at all the first wish is returned uninstalled, or an empty name for an
    // empty list.
    return preferred.value(0);
}

QString songti()
{
    // Resolved once per run, as the search walks the whole font list; pointFont repeats it on each
    // call.
    static const QString f = resolve({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun")});
    return f;
}

QFont songti(int pixelSize)
{
    QFont f(songti());
    f.setPixelSize(pixelSize);
    return f;
}

QFont pointFont(const QStringList& preferred, qreal points, bool bold)
{
    QFont f(resolve(preferred));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace fonts
