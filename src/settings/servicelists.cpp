#include "settings/servicelists.h"

#include "data/zelvoraDM.h"
#include "db/dataset.h"
#include "settings/cardfields.h"

#include <QtGlobal>

namespace cards {

void prepareServiceLists(const QString& cardName)
{
    TzelvoraDMForm& dm = *zelvoraDMForm;
    dm.ADODS_syxm.close();
    dm.ADODS_xzxm.close();
    fillServiceLists(dm.mainADOC, cardName);
    dm.ADODS_xzxm.open();
    dm.ADODS_syxm.open();
}

namespace {
// After a move both lists are read again, also when it failed, so they show what is stored: the
// list moved from keeps its place, the list moved to shows the item that arrived.
template <class F>
void moveBetweenLists(db::Dataset& from, db::Dataset& to, F&& write)
{
    const int row = from.recNo();
    const auto reread = [&] {
        from.reopen();
        from.setRecNo(qMin(row, from.recordCount() - 1));
        to.reopen();
        to.last();
    };
    try {
        write(from.value(fields::service::kName).toString());
    } catch (...) {
        reread();
        throw;
    }
    reread();
}
} // namespace

void moveToCard(qint64 uses)
{
    TzelvoraDMForm& dm = *zelvoraDMForm;
    if (!dm.ADODS_syxm.isOpen() || dm.ADODS_syxm.isEmpty()) return;
    moveBetweenLists(dm.ADODS_syxm, dm.ADODS_xzxm,
                     [&](const QString& item) { moveServiceToCard(dm.mainADOC, item, uses); });
}

void moveBack()
{
    TzelvoraDMForm& dm = *zelvoraDMForm;
    if (!dm.ADODS_xzxm.isOpen() || dm.ADODS_xzxm.isEmpty()) return;
    moveBetweenLists(dm.ADODS_xzxm, dm.ADODS_syxm, [&](const QString& item) { moveServiceBack(dm.mainADOC, item); });
}

} // namespace cards
