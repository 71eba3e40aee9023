// The goods catalogue dialogs, prepared as the settings window's buttons prepare them.
#include "data/zelvoraDM.h"
#include "settings/dhsp.h"
#include "settings/goods.h"
#include "settings/spjth.h"
#include "settings/splb.h"
#include "settings/spsz.h"
#include "shots.h"

#include <QLineEdit>

namespace {
// The current row of the goods list on the goods with this code.
goods::GoodsItem listedGoods(const QString& code)
{
    db::Dataset& ds = zelvoraDMForm->ADODS_spxx;
    // Reopening picks up the rows of the current installation. Rows are counted from 0 here, and
    // valueAt() looks at row r without the loop having to move to it. The loop runs to the end, so
    // the last match would win; with no match the current row stays where reopening left it.
    ds.reopen();
    for (int r = 0; r < ds.recordCount(); ++r)
        if (ds.valueAt(r, QStringLiteral("商品编号")).toString() == code) ds.setRecNo(r);
    return goods::goodsFromRow(ds);
}
} // namespace

SHOT("splbForm")
{
    db::Dataset& ds = zelvoraDMForm->ADODS_splb;
    ds.reopen();
    // The three values passed below come from the current row, so the row is chosen before they
    // are read.
    ds.setRecNo(1);
    splbForm->PrepareEdit(ds.value(QStringLiteral("编号")).toLongLong(), ds.value(QStringLiteral("类别编号")).toString(),
                          ds.value(QStringLiteral("类别名称")).toString());
    return splbForm;
}

SHOT("spszForm")
{
    spszForm->PrepareEdit(listedGoods(QStringLiteral("P001")));
    return spszForm;
}

SHOT("spszForm-help")
{
    spszForm->PrepareEdit(listedGoods(QStringLiteral("S002")));
    // Clicked once the goods are loaded, so that the help shows over a filled dialog.
    spszForm->BitBtn3Click();
    return spszForm;
}

SHOT("spjthForm")
{
    spjthForm->Prepare(listedGoods(QStringLiteral("P002")));
    spjthForm->Edit1->setText(QStringLiteral("6"));
    spjthForm->Edit2->setText(QStringLiteral("月初补货"));
    return spjthForm;
}

SHOT("dhspForm")
{
    // The exchange goods are stored first, then the same code, name, stock of 20 and 500 points
    // are passed by hand. Change both places together, as PrepareEdit() is not given the row.
    goods::addExchangeGoods(zelvoraDMForm->mainADOC, {.code = QStringLiteral("D001"), .name = QStringLiteral("精美雨伞"), .stock = 20, .points = 500});
    dhspForm->PrepareEdit(QStringLiteral("D001"), QStringLiteral("精美雨伞"), 20, 500);
    return dhspForm;
}
