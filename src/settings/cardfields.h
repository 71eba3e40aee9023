#pragma once
// Columns of 储值卡 (the discount schemes and count cards) read in more than one place, named once.
#include <QString>

namespace fields::scheme {

inline const QString kKind = QStringLiteral("优惠编号");
inline const QString kFactor = QStringLiteral("优惠量");
inline const QString kStep = QStringLiteral("累计消费");
inline const QString kCash = QStringLiteral("转换现金");
inline const QString kUnitPrice = QStringLiteral("服务金额");

} // namespace fields::scheme
