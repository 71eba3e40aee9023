#pragma once
// The writes and reads of the settings window's own pages: reminder settings, points rules,
// data clearing, employees, and the goods tree of the points page. No widgets.
#include "core/decimal.h"
#include "db/connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace settings {

// The one row of 提醒项目.
struct ReminderSettings {
    bool birthday = false;
    int birthdayDays = 0;
    bool lowBalance = false;
    Decimal lowBalanceAmount;
    bool daily = false;
};

// The timing text of every birthday reminder: "生日前" + days + "天".
QString birthdayTiming(int days);

// Stores the settings and rewords every birthday reminder of 事件提醒 to the new timing,
// together. Answers the number of reminders reworded.
int saveReminderSettings(db::Connection& conn, const ReminderSettings& s);

// The one row of 积分设置.
struct PointsRules {
    bool enabled = false;
    Decimal base;        // one point per this many yuan
    bool referral = false;
    int referralPoints = 0;
    Decimal threshold;   // points start after this much goods consumption
    int rule = 0;        // 0 points at recharge, 1 points when consuming
};

// With points on, a base of nothing (or less than a cent, which is stored as 0) would make
// every later points computation divide by zero.
bool pointsBaseMissing(const PointsRules& r);
void savePointsRules(db::Connection& conn, const PointsRules& r);

// The three independent choices of the data clearing.
struct ClearChoice {
    bool lines = false;
    QDate linesFrom, linesTo;
    bool exchanges = false;
    QDate exchangesFrom, exchangesTo;
    bool memberTotals = false;
};
struct ClearResult {
    int lines = 0;
    int exchanges = 0;
    int members = 0;
};

// Only the super user may clear.
bool mayClearData(const QString& operatorName);
// Runs the chosen clearings together; both end days of a range are included. Consumption
// lines of visits still open or on account stay, whatever the range: they are an unpaid bill.
ClearResult clearData(db::Connection& conn, const ClearChoice& c);

// 员工信息; every value stored trimmed.
struct Employee {
    QString name, position, phone, address, remark;
};
enum class EmployeeRefusal { None, EmptyName, DuplicateName };
// Adds (refusing an empty or existing name) or updates the row of that name (the name itself
// never changes).
EmployeeRefusal saveEmployee(db::Connection& conn, const Employee& e, bool adding);
// Only the employee's row: the commission history keeps the name as text.
void deleteEmployee(db::Connection& conn, const QString& name);

// The goods tree of the points page: every category in table order with its goods.
struct TreeGoods {
    QString code, name;
    Decimal price;
};
struct TreeCategory {
    QString name;
    QList<TreeGoods> goods;
};
QList<TreeCategory> goodsTree(db::Connection& conn);

// 积分商品: goods that earn their own points; the same goods may be listed more than once.
// Adds a row and answers its 编号.
qint64 addPointsGoods(db::Connection& conn, const QString& code, const QString& name, qint64 points);
void deletePointsGoods(db::Connection& conn, qint64 number);
// A goods node's text: code, ":", name, " ￥" and the price with two decimals.
QString goodsNodeText(const TreeGoods& g);

// The category names for the goods page filter, in table order.
QStringList categoryNames(db::Connection& conn);

} // namespace settings
