#pragma once
// Columns of 商品信息 read in more than one place, named once.
#include <QString>

namespace fields::goods {

inline const QString kCode = QStringLiteral("商品编号");
inline const QString kName = QStringLiteral("商品名称");
inline const QString kCategory = QStringLiteral("所属类别");
inline const QString kQuantity = QStringLiteral("数量");
inline const QString kCommissionKind = QStringLiteral("提成类别");
inline const QString kSalePrice = QStringLiteral("预售单价");

} // namespace fields::goods
