/*
 * Catches exceptions that escape an event handler and reports them to the user, so they do not
 * travel through Qt's event loop; it also sets the application font.
 */
#include "app/lanxingapp.h"

#include "db/connection.h"
#include "ui/fonts.h"
#include "ui/guard.h"

LanxingApplication::LanxingApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool LanxingApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const db::DbError& e) {
        ui::reportUnexpected(activeWindow(), e.message());
    } catch (const std::exception& e) {
        ui::reportUnexpected(activeWindow(), QString::fromUtf8(e.what()));
    }
    // The event counts as not handled after an exception.
    return false;
}

void LanxingApplication::applyLook()
{
    setFont(fonts::songti(12));
}
