#include "settings/servicelists.h"

#include "data/zelvoraDM.h"
#include "db/dataset.h"
#include "db/transaction.h"
#include "settings/cardfields.h"
#include "settings/goodsfields.h"

#include <QSet>

namespace cards {

namespace {
db::Connection& conn() { return zelvoraDMForm->mainADOC; }
} // namespace

void prepareServiceLists(const QString& cardName)
{
    TzelvoraDMForm& dm = *zelvoraDMForm;
    dm.ADODS_syxm.close();
    dm.ADODS_xzxm.close();
    {
        db::Transaction tx(conn());
        conn().execute(QStringLiteral("delete from [所有项目]"));
        conn().execute(QStringLiteral("delete from [选中项目]"));
        QSet<QString> onCard;
        if (!cardName.isEmpty()) {
            db::Dataset services(&conn(), QStringLiteral("jckmx"),
                                 QStringLiteral("select * from [计次卡明细] where [计次卡名称]=:jckmc"));
            services.setParam(QStringLiteral("jckmc"), cardName);
            services.open();
            for (int r = 0; r < services.recordCount(); ++r) {
                const QString item = services.valueAt(r, fields::service::kName).toString();
                onCard.insert(item);
                conn().execute(QStringLiteral("insert into [选中项目] ([服务项目],[服务次数]) values(:fwxm,:fwcs)"),
                               {{QStringLiteral(":fwxm"), item},
                                {QStringLiteral(":fwcs"), services.valueAt(r, fields::service::kUses).toLongLong()}});
            }
        }
        db::Dataset& goods = dm.ADODS_listspxx;
        goods.reopen();
        for (int r = 0; r < goods.recordCount(); ++r) {
            const QString item = goods.valueAt(r, fields::goods::kName).toString();
            if (onCard.contains(item)) continue;
            conn().execute(QStringLiteral("insert into [所有项目] ([服务项目]) values(:fwxm)"), {{QStringLiteral(":fwxm"), item}});
        }
        goods.close();
        tx.commit();
    }
    dm.ADODS_xzxm.open();
    dm.ADODS_syxm.open();
}

namespace {
// A move writes both work lists; when it fails both are read again so they show what is stored.
template <class F>
void moveBetweenLists(F&& f)
{
    TzelvoraDMForm& dm = *zelvoraDMForm;
    try {
        db::Transaction tx(conn());
        f(dm.ADODS_syxm, dm.ADODS_xzxm);
        tx.commit();
    } catch (...) {
        dm.ADODS_syxm.reopen();
        dm.ADODS_xzxm.reopen();
        throw;
    }
}
} // namespace

void moveToCard(qint64 uses)
{
    db::Dataset& all = zelvoraDMForm->ADODS_syxm;
    if (!all.isOpen() || all.isEmpty()) return;
    moveBetweenLists([uses](db::Dataset& all, db::Dataset& chosen) {
        const QString item = all.value(fields::service::kName).toString();
        chosen.append({{fields::service::kName, item}, {fields::service::kUses, uses}});
        all.deleteCurrent();
    });
}

void moveBack()
{
    db::Dataset& chosen = zelvoraDMForm->ADODS_xzxm;
    if (!chosen.isOpen() || chosen.isEmpty()) return;
    moveBetweenLists([](db::Dataset& all, db::Dataset& chosen) {
        const QString item = chosen.value(fields::service::kName).toString();
        all.append({{fields::service::kName, item}});
        chosen.deleteCurrent();
    });
}

QList<Service> chosenServices()
{
    const db::Dataset& chosen = zelvoraDMForm->ADODS_xzxm;
    QList<Service> list;
    if (!chosen.isOpen()) return list;
    for (int r = 0; r < chosen.recordCount(); ++r)
        list.append({chosen.valueAt(r, fields::service::kName).toString(),
                     chosen.valueAt(r, fields::service::kUses).toLongLong()});
    return list;
}

} // namespace cards
