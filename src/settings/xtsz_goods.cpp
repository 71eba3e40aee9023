// Page 2 of the settings window: the goods catalogue buttons and the category filter.
#include "settings/xtsz.h"

#include "data/zelvoraDM.h"
#include "settings/dhsp.h"
#include "settings/goods.h"
#include "settings/goodsfields.h"
#include "settings/spjth.h"
#include "settings/splb.h"
#include "settings/spsz.h"
#include "ui/messages.h"

#include <QComboBox>

namespace {
// Tested before a handler reads the current row; a closed dataset is treated like an empty one.
bool hasRows(const db::Dataset& ds) { return ds.isOpen() && ds.recordCount() > 0; }

// After a delete the list is read again and stays on the same place.
void reopenAt(db::Dataset& ds, int row)
{
    ds.reopen();
    // The old zero-based position is capped at the new last row: deleting row 2 of three leaves
    // two rows, so min(2, 1) selects row 1.
    ds.setRecNo(std::min(row, ds.recordCount() - 1));
}
} // namespace

void TxtszForm::BitBtn10Click()
{
    if (splbForm->openForAdd()) setupGrid4();
}

void TxtszForm::BitBtn11Click()
{
    db::Dataset& ds = zelvoraDMForm->ADODS_splb;
    if (!hasRows(ds)) return;
    const QString name = ds.value(fields::category::kName).toString();
    // Reserved categories are told apart by name, and the refusal comes before the dialog opens.
    // The same test guards the delete below.
    if (goods::isReservedCategory(name)) {
        ui::showWarning(this, QStringLiteral("[服务类]是系统保留类别，不能被修改！"));
        return;
    }
    if (splbForm->openForEdit(ds.value(fields::category::kId).toLongLong(), ds.value(fields::category::kCode).toString(), name))
        setupGrid4();
}

void TxtszForm::BitBtn12Click()
{
    db::Dataset& ds = zelvoraDMForm->ADODS_splb;
    if (!hasRows(ds)) return;
    if (goods::isReservedCategory(ds.value(fields::category::kName).toString())) {
        ui::showWarning(this, QStringLiteral("[服务类]是系统保留类别，不能被删除！"));
        return;
    }
    if (!ui::confirm(this, QStringLiteral("确定删除该商品类别吗？"), QStringLiteral("删除"))) return;
    const int row = ds.recNo();
    // Categories are deleted by id, while the two goods lists on this page delete by goods code.
    goods::deleteCategory(zelvoraDMForm->mainADOC, ds.value(fields::category::kId).toLongLong());
    reopenAt(ds, row);
    setupGrid4();
}

void TxtszForm::BitBtn13Click()
{
    if (dhspForm->openForAdd()) setupGrid5();
}

void TxtszForm::BitBtn14Click()
{
    db::Dataset& ds = zelvoraDMForm->ADODS_dhsp;
    if (!hasRows(ds)) return;
    if (dhspForm->openForEdit(ds.value(fields::goods::kCode).toString(), ds.value(fields::goods::kName).toString(),
                              ds.value(fields::exchange::kStock).toLongLong(), ds.value(fields::exchange::kPoints).toLongLong()))
        setupGrid5();
}

void TxtszForm::BitBtn15Click()
{
    db::Dataset& ds = zelvoraDMForm->ADODS_dhsp;
    if (!hasRows(ds)) return;
    if (!ui::confirm(this, QStringLiteral("确定删除该商品信息吗？"), QStringLiteral("删除"))) return;
    const int row = ds.recNo();
    goods::deleteExchangeGoods(zelvoraDMForm->mainADOC, ds.value(fields::goods::kCode).toString());
    reopenAt(ds, row);
    setupGrid5();
}

void TxtszForm::BitBtn16Click()
{
    // A cancelled dialog leaves both grids as they are.
    if (!spszForm->openForAdd()) return;
    // New goods show on the points page too.
    setupGrid6();
    setupGrid8();
}

void TxtszForm::BitBtn17Click()
{
    db::Dataset& ds = zelvoraDMForm->ADODS_spxx;
    if (!hasRows(ds)) return;
    // The whole current row is handed over as one goods value, so the cursor must be on the goods
    // to be edited.
    if (spszForm->openForEdit(goods::goodsFromRow(ds))) setupGrid6();
}

void TxtszForm::BitBtn18Click()
{
    db::Dataset& ds = zelvoraDMForm->ADODS_spxx;
    if (!hasRows(ds)) return;
    if (!ui::confirm(this, QStringLiteral("确定删除该商品信息吗？"), QStringLiteral("删除"))) return;
    const int row = ds.recNo();
    goods::deleteGoods(zelvoraDMForm->mainADOC, ds.value(fields::goods::kCode).toString());
    reopenAt(ds, row);
    setupGrid6();
}

void TxtszForm::BitBtn19Click()
{
    db::Dataset& ds = zelvoraDMForm->ADODS_spxx;
    if (!hasRows(ds)) return;
    if (spjthForm->openForGoods(goods::goodsFromRow(ds))) setupGrid6();
}

void TxtszForm::ComboBox1Change()
{
    db::Dataset& ds = zelvoraDMForm->ADODS_spxx;
    // Filtering goes off first, and stays off for index 0 and for -1, which a combo box reports
    // when nothing is selected; the list then shows every category.
    ds.setFiltered(false);
    if (ComboBox1->currentIndex() > 0) {
        // An equality on the value itself, so any character in a category name is just text.
        const QString category = ComboBox1->currentText().trimmed();
        db::Dataset* list = &ds;
        // The filter outlives this call inside the dataset, so the category text is captured by
        // value. The dataset is captured as a pointer to the data module's own member, not to a
        // local.
        ds.setFilter([list, category](const db::Dataset::Row& r) {
            // The column is looked up for each row tested. If the field is missing the index is
            // negative, and the row is dropped before r.at() can be called with it.
            const int c = list->fieldIndex(fields::goods::kCategory);
            return c >= 0 && r.at(c).toString() == category;
        });
        // Switched on after the new condition is in place, so the previous category's condition is
        // not applied again.
        ds.setFiltered(true);
    }
    // Runs on both paths, since the grid needs setting up again whether a filter was applied or
    // removed.
    setupGrid6();
}
