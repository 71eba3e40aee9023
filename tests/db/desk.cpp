// One front desk of a salon with several, as a program of its own: the installation LANXING_HOME
// names is opened the way the program starts (its lock, its branch, its connection, the login
// with the password on the first line of standard input). It says "ready" and waits for a line
// on standard input, so that every desk starts at once; then it works the cards given -
// checkouts by card, recharges, transfers, walk-ins - drawn from the seed, and prints what it
// booked, one fact a line:
//
//   visit NO NAME              a visit opened (member or walk-in)
//   card CARD CHANGE           the sum of what it booked on a card's balance
//   did checkouts N recharges N transfers N
//
// Exit codes: 0 done, 1 an operation failed or was refused, 3 the installation's lock is held.
#include "data/zelvoraDM.h"
#include "db/journal.h"
#include "db/server.h"
#include "frontdesk.h"
#include "members/cardops.h"
#include "members/recharge.h"
#include "signin/access.h"
#include "startup/instancelock.h"
#include "visits/checkout.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QThread>
#include <cstdio>
#include <iostream>
#include <string>

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }

void say(const QString& line)
{
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

[[noreturn]] void refuse(const QString& why)
{
    std::fputs((why + u'\n').toUtf8().constData(), stderr);
    std::exit(1);
}

class Desk {
public:
    Desk(db::Connection& c, quint64 seed, const QStringList& cards) : c(c), rnd(seed), cards(cards) {}

    void step()
    {
        const int what = int(rnd.bounded(10));
        if (what < 4) checkoutByCard();
        else if (what < 6) rechargeCard();
        else if (what < 8) transfer();
        else walkIn();
    }

    void report() const
    {
        for (const QString& v : visits) say(s("visit ") + v);
        for (auto it = change.begin(); it != change.end(); ++it) say(s("card %1 %2").arg(it.key(), it.value().toString(2)));
        say(s("did checkouts %1 recharges %2 transfers %3").arg(checkouts).arg(recharges).arg(transfers));
    }

private:
    db::Connection& c;
    QRandomGenerator rnd;
    QStringList cards;
    QStringList visits;
    QMap<QString, Decimal> change;
    int checkouts = 0, recharges = 0, transfers = 0, minute = 0;

    // Every visit of the same day, so that both desks draw on one day's numbers and names.
    QDateTime now() { return QDateTime(QDate(2026, 12, 21), QTime(9, 0)).addSecs(60 * (minute++ % 600)); }

    void opened(const visits::Opened& o) { visits << o.visitNo + u' ' + o.customerName; }

    // A member in the shop at the other desk waits until that visit is settled there.
    visits::Opened openForMember(const QString& card)
    {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            const visits::Opened o = frontdesk::openWithLines(c, rnd, card, now(), journal::Desk::operatorName);
            if (o.outcome == visits::OpenOutcome::Opened) return o;
            if (o.outcome != visits::OpenOutcome::AlreadyInShop || waited.elapsed() > 20000)
                refuse(s("visit for %1 refused: %2").arg(card).arg(int(o.outcome)));
            QThread::msleep(2);
        }
    }

    void checkoutByCard()
    {
        const QString card = frontdesk::pick(rnd, cards);
        const visits::Opened o = openForMember(card);
        opened(o);
        const checkout::Result r =
            checkout::settle(c, {o.visitNo, card, checkout::ByCard, frontdesk::billOf(c, o.visitNo), Decimal(1), s("谢谢"), false});
        if (r.outcome != checkout::Outcome::Done) refuse(s("checkout of %1 refused: %2").arg(o.visitNo).arg(int(r.outcome)));
        change[card] += r.reward - r.amount;
        ++checkouts;
    }

    void rechargeCard()
    {
        const QString card = frontdesk::pick(rnd, cards);
        const Decimal paid = frontdesk::cents(rnd, 10, 300);
        const checkout::Member m = checkout::readMember(c, card);
        const Decimal factor = Decimal::fromVariant(
            c.scalar(s("select [优惠量] from [储值卡] where [会员卡名称]=:s"), {{s(":s"), m.scheme}}));
        const recharge::Result r = recharge::rechargeCard(
            c, {card, paid, recharge::creditedAmount(m.kind, factor, paid), journal::Desk::operatorName, now()});
        if (r.outcome != recharge::Outcome::Done) refuse(s("recharge of %1 refused: %2").arg(card).arg(int(r.outcome)));
        change[card] += r.credited;
        ++recharges;
    }

    void transfer()
    {
        const QString from = frontdesk::pick(rnd, cards);
        QString to = frontdesk::pick(rnd, cards);
        if (to == from) to = cards.at((cards.indexOf(from) + 1) % cards.size());
        const cardops::TransferResult r = cardops::transfer(c, {from, to, false, frontdesk::cents(rnd, 1, 50)});
        if (r.outcome != cardops::TransferOutcome::Done) refuse(s("transfer %1 to %2 refused: %3").arg(from, to).arg(int(r.outcome)));
        change[from] -= r.moved;
        change[to] += r.moved;
        ++transfers;
    }

    // A walk-in keeps the proposed name; half of them pay in cash, the others stay in the shop.
    void walkIn()
    {
        const visits::Opened o = frontdesk::openWithLines(c, rnd, QString(), now(), journal::Desk::operatorName);
        if (o.outcome != visits::OpenOutcome::Opened) refuse(s("walk-in refused: %1").arg(int(o.outcome)));
        opened(o);
        if (rnd.bounded(2) == 0) return;
        const checkout::Result r =
            checkout::settle(c, {o.visitNo, QString(), checkout::ByCash, frontdesk::billOf(c, o.visitNo), Decimal(1), QString(), false});
        if (r.outcome != checkout::Outcome::Done) refuse(s("cash checkout of %1 refused: %2").arg(o.visitNo).arg(int(r.outcome)));
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: lanxing_desk SEED ROUNDS CARD... (on the installation LANXING_HOME names; "
                             "the operator's password on standard input, then a line to start)\n");
        return 2;
    }
    // As start-up: the lock of this installation first, then the desk's branch and its connection.
    QString lockRefusal;
    const auto lock = acquireInstanceLock(&lockRefusal);
    if (!lock) {
        std::fputs((lockRefusal + u'\n').toUtf8().constData(), stderr);
        return 3;
    }
    db::setUpDesk();
    zelvoraDMForm = new TzelvoraDMForm;
    std::string password, go;
    std::getline(std::cin, password);
    try {
        zelvoraDMForm->connect();
        journal::Desk::operatorName = s("超级用户");
        if (signin::checkPassword(zelvoraDMForm->mainADOC, journal::Desk::operatorName, QString::fromStdString(password),
                                  signin::Purpose::Login) != signin::Check::Accepted)
            refuse(s("login refused"));
        QStringList cards;
        for (int i = 3; i < argc; ++i) cards << QString::fromLocal8Bit(argv[i]);
        Desk desk(zelvoraDMForm->mainADOC, QByteArray(argv[1]).toULongLong(), cards);
        say(s("ready"));
        std::getline(std::cin, go);
        for (int i = 0, rounds = QByteArray(argv[2]).toInt(); i < rounds; ++i) desk.step();
        desk.report();
    } catch (const std::exception& e) {
        refuse(QString::fromUtf8(e.what()));
    }
    return 0;
}
