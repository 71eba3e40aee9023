#include "signin/credentials.h"

#include "app/zelvoraDM.h"
#include "core/passwordhash.h"
#include "signin/throttle.h"

namespace signin {

QStringList operatorNames()
{
    db::Dataset& q = zelvoraDMForm->ADODS_list;
    q.setCommandText(QStringLiteral("select [操作人员] from [操作人员]"));
    q.open();
    QStringList names;
    for (int r = 0; r < q.recordCount(); ++r) names << q.valueAt(r, 0).toString();
    q.close();
    return names;
}

Check checkPassword(const QString& operatorName, const QString& typed, int* waitSeconds)
{
    db::Connection& c = zelvoraDMForm->mainADOC;
    const QDateTime at = throttle::now();
    if (const int wait = throttle::secondsToWait(c, operatorName, at); wait > 0) {
        if (waitSeconds) *waitSeconds = wait;
        return Check::MustWait;
    }
    db::Dataset& q = zelvoraDMForm->ADOQ_change;
    q.setCommandText(QStringLiteral("select * from [操作人员] where [操作人员]=:czry"));
    q.setParam(QStringLiteral(":czry"), operatorName);
    q.open();
    if (q.recordCount() == 0) {
        q.close();
        return Check::NoSuchOperator;
    }
    const QString stored = q.value(QStringLiteral("操作密码")).toString();
    q.close();
    if (password::verify(typed, stored)) {
        throttle::reset(c, operatorName);
        return Check::Accepted;
    }
    throttle::recordFailure(c, operatorName, at);
    return Check::WrongPassword;
}

QString shopName()
{
    db::Dataset& q = zelvoraDMForm->ADODS_list;
    q.setCommandText(QStringLiteral("select * from [用户信息]"));
    q.open();
    const QString name = q.recordCount() > 0 ? q.value(QStringLiteral("用户名称")).toString() : QString();
    q.close();
    return name;
}

bool dailyRemindersOn()
{
    const QVariant v = zelvoraDMForm->mainADOC.scalar(QStringLiteral("select [每日提醒] from [提醒项目]"));
    return v.isValid() && v.toLongLong() != 0;
}

} // namespace signin
