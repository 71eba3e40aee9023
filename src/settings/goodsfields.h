#pragma once
// Columns of 商品信息, 商品类别 and 兑换商品 read in more than one place, named once.
#include <QString>

namespace fields::goods {

inline const QString kCode = QStringLiteral("商品编号");
inline const QString kName = QStringLiteral("商品名称");
inline const QString kCategory = QStringLiteral("所属类别");
inline const QString kQuantity = QStringLiteral("数量");
inline const QString kCommissionKind = QStringLiteral("提成类别");
inline const QString kSalePrice = QStringLiteral("预售单价");

} // namespace fields::goods

namespace fields::category {

inline const QString kId = QStringLiteral("编号");
inline const QString kCode = QStringLiteral("类别编号");
inline const QString kName = QStringLiteral("类别名称");

} // namespace fields::category

namespace fields::exchange {

// 兑换商品 keys its rows by fields::goods::kCode and kName as well.
inline const QString kStock = QStringLiteral("库存数量");
inline const QString kPoints = QStringLiteral("兑换积分");

} // namespace fields::exchange
