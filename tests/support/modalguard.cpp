// Linked straight into every test executable (not through the support archive), so that the
// guard against unexpected modal windows starts with each application.
#include "modalwatcher.h"

#include <QCoreApplication>

static void installModalGuard() { modalguard::install(); }
Q_COREAPP_STARTUP_FUNCTION(installModalGuard)
