#pragma once
// The frame every statistics window shares: its name and caption, modal, its fixed size, the
// title bar with a maximise box, and the 9-point 宋体 of the statistics.
#include "ui/fonts.h"

#include <QDialog>
#include <QSize>

namespace stats {

inline void setUpWindow(QDialog* d, const char* objectName, const QString& caption, const QSize& size)
{
    d->setObjectName(QString::fromLatin1(objectName));
    d->setWindowTitle(caption);
    d->setModal(true);
    d->setFixedSize(size);
    d->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                      Qt::WindowCloseButtonHint);
    d->setFont(fonts::pointFont({QStringLiteral("宋体"), QStringLiteral("SimSun")}, 9));
}

} // namespace stats
