// A really full disk: the data folder and the backup folder on small file systems of their own
// (tmpfs mounts, so the test needs the right to mount and skips without it). Money operations
// run until the disk is full; the one that no longer fits is reported as a full disk and leaves
// everything as it was; with room again the same operation goes through. A backup onto a full
// disk fails with its reason and leaves no file behind.
#include "data/zelvoraDM.h"
#include "core/paths.h"
#include "db/journal.h"
#include "fixture.h"
#include "maintenance/backup.h"
#include "members/recharge.h"
#include "members/registration.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }

bool run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A tmpfs of `kilobytes` mounted on `folder` for the life of the object.
class SmallDisk {
public:
    SmallDisk(const QString& folder, int kilobytes) : m_folder(folder)
    {
        QDir().mkpath(folder);
        m_mounted = run(s("mount"), {s("-t"), s("tmpfs"), s("-o"), s("size=%1k").arg(kilobytes), s("tmpfs"), folder});
    }
    ~SmallDisk()
    {
        if (m_mounted) run(s("umount"), {s("-l"), m_folder});
    }
    bool mounted() const { return m_mounted; }
    bool resize(int kilobytes)
    {
        return run(s("mount"), {s("-o"), s("remount,size=%1k").arg(kilobytes), m_folder});
    }

private:
    QString m_folder;
    bool m_mounted = false;
};

// Every row of the tables a recharge writes, and the card.
QString state(db::Connection& c)
{
    QStringList out;
    for (const char* sql : {"select count(*) from [会员充值]", "select count(*) from [资金流水]",
                            "select group_concat([会员卡号] || ':' || [卡内金额] || ':' || [会员积分], ',') from [会员信息]",
                            "select count(*) from [会员信息]"})
        out << c.scalar(s(sql)).toString();
    return out.join(s(" | "));
}

} // namespace

class TestSmallDisk : public QObject {
    Q_OBJECT
private slots:
    void aFullDataDiskRefusesTheOperationAndKeepsEverything()
    {
        TestInstall t(false);
        fx::addMember({.card = "0001", .name = "张三", .balance = 100});
        fx::startJournal();
        zelvoraDMForm->disconnect();
        const QString file = paths::databaseFile();
        const QString aside = t.home() + s("/zelva.aside");
        QVERIFY(QFile::rename(file, aside));
        const qint64 size = QFileInfo(aside).size();
        // Room for the file and a little growth.
        SmallDisk disk(paths::dataFolder(), int(size / 1024) + 96);
        if (!disk.mounted()) {
            QFile::rename(aside, file);
            QSKIP("mounting a small file system needs the right to mount");
        }
        QVERIFY(QFile::copy(aside, file));
        zelvoraDMForm->connect();
        db::Connection& c = t.db();

        // Registrations (each with a long remark) and recharges in turn until the disk is full.
        const QString remark(300, QChar(u'备'));
        QString failure, before;
        int done = 0;
        for (int i = 0; i < 10000 && failure.isEmpty(); ++i) {
            before = state(c);
            try {
                if (i % 2 == 0) {
                    members::Registration r;
                    r.member.card = s("M%1").arg(i, 5, 10, QChar(u'0'));
                    r.member.name = s("会员%1").arg(i);
                    r.member.state = s("可用");
                    r.member.remark = remark;
                    r.member.joined = QDate(2026, 12, 21);
                    r.scheme = s("不优惠");
                    r.level = s("普通会员");
                    r.paid = Decimal(50);
                    r.operatorName = s("超级用户");
                    QCOMPARE(members::registerMember(c, r).refusal, members::RegistrationResult::None);
                } else {
                    const auto rc = recharge::rechargeCard(c, {s("0001"), Decimal(10), Decimal(10), s("超级用户"),
                                                               QDateTime::currentDateTime()});
                    QVERIFY(rc.outcome == recharge::Outcome::Done);
                }
                ++done;
            } catch (const db::DbError& e) {
                failure = e.message();
            }
        }
        QVERIFY2(!failure.isEmpty(), "the small disk never filled");
        QVERIFY2(failure.startsWith(s("磁盘已满，数据没有保存。")), qPrintable(failure));
        QVERIFY(done > 0);
        // The operation that did not fit left nothing behind.
        QVERIFY2(c.transactionDepth() == 0, "a transaction stayed open");
        QCOMPARE(state(c), before);
        QCOMPARE(c.scalar(s("PRAGMA integrity_check")).toString(), s("ok"));
        const journal::Report rep = journal::verify(c);
        QVERIFY2(rep.ok(), qPrintable(rep.problems.join(u'\n')));

        // The same after reopening the file.
        zelvoraDMForm->disconnect();
        zelvoraDMForm->connect();
        QCOMPARE(state(t.db()), before);
        QVERIFY(journal::verify(t.db()).ok());

        // With room again the operation goes through.
        QVERIFY(disk.resize(int(size / 1024) + 4096));
        const auto rc = recharge::rechargeCard(t.db(), {s("0001"), Decimal(10), Decimal(10), s("超级用户"), QDateTime::currentDateTime()});
        QVERIFY(rc.outcome == recharge::Outcome::Done);
        QVERIFY(journal::verify(t.db()).ok());
        zelvoraDMForm->disconnect();
    }

    void aBackupOntoAFullDiskFailsAndLeavesNoFile()
    {
        TestInstall t(false);
        fx::addMember({.card = "0001", .name = "张三", .balance = 100});
        const QString folder = t.home() + s("/usb");
        SmallDisk disk(folder, 32);
        if (!disk.mounted()) QSKIP("mounting a small file system needs the right to mount");
        // An older backup already there stays as it was.
        {
            QFile old(folder + s("/zelva.mvb"));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(QByteArray(8 * 1024, 'x'));
        }
        const backup::Result r = backup::backUpTo(folder);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(s("磁盘")) || r.error.contains(s("空间")), qPrintable(r.error));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{s("zelva.mvb")});
        QCOMPARE(QFileInfo(folder + s("/zelva.mvb")).size(), 8 * 1024);
        QVERIFY(zelvoraDMForm->connected());
        QCOMPARE(fx::count(s("会员信息")), 1);
        zelvoraDMForm->disconnect();
    }
};

QTEST_MAIN(TestSmallDisk)
#include "tst_smalldisk.moc"
