/*
 * Hands the name to the notifier and touches no window itself.
 */
#include "signin/shopname.h"

#include "app/notifier.h"

void showShopName(const QString& name)
{
    app::notifier().shopNameChanged(name);
}
