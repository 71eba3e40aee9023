#pragma once
// The exit copy as the windows make it: a copy that fails is shown before the program ends.
#include "maintenance/exitbackup.h"

class QWidget;

// Closes the connection and makes the day's copy (called by the main window's exit paths). A copy
// that fails is shown before the program ends: the salon would otherwise trust a copy it lacks.
void ExitBackup(QWidget* parent = nullptr);
