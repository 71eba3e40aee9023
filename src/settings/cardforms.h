#pragma once
// Pieces shared by the three card catalogue dialogs.
#include "settings/cards.h"

#include <QString>
#include <QWidget>

// A refused input: its message, then the focus on the control it names.
void showRefusal(QWidget* dialog, const cards::Refusal& refusal);
