#include "signin/credentials.h"

#include "data/zelvoraDM.h"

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
