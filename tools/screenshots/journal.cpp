// The journal window and its print, over a day at the desk.
#include "data/zelvoraDM.h"
#include "core/formats.h"
#include "db/journal.h"
#include "fixture.h"
#include "journal/zjls.h"
#include "journal/zjlsreport.h"
#include "report/mypreview.h"
#include "ui/progressstrip.h"
#include "shots.h"

namespace {

QString q(const char* t) { return QString::fromUtf8(t); }
// Amounts are parsed from text, so 163.40 does not pass through a binary double on its way into a
// Decimal.
Decimal d(const char* t) { return Decimal::parse(q(t)); }

// Each movement changes the card as its operation would, then writes its row.
void move(journal::Entry e, const char* time)
{
    db::Connection& c = fx::conn();
    // A login or a walk-in has no card, so there is no member row to change. The changes are
    // signed and added: a payment of 163.40 arrives as -163.40 and lowers the balance.
    if (!e.card.isEmpty())
        c.execute(q("update [会员信息] set [卡内金额]=[卡内金额]+:a,[会员积分]=[会员积分]+:p where [会员卡号]=:k"),
                  {{q(":a"), e.balanceChange.toDouble()}, {q(":p"), e.pointsChange}, {q(":k"), e.card}});
    // Uses are kept per card and service, so both are needed to find the row; entries without a
    // service leave the count cards alone.
    if (!e.service.isEmpty())
        c.execute(q("update [计次卡消费] set [剩余次数]=[剩余次数]+:n where [会员卡号]=:k and [服务项目]=:s"),
                  {{q(":n"), e.usesChange}, {q(":k"), e.card}, {q(":s"), e.service}});
    // The entry is a copy, so setting its time leaves the caller's value alone. It must be set
    // before append(), which writes the row.
    e.when = QDateTime(QDate::currentDate(), QTime::fromString(q(time), q("hh:mm:ss")));
    journal::append(c, e);
}

void fillJournal()
{
    // This row has to exist for the count card movement below, whose update would otherwise match
    // nothing; that movement takes the uses from 7 to 6.
    fx::conn().execute(q("insert into [计次卡消费] ([会员卡号],[服务项目],[剩余次数]) values('0020','面部护理',7)"));
    // The journal is started before the first movement is appended.
    fx::startJournal();
    const QString day = QDate::currentDate().toString(q("yyyyMMdd"));
    using namespace journal;
    move({.kind = kind::Login, .remark = q("小王登录"), .operatorName = q("小王")}, "08:58:12");
    // The customer pays 1000 and the card gains 1100, so the received amount and the balance
    // change differ by the bonus of 100.
    move({.kind = kind::Recharge, .card = q("0012"), .name = q("李晓红"), .balanceChange = d("1100"), .received = d("1000"),
          .payment = way::Cash, .remark = q("交费1000.00元，赠送100.00元"), .operatorName = q("小王")},
         "09:12:40");
    // Paid from the card: the balance falls by the 163.40 that is entered as received. The 16
    // points are given here as a fixed figure, not worked out by move().
    move({.kind = kind::Checkout, .card = q("0012"), .name = q("李晓红"), .billNo = day + q("001"), .balanceChange = d("-163.40"),
          .pointsChange = 16, .received = d("163.40"), .payment = way::Card, .operatorName = q("小王")},
         "10:05:31");
    // Without a card number move() changes no member and just writes the row.
    move({.kind = kind::Checkout, .name = q("顾客20002"), .billNo = day + q("002"), .received = d("38"), .payment = way::Cash,
          .operatorName = q("小王")},
         "10:48:02");
    // Paid by credit card, so no balance change is given, yet the member still gains 21 points.
    move({.kind = kind::Checkout, .card = q("0015"), .name = q("周建国"), .billNo = day + q("003"), .pointsChange = 21,
          .received = d("214.40"), .payment = way::CreditCard, .operatorName = q("小李")},
         "11:20:15");
    move({.kind = kind::CountUse, .card = q("0020"), .name = q("孙美玲"), .billNo = day + q("004"), .balanceChange = d("-1"),
          .usesChange = -1, .service = q("面部护理"), .payment = way::CountCard, .operatorName = q("小李")},
         "14:02:51");
    move({.kind = kind::Loss, .card = q("0015"), .name = q("周建国"), .remark = q("会员卡挂失"), .operatorName = q("小李")},
         "16:30:00");
}

} // namespace

SHOT("zjlsForm")
{
    fillJournal();
    zjlsForm->Prepare();
    return zjlsForm;
}

// The window while "校验" runs: its panel with the bar and "停止" over the rows.
SHOT("zjlsForm-checking")
{
    fillJournal();
    zjlsForm->Prepare();
    // Nothing is really being checked: the strip is put over the loaded rows by hand, which is why
    // it follows Prepare().
    shots::showStrip(*zjlsForm->Strip, q("正在校验资金流水，请稍候......"), {zjlsForm->Panel1}, 40);
    return zjlsForm;
}

SHOT("zjlsreportForm")
{
    fillJournal();
    zjlsForm->Prepare();
    // One arg() call replaces both %1 markers, so the period starts and ends today. The totals are
    // read from zjlsForm, so that form has to be prepared before the report is filled.
    auto* w = new TMivoPreview(report::layout(zjlsreportForm->Filled(
        q("日期：%1 至 %1    操作员：全部    卡号/姓名：全部    类别：全部").arg(QDate::currentDate().toString(q("yyyy-MM-dd"))),
        zjlsForm->shownTotals(), journal::head(fx::conn()))));
    w->setWindowState(Qt::WindowNoState);
    w->resize(1100, 800);
    w->QRPreview1->setZoom(75);
    return w;
}
