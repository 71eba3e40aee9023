#include "mainwin/bqxx.h"
#include "mainwin/main.h"
#include "mainwin/xtjs.h"
#include "signin/credentials.h"
#include "fixture.h"
#include "shots.h"

#include <QListWidget>

SHOT("mainForm")
{
    // As the login leaves it, with the first customer clicked; the maximised size of a
    // 1366 x 768 screen.
    mainForm->ShowShopName(signin::shopName(fx::conn()));
    mainForm->ShowOperator("超级用户");
    mainForm->FormCreate();
    const auto member = mainForm->ListView1->findItems("会员0012", Qt::MatchExactly);
    if (!member.isEmpty()) mainForm->ListView1->setCurrentItem(member.first());
    mainForm->ListView1Click();
    mainForm->setWindowState(Qt::WindowNoState);
    mainForm->resize(1366, 768);
    return mainForm;
}

SHOT("bqxxForm") { return bqxxForm; }
SHOT("xtjsForm") { return xtjsForm; }
