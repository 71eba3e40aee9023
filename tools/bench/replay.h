#pragma once
// The benchmark's raw figures: the statements the program ran, replayed on a connection of
// their own with every column of every row read, as any client of them must.
#include "db/connection.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace bench {

// A statement as the program ran it (its values in the text), with the stage that was being
// timed when it ran (0: none).
struct Logged {
    QString sql;
    int stage = 0;
};

// Opens `file` and sets the connection up as the program's own session is.
void openReplay(db::Connection& c, const QString& file);

// A statistic's or a look's raw: the statements on `file` inside one transaction that is rolled
// back, begin/commit/savepoint and pragmas left out. A statement that fails throws DbError.
double replayInOneTransaction(const QString& file, const QStringList& statements);

// An action answered from rows the program already holds: the statement a client of the
// database would run for the same rows, and the number of rows the program shows.
struct Equivalent {
    QString sql;
    db::Params params;
    int shown = 0;
};
// Its time on `file`; throws DbError when it fails or gives another number of rows.
double replayEquivalent(const QString& file, const Equivalent& eq);

// `select` with `condition` put before its order by.
QString withCondition(const QString& select, const QString& condition);
// The pattern of `like ... escape '\'` that finds `text` literally anywhere.
QString likeContaining(const QString& text);

// A booking's raw: a copy of the database taken with the program's, on which every statement
// of each repetition runs again in order with the program's own transactions (pragmas left
// out), so that it stays in step; the statements of the measured stage count.
class Twin {
public:
    explicit Twin(const QString& file);
    struct Figures {
        double raw = 0;     // the measured stage's statements as the program ran them
        double oneTx = 0;   // the same in one transaction rolled back, without commits
    };
    // Throws DbError naming the first statement that failed.
    Figures replay(const QList<Logged>& log, int stage);
    // Throws DbError naming the first table unlike the program's: rows, last rowid, last rows.
    void checkInStep(db::Connection& program);

private:
    db::Connection m_c;
};

} // namespace bench
