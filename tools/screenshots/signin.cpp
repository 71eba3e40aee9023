#include "signin/login.h"
#include "signin/relogin.h"
#include "fixture.h"
#include "shots.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

SHOT("LoginForm")
{
    fx::addOperator("王丽", "1234");
    LoginForm->FormCreate();
    LoginForm->Edit1->setText("1234");
    return LoginForm;
}

SHOT("reloginForm")
{
    fx::addOperator("王丽", "1234");
    // Filled as the toolbar's 换班登录 fills it; shown by the tool instead of modally.
    reloginForm->ComboBox1->clear();
    reloginForm->ComboBox1->addItems({"超级用户", "王丽"});
    reloginForm->ComboBox1->setCurrentIndex(1);
    reloginForm->Edit1->setText("1234");
    return reloginForm;
}
