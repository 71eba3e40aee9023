#pragma once
// Columns of the visits' tables read in more than one place, named once. The member's and the
// goods' own columns are in members/memberfields.h and settings/goodsfields.h.
#include "settings/goodsfields.h"

#include <QString>

namespace fields::visit {

inline const QString kLineMark = QStringLiteral("标记编号");   // 消费商品: ties a line to its commissions
inline const QString kWorkNo = QStringLiteral("编号");        // a work row's number: the mark of its line to be
inline const QString kService = QStringLiteral("服务项目");    // a count-card service
inline const QString kUses = QStringLiteral("消费次数");       // uses a count-card line takes
inline const QString kUsesLeft = QStringLiteral("剩余次数");
inline const QString kBillNo = QStringLiteral("单号");        // 挂帐: the visit number of the bill

} // namespace fields::visit

// 兑换商品记录 and 临时兑换商品, beside the exchange goods' own (fields::exchange::kPoints).
namespace fields::exchange {

inline const QString kQuantity = QStringLiteral("数量");       // pieces
inline const QString kPointsLeft = QStringLiteral("剩余积分");
inline const QString kDate = QStringLiteral("兑换日期");

} // namespace fields::exchange
