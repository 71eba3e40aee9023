#pragma once
// The goods filter of the goods statistics windows: a category drop-down headed "所有类别" and
// a goods-name box, turned into the conditions on the rows a query returned.
#include "stats/rowfilter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

namespace stats {

inline void fillCategories(QComboBox* box, const QStringList& names)
{
    box->clear();
    box->addItem(QStringLiteral("所有类别"));
    box->addItems(names);
    box->setCurrentIndex(0);
}

inline RowConditions goodsConditions(const QComboBox* category, const QLineEdit* name)
{
    RowConditions c;
    c.equalsUnlessAll(QStringLiteral("所属类别"), category->currentText(), category->currentIndex() <= 0)
        .contains(QStringLiteral("商品名称"), name->text());
    return c;
}

} // namespace stats
