#pragma once
// Columns of 会员信息 read in more than one place, named once.
#include <QString>

namespace fields::member {

inline const QString kCard = QStringLiteral("会员卡号");
inline const QString kName = QStringLiteral("会员姓名");
inline const QString kBalance = QStringLiteral("卡内金额");
inline const QString kScheme = QStringLiteral("优惠方式");
inline const QString kLevel = QStringLiteral("会员等级");
inline const QString kPoints = QStringLiteral("会员积分");
inline const QString kTotal = QStringLiteral("累计消费");
inline const QString kVisits = QStringLiteral("消费次数");
inline const QString kState = QStringLiteral("当前状态");
inline const QString kAutoUpgrade = QStringLiteral("自动升级");
inline const QString kJoined = QStringLiteral("加入日期");
inline const QString kBirthday = QStringLiteral("出生日期");
// Member management's list (ADODS_hyxx) shows 会员姓名 as 姓名.
inline const QString kListName = QStringLiteral("姓名");

} // namespace fields::member
