// The recharge and card commands of 会员管理.
#include "members/hygl.h"

#include "signin/rights.h"

#include <QCursor>
#include <QMenu>

void ThyglForm::SpeedButton5Click()
{
    if (!requireRight(this, QStringLiteral("会员续费")))
        return;
    // opens the window of the recharge/card task
}

void ThyglForm::SpeedButton6Click()
{
    if (!requireRight(this, QStringLiteral("其它操作")))
        return;
    PopupMenu1->popup(QCursor::pos());
}

void ThyglForm::N1Click()
{
    if (!requireRight(this, QStringLiteral("其它操作")))
        return;
    // opens the window of the recharge/card task
}

void ThyglForm::N2Click()
{
    if (!requireRight(this, QStringLiteral("其它操作")))
        return;
    // opens the window of the recharge/card task
}

void ThyglForm::N3Click()
{
    if (!requireRight(this, QStringLiteral("其它操作")))
        return;
    // opens the window of the recharge/card task
}

void ThyglForm::N4Click()
{
    if (!requireRight(this, QStringLiteral("其它操作")))
        return;
    // opens the window of the recharge/card task
}

void ThyglForm::N5Click()
{
    if (!requireRight(this, QStringLiteral("其它操作")))
        return;
    // opens the window of the recharge/card task
}
