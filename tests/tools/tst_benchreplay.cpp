// The benchmark's raw figures must do what the program did, no less: a twin that drifts from
// the program's database, or an equivalent statement that finds other rows, fails the action.
#include "replay.h"

#include "fixture.h"

#include "core/formats.h"

#include <QtTest>

namespace {
const QString kTable = QStringLiteral("create table [试验] ([编号] integer primary key, [名称] text unique)");

QList<bench::Logged> logOf(const QStringList& statements, int stage = 0)
{
    QList<bench::Logged> log;
    for (const QString& s : statements) log << bench::Logged{s, stage};
    return log;
}

// The program's database with the test table, and its twin copied from it.
struct Pair {
    TestInstall t{false};
    QString twinFile;
    Pair()
    {
        t.db().executeScript(kTable);
        twinFile = QDir(t.home()).filePath(QStringLiteral("twin.mvd"));
        QVERIFY(QFile::copy(t.db().path(), twinFile));
    }
    // What the program runs, as its trace logs it.
    void program(const QList<bench::Logged>& log)
    {
        for (const bench::Logged& l : log) t.db().executeScript(l.sql);
    }
};

int rowsOn(const QString& file, const QString& sql)
{
    db::Connection c;
    bench::openReplay(c, file);
    return c.scalar(sql).toInt();
}
} // namespace

class TestBenchReplay : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        if (fx::onServer()) QSKIP("the replay is the SQLCipher file's");
    }

    void theTwinRunsTheProgramsOwnTransactions_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<int>("rows");
        QTest::newRow("committed") << QStringList{"begin immediate", "insert into [试验] values(1,'a')", "commit"} << 1;
        QTest::newRow("rolled back") << QStringList{"begin immediate", "insert into [试验] values(1,'a')", "rollback"} << 0;
        QTest::newRow("savepoint undone") << QStringList{"savepoint s", "insert into [试验] values(1,'a')", "rollback to s",
                                                         "release s", "insert into [试验] values(2,'b')"}
                                          << 1;
        QTest::newRow("pragma left out") << QStringList{"pragma user_version=99", "insert into [试验] values(1,'a')"} << 1;
    }
    void theTwinRunsTheProgramsOwnTransactions()
    {
        QFETCH(QStringList, statements);
        QFETCH(int, rows);
        Pair p;
        const int version = rowsOn(p.twinFile, QStringLiteral("pragma user_version"));
        const QList<bench::Logged> log = logOf(statements);
        p.program(log);
        bench::Twin twin(p.twinFile);
        twin.replay(log, 1);
        twin.checkInStep(p.t.db());
        QCOMPARE(rowsOn(p.twinFile, QStringLiteral("select count(*) from [试验]")), rows);
        QCOMPARE(rowsOn(p.twinFile, QStringLiteral("pragma user_version")), version);
    }

    void onlyTheMeasuredStageCountsAndItsOneTransactionFigureIsUndone()
    {
        Pair p;
        // The measured stage inside a transaction the untimed part began.
        const QList<bench::Logged> log = logOf({"begin immediate", "insert into [试验] values(1,'a')"})
                                         + logOf({"insert into [试验] values(2,'b')", "commit"}, 7);
        p.program(log);
        bench::Twin twin(p.twinFile);
        // Its rows once: the one-transaction replay left none behind to collide with.
        const bench::Twin::Figures f = twin.replay(log, 7);
        QVERIFY(f.raw > 0 && f.oneTx > 0);
        twin.checkInStep(p.t.db());
        // A stage that ran nothing costs nothing.
        const QList<bench::Logged> untimed = logOf({"insert into [试验] values(3,'c')"});
        p.program(untimed);
        const bench::Twin::Figures none = twin.replay(untimed, 7);
        QCOMPARE(none.raw, 0.0);
        QCOMPARE(none.oneTx, 0.0);
        twin.checkInStep(p.t.db());
    }

    void aTwinOutOfStepFailsNamingWhere()
    {
        Pair p;
        const QList<bench::Logged> insert = logOf({"insert into [试验] values(1,'a')"});
        p.program(insert);
        bench::Twin twin(p.twinFile);
        twin.replay(insert, 0);
        // Replayed once more, as if the program's rows were there already: the first statement that failed is named.
        try {
            twin.replay(insert, 0);
            QFAIL("a failed statement was taken as done");
        } catch (const db::DbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("insert into [试验] values(1,'a')")), qPrintable(e.message()));
        }
        // A change the twin never saw.
        p.t.db().executeScript(QStringLiteral("update [试验] set [名称]='z'"));
        try {
            twin.checkInStep(p.t.db());
            QFAIL("a twin unlike the program's database passed");
        } catch (const db::DbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("试验")), qPrintable(e.message()));
        }
    }

    // The list filters match the typed text literally, Latin letters in any case; the statement
    // set against them must find the same rows.
    void theEquivalentStatementFindsWhatTheListFilterShows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("underscore") << "a_b";
        QTest::newRow("percent") << "50%";
        QTest::newRow("backslash") << "c\\d";
        QTest::newRow("case") << "AB";
        QTest::newRow("chinese") << "王";
    }
    void theEquivalentStatementFindsWhatTheListFilterShows()
    {
        QFETCH(QString, text);
        Pair p;
        const QStringList names{"a_b", "axb", "Ab", "aB", "50%", "5000", "c\\d", "cd", "王芳", "张三"};
        for (int i = 0; i < names.size(); ++i)
            p.t.db().execute(QStringLiteral("insert into [试验] values(:n,:m)"), {{":n", i + 1}, {":m", names[i]}});
        int shown = 0;
        for (const QString& n : names) shown += text::containsLiteral(n, text) ? 1 : 0;
        QVERIFY(shown > 0);
        bench::Equivalent eq{bench::withCondition(QStringLiteral("select [编号],[名称] from [试验] order by [名称]"),
                                                  QStringLiteral("[名称] like :t escape '\\'")),
                             {{QStringLiteral(":t"), bench::likeContaining(text)}}, shown};
        bench::replayEquivalent(p.t.db().path(), eq);
        eq.shown = shown + 1;
        QVERIFY_THROWS_EXCEPTION(db::DbError, bench::replayEquivalent(p.t.db().path(), eq));
    }
};

QTEST_MAIN(TestBenchReplay)
#include "tst_benchreplay.moc"
