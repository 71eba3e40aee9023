#include "signin/shopname.h"

#include "mainwin/main.h"

void showShopName(const QString& name)
{
    if (mainForm) mainForm->ShowShopName(name);
}
