#pragma once
// The visit the main window serves, as its panel shows it. The panel's texts are kept as
// shown (money and counts already formatted), since the windows opened for it show them again.
#include <QString>

struct ShownVisit {
    QString visitNo;    // 消费编号; empty when no visit is shown
    QString card;       // 会员卡号; empty for a walk-in
    QString name;       // 顾客名称: the member's name, or the walk-in's caption
    QString level;      // 会员等级
    QString scheme;     // 优惠方式
    QString balance;    // 卡内余额
    QString total;      // 累计消费
    QString visits;     // 消费次数
    QString points;     // 会员积分
    QString state;      // 会员状态
    QString startDate;  // 开始时间: date
    QString startTime;  // 开始时间: time of day
    QString amount;     // 消费金额 of the lines so far

    bool operator==(const ShownVisit&) const = default;
};
