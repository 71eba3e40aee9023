#pragma once
// Fonts that show Chinese: the system's own family when installed, else a fallback that has
// CJK glyphs (a missing CJK font shows boxes without any error).
#include <QFont>
#include <QStringList>

namespace fonts {
// The first installed family of the preferred ones, else an installed CJK family.
QString resolve(const QStringList& preferred);
QString songti();                 // 宋体
QFont songti(int pixelSize);
QFont pointFont(const QStringList& preferred, qreal points, bool bold = false);
} // namespace fonts
