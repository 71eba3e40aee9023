/*
 * Runs the consumption-list commands on the shown visit: check the selection, ask, let listops do
 * the write, then announce the change through the notifier. The two line commands take their line
 * from the current record of the shared ADOQ_xfsp dataset, while the visit number and card come
 * from the caller's ShownVisit.
 */
#include "visits/listcommands.h"

#include "app/notifier.h"
#include "core/text.h"
#include "data/zelvoraDM.h"
#include "settings/cards.h"
#include "settings/goodsfields.h"
#include "ui/messages.h"
#include "visits/gzqd.h"
#include "visits/jckxf.h"
#include "visits/listops.h"
#include "visits/visitfields.h"
#include "visits/xzxfsp.h"

#include <QLabel>
#include <algorithm>

namespace listcommands {

namespace {
using text::q;
db::Dataset& lines() { return zelvoraDMForm->ADOQ_xfsp; }
bool hasLine() { return lines().isOpen() && !lines().isEmpty() && lines().recNo() >= 0; }

// The list and its total are read again from the visit's lines, so the total always matches
// what the grid shows; the selection stays on the same place in the list.
void redraw(const QString& visitNo, int row)
{
    app::notifier().visitLinesChanged(visitNo);
    // The count is tested first because std::clamp needs its upper bound not below the lower one,
    // and an empty list would give -1. With row 3 remembered and 3 rows left, row 2 is selected.
    if (lines().recordCount() > 0) lines().setRecNo(std::clamp(row, 0, lines().recordCount() - 1));
}
} // namespace

void AddItems(const ShownVisit& v)
{
    if (v.name.isEmpty() || v.visitNo.isEmpty()) return;
    if (listops::schemeKindOfMember(zelvoraDMForm->mainADOC, v.card) == cards::KindCountCard)
        jckxfForm->ShowForVisit(v);
    else
        xzxfspForm->ShowForVisit(v);
}

void ReturnLine(QWidget* parent, const ShownVisit& v)
{
    if (!hasLine()) return;
    if (!ui::confirm(parent, q("确定退单吗？"), q("退单"))) return;
    // Remembered before the write, because redraw has the list read again.
    const int row = lines().recNo();
    listops::returnLine(zelvoraDMForm->mainADOC, v.visitNo, v.card, lines().value(fields::visit::kLineMark).toLongLong());
    redraw(v.visitNo, row);
}

void GiveLineFree(QWidget* parent, const ShownVisit& v)
{
    if (!hasLine()) return;
    if (listops::isGift(lines().value(fields::goods::kName).toString())) {
        ui::showWarning(parent, q("该消费项目已赠送！"));
        return;
    }
    if (!ui::confirm(parent, q("确定赠单吗？"), q("赠单"))) return;
    const int row = lines().recNo();
    // The check above saw only the grid's copy of the name. listops tests the stored name again,
    // so a line given free at another desk meanwhile still gets the warning below.
    const auto outcome = listops::giveLineFree(zelvoraDMForm->mainADOC, v.visitNo, lines().value(fields::visit::kLineMark).toLongLong());
    if (outcome == listops::Outcome::AlreadyGift) ui::showWarning(parent, q("该消费项目已赠送！"));
    redraw(v.visitNo, row);
}

void CancelVisit(QWidget* parent, const ShownVisit& v)
{
    if (v.visitNo.isEmpty()) {
        ui::showWarning(parent, q("请选择退单顾客！"));
        return;
    }
    if (!ui::confirm(parent, q("顾客取消登记操作将清除该顾客的所有消费明细，您要继续吗？"))) return;
    listops::cancelVisit(zelvoraDMForm->mainADOC, v.visitNo, v.card);
    // The visit itself closes here, so the visit is announced rather than its lines.
    app::notifier().visitsChanged({v.visitNo});
}

void TakeBillFromAccount(const ShownVisit& v) { gzqdForm->ShowForMember(v.card); }

} // namespace listcommands
