#pragma once
// Columns of the one-row settings tables 积分设置 and 提醒项目 read in more than one place, named
// once.
#include <QString>

namespace fields::points {

inline const QString kOn = QStringLiteral("启用积分");
inline const QString kYuanPerPoint = QStringLiteral("消费积分");
inline const QString kRule = QStringLiteral("积分规则");
inline const QString kReferralOn = QStringLiteral("推荐奖励");
inline const QString kReferralPoints = QStringLiteral("推荐分数");
inline const QString kUpgradePoints = QStringLiteral("累计积分");

} // namespace fields::points

namespace fields::reminder {

inline const QString kBirthday = QStringLiteral("生日提醒");
inline const QString kLowBalance = QStringLiteral("余额提醒");
inline const QString kDaily = QStringLiteral("每日提醒");
inline const QString kBirthdayDays = QStringLiteral("生日提醒天数");
inline const QString kLowBalanceAmount = QStringLiteral("余额提醒金额");

} // namespace fields::reminder
