#pragma once
// Sharing a line's commission among the employees who served the customer. While the window is
// open the shares of the one line live in 临时提成 and the employees still without a share in
// 所有员工; confirmed shares become rows of 临时员工提成 tied to the line by its mark.
#include "core/decimal.h"
#include "db/connection.h"

#include <QList>
#include <QString>

namespace commission {

// 商品信息.提成类别: a percentage of the sale, or yuan per unit sold.
enum Kind { None = 0, Percent = 1, Amount = 2 };

// Only goods with a percentage or an amount rule and a non-zero value open the window.
bool opensWindow(int kind, const Decimal& share);

// The share dialog's information line, R formatted "0.00".
QString infoLine(int kind, int employeesSharing, const Decimal& remaining);
// The dialog's caption before the edit and the unit after it.
QString shareCaption(int kind);
QString shareUnit(int kind);

enum class ShareCheck {
    Ok,
    NotANumber,   // "<what>不是有效的数字！"
    TooMuch,      // "员工的提成金额或比例不能超过该商品的剩余提成！"
};
struct Share {
    ShareCheck check = ShareCheck::Ok;
    Decimal value;
};
// An empty text counts as 0; a share equal to what is left is accepted, more is refused.
Share checkShare(const QString& typed, const Decimal& remaining);

// The money one commission row is worth: kind 1 unit amount × quantity × percent / 100,
// kind 2 quantity × yuan per unit; rounded to cents.
Decimal money(int kind, const Decimal& unitAmount, const Decimal& quantity, const Decimal& share);

// --- the work tables of the window

// Fills 所有员工 with every employee (table order) and empties 临时提成.
void prepareShares(db::Connection& c);
// The employee (row key 编号 of 所有员工) takes a share: the share is recorded and the employee
// leaves the left list, together.
void giveShare(db::Connection& c, qint64 employeeKey, const QString& employee, const Decimal& share);
// The share is taken back: the employee returns to the left list, together.
void takeBackShare(db::Connection& c, const QString& employee);
// What is left of the item's commission after the shares given so far.
Decimal remainingShare(db::Connection& c, const Decimal& itemShare);

// The line the commission window is opened for (item selection, custom price, count-card
// consumption), just added to its work list.
struct Line {
    int kind = 0;            // the item's 提成类别
    Decimal share;           // its 提成比例/金额: what there is to share
    Decimal unitAmount;      // the line's discounted unit price (count-card lines: list price)
    qint64 lineMark = 0;     // 编号 of the work line
    QString goodsCode, goodsName;
    QString priceText;       // the list price as shown, "0.00元"
    QString quantityText;    // the quantity as typed; its number is each row's 数量
};

// One employee's share of a line: percent (kind 1) or yuan per unit (kind 2).
struct EmployeeShare {
    QString employee;
    Decimal share;
    bool operator==(const EmployeeShare&) const = default;
};
using Shares = QList<EmployeeShare>;

// The shares given so far in 临时提成, in the order given.
Shares sharesGiven(db::Connection& c);
// Writes one 临时员工提成 row per share, tied to the line by its mark, all together; answers
// the rows written.
int writeShares(db::Connection& c, const Line& line, const Shares& shares);

} // namespace commission
