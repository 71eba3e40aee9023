#pragma once
// Who is in the shop: the open visits as the in-store lists show them, and what the customer
// panel shows for a list caption. Reads only; the windows of the visits do the writes.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace instore {

// A member's visit is listed as "会员" + card number, a walk-in's by the customer name.
QString listCaption(const QString& card, const QString& customerName);
// The card number a caption stands for; none for a walk-in caption.
std::optional<QString> cardOfCaption(const QString& caption);

struct Customer {
    QString caption;
    bool female = false;   // image 0 and the "女宾" list; otherwise image 1 and "男宾"
};
// The open visits (是否结帐=0) in the order the database returns them.
QList<Customer> openVisits();

struct Visit {
    QString no;         // 消费编号
    QString startDate;  // yy-MM-dd
    QString startTime;  // hh:mm:ss
};

struct Member {
    QString card, name, level, scheme, balance, total, visits, points, state;
};

struct Panel {
    QString walkInName;             // set for a walk-in caption
    std::optional<Member> member;   // set for a member caption whose card exists
    std::optional<Visit> visit;     // the customer's open visit, if there still is one
};
// Everything the panel shows for a list caption, read afresh.
Panel panelFor(const QString& caption);

// The first caption containing the trimmed text literally; none for blank text or no match.
std::optional<int> findCaption(const QStringList& captions, const QString& typed);

} // namespace instore
