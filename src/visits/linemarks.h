#pragma once
// The marks (标记编号) of the lines confirmed into a visit, and their commission shares carried
// over with them. A work line's number is unique only in its own desk's scratch table: two desks
// adding to one visit both number from the same point, and the count-card list numbers apart from
// the item list. A line is found by its visit and mark, so the marks are given here, when the lines
// are written, inside the write transaction: its lock (BEGIN IMMEDIATE on the file, the server's
// write lock) holds every other desk off from the visit's highest mark until these lines commit.
#include "db/connection.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

namespace linemarks {

class NewLines {
public:
    // Reads the visit's highest mark, of its lines and its shares. Inside a write transaction only.
    NewLines(db::Connection& c, const QString& visitNo);

    // The visit's mark for the work line numbered `workMark`: above every mark the visit has and
    // every mark given here before; the work number itself where that is higher, so the marks of
    // one desk stay as its list numbered them.
    qint64 markFor(qint64 workMark);

    // Writes the commission work rows (临时员工提成) of the lines given a mark into 员工提成, each
    // under its line's new mark, line by line. A share of a line not given belongs to no line of
    // the visit and is left behind. Answers the rows written.
    int writeShares(const QString& card, const QString& customerName, const QDate& day);

private:
    db::Connection& m_c;
    QString m_visitNo;
    qint64 m_high;
    QList<QPair<qint64, qint64>> m_given;  // work number, visit mark
};

} // namespace linemarks
