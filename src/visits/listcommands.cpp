#include "visits/listcommands.h"

#include "app/zelvoraDM.h"
#include "mainwin/main.h"
#include "ui/messages.h"
#include "settings/cards.h"
#include "visits/gzqd.h"
#include "visits/jckxf.h"
#include "visits/listops.h"
#include "visits/xzxfsp.h"

#include <QLabel>
#include <algorithm>

namespace listcommands {

namespace {
QString q(const char* s) { return QString::fromUtf8(s); }
db::Dataset& lines() { return zelvoraDMForm->ADOQ_xfsp; }
bool hasLine() { return lines().isOpen() && !lines().isEmpty() && lines().recNo() >= 0; }

// The list and its total are read again from the visit's lines, so the total always matches
// what the grid shows; the selection stays on the same place in the list.
void redraw(int row)
{
    mainForm->RefreshConsumptionList();
    if (lines().recordCount() > 0) lines().setRecNo(std::clamp(row, 0, lines().recordCount() - 1));
}
} // namespace

void AddItems()
{
    const QString visitNo = mainForm->CurrentVisitNo;
    if (mainForm->Label15->text().isEmpty() || visitNo.isEmpty()) return;
    const QString card = mainForm->Label14->text();
    const QString name = mainForm->Label15->text();
    const QString level = mainForm->Label16->text();
    const QString scheme = mainForm->Label17->text();
    if (listops::schemeKindOfMember(zelvoraDMForm->mainADOC, card) == cards::KindCountCard)
        jckxfForm->ShowForVisit(visitNo, card, name, level, scheme);
    else
        xzxfspForm->ShowForVisit(visitNo, card, name, level, scheme);
}

void ReturnLine()
{
    if (!hasLine()) return;
    if (!ui::confirm(mainForm, q("确定退单吗？"), q("退单"))) return;
    const int row = lines().recNo();
    listops::returnLine(zelvoraDMForm->mainADOC, mainForm->CurrentVisitNo, mainForm->Label14->text(),
                        lines().value(q("标记编号")).toLongLong());
    redraw(row);
}

void GiveLineFree()
{
    if (!hasLine()) return;
    if (listops::isGift(lines().value(q("商品名称")).toString())) {
        ui::showWarning(mainForm, q("该消费项目已赠送！"));
        return;
    }
    if (!ui::confirm(mainForm, q("确定赠单吗？"), q("赠单"))) return;
    const int row = lines().recNo();
    const auto outcome = listops::giveLineFree(zelvoraDMForm->mainADOC, mainForm->CurrentVisitNo,
                                               lines().value(q("标记编号")).toLongLong());
    if (outcome == listops::Outcome::AlreadyGift) ui::showWarning(mainForm, q("该消费项目已赠送！"));
    redraw(row);
}

void CancelVisit()
{
    const QString visitNo = mainForm->CurrentVisitNo;
    if (visitNo.isEmpty()) {
        ui::showWarning(mainForm, q("请选择退单顾客！"));
        return;
    }
    if (!ui::confirm(mainForm, q("顾客取消登记操作将清除该顾客的所有消费明细，您要继续吗？"))) return;
    listops::cancelVisit(zelvoraDMForm->mainADOC, visitNo, mainForm->Label14->text());
    mainForm->RefreshCustomerLists();
    mainForm->ClearCustomerPanel();
}

void TakeBillFromAccount() { gzqdForm->ShowForShownMember(); }

} // namespace listcommands
