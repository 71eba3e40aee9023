/*
 * Stores the reminder and points settings, clears old records, maintains employees and points
 * goods, and builds the goods tree, all on the connection passed in. Work that spans several
 * statements runs in one db::Transaction with the commit last, so an early return or an exception
 * leaves before it; the single-statement writes go straight to the connection. mayClearData is a
 * separate question that clearData does not ask itself, so a caller has to ask it first. Clearing
 * also journals what was removed, in the same transaction.
 */
#include "settings/settings.h"

#include "db/connection.h"
#include "core/formats.h"
#include "db/dataset.h"
#include "db/journal.h"
#include "db/transaction.h"
#include "core/text.h"

namespace settings {

namespace {
using text::q;
const QString kSuperUser = QStringLiteral("超级用户");
} // namespace

// For 3 days this gives 生日前3天. saveReminderSettings stores the same text in 提醒时间, so a new wording
// reaches the stored events only at the next save.
QString birthdayTiming(int days) { return q("生日前") + QString::number(days) + q("天"); }

// Writes the settings and rewords the birthday events together, so the number of days in both
// tables agrees. Answers how many event rows were reworded, which is 0 when there are none.
int saveReminderSettings(db::Connection& conn, const ReminderSettings& s)
{
    db::Transaction tx(conn);
    // One row is expected; the update without condition keeps every row in step.
    conn.execute(q("update [提醒项目] set [生日提醒]=:srtx,[生日提醒天数]=:srtxtx,[余额提醒]=:yetx,"
                     "[余额提醒金额]=:yetxje,[每日提醒]=:mrtx"),
                   {{q(":srtx"), s.birthday},
                    {q(":srtxtx"), s.birthdayDays},
                    {q(":yetx"), s.lowBalance},
                    {q(":yetxje"), QVariant::fromValue(s.lowBalanceAmount.roundedToCents())},
                    {q(":mrtx"), s.daily}});
    // Events are matched by the full text of 提醒方式, so this literal must equal the stored one
    // character for character.
    const int reworded = conn.execute(q("update [事件提醒] set [提醒时间]=:txsj where [提醒方式]=:txfs"),
                                        {{q(":txsj"), birthdayTiming(s.birthdayDays)}, {q(":txfs"), q("5:生日提醒")}});
    tx.commit();
    return reworded;
}

// Tests the base as savePointsRules stores it: 0.004 is not zero, but rounds to 0.00 and so counts
// as missing. With points disabled the answer is false whatever the base.
bool pointsBaseMissing(const PointsRules& r) { return r.enabled && r.base.roundedToCents().isZero(); }

void savePointsRules(db::Connection& conn, const PointsRules& r)
{
    db::Transaction tx(conn);
    // There is no condition, so every row of 积分设置 gets the same rules. The two money figures are
    // rounded to cents; the other values are bound as they are.
    conn.execute(q("update [积分设置] set [启用积分]=:qyjf,[消费积分]=:xfjf,[推荐奖励]=:tjjl,[推荐分数]=:tjfs,"
                     "[累计积分]=:ljjf,[积分规则]=:jfgz"),
                   {{q(":qyjf"), r.enabled},
                    {q(":xfjf"), QVariant::fromValue(r.base.roundedToCents())},
                    {q(":tjjl"), r.referral},
                    {q(":tjfs"), r.referralPoints},
                    {q(":ljjf"), QVariant::fromValue(r.threshold.roundedToCents())},
                    {q(":jfgz"), r.rule}});
    tx.commit();
}

bool mayClearData(const QString& operatorName) { return operatorName == kSuperUser; }

// Runs each chosen part, collects one phrase per part in done, and joins the phrases into a
// closing journal row. All parts share one transaction, so a failure in a later part also keeps
// the earlier deletions from being committed.
ClearResult clearData(db::Connection& conn, const ClearChoice& c)
{
    ClearResult res;
    QStringList done;
    // Only words the period for the journal; the deletions take their bounds from fmt::dayStart
    // and fmt::dayEnd.
    auto range = [](const QDate& from, const QDate& to) {
        return from.toString(QStringLiteral("yyyy-MM-dd")) + q("至") + to.toString(QStringLiteral("yyyy-MM-dd"));
    };
    db::Transaction tx(conn);
    if (c.lines) {
        // An open visit (是否结帐=0) or one on account (its 挂帐 row, removed when it is settled)
        // still has a bill to pay: its lines stay.
        res.lines = conn.execute(
            q("delete from [消费商品] where [消费时间]>=:rq1 and [消费时间]<=:rq2"
              " and [消费编号] not in (select [消费编号] from [顾客消费] where [是否结帐]=0)"
              " and [消费编号] not in (select [单号] from [挂帐])"),
            {{q(":rq1"), fmt::dayStart(c.linesFrom)}, {q(":rq2"), fmt::dayEnd(c.linesTo)}});
        // The count comes from the delete itself, so lines kept for unpaid visits are not in the
        // figure.
        done << q("会员消费记录（%1）%2行").arg(range(c.linesFrom, c.linesTo)).arg(res.lines);
    }
    if (c.exchanges) {
        res.exchanges = conn.execute(q("delete from [兑换商品记录] where [兑换日期]>=:rq1 and [兑换日期]<=:rq2"),
                                       {{q(":rq1"), fmt::dayStart(c.exchangesFrom)},
                                        {q(":rq2"), fmt::dayEnd(c.exchangesTo)}});
        done << q("会员兑换商品记录（%1）%2行").arg(range(c.exchangesFrom, c.exchangesTo)).arg(res.exchanges);
    }
    if (c.memberTotals) {
        // Points are journaled per card: every card whose points go gets its row, so the
        // journal's sums still meet the cards.
        struct Held { QString card, name; qint64 points; Decimal total; };
        // The old figures have to be collected before the update, which sets them to zero. The
        // inner block also ends the dataset's life before the table is written.
        QList<Held> held;
        {
            // <>0 takes in negative balances too. A card with no points but some 累计消费 gets no row
            // of its own, although the update below still clears it.
            db::Dataset m(&conn, q("cleared"), q("select [会员卡号],[会员姓名],[会员积分],[累计消费] from [会员信息] "
                                                 "where [会员积分]<>0 order by rowid"));
            m.open();
            for (m.first(); !m.eof(); m.next())
                held.append({m.value(0).toString(), m.value(1).toString(), m.value(2).toLongLong(),
                             Decimal::fromVariant(m.value(3))});
        }
        // Every member row is updated, so this count can exceed the number of held cards: with
        // three members of whom one has points, one card row is journaled and the summary says 3.
        res.members = conn.execute(q("update [会员信息] set [累计消费]=0,[会员积分]=0"));
        for (const Held& h : held) {
            journal::Entry e;
            e.kind = journal::kind::DataCleared;
            e.card = h.card;
            e.name = h.name;
            // The change cancels the balance: 120 points are journaled as -120, and a balance of
            // -5 as +5, so the card's journal comes back to zero.
            e.pointsChange = -h.points;
            e.remark = q("清除会员积分和累计消费：原积分%1分，原累计消费%2").arg(h.points).arg(h.total.roundedToCents().toString(2));
            journal::append(conn, e);
        }
        done << q("会员积分和累计消费%1位会员").arg(res.members);
    }
    // With no part chosen there is nothing to report, and no journal row is written. This summary
    // row is filled with no card or name, unlike the rows above.
    if (!done.isEmpty()) {
        journal::Entry e;
        e.kind = journal::kind::DataCleared;
        e.remark = q("清除数据：") + done.join(q("；"));
        journal::append(conn, e);
    }
    tx.commit();
    return res;
}

// The name is both the required field and the key. When adding, it must be new; when editing, it
// selects the row and is not itself changed, so a rename cannot be done through this call.
EmployeeRefusal saveEmployee(db::Connection& conn, const Employee& e, bool adding)
{
    // Trimmed before the tests, so a name of blanks is refused as empty and one with outer spaces
    // is compared in the form it is stored in.
    const QString name = e.name.trimmed();
    if (name.isEmpty()) return EmployeeRefusal::EmptyName;
    db::Transaction tx(conn);
    if (adding) {
        const QVariant found = conn.scalar(q("select count(*) from [员工信息] where [员工姓名]=:ygxm"), {{q(":ygxm"), name}});
        // Leaves the transaction without a commit; only a count has been run by then.
        if (found.toLongLong() > 0) return EmployeeRefusal::DuplicateName;
    }
    // Insert and update use the same five placeholders, so one parameter list serves both; a field
    // added here must appear in both statements.
    const db::Params p = {{q(":ygxm"), name},
                          {q(":zw"), e.position.trimmed()},
                          {q(":lxdh"), e.phone.trimmed()},
                          {q(":lxdz"), e.address.trimmed()},
                          {q(":bz"), e.remark.trimmed()}};
    if (adding)
        conn.execute(q("insert into [员工信息] ([员工姓名],[职务],[联系电话],[联系地址],[备注]) values(:ygxm,:zw,:lxdh,:lxdz,:bz)"), p);
    else
        conn.execute(q("update [员工信息] set [职务]=:zw,[联系电话]=:lxdh,[联系地址]=:lxdz,[备注]=:bz where [员工姓名]=:ygxm"), p);
    tx.commit();
    return EmployeeRefusal::None;
}

void deleteEmployee(db::Connection& conn, const QString& name)
{
    conn.execute(q("delete from [员工信息] where [员工姓名]=:ygxm"), {{q(":ygxm"), name}});
}

// Answers the new row's id, so that the caller can refer to the row without reading the table
// again.
qint64 addPointsGoods(db::Connection& conn, const QString& code, const QString& name, qint64 points)
{
    conn.execute(q("insert into [积分商品] ([商品编号],[商品名称],[所得积分]) values(:spbh,:spmc,:sdjf)"),
                 {{q(":spbh"), code}, {q(":spmc"), name}, {q(":sdjf"), points}});
    // Must follow the insert directly on the same connection, as another insert in between would
    // change the answer.
    return conn.lastInsertRowId();
}

void deletePointsGoods(db::Connection& conn, qint64 number)
{
    // Deletes by 编号, not by the goods code, so other rows with the same code stay.
    conn.execute(q("delete from [积分商品] where [编号]=:bh"), {{q(":bh"), number}});
}

// Builds one node per category, including those without goods. Goods are matched by category name:
// goods whose 所属类别 names no category do not appear, and two categories of the same name each list
// the same goods.
QList<TreeCategory> goodsTree(db::Connection& conn)
{
    QList<TreeCategory> tree;
    db::Dataset cats(&conn, QStringLiteral("tree_categories"), q("select [类别名称] from [商品类别]"));
    db::Dataset goods(&conn, QStringLiteral("tree_goods"),
                      q("select [商品编号],[商品名称],[预售单价] from [商品信息] where [所属类别]=:sslb"));
    cats.open();
    for (int i = 0; i < cats.recordCount(); ++i) {
        TreeCategory c{cats.valueAt(i, 0).toString(), {}};
        // One dataset serves all categories; it is closed first so that open() runs the query
        // again with the new name instead of keeping the previous category's rows.
        goods.close();
        goods.setParam(q(":sslb"), c.name);
        goods.open();
        for (int g = 0; g < goods.recordCount(); ++g)
            c.goods.append({goods.valueAt(g, 0).toString(), goods.valueAt(g, 1).toString(),
                            Decimal::fromVariant(goods.valueAt(g, 2))});
        tree.append(c);
    }
    return tree;
}

QString goodsNodeText(const TreeGoods& g)
{
    // Code 001 and name 洗发水 give 001:洗发水 ￥ followed by the price as fmt::money writes it.
    return g.code + q(":") + g.name + q(" ￥") + fmt::money(g.price);
}

QStringList categoryNames(db::Connection& conn)
{
    db::Dataset cats(&conn, QStringLiteral("category_names"), q("select [类别名称] from [商品类别]"));
    cats.open();
    QStringList names;
    // Names come in the order the database returns them, with duplicates kept.
    for (int i = 0; i < cats.recordCount(); ++i) names << cats.valueAt(i, 0).toString();
    return names;
}

} // namespace settings
