/*
 * Puts the windows that act on one member's card into a state worth a picture. Most shots select a
 * sample card in the shared member list through onMember(), hand the current card to the form's
 * PrepareFor(), and then fill in fields as a user would. The card is read back from the list, so
 * the selection has to come first.
 */
#include "data/zelvoraDM.h"
#include "members/cardops.h"
#include "members/memberlist.h"
#include "members/hyhk.h"
#include "members/hykxx.h"
#include "members/hykzz.h"
#include "members/hymm.h"
#include "members/hyxf.h"
#include "members/hyxfreport.h"
#include "members/recharge.h"
#include "report/mypreview.h"
#include "ui/moneyedit.h"
#include "shots.h"

#include <QLineEdit>

namespace {
// The member list on a sample member, as the member management window leaves it.
void onMember(const char* card)
{
    // Each shot runs on a fresh installation, so the list is read again before the card is looked
    // up in it.
    zelvoraDMForm->ADODS_hyxx.reopen();
    cardops::selectListCard(QString::fromLatin1(card));
}
} // namespace

SHOT("hyxfForm")
{
    onMember("0012");
    hyxfForm->PrepareFor(cardops::currentMemberCard());
    hyxfForm->CurrencyEdit1->setText(QStringLiteral("1000"));
    return hyxfForm;
}

SHOT("hyxfForm-countcard")
{
    onMember("0020");
    hyxfForm->PrepareFor(cardops::currentMemberCard());
    hyxfForm->CurrencyEdit1->setText(QStringLiteral("880"));
    return hyxfForm;
}

SHOT("hymmForm")
{
    hymmForm->Prepare(QStringLiteral("0012"), QStringLiteral("李晓红"), QStringLiteral("会员卡挂失"), ThymmForm::ReportLost);
    hymmForm->Edit3->setText(QStringLiteral("1234"));
    return hymmForm;
}

SHOT("hyhkForm")
{
    onMember("0020");   // the other samples are in the shop
    hyhkForm->PrepareFor(cardops::currentMemberCard());
    hyhkForm->Edit1->setText(QStringLiteral("0105"));
    return hyhkForm;
}

SHOT("hykzzForm")
{
    onMember("0012");
    hykzzForm->PrepareFor(cardops::currentMemberCard());
    return hykzzForm;
}

SHOT("hykzzForm-chooser")
{
    onMember("0012");
    hykzzForm->PrepareFor(cardops::currentMemberCard());
    // The click comes after PrepareFor(), so it acts on card 0012; a modal dialog it opened would
    // be rejected by the timer in main().
    hykzzForm->BitBtn1Click();
    return hykzzForm;
}

SHOT("hykxxForm")
{
    onMember("0020");
    hykxxForm->PrepareFor(cardops::currentMemberCard());
    return hykxxForm;
}

SHOT("hyxfreportForm")
{
    recharge::Result r;
    r.card = QStringLiteral("0012");
    r.name = QStringLiteral("李晓红");
    r.paid = Decimal(1000);
    // Credited is the 1000 paid plus a bonus of 100, so the new balance of 2380.5 stands for
    // 1280.5 before the recharge.
    r.credited = Decimal(1100);
    r.newBalance = Decimal::parse(QStringLiteral("2380.5"));
    auto* w = new TMivoPreview(
        report::layout(hyxfreportForm->Filled(r, QStringLiteral("超级用户"), QDateTime(QDate(2026, 12, 20), QTime(15, 30)))));
    w->setWindowState(Qt::WindowNoState);
    w->resize(700, 480);
    w->QRPreview1->setZoom(200);
    return w;
}
