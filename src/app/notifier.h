#pragma once
// Changes one window makes that others show. The window that changes something announces it
// here; the windows showing it subscribe, so neither needs the other. Signals are delivered
// at once, in the emitter's call, as the refreshes that follow a write rely on.
#include "app/shownvisit.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace app {

class Notifier : public QObject {
    Q_OBJECT
public:
    static Notifier& instance();

signals:
    // The open visits in the shop changed; endedVisits are no longer open (checked out,
    // cancelled, deleted with their member).
    void visitsChanged(const QStringList& endedVisits);
    // A visit was opened at the front desk and is now the one served.
    void visitOpened(const ShownVisit& visit, const QString& caption, bool female);
    // Lines of this visit were added, returned or given free.
    void visitLinesChanged(const QString& visitNo);
    // This member's card changed: balance, uses, points, level, state or number (a checkout, a
    // settled bill, a recharge, a loss report, a card change or a transfer).
    void memberChanged(const QString& card);
    // Members changed so that the member lists are read again from their first member (a level
    // upgraded by a recharge, a transfer between two cards); memberChanged came first.
    void memberListChanged();
    // The connection was closed and opened again on the same data (a backup, a failed
    // compaction or restore): datasets were reopened.
    void databaseReopened();
    // The file was rewritten with the same visits (a compaction).
    void databaseCompacted();
    // The data is another (a restore, a clean-up): nothing shown before holds.
    void databaseReplaced();
    // A sign-in was accepted: the shop's name and operator are announced first.
    void signedIn();
    void operatorChanged(const QString& name);
    void shopNameChanged(const QString& name);

private:
    Notifier() = default;
};

inline Notifier& notifier() { return Notifier::instance(); }

} // namespace app
