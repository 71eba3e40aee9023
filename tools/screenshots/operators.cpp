/*
 * Shows the operator list, the single operator form, the password change and the shop details.
 * Where a window shows stored data, the sample rows are written before its Prepare() is called;
 * typed input is set afterwards.
 */
#include "fixture.h"
#include "shots.h"
#include "signin/changemm.h"
#include "signin/czysz.h"
#include "signin/gzrysingle.h"
#include "signin/userinfo.h"

#include <QLineEdit>

SHOT("czszForm")
{
    // The two operators are given different sets of rights, four here and one below, so the window
    // has a contrast to show.
    fx::addOperator(QStringLiteral("王丽"), QStringLiteral("1"), {QStringLiteral("顾客消费"), QStringLiteral("顾客结帐"),
                                                                 QStringLiteral("会员管理"), QStringLiteral("添加会员")});
    fx::addOperator(QStringLiteral("陈刚"), QStringLiteral("2"), {QStringLiteral("顾客消费")});
    czszForm->Prepare();
    return czszForm;
}

SHOT("gzrysingleForm")
{
    gzrysingleForm->Edit1->setText(QStringLiteral("赵敏"));
    gzrysingleForm->Edit2->setText(QStringLiteral("1234"));
    // The last field is left empty and the focus is put in the one before it, as if the user were
    // halfway through the form.
    gzrysingleForm->Edit3->clear();
    gzrysingleForm->Edit2->setFocus();
    return gzrysingleForm;
}

SHOT("changemmForm")
{
    changemmForm->Prepare(QStringLiteral("超级用户"));
    changemmForm->Edit1->setText(QStringLiteral("admin"));
    return changemmForm;
}

SHOT("userinfoForm")
{
    // Stored before Prepare(), so that the window can load these details.
    fx::conn().execute(QStringLiteral("update [用户信息] set [联系电话]='0571-88886666',[电子邮箱]='lanxing@example.cn',"
                                      "[公司网址]='www.example.cn',[联系地址]='杭州市西湖区文三路 88 号'"));
    userinfoForm->Prepare();
    return userinfoForm;
}
