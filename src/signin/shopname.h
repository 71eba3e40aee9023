#pragma once
// The shop's name in the main window: its caption and the third panel of its status bar.
#include <QString>

// Shows the name there; does nothing before the main window exists.
void showShopName(const QString& name);
