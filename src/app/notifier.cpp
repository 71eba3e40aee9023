/*
 * Holds the single Notifier, built on the first call to instance().
 */
#include "app/notifier.h"

namespace app {

Notifier& Notifier::instance()
{
    static Notifier n;
    return n;
}

} // namespace app
