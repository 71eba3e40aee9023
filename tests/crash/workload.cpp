// The money operations of a busy front desk, run without end on the installation LANXING_HOME
// names, choices drawn from the seed given: the kill test stops it with SIGKILL at random.
#include "data/zelvoraDM.h"
#include "frontdesk.h"
#include "maintenance/backup.h"
#include "maintenance/compact.h"
#include "members/cardops.h"
#include "members/recharge.h"
#include "members/registration.h"
#include "settings/goods.h"
#include "visits/checkout.h"
#include "visits/countcard.h"
#include "visits/exchange.h"
#include "visits/listops.h"
#include "visits/visitno.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <cstdio>

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }

// Performs one randomly chosen operation per step. It keeps no copy of members or visits: each
// operation looks up its candidates by SQL, so it works on whatever earlier steps, earlier killed
// runs or a restore left behind. Choices come from the one generator, so adding, dropping or
// reordering a draw changes all that follows for a given seed.
class Desk {
public:
    // The connection is held by reference and must outlive the desk.
    Desk(db::Connection& c, quint64 seed) : c(c), rnd(seed) {}

    void step()
    {
        // Draws 0 to 12. Ordinary visits get 2, 3, 4 and 12 plus two thirds of 11, a good third of
        // the steps; deletion gets 1 in 52 and maintenance 1 in 39.
        switch (rnd.bounded(13)) {
        case 0: registerMember(); break;
        case 1: recharge(); break;
        case 2: case 3: case 4: visit(); break;
        case 5: takeBackBill(); break;
        case 6: transfer(); break;
        case 7: changeCard(); break;
        case 8: countCardVisit(); break;
        case 9: exchangePoints(); break;
        case 10: if (rnd.bounded(4) == 0) deleteMember(); else purchase(); break;
        case 11: if (rnd.bounded(3) == 0) maintain(); else visit(); break;
        default: visit();
        }
    }

private:
    db::Connection& c;
    QRandomGenerator rnd;
    // Appended to new card numbers by registerMember and changeCard. It starts at 0 in every
    // process, so without the random part beside it a later run would repeat the numbers of an
    // earlier one.
    int next = 0;

    QStringList column(const QString& sql) { return frontdesk::column(c, sql); }
    // An empty result means there was nothing to pick; most callers then skip their step.
    QString pick(const QStringList& l) { return frontdesk::pick(rnd, l); }
    // Members without an open visit, of money cards or of count cards.
    QString idleMember(bool countCard)
    {
        // Scheme kind 3 marks count cards. The join also leaves out members whose scheme is not in
        // 储值卡.
        return pick(column(s("select m.[会员卡号] from [会员信息] m join [储值卡] k on k.[会员卡名称]=m.[优惠方式] "
                             "where k.[优惠编号]%1 and m.[当前状态]='可用' and not exists (select 1 from [顾客消费] v "
                             "where v.[会员卡号]=m.[会员卡号] and v.[是否结帐]=0)")
                               .arg(countCard ? s("=3") : s("<>3"))));
    }
    // Any day of a year: a day holds only 999 visit numbers.
    QDateTime now() { return QDateTime(QDate(2026, 1, 1).addDays(rnd.bounded(365)), QTime(9, 0)).addSecs(rnd.bounded(36000)); }
    Decimal cents(int low, int high) { return frontdesk::cents(rnd, low, high); }

    void registerMember()
    {
        static const char* schemes[] = {"存款优惠", "转现金卡", "护理十次卡"};
        const int kind = int(rnd.bounded(3));
        members::Registration r;
        r.member.card = s("W%1%2").arg(rnd.bounded(100000)).arg(++next);
        r.member.name = s("会员") + r.member.card;
        r.member.state = s("可用");
        r.member.sex = rnd.bounded(2) ? s("女") : s("男");
        r.member.joined = QDate(2026, 12, 20);
        r.scheme = s(schemes[kind]);
        r.level = s("普通会员");
        // The ten-use card is paid in whole hundreds, 100 to 300; the money schemes take an
        // arbitrary amount in cents.
        r.paid = kind == 2 ? Decimal(qint64(100 * (1 + rnd.bounded(3)))) : cents(50, 800);
        r.operatorName = s("超级用户");
        members::registerMember(c, r);
    }
    void recharge()
    {
        // Unlike idleMember this also finds members with an open visit, so a recharge can fall in
        // the middle of one.
        const QString card = pick(column(s("select [会员卡号] from [会员信息] where [当前状态]='可用'")));
        if (card.isEmpty()) return;
        const bool countCard = countcard::isCountCardScheme(
            c, c.scalar(s("select [优惠方式] from [会员信息] where [会员卡号]=:k"), {{s(":k"), card}}).toString());
        // Count cards are again paid in whole hundreds, 100 or 200.
        const Decimal paid = countCard ? Decimal(qint64(100 * (1 + rnd.bounded(2)))) : cents(10, 500);
        const Decimal factor = Decimal::fromVariant(c.scalar(
            s("select k.[优惠量] from [会员信息] m join [储值卡] k on k.[会员卡名称]=m.[优惠方式] where m.[会员卡号]=:k"), {{s(":k"), card}}));
        const int kind = c.scalar(s("select k.[优惠编号] from [会员信息] m join [储值卡] k on k.[会员卡名称]=m.[优惠方式] "
                                    "where m.[会员卡号]=:k"), {{s(":k"), card}}).toInt();
        // The credit is worked out by creditedAmount from the scheme's kind and factor, so the
        // rows written follow the program's own rule and not a second copy of it.
        recharge::rechargeCard(c, {card, paid, recharge::creditedAmount(kind, factor, paid), s("超级用户"), now()});
    }
    // Gives the visit number, or an empty string when the visit was not opened, which visit()
    // takes as the end of its step.
    QString openWithLines(const QString& card)
    {
        const visits::Opened o = frontdesk::openWithLines(c, rnd, card, now(), s("超级用户"));
        return o.outcome == visits::OpenOutcome::Opened ? o.visitNo : QString();
    }
    Decimal billOf(const QString& visitNo) { return frontdesk::billOf(c, visitNo); }
    void visit()
    {
        // One visit in three is without a card. When no member is idle the card is empty too, and
        // the visit goes on as a walk-in.
        const QString card = rnd.bounded(3) == 0 ? QString() : idleMember(false);
        const QString visitNo = openWithLines(card);
        if (visitNo.isEmpty()) return;
        // 0 cancels, 1 changes a line and then pays, 2 puts the bill on account, 3 leaves the
        // visit open, 4 and 5 force credit card or cash, and 6 to 9 pay the usual way. A 2 without
        // a card falls through and is paid in cash.
        const int what = int(rnd.bounded(10));
        if (what == 0) { listops::cancelVisit(c, visitNo, card); return; }
        if (what == 1) {
            const qint64 mark = c.scalar(s("select min([标记编号]) from [消费商品] where [消费编号]=:v"), {{s(":v"), visitNo}}).toLongLong();
            // Both branches are cast to void, which gives the conditional one type and drops the
            // results. The first line of the visit is either returned or given free.
            rnd.bounded(2) ? (void)listops::returnLine(c, visitNo, card, mark) : (void)listops::giveLineFree(c, visitNo, mark);
        }
        if (what == 2 && !card.isEmpty()) {
            checkout::putOnAccount(c, {visitNo, card, s("会员") + card, billOf(visitNo), QString(), QDate(2026, 12, 20)});
            return;
        }
        // An open visit makes its member ineligible for idleMember, so later steps will not
        // transfer from, change or reuse that card.
        if (what == 3) return;   // stays in the shop
        int way = card.isEmpty() ? checkout::ByCash : checkout::ByCard;
        if (what == 4) way = checkout::ByCreditCard;
        if (what == 5) way = checkout::ByCash;
        // The bill is read here, after a line may have been returned or given free, so the amount
        // asked matches the lines that remain.
        checkout::Request r{visitNo, card, way, billOf(visitNo), Decimal(1), s("谢谢"), false};
        // A card that cannot cover the bill is expected, not a failure: the same request is sent
        // again with only the way of payment changed.
        if (checkout::settle(c, r).outcome == checkout::Outcome::InsufficientBalance) {
            r.way = checkout::ByCash;
            checkout::settle(c, r);
        }
    }
    void takeBackBill()
    {
        const QString visitNo = pick(column(s("select [单号] from [挂帐]")));
        if (visitNo.isEmpty()) return;
        const QString card = c.scalar(s("select [会员卡号] from [顾客消费] where [消费编号]=:v"), {{s(":v"), visitNo}}).toString();
        // The last field is true for a bill taken back from account and false for a visit settled
        // directly. The card comes from the visit and may be empty.
        checkout::Request r{visitNo, card, rnd.bounded(2) ? checkout::ByCard : checkout::ByCash, billOf(visitNo), Decimal(1), {}, true};
        if (checkout::settle(c, r).outcome == checkout::Outcome::InsufficientBalance) {
            r.way = checkout::ByCreditCard;
            checkout::settle(c, r);
        }
    }
    void transfer()
    {
        const QString from = idleMember(false), to = idleMember(false);
        // The two draws are independent and can hit the same member, so equal cards are skipped as
        // well as missing ones.
        if (from.isEmpty() || to.isEmpty() || from == to) return;
        cardops::transfer(c, {from, to, rnd.bounded(3) == 0, cents(1, 100)});
    }
    void changeCard()
    {
        // Either kind of card may be changed, with even odds.
        const QString card = idleMember(rnd.bounded(2));
        if (card.isEmpty()) return;
        cardops::changeCard(c, {card, s("H%1%2").arg(rnd.bounded(100000)).arg(++next), {}, {}, {}});
    }
    void countCardVisit()
    {
        const QString card = idleMember(true);
        if (card.isEmpty()) return;
        visits::NewVisit v{card, s("会员") + card, s("女"), s("普通会员"), s("护理十次卡"), s("超级用户"), now()};
        const visits::Opened o = visits::openVisit(c, v);
        if (o.outcome != visits::OpenOutcome::Opened) return;
        // The chosen services and commissions are handed to confirm through these two tables. Rows
        // left by an earlier step or a killed run would be confirmed with this visit, so both are
        // emptied first.
        c.execute(s("delete from [临时计次卡消费]"));
        c.execute(s("delete from [临时员工提成]"));
        const qint64 left = c.scalar(s("select ifnull(max([剩余次数]),0) from [计次卡消费] where [会员卡号]=:k and [服务项目]='面部护理'"),
                                     {{s(":k"), card}}).toLongLong();
        // Draws at least 1 and at most 3 uses, never more than remain: with 2 left bounded(2)
        // gives 0 or 1, so 1 or 2 uses. With none left nothing is chosen and confirm still runs.
        if (left > 0)
            c.execute(s("insert into [临时计次卡消费] ([服务项目],[消费次数]) values('面部护理',:u)"), {{s(":u"), 1 + rnd.bounded(int(qMin<qint64>(left, 3)))}});
        countcard::confirm(c, {o.visitNo, card, v.customerName, v.level, v.scheme, v.operatorName, v.when});
        const QVariant mark = c.scalar(s("select [标记编号] from [消费商品] where [消费编号]=:v"), {{s(":v"), o.visitNo}});
        if (mark.isValid() && rnd.bounded(3) == 0) listops::returnLine(c, o.visitNo, card, mark.toLongLong());
        // Summed after the possible return, so a returned line no longer counts; with no lines
        // left the sum is 0.
        const qint64 uses = Decimal::fromVariant(c.scalar(s("select ifnull(sum([数量]),0) from [消费商品] where [消费编号]=:v"),
                                                          {{s(":v"), o.visitNo}})).truncatedToInt();
        if (rnd.bounded(4) == 0) { listops::cancelVisit(c, o.visitNo, card); return; }
        // The amount due is a number of uses, not yuan.
        checkout::settle(c, {o.visitNo, card, checkout::ByCard, Decimal(uses), Decimal(1), {}, false});
    }
    void exchangePoints()
    {
        if (rnd.bounded(3) == 0) {
            db::Dataset rec(&c, s("rec"), s("select [会员卡号],[兑换日期],[商品编号],[商品名称],[数量],[兑换积分],[剩余积分] from [兑换商品记录]"));
            rec.open();
            // Without records there is nothing to draw from, and the draw below needs a positive
            // bound.
            if (rec.recordCount() == 0) return;
            rec.setRecNo(int(rnd.bounded(rec.recordCount())));
            // Indexes follow the column order of the select above: 0 is the card, 1 the date, up
            // to 6 for the points left. Changing one means changing the other.
            const exchange::Record r{rec.value(1), rec.value(2).toString(), rec.value(3).toString(),
                                     rec.value(4).toLongLong(), rec.value(5).toLongLong(), rec.value(6).toLongLong()};
            // Read before the dataset is closed; deleteRecord then works with no open query on the
            // table.
            const QString card = rec.value(0).toString();
            rec.close();
            exchange::deleteRecord(c, card, r);
            return;
        }
        // The threshold matches the 10 points of the item inserted below; raise both together.
        const QString card = pick(column(s("select [会员卡号] from [会员信息] where [会员积分]>=10")));
        if (card.isEmpty()) return;
        c.execute(s("delete from [临时兑换商品]"));
        c.execute(s("insert into [临时兑换商品] values('D01','毛巾',1,10)"));
        exchange::exchangeChosen(c, card, s("会员") + card, QDate(2026, 12, 20));
    }
    // Only money-card members who never came and never took part in a transfer: a deleted
    // member's lines and balance go with it, and neither stock nor the sum of balances could be
    // checked against the history any more.
    void deleteMember()
    {
        // The balance must equal all payments plus bonuses. A member without any recharge row has
        // a null sum, the comparison is then not true, and the member is left alone.
        const QString card = pick(column(s("select m.[会员卡号] from [会员信息] m where not exists (select 1 from [顾客消费] v "
                                           "where v.[会员卡号]=m.[会员卡号]) and m.[优惠方式]<>'护理十次卡' and m.[卡内金额]="
                                           "(select sum([交费金额]+[优惠金额]) from [会员充值] r where r.[会员卡号]=m.[会员卡号])")));
        if (!card.isEmpty()) members::deleteMember(c, card);
    }
    // Backup, restore of that backup (an older state, itself whole) and compaction, each of which
    // replaces or copies the database file.
    void maintain()
    {
        const QString folder = backup::defaultFolder();
        switch (rnd.bounded(3)) {
        case 0: backup::backUpTo(folder); break;
        // Until a first backup exists this case does nothing. After a restore the next step simply
        // queries the older state, while the card counter goes on and is not set back.
        case 1: if (QFile::exists(backup::fileIn(folder))) backup::restoreFrom(backup::fileIn(folder)); break;
        default: compact::compactDatabase();
        }
    }
    void purchase()
    {
        // Uses the global data module's connection, the same one main hands to the desk.
        // Quantities run from 1 to 20.
        goods::recordStockEntry(zelvoraDMForm->mainADOC, rnd.bounded(2) ? s("P001") : s("P002"), Decimal(qint64(1 + rnd.bounded(20))), rnd.bounded(4) == 0,
                                QString(), s("超级用户"), QDate(2026, 12, 20));
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: lanxing_workload SEED (on the installation LANXING_HOME names)\n");
        return 2;
    }
    // Must be set before the first step, since purchase reaches the connection through this
    // global. It is not deleted, as the loop below has no exit.
    zelvoraDMForm = new TzelvoraDMForm;
    zelvoraDMForm->connect();
    // The data module's connection: backup, restore and compaction close and reopen it.
    Desk desk(zelvoraDMForm->mainADOC, QByteArray(argv[1]).toULongLong());
    std::fprintf(stdout, "ready\n");
    // Output to a pipe is buffered, so without the flush the kill test would wait in vain for
    // "ready" and give up after 20 seconds. Its random delay starts only once this line arrives,
    // so start-up is not part of it.
    std::fflush(stdout);
    // Has no end of its own. An exception from a step is not caught here and ends the process,
    // which the kill test reports as a workload that stopped by itself.
    for (qint64 n = 0;; ++n) desk.step();
}
