#pragma once
// Pieces shared by the three card catalogue dialogs.
#include "settings/cards.h"

#include <QRect>
#include <QString>
#include <QWidget>

// A refused input: its message, then the focus on the control it names.
void showRefusal(QWidget* dialog, const cards::Refusal& refusal);

// Names and places a control of a fixed-layout dialog.
template <class W>
W* placed(W* w, const char* objectName, const QRect& geometry)
{
    w->setObjectName(QString::fromLatin1(objectName));
    w->setGeometry(geometry);
    return w;
}
