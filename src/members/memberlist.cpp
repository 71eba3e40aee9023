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

void refreshListCard(const QString& card)
{
    db::Dataset& list = zelvoraDMForm->ADODS_hyxx;
    if (list.isOpen() && list.canModify() && currentListCard() == card) list.refreshCurrent();
    else reloadMemberList(card);
}

} // namespace cardops
