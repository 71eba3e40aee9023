/*
 * Shares one item's commission among employees through two working tables. prepareShares() must
 * come first: it lists everyone in [所有员工] and empties [临时提成]. giveShare() and takeBackShare() then
 * move an employee between the two, and writeShares() stores the result for a bill line. The
 * working tables hold one item's shares at a time, so sharesGiven() has to be read before the next
 * prepareShares().
 */
#include "visits/commission.h"

#include "core/formats.h"
#include "db/dataset.h"
#include "db/transaction.h"
#include "core/text.h"

namespace commission {

namespace {
using text::q;
}

bool opensWindow(int kind, const Decimal& share)
{
    return (kind == Percent || kind == Amount) && !share.isZero();
}

QString infoLine(int kind, int employeesSharing, const Decimal& remaining)
{
    const QString head = q("该商品已有") + QString::number(employeesSharing);
    if (kind == Percent) return head + q("个员工参与提成，提成比例还剩") + fmt::money(remaining) + q("%。");
    return head + q("个员工参与提成，提成金额还剩") + fmt::money(remaining) + q("元。");
}

QString shareCaption(int kind) { return kind == Percent ? q("本员工提成比例：") : q("本员工提成金额："); }
QString shareUnit(int kind) { return kind == Percent ? q("%") : q("元"); }

// A share equal to the remainder passes: with 30 left, 30 is accepted and 30.01 is TooMuch. The
// parsed value is returned in both cases.
Share checkShare(const QString& typed, const Decimal& remaining)
{
    bool ok = false;
    const Decimal v = fmt::editNumber(typed.trimmed(), &ok);
    if (!ok) return {ShareCheck::NotANumber, {}};
    if (v > remaining) return {ShareCheck::TooMuch, v};
    return {ShareCheck::Ok, v};
}

Decimal money(int kind, const Decimal& unitAmount, const Decimal& quantity, const Decimal& share)
{
    // Multiplying before the one division keeps rounding to the end: 50 a piece, 2 pieces and 10
    // percent make 1000 / 100 = 10.00. A fixed amount ignores the price: 2 pieces at 3.5 give
    // 7.00.
    if (kind == Percent) return (unitAmount * quantity * share).dividedBy(Decimal(100), 2);
    if (kind == Amount) return (quantity * share).roundedToCents();
    return {};
}

void prepareShares(db::Connection& c)
{
    db::Transaction tx(c);
    c.execute(q("delete from [所有员工]"));
    // Table order of 员工信息, as the employee list shows them.
    c.execute(q("insert into [所有员工] ([员工姓名]) select [员工姓名] from [员工信息] order by rowid"));
    c.execute(q("delete from [临时提成]"));
    tx.commit();
}

void giveShare(db::Connection& c, qint64 employeeKey, const QString& employee, const Decimal& share)
{
    db::Transaction tx(c);
    c.execute(q("insert into [临时提成] ([员工姓名],[提成金额]) values(:ygxm,:tcje)"),
              {{QStringLiteral(":ygxm"), employee}, {QStringLiteral(":tcje"), QVariant::fromValue(share)}});
    // The list row is removed by key, while the share row carries only the name.
    c.execute(q("delete from [所有员工] where [编号]=:bh"), {{QStringLiteral(":bh"), employeeKey}});
    tx.commit();
}

void takeBackShare(db::Connection& c, const QString& employee)
{
    db::Transaction tx(c);
    // The employee comes back as a new row at the list's end, so its key must be read afresh
    // before another giveShare().
    c.execute(q("insert into [所有员工] ([员工姓名]) values(:ygxm)"), {{QStringLiteral(":ygxm"), employee}});
    // Shares are matched by name, so this removes every share row under that name.
    c.execute(q("delete from [临时提成] where [员工姓名]=:ygxm"), {{QStringLiteral(":ygxm"), employee}});
    tx.commit();
}

// An item share of 30 with 10 and 5 given leaves 15.
Decimal remainingShare(db::Connection& c, const Decimal& itemShare)
{
    db::Dataset shares(&c, QStringLiteral("line_shares"), q("select [提成金额] from [临时提成]"));
    shares.open();
    Decimal left = itemShare;
    for (int r = 0; r < shares.recordCount(); ++r) left -= Decimal::fromVariant(shares.valueAt(r, 0));
    return left;
}

Shares sharesGiven(db::Connection& c)
{
    db::Dataset ds(&c, QStringLiteral("line_shares"), q("select [员工姓名],[提成金额] from [临时提成] order by rowid"));
    ds.open();
    Shares shares;
    for (int r = 0; r < ds.recordCount(); ++r)
        shares << EmployeeShare{ds.valueAt(r, 0).toString(), Decimal::fromVariant(ds.valueAt(r, 1))};
    return shares;
}

int writeShares(db::Connection& c, const Line& line, const Shares& shares)
{
    if (shares.isEmpty()) return 0;
    const Decimal quantity = fmt::editNumber(line.quantityText.trimmed());
    db::Transaction tx(c);
    for (const EmployeeShare& s : shares) {
        // The share is stored as entered, not as money; the kind beside it tells whether it is a
        // percentage or an amount.
        c.execute(q("insert into [临时员工提成] ([员工姓名],[提成比例],[数量],[消费金额],[提成类别],[标记编号]) "
                    "values(:ygxm,:tcbl,:sl,:xfje,:tclb,:bjbh)"),
                  {{QStringLiteral(":ygxm"), s.employee},
                   {QStringLiteral(":tcbl"), QVariant::fromValue(s.share)},
                   {QStringLiteral(":sl"), QVariant::fromValue(quantity)},
                   {QStringLiteral(":xfje"), QVariant::fromValue(line.unitAmount.roundedToCents())},
                   {QStringLiteral(":tclb"), line.kind},
                   {QStringLiteral(":bjbh"), line.lineMark}});
    }
    tx.commit();
    return int(shares.size());
}

} // namespace commission
