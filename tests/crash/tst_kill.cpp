// The workload of money operations, backups, restores and compactions killed with SIGKILL at random moments (seeded: a failure names
// the seed and the kill that replay it). After every kill the database opens, its integrity is
// ok, the journal proves every card and settled visit, every card equals its history and no
// visit is half settled.
#include "data/zelvoraDM.h"
#include "core/paths.h"
#include "db/journal.h"
#include "fixture.h"
#include "frontdesk.h"
#include "history.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }

int count(db::Connection& c, const char* sql) { return c.scalar(s(sql)).toInt(); }

// Everything a kill must not break; one text per fault found.
QStringList faults(db::Connection& c)
{
    QStringList out;
    const QString integrity = c.scalar(s("PRAGMA integrity_check")).toString();
    if (integrity != s("ok")) out << s("integrity: ") + integrity;
    // The journal: its chain whole, every card equal to its rows, every settled visit matched.
    for (const QString& p : journal::verify(c).problems) out << s("journal: ") + p;
    // Every balance, total, visit count, points, uses and stock recomputed from its history. A
    // transfer leaves no history yet: the balances may differ card by card, never in their sum.
    Decimal transferred;
    for (const QString& f : history::checkBalances(c)) {
        const QRegularExpression balance(s("^\\S+ 卡内金额: (\\S+), history (\\S+)$"));
        const auto m = balance.match(f);
        if (m.hasMatch()) transferred += Decimal::parse(m.captured(1)) - Decimal::parse(m.captured(2));
        else out << f;
    }
    if (!transferred.isZero()) out << s("balances differ from their history by %1 in all").arg(transferred.toString(2));
    // Half-settled visits.
    if (count(c, "select count(*) from [挂帐] g left join [顾客消费] v on v.[消费编号]=g.[单号] "
                 "where v.[是否结帐] is null or v.[是否结帐]=0 or v.[结帐方式]<>0"))
        out << s("a bill on account whose visit is not closed without payment");
    if (count(c, "select count(*) from [顾客消费] v where v.[是否结帐]<>0 and v.[结帐方式]=0 and v.[消费备注]<>'顾客退单' "
                 "and not exists (select 1 from [挂帐] g where g.[单号]=v.[消费编号])"))
        out << s("a visit closed without payment and without its bill on account");
    if (count(c, "select count(*) from [顾客消费] v where v.[消费备注]='顾客退单' and exists "
                 "(select 1 from [消费商品] l where l.[消费编号]=v.[消费编号])"))
        out << s("a cancelled visit that kept lines");
    if (count(c, "select count(*) from [员工提成] e where not exists (select 1 from [消费商品] l "
                 "where l.[消费编号]=e.[消费编号] and l.[标记编号]=e.[标记编号])"))
        out << s("a commission row without its line");
    return out;
}

QString workload() { return QCoreApplication::applicationDirPath() + s("/lanxing_workload"); }

} // namespace

class TestKill : public QObject {
    Q_OBJECT
private slots:
    void killedAtAnyMomentTheDatabaseStaysWhole()
    {
        const int kills = qEnvironmentVariableIsSet("LANXING_KILLS") ? qEnvironmentVariableIntValue("LANXING_KILLS") : 50;
        const quint64 seed = qEnvironmentVariableIsSet("LANXING_KILL_SEED") ? qgetenv("LANXING_KILL_SEED").toULongLong() : 19;
        QRandomGenerator rnd(seed);
        TestInstall t(false);
        frontdesk::addCatalogue();
        db::Connection& c = t.db();
        c.close();

        int inTransaction = 0;
        qint64 operations = 0;
        for (int i = 1; i <= kills; ++i) {
            const quint64 runSeed = rnd.generate64();
            const int delay = int(rnd.bounded(400));
            const QString replay = s("kill %1 of seed %2 (workload seed %3, %4 ms)").arg(i).arg(seed).arg(runSeed).arg(delay);
            QProcess p;
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p.start(workload(), {QString::number(runSeed)});
            QVERIFY2(p.waitForStarted(), qPrintable(replay));
            QVERIFY2(p.waitForReadyRead(20000), qPrintable(replay + s(": the workload never got ready")));
            QThread::msleep(delay);
            QVERIFY2(p.state() == QProcess::Running, qPrintable(replay + s(": the workload stopped by itself")));
            p.kill();   // SIGKILL
            QVERIFY(p.waitForFinished(10000));
            QCOMPARE(p.exitStatus(), QProcess::CrashExit);
            if (QFile::exists(paths::databaseFile() + s("-journal"))) ++inTransaction;

            try {
                c.open(paths::databaseFile(), install::databasePassword());
            } catch (const db::DbError& e) {
                QFAIL(qPrintable(replay + s(": the database does not open: ") + e.message()));
            }
            const QStringList found = faults(c);
            QVERIFY2(found.isEmpty(), qPrintable(replay + s(": ") + found.join(s("; "))));
            operations = c.scalar(s("select count(*) from [顾客消费]")).toLongLong();
            c.close();
        }
        qInfo("%d kills survived, %d of them inside a transaction; %lld visits written", kills, inTransaction, operations);
    }
};

QTEST_MAIN(TestKill)
#include "tst_kill.moc"
