// Checkout for a money card, a count card and a walk-in; the checkout receipt; the bills on account.
#include "data/zelvoraDM.h"
#include "fixture.h"
#include "mainwin/main.h"
#include "shots.h"
#include "report/mypreview.h"
#include "visits/checkout.h"
#include "visits/gkjz.h"
#include "visits/gzqd.h"
#include "visits/jzdreport.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {
// The literals hold Chinese text, so they are decoded as UTF-8; fromLatin1() would garble them.
QString s(const char* t) { return QString::fromUtf8(t); }

// As "顾客结帐" opens it for the customer the main window shows.
QWidget* checkoutFor(const QString& caption)
{
    // The lists are refreshed first so that a visit the shot has just added can be found by its
    // caption. ShowCustomer() then sets the visit that shownVisit() passes to the checkout form,
    // which fixes the order of these three calls.
    mainForm->RefreshCustomerLists();
    mainForm->ShowCustomer(caption);
    gkjzForm->PrepareForVisit(mainForm->shownVisit());
    return gkjzForm;
}
} // namespace

SHOT("gkjzForm")
{
    QWidget* w = checkoutFor(s("会员0012"));
    gkjzForm->Edit1->setText(s("老顾客，洗发水八折"));
    return w;
}

SHOT("gkjzForm-countcard")
{
    // The visit and its line must be in the database before checkoutFor() refreshes the lists. The
    // line has price 0 and quantity 2, as a count card pays in uses and not in money.
    fx::openVisit({.no = "20261220004", .card = "0020", .name = "孙美玲", .level = "普通会员", .scheme = "护理十次卡",
                   .time = "2026-12-20 11:00:00"});
    fx::addLine({.visit = "20261220004", .goods = "S003", .name = "面部护理", .price = 0, .qty = 2, .mark = 4});
    return checkoutFor(s("会员0020"));
}

SHOT("gkjzForm-walkin")
{
    // Just a line is added here: visit 20261220002 has to exist in the sample data already.
    fx::addLine({.visit = "20261220002", .goods = "S001", .name = "洗剪吹", .price = 38, .qty = 1, .mark = 5});
    QWidget* w = checkoutFor(s("顾客20002"));
    gkjzForm->RadioButton2->setChecked(true);
    return w;
}

SHOT("jzdreportForm")
{
    // Phone and address are stored before the receipt is filled, because the layout is built once
    // from what Filled() returns.
    fx::conn().execute(s("update [用户信息] set [联系电话]='0571-88886666',[联系地址]='杭州市西湖路8号'"));
    // The returned widget is not needed, but the call is: the receipt takes its amount text from
    // Label20 of the prepared checkout form.
    checkoutFor(s("会员0012"));
    auto* w = new TMivoPreview(report::layout(jzdreportForm->Filled({s("0012"), s("李晓红"), gkjzForm->Label20->text(),
                                                                     checkout::wayText(checkout::ByCard), s("超级用户"),
                                                                     QDateTime(QDate(2026, 12, 20), QTime(11, 30))})));
    w->setWindowState(Qt::WindowNoState);
    w->resize(700, 480);
    w->QRPreview1->setZoom(200);
    return w;
}

SHOT("gzqdForm")
{
    // The bill is put on account before PrepareForMember(), so that the window has an entry for
    // card 0012 when it loads.
    checkout::putOnAccount(fx::conn(), {s("20261220001"), s("0012"), s("李晓红"), Decimal::parse(s("164.40")), s("月底结"),
                                        QDate(2026, 12, 20)});
    gzqdForm->PrepareForMember(s("0012"));
    return gzqdForm;
}
