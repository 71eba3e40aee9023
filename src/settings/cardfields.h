#pragma once
// Columns of the card catalogue read in more than one place, named once: 储值卡 (the discount
// schemes and count cards), 储值卡等级 (the levels) and 计次卡明细 (a count card's services).
#include <QString>

namespace fields::scheme {

inline const QString kCode = QStringLiteral("会员卡编号");
inline const QString kName = QStringLiteral("会员卡名称");
inline const QString kKind = QStringLiteral("优惠编号");
inline const QString kFactor = QStringLiteral("优惠量");
inline const QString kStep = QStringLiteral("累计消费");
inline const QString kCash = QStringLiteral("转换现金");
inline const QString kUnitPrice = QStringLiteral("服务金额");
// The count cards' list (ADODS_jck) names code and name so.
inline const QString kCountCardCode = QStringLiteral("计次卡编号");
inline const QString kCountCardName = QStringLiteral("计次卡名称");

} // namespace fields::scheme

namespace fields::level {

inline const QString kCode = QStringLiteral("会员卡编号");
inline const QString kName = QStringLiteral("会员卡级别");
inline const QString kServiceRate = QStringLiteral("服务折扣");
inline const QString kProductRate = QStringLiteral("产品折扣");
inline const QString kPointsLow = QStringLiteral("积分区间（上）");
inline const QString kPointsHigh = QStringLiteral("积分区间（下）");
inline const QString kInitial = QStringLiteral("初始金额");

} // namespace fields::level

namespace fields::service {

inline const QString kName = QStringLiteral("服务项目");
inline const QString kUses = QStringLiteral("服务次数");

} // namespace fields::service
