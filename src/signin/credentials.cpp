/*
 * Reads what the sign-in dialogs need, straight from the database at each call; nothing is cached,
 * so a changed table shows at the next call.
 */
#include "signin/credentials.h"

#include "db/dataset.h"
#include "signin/operators.h"

namespace signin {

QStringList operatorNames(db::Connection& c)
{
    db::Dataset q(&c, QStringLiteral("operators"), QStringLiteral("select [操作人员] from [操作人员]"));
    q.open();
    QStringList names;
    for (int r = 0; r < q.recordCount(); ++r) names << q.valueAt(r, 0).toString();
    return names;
}

QString shopName(db::Connection& c) { return operators::readShopInfo(c).name; }

bool dailyRemindersOn(db::Connection& c)
{
    const QVariant v = c.scalar(QStringLiteral("select [每日提醒] from [提醒项目]"));
    // A stored 0 means off, just as a missing row does.
    return v.isValid() && v.toLongLong() != 0;
}

} // namespace signin
