#pragma once
// The flat buttons of the statistics views' top panels: 60 x 54 pixels, glyph above caption.
#include "ui/widgets.h"

#include <QStyle>
#include <QToolButton>

namespace ui {

inline QToolButton* flatButton(QWidget* parent, const char* name, const QString& caption, QStyle::StandardPixmap glyph,
                               int x, int y)
{
    auto* b = toolButton(parent, name, caption, {x, y, 60, 54});
    b->setIcon(parent->style()->standardIcon(glyph));
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    return b;
}

} // namespace ui
