// The recharge and card commands of 会员管理.
#include "members/hygl.h"

#include "members/cardops.h"
#include "members/hyhk.h"
#include "members/hykxx.h"
#include "members/hykzz.h"
#include "members/hymm.h"
#include "members/hyxf.h"
#include "members/memberlist.h"
#include "signin/rights.h"

#include <QCursor>
#include <QMenu>

// The dialogs announce the members they changed; the list reads them back (ShowMemberChange,
// RestartMemberList), so the grid shows the new balances, uses, points and levels.

void ThyglForm::SpeedButton5Click()
{
    if (!requireRight(this, QStringLiteral("会员续费")))
        return;
    hyxfForm->ShowFor(cardops::currentMemberCard());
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
    hymmForm->ReportCardLost(cardops::currentMemberCard());
}

void ThyglForm::N2Click()
{
    if (!requireRight(this, QStringLiteral("其它操作")))
        return;
    hymmForm->CancelCardLoss(cardops::currentMemberCard());
}

void ThyglForm::N3Click()
{
    if (!requireRight(this, QStringLiteral("其它操作")))
        return;
    hyhkForm->ShowFor(cardops::currentMemberCard());
}

void ThyglForm::N4Click()
{
    if (!requireRight(this, QStringLiteral("其它操作")))
        return;
    hykzzForm->ShowFor(cardops::currentMemberCard());
}

void ThyglForm::N5Click()
{
    if (!requireRight(this, QStringLiteral("其它操作")))
        return;
    hykxxForm->ShowFor(cardops::currentMemberCard());
}
