#include "members/memberlist.h"

#include "data/zelvoraDM.h"
#include "db/dataset.h"
#include "members/memberfields.h"

namespace cardops {

QString currentListCard()
{
    db::Dataset& list = zelvoraDMForm->ADODS_hyxx;
    if (!list.isOpen() || list.isEmpty() || list.recNo() < 0) return {};
    return list.value(fields::member::kCard).toString();
}

void selectListCard(const QString& card)
{
    db::Dataset& list = zelvoraDMForm->ADODS_hyxx;
    if (!list.isOpen()) return;
    const int col = list.fieldIndex(fields::member::kCard);
    for (int i = 0; i < list.recordCount(); ++i)
        if (list.valueAt(i, col).toString() == card) { list.setRecNo(i); return; }
    list.first();
}

MemberCard currentMemberCard()
{
    const QString card = currentListCard();
    return card.isEmpty() ? MemberCard() : readMemberCard(zelvoraDMForm->mainADOC, card);
}

void reloadMemberList(const QString& selectCard)
{
    db::Dataset& list = zelvoraDMForm->ADODS_hyxx;
    list.reopen();
    if (!selectCard.isEmpty()) selectListCard(selectCard);
}

bool refreshListCard(const QString& card)
{
    db::Dataset& list = zelvoraDMForm->ADODS_hyxx;
    if (!list.isOpen() || card.isEmpty()) return false;
    const int col = list.fieldIndex(fields::member::kCard);
    // A card dialog acts on the current member: its row is looked for first, the rest only
    // for another member announced.
    const int current = list.recNo();
    int row = current >= 0 && list.valueAt(current, col).toString() == card ? current : -1;
    for (int i = 0; col >= 0 && i < list.recordCount() && row < 0; ++i)
        if (list.valueAt(i, col).toString() == card) row = i;
    if (row < 0 || !list.canModify()) {
        reloadMemberList(card);
        return true;
    }
    // Reading one row back instead of the whole list: ten thousands of members took a tenth
    // of a second.
    if (row != current) list.setRecNo(row);
    list.refreshCurrent();
    if (row != current) list.setRecNo(current);
    return false;
}

} // namespace cardops
