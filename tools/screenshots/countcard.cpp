/*
 * Shows the windows for using up a count card and for exchanging points for goods. Every shot
 * first makes sure the sample rows exist. The exchange shots then go through memberInMain(), which
 * sets the customer shown in the main window and prepares jfhspForm from it; the smaller dialogs
 * build on that state.
 */
#include "data/zelvoraDM.h"
#include "mainwin/main.h"
#include "visits/dhsl.h"
#include "visits/jckxf.h"
#include "visits/jfhsp.h"
#include "visits/xzdhsp.h"
#include "fixture.h"
#include "shots.h"

#include <QLabel>
#include <QLineEdit>

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }

// The count-card sample member's uses, and exchange goods with one exchange of 李晓红.
void countCardAndExchangeSamples()
{
    // Each table is filled just when it is empty, so calling this again adds no duplicates, and
    // rows in one table do not stop the other from being filled.
    if (fx::count(s("计次卡消费")) == 0) {
        fx::conn().execute(s("insert into [计次卡消费] values('0020','面部护理',7)"));
        fx::conn().execute(s("insert into [计次卡消费] values('0020','洗剪吹',3)"));
    }
    if (fx::count(s("兑换商品")) == 0) {
        fx::conn().execute(s("insert into [兑换商品] values('D01','精美毛巾',20,30)"));
        fx::conn().execute(s("insert into [兑换商品] values('D02','折叠雨伞',8,80)"));
        fx::conn().execute(s("insert into [兑换商品] values('D03','护手霜小样',0,15)"));
        // Two of D01 at 30 points each make the 60 points exchanged, and 236 are left. The
        // exchange dialogs below are given the same 236.
        fx::conn().execute(s("insert into [兑换商品记录] values('0012','李晓红','2026-12-01 00:00:00','D01','精美毛巾',2,60,236)"));
    }
}

void memberInMain()
{
    countCardAndExchangeSamples();
    // The visit is set before PrepareForMember(), which takes it back from the main window.
    mainForm->setShownVisit({.card = s("0012"), .name = s("李晓红"), .level = s("银卡会员"), .total = s("3560.00元"), .visits = s("18次")});
    jfhspForm->PrepareForMember(mainForm->shownVisit());
}
} // namespace

SHOT("jckxfForm")
{
    countCardAndExchangeSamples();
    fx::openVisit({.no = "20261220004", .card = "0020", .name = "孙美玲", .scheme = "护理十次卡", .time = "2026-12-20 11:00:00"});
    jckxfForm->Prepare({.visitNo = s("20261220004"), .card = s("0020"), .name = s("孙美玲"), .level = s("普通会员"), .scheme = s("护理十次卡")});
    jckxfForm->Edit1->setText(s("2"));
    // The click handles the 2 typed before it; the 1 typed afterwards stays in the field as the
    // next entry.
    jckxfForm->SpeedButton1Click();
    jckxfForm->Edit1->setText(s("1"));
    return jckxfForm;
}

SHOT("jfhspForm")
{
    memberInMain();
    return jfhspForm;
}

SHOT("xzdhspForm")
{
    memberInMain();
    xzdhspForm->Prepare(236, s("0012"), s("李晓红"));
    xzdhspForm->Edit1->setText(s("2"));
    xzdhspForm->BitBtn1Click();
    xzdhspForm->Edit1->setText(s("1"));
    return xzdhspForm;
}

SHOT("dhslForm")
{
    memberInMain();
    // The record comes from jfhspForm's current row, so memberInMain() must have prepared that
    // form first.
    dhslForm->Prepare(jfhspForm->currentRecord(), 236, s("0012"));
    return dhslForm;
}
