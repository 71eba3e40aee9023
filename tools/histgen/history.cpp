/*
 * Builds a salon's past in a database and can then check it. generate() runs one Generator: it
 * writes the catalogue, walks the days from first to last letting members join, stock arrive and
 * visits be settled, and at the end writes the member cards and the stock. Cards, remaining uses
 * and stock live in memory during the walk, so each event must be applied there in the order it is
 * written to the tables. Sink and Journal do the bulk inserts through prepared statements.
 * checkBalances() shares none of that memory: it rebuilds balances, uses and stock from the
 * written rows and lists where the stored figures differ.
 */
#include "history.h"

#include "core/decimal.h"
#include "core/formats.h"
#include "db/journal.h"
#include "db/schema.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "settings/cards.h"
#include "visits/checkout.h"
#include "visits/commission.h"
#include "visits/pricing.h"
#include "members/recharge.h"

#include <QHash>
#include <QMap>
#include <memory>
#include <random>
#include <sqlcipher/sqlite3.h>

namespace history {

namespace {

// Literals here hold Chinese text, so they are read as UTF-8; D() below reads plain digits and
// takes Latin-1.
QString q(const char* s) { return QString::fromUtf8(s); }
// Hands the Decimal on unrounded, for rates, quantities and commission shares; money goes through
// cents() instead.
QVariant dec(const Decimal& d) { return QVariant::fromValue(d); }
QVariant cents(const Decimal& d) { return QVariant::fromValue(d.roundedToCents()); }
Decimal D(const char* s) { return Decimal::parse(QString::fromLatin1(s)); }

const QString kOperator = q("超级用户");
// The category that tells services from products, through Goods::service(). The stock query in
// checkBalances() spells the same text out, so the two must change together.
const QString kService = q("服务类");

// One prepared insert per history table, its columns those of the schema in order (a leading
// autonumber 编号 left to the engine), so a new table is one more Sink.
class Sink {
public:
    // Builds the insert from the schema's field list. With three columns a, b and c left, the
    // statement ends in ([a],[b],[c]) values(:c1,:c2,:c3), and m_names keeps :c1 to :c3 for row()
    // to pair with its values.
    Sink(db::Connection& c, const QString& table)
    {
        QStringList cols = db::fieldNames(table);
        if (!cols.isEmpty() && cols.first() == q("编号")) cols.removeFirst();
        for (int i = 1; i <= cols.size(); ++i) m_names << q(":c%1").arg(i);
        m_st = std::make_unique<db::Statement>(
            c, q("insert into [%1] ([%2]) values(%3)").arg(table, cols.join(q("],[")), m_names.join(q(","))));
    }
    // Values are matched to columns by position alone, so a column added to or moved in the schema
    // means changing the callers for that table. The count is asserted, which takes effect in
    // debug builds only.
    void row(std::initializer_list<QVariant> values)
    {
        Q_ASSERT(int(values.size()) == m_names.size());
        db::Params p;
        p.reserve(m_names.size());
        int i = 0;
        for (const QVariant& v : values) p << qMakePair(m_names[i++], v);
        m_st->run(p);
        ++m_rows;
    }
    qint64 rows() const { return m_rows; }

private:
    QStringList m_names;
    std::unique_ptr<db::Statement> m_st;
    qint64 m_rows = 0;
};

// The journal 资金流水 written as journal::append writes it - the same fields, numbers and
// chain of hashes - but from the generator's own account of every card instead of reading the
// card back, and through one prepared statement, so that ten years stay quick.
class Journal {
public:
    // Picks up the number and hash at the head of the journal, so the first generated row
    // continues a chain that already has rows.
    explicit Journal(db::Connection& c) : m_c(c)
    {
        const journal::Head h = journal::head(c);
        m_number = h.number;
        m_previous = h.hash;
        // Named in column order, so that the i-th name is bound by position i for every row.
        QStringList names;
        // Gives prepare a null for each of the nineteen placeholders; row() then binds the real
        // values by position.
        db::Params none;
        for (int i = 1; i <= 19; ++i) {
            names << q(":p%1").arg(i);
            none << qMakePair(names.last(), QVariant());
        }
        m_st = c.prepare(q("insert into [资金流水] ([编号],[时间],[门店],[操作员],[类别],[会员卡号],[会员姓名],[单号],[金额变动],"
                           "[积分变动],[次数变动],[服务项目],[余额],[积分],[剩余次数],[收款金额],[收款方式],[备注],[校验码]) "
                           "values(%1)").arg(names.join(q(","))),
                         none);
    }
    // The Journal owns its statement, which is why copying is deleted below: two copies would
    // finalize the same handle. It has to go before the connection closes.
    ~Journal() { sqlite3_finalize(m_st); }
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // `r` without its number and hash; the changes and the values after them as the card has them.
    void row(journal::StoredRow r)
    {
        // Completes the row, hashes it and inserts it. Rows must be passed in the order they are
        // to be numbered, since each hash is made with the one before it.
        r.number = ++m_number;
        r.branch = journal::Desk::branch;
        r.balanceChange = r.balanceChange.roundedToCents();
        r.balance = r.balance.roundedToCents();
        r.received = r.received.roundedToCents();
        // Comes after the number, the branch and the rounding are set, so that the hash is made
        // from the same values that are bound below.
        r.hash = journal::rowHash(r, m_previous);
        m_previous = r.hash;
        // The pre-increment makes the first position 1, as SQLite counts parameters. The binds
        // follow the column list of the insert: number 1, seven texts 2 to 8, three changes 9 to
        // 11, service 12, the standing values 13 to 15, money received 16, and three texts 17 to
        // 19.
        int i = 0;
        sqlite3_bind_int64(m_st, ++i, r.number);
        for (const QString* t : {&r.when, &r.branch, &r.op, &r.kind, &r.card, &r.name, &r.bill}) text(++i, *t);
        sqlite3_bind_double(m_st, ++i, r.balanceChange.toDouble());
        sqlite3_bind_int64(m_st, ++i, r.pointsChange);
        sqlite3_bind_int64(m_st, ++i, r.usesChange);
        text(++i, r.service);
        sqlite3_bind_double(m_st, ++i, r.balance.toDouble());
        sqlite3_bind_int64(m_st, ++i, r.points);
        sqlite3_bind_int64(m_st, ++i, r.uses);
        sqlite3_bind_double(m_st, ++i, r.received.toDouble());
        for (const QString* t : {&r.payment, &r.remark, &r.hash}) text(++i, *t);
        const int rc = sqlite3_step(m_st);
        // Reset before the result is looked at, so that the statement is ready for the next row;
        // rc still holds what the step answered.
        sqlite3_reset(m_st);
        if (rc != SQLITE_DONE) m_c.fail(q("资金流水"), rc);
    }
    // The number of the last row, so rows that were in the journal before the run are included.
    qint64 rows() const { return m_number; }

private:
    void text(int i, const QString& t)
    {
        // The UTF-8 bytes die when this method returns, before the step runs, so SQLite is told to
        // take its own copy with SQLITE_TRANSIENT.
        const QByteArray u = t.toUtf8();
        sqlite3_bind_text(m_st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }

    db::Connection& m_c;
    sqlite3_stmt* m_st = nullptr;
    qint64 m_number = 0;
    QString m_previous;
};

// A service or product on sale. The stock is kept here during the run: purchases() and visit()
// move it, and the table holds 0 until finish() writes the final quantity.
struct Goods {
    QString code, name, unit, category;
    Decimal price, cost, lowest, commission;
    int commissionKind = 0;
    qint64 pointsPerPiece = 0;
    Decimal stock;
    bool service() const { return category == kService; }
};

// A member level: the rates for services and products, and the range of points, both ends
// included, that belongs to it.
struct Level { QString code, name; Decimal service, product; qint64 low, high; };

// How a card is paid up. Kind 1 uses factor, kind 2 gives cash back from step and cash, and kind 3
// is a count card that sells uses at unitPrice according to services.
struct Scheme {
    QString code, name;
    int kind = 1;
    Decimal factor, step, cash, unitPrice;
    QList<QPair<QString, int>> services;   // count cards: service and uses per unit
};

// A member with the live state of the card. scheme is a position in m_schemes. On a count card,
// card_.balance holds a number of uses, not money, and uses splits it by service. open is set by a
// visit left unsettled, and keeps the member from being picked again.
struct Member {
    QString card, name, sex, level;
    int scheme = 0;
    bool autoUpgrade = false, expires = false;
    QDate joined;
    QVariant birthday;
    QString occupation, mobile, idNumber, address;
    checkout::Card card_;
    QMap<QString, qint64> uses;   // count cards: 剩余次数 per service
    bool open = false;
};

const char* const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马", "朱", "胡",
                                 "郭", "何", "高", "林", "罗", "郑", "梁", "谢", "宋", "唐", "许", "韩", "冯", "邓", "曹",
                                 "彭", "曾", "肖", "田", "董", "袁", "潘", "于", "蒋", "蔡", "余", "杜", "叶", "程", "苏"};
const char* const kGivenF[] = {"静", "丽", "敏", "燕", "艳", "娟", "霞", "婷", "雪", "慧", "晶", "玲", "芳", "倩", "颖",
                               "佳", "欣", "怡", "梦", "琳", "雅", "蕾", "琪", "璐", "晓", "月", "春", "秀", "兰", "萍"};
const char* const kGivenM[] = {"伟", "强", "磊", "军", "勇", "杰", "涛", "明", "超", "刚", "平", "辉", "鹏", "华", "飞",
                               "鑫", "波", "宇", "浩", "凯", "健", "俊", "帆", "帅", "旭", "宁", "龙", "林", "峰", "斌"};
const char* const kJobs[] = {"教师", "医生", "公务员", "会计", "销售", "设计师", "工程师", "自由职业", "学生", "护士", "律师", "个体经营"};
const char* const kStreets[] = {"人民路", "解放路", "中山路", "建设路", "和平街", "文化路", "新华街", "滨江路", "青年路", "朝阳路"};
const char* const kDistricts[] = {"东城区", "西城区", "南湖区", "北苑区", "高新区"};

// Prices are texts so that D() parses them as exact decimals. kind and share become
// Goods::commissionKind and Goods::commission.
struct ServiceDef { const char* name; const char* price; int kind; const char* share; };
// The count cards in catalogue() name 洗剪吹, 护理焗油 and 头皮护理 from this table. A name missing here
// would make the lookup in visit() answer 0, which is the position of the first service.
const ServiceDef kServices[] = {
    {"洗剪吹", "38", 1, "15"},   {"男士精剪", "58", 1, "20"},   {"女士精剪", "88", 1, "20"},  {"儿童理发", "28", 1, "15"},
    {"烫发", "388", 1, "12"},    {"离子烫", "468", 1, "12"},    {"染发", "298", 1, "12"},     {"挑染", "198", 1, "12"},
    {"护理焗油", "168", 1, "10"}, {"头皮护理", "128", 1, "10"},  {"盘发造型", "188", 2, "30"}, {"面部护理", "198", 1, "15"},
    {"深层清洁", "158", 1, "15"}, {"补水美白", "268", 1, "15"},  {"肩颈按摩", "128", 2, "20"}, {"美甲", "98", 1, "20"},
    {"修眉", "30", 0, "0"},      {"接发", "588", 1, "10"},
};
// A base product; catalogue() varies its name with kSizes and a round number until the wanted
// count of goods is reached.
struct ProductDef { const char* name; const char* price; const char* cost; const char* unit; const char* category; };
const ProductDef kProducts[] = {
    {"洗发水", "68", "32", "瓶", "洗护产品"},   {"护发素", "58", "26", "瓶", "洗护产品"},   {"发膜", "88", "40", "盒", "洗护产品"},
    {"弹力素", "45", "20", "瓶", "造型产品"},   {"发蜡", "55", "22", "盒", "造型产品"},     {"定型喷雾", "49", "21", "瓶", "造型产品"},
    {"面膜", "120", "55", "盒", "护肤产品"},    {"爽肤水", "98", "45", "瓶", "护肤产品"},   {"精华液", "268", "120", "瓶", "护肤产品"},
    {"防晒霜", "128", "58", "支", "护肤产品"},  {"护手霜", "35", "14", "支", "护肤产品"},   {"洁面乳", "78", "35", "支", "护肤产品"},
    {"眼霜", "198", "90", "支", "护肤产品"},    {"精油", "158", "70", "瓶", "护肤产品"},    {"护甲油", "39", "15", "瓶", "美甲用品"},
};
const char* const kSizes[] = {"", "(大)", "(旅行装)", "(套装)", "(清爽型)", "(滋润型)"};
// Dealt out in turn by employee position, so with eight entries the ninth employee gets the first
// one again. Repeated entries make a position more common.
const char* const kPositions[] = {"发型总监", "发型师", "发型师", "美容师", "美容师", "美甲师", "助理", "助理"};

// Holds the whole state of one run and is meant for a single call of run(). The lists of goods,
// levels and schemes are filled by catalogue() and keep their order afterwards, because other
// members refer to them by position.
class Generator {
public:
    // All chance comes from this one generator, so the same seed and sizes give the same sequence
    // in the same build. Adding, removing or moving a draw changes everything generated after it.
    Generator(db::Connection& c, const Sizes& s) : m_c(c), m_s(s), m_rng(s.seed) {}

    Counts run()
    {
        // Without a valid last day the history ends today, so its dates then depend on the day of
        // the run.
        m_last = m_s.lastDay.isValid() ? m_s.lastDay : QDate::currentDate();
        // At least one year, both ends included: with a last day of 2023-06-30 and one year, the
        // first day is 2022-07-01, 365 days in all.
        m_first = m_last.addYears(-qMax(1, m_s.years)).addDays(1);
        // Set outside a transaction, since SQLite does not change synchronous inside one. While it
        // is OFF a power loss can damage the file. A negative cache size counts KiB, here about
        // 400 MB.
        m_c.executeScript(q("PRAGMA synchronous=OFF; PRAGMA cache_size=-400000;"));
        {
            db::Transaction tx(m_c);
            catalogue();
            tx.commit();
        }
        // The indexes of the tables written row by row are built once at the end, from all their
        // rows: the same indexes in a fraction of the time of keeping them up at every row.
        const QStringList indexes = dropIndexes({q("顾客消费"), q("消费商品"), q("员工提成"), q("会员充值"), q("挂帐"),
                                                 q("兑换商品记录"), q("商品进退单"), q("事件提醒"), q("资金流水"),
                                                 q("会员信息"), q("计次卡消费")});
        // Made once the catalogue is in place and the indexes are gone. They are locals of run(),
        // and the member pointers set below aim at them, so day() and what it calls can work only
        // from within run().
        Sink visits(m_c, q("顾客消费")), lines(m_c, q("消费商品")), shares(m_c, q("员工提成")),
            recharges(m_c, q("会员充值")), accounts(m_c, q("挂帐")), exchanges(m_c, q("兑换商品记录")),
            purchases(m_c, q("商品进退单")), reminders(m_c, q("事件提醒"));
        m_visits = &visits; m_lines = &lines; m_shares = &shares; m_recharges = &recharges;
        m_accounts = &accounts; m_exchanges = &exchanges; m_purchases = &purchases; m_reminders = &reminders;
        Journal journal(m_c);
        m_journal = &journal;

        // Both ends count, hence the added day.
        const qint64 days = m_first.daysTo(m_last) + 1;
        // Spreads the joining days evenly and in rising order, which day() relies on. Over 365
        // days with 100 members, member 50 joins 50 * 365 / 100 = 182 days after the first. The
        // product is taken in 64 bits so that it does not overflow.
        for (int i = 0; i < m_s.members; ++i) m_joinDays << m_first.addDays(qint64(i) * days / qMax(1, m_s.members));
        for (QDate d = m_first; d <= m_last;) {
            db::Transaction tx(m_c);
            // One transaction a quarter keeps the journal small and the commits few.
            const QDate until = qMin(m_last, d.addMonths(3));
            // Moves the d of the outer loop, so the next transaction begins the day after until.
            // Starting on 1 January, the first covers up to and including 1 April and the second
            // starts on 2 April.
            for (; d <= until; d = d.addDays(1)) day(d);
            tx.commit();
        }
        {
            db::Transaction tx(m_c);
            // Goes before the indexes are made again, because it fills 会员信息 and 计次卡消费, whose
            // indexes were dropped as well.
            finish();
            for (const QString& sql : indexes) m_c.execute(sql);
            tx.commit();
        }
        // Back to full syncing once the last transaction is committed, for whatever uses the
        // connection next.
        m_c.executeScript(q("PRAGMA synchronous=FULL;"));
        Counts n;
        n.members = m_members.size();
        n.visits = visits.rows();
        n.lines = lines.rows();
        n.commissions = shares.rows();
        n.recharges = recharges.rows();
        n.exchanges = exchanges.rows();
        n.purchases = purchases.rows();
        n.onAccount = accounts.rows();
        n.reminders = reminders.rows();
        n.journal = journal.rows();
        return n;
    }

private:
    // Drops the indexes of `tables` and answers the statements that make them again.
    QStringList dropIndexes(const QStringList& tables)
    {
        // From its commit until the last transaction of run() these tables have no such indexes,
        // so nothing in between may count on them for speed or for uniqueness.
        QStringList names, made;
        {
            // Indexes that SQLite makes itself for a primary key or unique constraint have no sql
            // and cannot be dropped, so they are left out. The inner block ends the select before
            // the drops, as an unfinished read would keep the schema locked.
            db::Statement st(m_c, q("select [name],[sql],[tbl_name] from sqlite_master where [type]='index' and [sql] is not null"), {});
            while (st.next())
                if (tables.contains(st.value(2).toString())) {
                    names << st.value(0).toString();
                    made << st.value(1).toString();
                }
        }
        db::Transaction tx(m_c);
        for (const QString& name : names) m_c.execute(q("drop index [%1]").arg(name));
        tx.commit();
        return made;
    }

    // Answers 0 to n - 1, so n must be at least 1; callers make sure that the list they pick from
    // is not empty.
    int pick(int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(m_rng)); }
    // Both ends can come up.
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    // True for about the share p of calls. Where it stands after && it draws only if the
    // conditions before it hold, so reordering a condition also shifts the later draws.
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_rng) < p; }
    template <typename T, size_t N> QString any(const T (&a)[N]) { return q(a[pick(int(N))]); }

    // Writes the master data and fills the matching lists in memory. The two are written side by
    // side, so a value changed in one has to be changed in the other.
    void catalogue()
    {
        // An update without a condition: it fills in the row that the table already has and adds
        // none.
        m_c.execute(q("update [用户信息] set [用户名称]='澜星美容美发·人民路店',[联系电话]='0571-88886666',"
                      "[联系地址]='人民路128号'"));
        // The three days set here for birthdays are the same three that join() writes into its
        // reminders.
        m_c.execute(q("update [提醒项目] set [每日提醒]=1,[生日提醒]=1,[生日提醒天数]=3,[余额提醒]=1,[余额提醒金额]=50"));
        m_c.execute(q("update [积分设置] set [启用积分]=1,[消费积分]=10,[推荐奖励]=0,[推荐分数]=0,[累计积分]=0,[积分规则]=1"));
        // The same rule as in the update above, ten yuan to a point, for the points that visit()
        // works out.
        m_rule.on = true;
        m_rule.yuanPerPoint = Decimal(10);

        // The first level is expected in the table already. The update gives its range to all rows
        // there, so it has to run before the other levels are inserted.
        m_levels = {{q("001"), q("普通会员"), Decimal(1), Decimal(1), 0, 0}};
        m_c.execute(q("update [储值卡等级] set [积分区间（上）]=0,[积分区间（下）]=199"));
        m_levels[0].high = 199;
        // The ranges join without gap or overlap, 0 to 199, 200 to 999 and so on, so a number of
        // points belongs to one level.
        const Level more[] = {{q("002"), q("银卡会员"), D("0.9"), D("0.95"), 200, 999},
                              {q("003"), q("金卡会员"), D("0.8"), D("0.9"), 1000, 4999},
                              {q("004"), q("钻石会员"), D("0.7"), D("0.85"), 5000, 99999999}};
        for (const Level& l : more) {
            m_c.execute(q("insert into [储值卡等级] ([会员卡编号],[会员卡级别],[服务折扣],[产品折扣],[积分区间（上）],"
                          "[积分区间（下）],[初始金额]) values(:bh,:jb,:fw,:cp,:s,:x,0)"),
                        {{q(":bh"), l.code}, {q(":jb"), l.name}, {q(":fw"), dec(l.service)}, {q(":cp"), dec(l.product)},
                         {q(":s"), l.low}, {q(":x"), l.high}});
            m_levels << l;
        }
        for (const Level& l : m_levels) m_ranges << cards::LevelRange{l.name, l.low, l.high};

        // join() picks from this list by position, so the order carries its shares. The first
        // scheme is not inserted below.
        m_schemes = {{q("001"), q("不优惠"), 1, Decimal(1), {}, {}, {}, {}},
                     {q("002"), q("充值优惠"), 1, D("1.1"), {}, {}, {}, {}},
                     {q("003"), q("消费返现"), 2, {}, Decimal(1000), Decimal(50), {}, {}},
                     {q("004"), q("洗剪吹十次卡"), 3, {}, {}, {}, Decimal(300), {{q("洗剪吹"), 10}}},
                     {q("005"), q("护理套餐卡"), 3, {}, {}, {}, Decimal(880), {{q("护理焗油"), 5}, {q("头皮护理"), 5}}}};
        // Indexed by Scheme::kind, so position 0 is a filler that no scheme uses.
        const char* kinds[] = {"", "存款优惠", "消费金额转现金", "计次卡"};
        for (int i = 1; i < m_schemes.size(); ++i) {
            const Scheme& s = m_schemes[i];
            m_c.execute(q("insert into [储值卡] ([会员卡编号],[会员卡名称],[优惠种类],[优惠量],[累计消费],[转换现金],"
                          "[优惠编号],[服务金额]) values(:bh,:mc,:zl,:yhl,:ljxf,:zhxj,:yhbh,:fwje)"),
                        {{q(":bh"), s.code}, {q(":mc"), s.name}, {q(":zl"), q(kinds[s.kind])}, {q(":yhl"), dec(s.factor)},
                         {q(":ljxf"), dec(s.step)}, {q(":zhxj"), dec(s.cash)}, {q(":yhbh"), s.kind}, {q(":fwje"), dec(s.unitPrice)}});
            // Count cards alone have services, so other schemes add no rows here.
            for (const auto& [service, uses] : s.services)
                m_c.execute(q("insert into [计次卡明细] ([计次卡名称],[服务项目],[服务次数]) values(:mc,:fw,:cs)"),
                            {{q(":mc"), s.name}, {q(":fw"), service}, {q(":cs"), uses}});
        }

        QStringList categories;
        int code = 1;
        // Services come first in m_goods, numbered from F001. They have no cost, no lowest
        // discount and no points per piece.
        for (const auto& s : kServices) {
            Goods g{QString::asprintf("F%03d", code++), q(s.name), q("次"), kService, D(s.price), Decimal(), Decimal(),
                    D(s.share), s.kind, 0, Decimal()};
            m_goods << g;
        }
        // Goes through the products, then the sizes, then a round number, which keeps names
        // distinct for m_goodsByName. For i = 107: product 107 % 15 = 2, size 107 / 15 % 6 = 1,
        // round 107 / 90 = 1, so the name is 发膜(大)2.
        for (int i = 0; i < m_s.goods; ++i) {
            const ProductDef& p = kProducts[i % std::size(kProducts)];
            const int variant = int(i / std::size(kProducts)) % int(std::size(kSizes));
            const int round = i / int(std::size(kProducts) * std::size(kSizes));
            QString name = q(p.name) + q(kSizes[variant]) + (round ? QString::number(round + 1) : QString());
            // The third product of each three has no commission; the others get kind 2 with a
            // commission of 5.
            const int kind = i % 3 == 2 ? 0 : 2;
            Goods g{QString::asprintf("P%03d", i + 1), name, q(p.unit), q(p.category), D(p.price), D(p.cost),
                    i % 4 == 0 ? Decimal(1) : Decimal(), kind ? Decimal(5) : Decimal(), kind, 0, Decimal()};
            // Products 2, 9, 16 and so on bring five points a piece and get a row in 积分商品 below.
            if (i % 7 == 2) g.pointsPerPiece = 5;
            if (!categories.contains(g.category)) categories << g.category;
            m_goods << g;
        }
        // Numbered from 002. The list was collected from products alone, so the service category
        // is not inserted here.
        for (int i = 0; i < categories.size(); ++i)
            m_c.execute(q("insert into [商品类别] ([类别编号],[类别名称]) values(:bh,:mc)"),
                        {{q(":bh"), QString::asprintf("%03d", i + 2)}, {q(":mc"), categories[i]}});
        for (int i = 0; i < m_goods.size(); ++i) {
            // Stores positions in m_goods, which therefore must not be reordered or shortened from
            // here on.
            const Goods& g = m_goods[i];
            (g.service() ? m_serviceIdx : m_productIdx) << i;
            m_goodsByName.insert(g.name, i);
            // Goes in with quantity 0; deliveries are booked by purchases(), and the final stock
            // is set by finish().
            m_c.execute(q("insert into [商品信息] ([商品编号],[商品名称],[预售单价],[进货单价],[单位],[数量],[最低折扣],"
                          "[提成比例/金额],[所属类别],[提成类别]) values(:bh,:mc,:dj,:jj,:dw,0,:zk,:tc,:lb,:tclb)"),
                        {{q(":bh"), g.code}, {q(":mc"), g.name}, {q(":dj"), dec(g.price)}, {q(":jj"), dec(g.cost)},
                         {q(":dw"), g.unit}, {q(":zk"), dec(g.lowest)}, {q(":tc"), dec(g.commission)}, {q(":lb"), g.category},
                         {q(":tclb"), g.commissionKind}});
            if (g.pointsPerPiece)
                m_c.execute(q("insert into [积分商品] ([商品编号],[商品名称],[所得积分]) values(:bh,:mc,:jf)"),
                            {{q(":bh"), g.code}, {q(":mc"), g.name}, {q(":jf"), g.pointsPerPiece}});
        }
        // The cheapest gift costs 150 points, and visit() uses that number as its threshold for an
        // exchange. Changing one means changing the other.
        const char* gifts[][2] = {{"保温杯", "300"}, {"化妆镜", "200"}, {"毛巾套装", "500"}, {"旅行洗护套装", "800"}, {"按摩梳", "150"}};
        for (int i = 0; i < int(std::size(gifts)); ++i) {
            m_gifts << qMakePair(q(gifts[i][0]), QString::fromLatin1(gifts[i][1]).toLongLong());
            // The code comes from the position, D001 for the first; visit() makes it again in the
            // same way when it books an exchange.
            m_c.execute(q("insert into [兑换商品] ([商品编号],[商品名称],[库存数量],[兑换积分]) values(:bh,:mc,50,:jf)"),
                        {{q(":bh"), QString::asprintf("D%03d", i + 1)}, {q(":mc"), q(gifts[i][0])}, {q(":jf"), m_gifts.last().second}});
        }
        for (int i = 0; i < m_s.employees; ++i) {
            QString name;
            // Draws again until the name is new, since commission is booked under the name alone.
            // The number of employees must stay well below the number of names the tables can
            // form.
            do name = any(kSurnames) + (chance(0.5) ? any(kGivenF) : any(kGivenM)) + (chance(0.5) ? any(kGivenF) : QString());
            while (m_employees.contains(name));
            m_employees << name;
            m_c.execute(q("insert into [员工信息] ([员工姓名],[职务],[联系电话],[联系地址],[备注]) values(:xm,:zw,:dh,:dz,'')"),
                        {{q(":xm"), name}, {q(":zw"), q(kPositions[i % std::size(kPositions)])},
                         {q(":dh"), mobile()}, {q(":dz"), address()}});
        }
    }

    QString mobile() { return q("13") + QString::number(between(0, 9)) + QString::asprintf("%08d", between(0, 99999999)); }
    QString address() { return any(kDistricts) + any(kStreets) + QString::number(between(1, 300)) + q("号"); }
    // Minutes are counted from 9:00, with random seconds added. The largest offset in use, 720,
    // gives a time between 21:00:00 and 21:00:59.
    QDateTime at(const QDate& d, int minute) { return QDateTime(d, QTime(9, 0).addSecs(minute * 60 + between(0, 59))); }

    // Creates a member, books the opening payment and sets the reminders. The row in 会员信息 is not
    // written here but by finish(), when the final state of the card is known.
    void join(const QDate& d)
    {
        Member m;
        // The card number follows the position in m_members: the first member gets 100001.
        m.card = QString::asprintf("%06d", 100001 + int(m_members.size()));
        m.sex = chance(0.75) ? q("女") : q("男");
        m.name = any(kSurnames) + (m.sex == q("女") ? any(kGivenF) : any(kGivenM)) +
                 (chance(0.6) ? (m.sex == q("女") ? any(kGivenF) : any(kGivenM)) : QString());
        const int r = pick(100);
        // Out of a hundred, 35 take the first scheme, 30 the second, 15 the third, 12 the fourth
        // and 8 the fifth; r = 80 is the first to give a count card.
        m.scheme = r < 35 ? 0 : r < 65 ? 1 : r < 80 ? 2 : r < 92 ? 3 : 4;
        m.autoUpgrade = chance(0.6);
        // Those who move up by points start at the lowest level; the others are given the second
        // or third level and keep it.
        m.level = m.autoUpgrade ? m_levels[0].name : m_levels[1 + pick(2)].name;
        m.joined = d;
        m.expires = chance(0.2);
        // One in ten has no birthday on file, which leaves the variant invalid. Days stop at 28 so
        // that the date exists in any month.
        if (!chance(0.1)) m.birthday = fmt::dbDate(QDate(between(1960, 2006), between(1, 12), between(1, 28)));
        m.occupation = chance(0.3) ? q("未填") : any(kJobs);
        m.mobile = mobile();
        m.idNumber = QString::asprintf("3301%02d%04d%08d", between(1, 9), between(1960, 2006), between(0, 99999999));
        m.address = address();
        // Appended before the payment, because payIn() changes the member in the list. From here
        // on m is a copy whose card state is out of date, so the reminders below use just the
        // fields that payIn() leaves alone.
        m_members << m;
        const int idx = int(m_members.size()) - 1;
        const Scheme& s = m_schemes[m.scheme];
        // A count card starts with exactly one unit. Other schemes pay one of six amounts, zero
        // among them, and a zero payment is booked too.
        const Decimal paid = s.kind == 3 ? s.unitPrice : Decimal(std::array{0, 300, 500, 1000, 2000, 3000}[pick(6)]);
        payIn(idx, paid, at(d, between(60, 660)), journal::kind::Registration);
        const qint64 days = 3;
        m_reminders->row({m.card, m.name, q("1:未联系"), q("5:生日提醒"),
                          m.birthday.isValid() ? fmt::parseDbDate(m.birthday).toString(q("MMdd")) : QString(),
                          q("生日前%1天").arg(days), q("生日提醒"), QString()});
        if (chance(0.03)) {
            const QDate due = d.addDays(between(30, 330));
            m_reminders->row({m.card, m.name, q("1:未联系"), q("4:每年"), due.toString(q("MMdd")),
                              due.toString(q("MM月dd号")), q("回访：年度护理套餐"), QString()});
        }
    }

    // A journal row of `m` (none for a walk-in) as its card stands now, the changes left to the caller.
    journal::StoredRow entry(const QString& kind, const Member* m, const QDateTime& when) const
    {
        // Takes balance and points as they are at the moment of the call, so it must be called
        // after the card has been changed. Number, branch and hash are added by Journal::row().
        journal::StoredRow r;
        r.when = fmt::dbDateTime(when);
        r.op = kOperator;
        r.kind = kind;
        if (m) {
            r.card = m->card;
            r.name = m->name;
            r.balance = m->card_.balance;
            r.points = m->card_.points;
        }
        return r;
    }

    // A recharge, or the opening payment of a registration: booked in 会员充值, credited and journalled.
    void payIn(int idx, const Decimal& paid, const QDateTime& when, const QString& kind = journal::kind::Recharge)
    {
        // Taken by index, and nothing is appended to m_members while the reference is in use. A
        // caller holding a pointer to the same member sees the change at once.
        Member& m = m_members[idx];
        const Scheme& s = m_schemes[m.scheme];
        const Decimal before = m.card_.balance;
        Decimal bonus;
        QList<QPair<QString, qint64>> added;
        // One unit of 护理套餐卡 adds five uses to each of its two services and so 10 to the balance,
        // which counts uses here.
        if (s.kind == 3) {
            const recharge::Units u = recharge::countCardUnits(paid, s.unitPrice);
            for (const auto& [service, uses] : s.services) {
                m.uses[service] += u.units * uses;
                m.card_.balance += Decimal(u.units * uses);
                if (u.units * uses) added << qMakePair(service, u.units * uses);
            }
        } else {
            // The bonus is what is credited beyond the payment: 1000 paid and 1100 credited make
            // 100. checkBalances() adds the payment and the bonus back together to get the
            // balance.
            const Decimal credited = recharge::creditedAmount(s.kind, s.factor, paid);
            bonus = (credited - paid).roundedToCents();
            m.card_.balance += credited;
        }
        m_recharges->row({m.card, m.name, m.level, s.name, fmt::dbDateTime(when), cents(paid), cents(bonus), kOperator, QString()});
        // Made after the card is credited, so it shows the new balance, while before gives the
        // change.
        journal::StoredRow r = entry(kind, &m, when);
        r.balanceChange = m.card_.balance - before;
        r.received = paid;
        // An opening payment of zero names no way of payment.
        if (!paid.isZero()) r.payment = journal::way::Cash;
        r.remark = kind == journal::kind::Registration ? q("开户交费%1，优惠方式%2").arg(fmt::yuan(paid), s.name)
                                                       : q("交费") + fmt::yuan(paid);
        if (!bonus.isZero()) r.remark += q("，优惠金额") + fmt::yuan(bonus);
        if (s.kind == 3 && kind == journal::kind::Recharge) r.remark += q("，增加%1次").arg((m.card_.balance - before).truncatedToInt());
        m_journal->row(r);
        // A count card gets one more row for each service, with the uses added and the uses now
        // left. The money stays in the first row, so it is not counted twice.
        for (const auto& [service, n] : added) {
            journal::StoredRow u = entry(kind, &m, when);
            u.remark = r.remark;
            u.service = service;
            u.usesChange = n;
            u.uses = m.uses.value(service);
            m_journal->row(u);
        }
    }

    // Tops each product up to 40 pieces. Visits sell without looking at the stock, so it can be
    // below zero: at -3, 43 pieces are delivered.
    void purchases(const QDate& d)
    {
        for (int i : m_productIdx) {
            Goods& g = m_goods[i];
            const Decimal want = Decimal(40) - g.stock;
            if (want > Decimal()) {
                const qint64 n = want.truncatedToInt();
                m_purchases->row({fmt::dbDateTime(QDateTime(d, QTime(9, 30))), g.code, qint64(n), kOperator, QString()});
                g.stock += Decimal(n);
            }
            // Now and then two pieces go back, booked as a negative quantity ten minutes after the
            // delivery. The next monthly purchase makes up for them.
            if (chance(0.01)) {
                m_purchases->row({fmt::dbDateTime(QDateTime(d, QTime(9, 40))), g.code, qint64(-2), kOperator, q("包装破损")});
                g.stock -= Decimal(2);
            }
        }
    }

    // A line of a bill. mark is a running number that is also written to the commission rows,
    // tying them to their line. count tells a line paid with uses, whose price and total stay
    // zero.
    struct Line { int goods; Decimal qty, rate, unit, total; qint64 mark; bool count; };

    // Members join first, then goods arrive, then the visits run, so that a new member can come in
    // on the joining day and the first visits find stock.
    void day(const QDate& d)
    {
        while (m_nextJoin < m_joinDays.size() && m_joinDays[m_nextJoin] <= d) {
            join(d);
            ++m_nextJoin;
        }
        if (d == m_first || d.day() == 1) purchases(d);
        // Qt numbers Saturday 6 and Sunday 7.
        const bool weekend = d.dayOfWeek() >= 6;
        // The factors even out over a week: (2 * 1.3 + 5 * 0.88) / 7 = 1, so visitsPerDay stays
        // the average.
        const double f = (weekend ? 1.3 : 0.88) * std::uniform_real_distribution<double>(0.8, 1.2)(m_rng);
        // Rounded to the nearest, with at least one visit and at most what three digits can
        // number. For 40 a day, a weekday and a draw of 1.0: 35.2 + 0.5 gives 35.
        const int n = qBound(1, int(m_s.visitsPerDay * f + 0.5), visitsCap);
        std::vector<int> minutes(n);
        // The last day may stop early, at lastDayMinutes after opening; other days run twelve
        // hours.
        const int span = d == m_last ? qBound(0, m_s.lastDayMinutes, 12 * 60) : 12 * 60;
        for (int& x : minutes) x = between(0, span);
        // Sorted so that visit numbers rise with the time of day.
        std::sort(minutes.begin(), minutes.end());
        int walkIns = 0;
        const bool lastDay = d == m_last;
        for (int j = 0; j < n; ++j) {
            const QString visitNo = d.toString(q("yyyyMMdd")) + QString::asprintf("%03d", j + 1);
            const QDateTime when = at(d, minutes[j]);
            int idx = -1;
            if (!m_members.isEmpty() && chance(0.7)) {
                idx = pick(int(m_members.size()));
                // A member whose bill is still open cannot have a second one, so this visit
                // becomes a walk-in's.
                if (m_members[idx].open) idx = -1;
            }
            // The last inShop visits of the last day stay open. With 35 visits and 4 in the shop,
            // these are j = 31 to 34.
            const bool stays = lastDay && j >= n - m_s.inShop;
            visit(idx, visitNo, when, idx < 0 ? q("顾客") + d.toString(q("dd")) + QString::asprintf("%03d", ++walkIns) : QString(),
                  stays);
        }
    }

    // Plays one visit through: lines, way of payment, card, then the rows. The pointer into
    // m_members holds because nobody joins meanwhile, and a payIn() on the way changes the same
    // member.
    void visit(int idx, const QString& visitNo, const QDateTime& when, const QString& walkInName, bool stays)
    {
        Member* m = idx >= 0 ? &m_members[idx] : nullptr;
        const Scheme* s = m ? &m_schemes[m->scheme] : nullptr;
        const bool countCard = s && s->kind == 3;
        const QString name = m ? m->name : walkInName;
        const QString sex = m ? m->sex : (chance(0.7) ? q("女") : q("男"));
        // The level on arrival. The visit and its lines are written with it even if this checkout
        // raises the member's level.
        const QString level = m ? m->level : QString();
        const QString scheme = s ? s->name : QString();
        const QString whenText = fmt::dbDateTime(when);

        // Written as closed but with payment way 0, so checkBalances() does not apply it to the
        // card.
        if (!stays && chance(0.003)) {   // the customer left again: cancelled, no lines
            m_visits->row({visitNo, m ? m->card : QString(), name, sex, level, scheme, whenText, 0, 0, kOperator,
                           q("顾客退单"), true, 0, QString()});
            journal::StoredRow r = entry(journal::kind::Cancel, m, when);
            // entry() leaves the name empty for a walk-in, so it is set here.
            r.name = name;
            r.bill = visitNo;
            r.remark = q("顾客退单：没有消费项目");
            m_journal->row(r);
            return;
        }

        QList<Line> lines;
        if (countCard) {
            qint64 left = 0;
            for (auto u = m->uses.cbegin(); u != m->uses.cend(); ++u) left += u.value();
            // An empty count card is filled with one unit two minutes before the visit, which
            // makes sure that the pick below has a service to choose from.
            if (left < 1) payIn(idx, s->unitPrice, when.addSecs(-120));
            QStringList have;
            for (auto u = m->uses.cbegin(); u != m->uses.cend(); ++u)
                if (u.value() > 0) have << u.key();
            const QString service = have[pick(int(have.size()))];
            const qint64 uses = m->uses[service] >= 2 && chance(0.1) ? 2 : 1;
            // Only the uses per service drop here. The card's balance follows at settlement, so a
            // bill left open has the one reduced and not the other.
            m->uses[service] -= uses;
            lines << Line{m_goodsByName.value(service), Decimal(uses), Decimal(1), Decimal(), Decimal(), ++m_mark, true};
            // The uses go when the line is rung up, settled or not.
            journal::StoredRow u = entry(journal::kind::CountUse, m, when);
            u.bill = visitNo;
            u.service = service;
            u.usesChange = -uses;
            u.uses = m->uses.value(service);
            m_journal->row(u);
        } else {
            // A walk-in has no level and gets default rates; lineRate() is also told that there is
            // no member.
            const pricing::LevelRates rates = m ? levelRates(m->level) : pricing::LevelRates{};
            auto add = [&](int g, const Decimal& qty) {
                const Goods& goods = m_goods[g];
                const Decimal rate = pricing::lineRate(!m, goods.service(), rates, goods.lowest);
                const pricing::Amounts a = pricing::lineAmounts(goods.price, rate, qty);
                lines << Line{g, qty, rate, a.unitPrice, a.total, ++m_mark, false};
            };
            // A bill has at least one service, often a second, and up to two products; the same
            // item may come up twice.
            add(m_serviceIdx[pick(int(m_serviceIdx.size()))], Decimal(1));
            if (chance(0.7)) add(m_serviceIdx[pick(int(m_serviceIdx.size()))], Decimal(1));
            for (double p : {0.75, 0.45})
                if (!m_productIdx.isEmpty() && chance(p)) add(m_productIdx[pick(int(m_productIdx.size()))], Decimal(chance(0.15) ? 2 : 1));
        }

        Decimal amount;
        qint64 linePts = 0, uses = 0;
        for (const Line& l : lines) {
            // Line totals are added up first and the sum rounded once afterwards. On a count card
            // they are zero and uses carries the bill.
            amount += l.total;
            linePts += checkout::linePoints(m_goods[l.goods].pointsPerPiece, l.qty);
            uses += checkout::wholeQuantity(l.qty);
        }
        amount = amount.roundedToCents();

        // How the bill ends: still open, on account, or settled one way.
        enum { Open, Owed, Settled } end = stays ? Open : Settled;
        int way = checkout::ByCash;
        // Bills on account occur just within the last ten days, counting the last one. The
        // condition on m is what lets the code for Owed further down use m without a check.
        if (end == Settled && m && !countCard && when.date().daysTo(m_last) < 10 && chance(0.03)) end = Owed;
        if (end == Settled) {
            if (countCard) way = checkout::ByCard;
            else if (!m) way = chance(0.8) ? checkout::ByCash : checkout::ByCreditCard;
            else if (m->card_.balance >= amount) way = chance(0.92) ? checkout::ByCard : checkout::ByCash;
            else if (chance(0.5)) {
                // Pays in whole thousands until the gap is covered: a bill of 1500 on a balance of
                // 150 needs 1350, so 2000, or 3000 if the extra thousand is drawn. The recharge is
                // timed a minute before the visit.
                const Decimal need = amount - m->card_.balance;
                Decimal paid(1000);
                while (paid < need) paid += Decimal(1000);
                if (chance(0.5)) paid += Decimal(1000);
                payIn(idx, paid, when.addSecs(-60));
                way = checkout::ByCard;
            } else {
                way = chance(0.75) ? checkout::ByCash : checkout::ByCreditCard;
            }
        }

        qint64 points = 0;
        Decimal stored, reward;
        QString newLevel;
        // Copied after a possible recharge, so that the change journalled for the checkout does
        // not include it.
        const checkout::Card before = m ? m->card_ : checkout::Card{};
        if (end == Settled) {
            const bool pointsOn = m && m_rule.on;
            // Uses the total spent before this bill, so it has to run before cardAfter() replaces
            // the card. Count cards earn no points.
            if (pointsOn && !countCard) points = linePts + checkout::amountPoints(amount, m->card_.total, m_rule.threshold, m_rule.yuanPerPoint);
            // The column holds money or uses depending on the card. For bills that are open or on
            // account it stays zero.
            stored = countCard ? Decimal(uses) : amount;
            if (m) {
                // Also needs the total before this bill. checkBalances() makes the same call when
                // it goes through the visits again.
                reward = !countCard && s->kind == 2 ? checkout::cashReward(m->card_.total, amount, s->step, s->cash) : Decimal();
                m->card_ = checkout::cardAfter(m->card_, countCard, way == checkout::ByCard, amount, uses, reward, points);
                // Looks at the points after this bill, so the new level's rates apply from the
                // next visit on.
                if (m->autoUpgrade && pointsOn && !countCard) {
                    const QString level = cards::upgradedLevel(m_ranges, m->card_.points, m->level);
                    if (level != m->level) newLevel = level;
                    m->level = level;
                }
            }
        }
        // A bill on account is written as closed with way 0. checkBalances() therefore leaves it
        // out of the card figures, which ask for a way, but counts its goods as gone, which asks
        // for closed alone.
        m_visits->row({visitNo, m ? m->card : QString(), name, sex, level, scheme, whenText, cents(stored), points, kOperator,
                       QString(), end != Open, end == Settled ? way : 0, QString()});
        if (end == Settled) {
            journal::StoredRow r = entry(journal::kind::Checkout, m, when);
            r.name = name;
            r.bill = visitNo;
            r.balanceChange = m ? m->card_.balance - before.balance : Decimal();
            r.pointsChange = points;
            // The bill's amount is entered as received even when it is paid from the card's
            // balance; the way of payment tells the cases apart. A count card receives nothing
            // here, as its money came with the recharge.
            r.received = countCard ? Decimal() : amount;
            r.payment = countCard ? journal::way::CountCard
                        : way == checkout::ByCard ? journal::way::Card
                        : way == checkout::ByCash ? journal::way::Cash : journal::way::CreditCard;
            QStringList notes;
            if (countCard) notes << q("计次 %1次").arg(uses);
            if (!reward.isZero()) notes << q("消费返现 %1").arg(fmt::yuan(reward));
            if (!newLevel.isEmpty()) notes << q("升级为%1").arg(newLevel);
            r.remark = notes.join(q("；"));
            m_journal->row(r);
        } else if (end == Owed) {
            // The card itself is untouched, so the row carries no change.
            journal::StoredRow r = entry(journal::kind::OnAccount, m, when);
            r.bill = visitNo;
            r.payment = journal::way::Account;
            r.remark = q("挂帐 %1").arg(fmt::yuan(amount));
            m_journal->row(r);
        }

        // One time for the whole bill, 2 to 15 minutes after the customer came in.
        const QString lineTime = fmt::dbDateTime(when.addSecs(between(2, 15) * 60));
        const QString day = fmt::dbDate(when.date());
        for (const Line& l : lines) {
            const Goods& g = m_goods[l.goods];
            // Count lines are written with price and total zero, and checkBalances() finds them by
            // that.
            const Decimal price = l.count ? Decimal() : g.price;
            m_lines->row({visitNo, m ? m->card : QString(), name, level, scheme, lineTime, g.code, g.name, g.category,
                          cents(price), dec(l.qty), cents(l.count ? Decimal() : pricing::undiscountedTotal(price, l.qty)),
                          dec(l.rate), cents(l.total), l.count ? qint64(0) : g.pointsPerPiece, kOperator, l.mark});
            if (!commission::opensWindow(g.commissionKind, g.commission)) continue;
            // Commission on a count line is based on the list price, since the line itself has
            // none; on other lines it is based on the discounted unit price.
            const Decimal base = l.count ? g.price : l.unit;
            QList<QPair<QString, Decimal>> split;
            const int first = pick(int(m_employees.size()));
            if (m_employees.size() > 1 && chance(0.2)) {
                // Adding 1 to size - 1 before the modulo can never land on the first employee
                // again. Of five, with first = 3 and a pick of 3: (3 + 1 + 3) % 5 = 2.
                const int second = (first + 1 + pick(int(m_employees.size()) - 1)) % int(m_employees.size());
                const Decimal part = (g.commission * D("0.6")).roundedToCents();
                // The second share is what is left rather than 40 percent rounded on its own, so
                // the two add up exactly: 15 becomes 9 and 6.
                split << qMakePair(m_employees[first], part) << qMakePair(m_employees[second], g.commission - part);
            } else {
                split << qMakePair(m_employees[first], g.commission);
            }
            for (const auto& [employee, share] : split)
                m_shares->row({employee, dec(share), day, visitNo, m ? m->card : QString(), name, dec(l.qty), cents(base),
                               g.commissionKind, l.mark});
        }

        // Goods leave the stock when the bill is settled or put on account, not while it is open;
        // the stock query in checkBalances() counts the same way.
        if (end != Open)
            for (const Line& l : lines)
                if (!m_goods[l.goods].service()) m_goods[l.goods].stock -= l.qty;
        if (end == Owed)
            m_accounts->row({visitNo, day, m->card, m->name, cents(amount), QString()});
        if (end == Open && m) m->open = true;

        // With 150 points the cheapest gift is within reach, so affordable has at least one entry.
        if (end == Settled && m && !countCard && m->card_.points >= 150 && chance(0.03)) {
            QList<int> affordable;
            for (int i = 0; i < m_gifts.size(); ++i)
                if (m_gifts[i].second <= m->card_.points) affordable << i;
            const int gi = affordable[pick(int(affordable.size()))];
            m->card_.points -= m_gifts[gi].second;
            m_exchanges->row({m->card, m->name, fmt::dbDateTime(when.addSecs(30 * 60)), QString::asprintf("D%03d", gi + 1),
                              m_gifts[gi].first, qint64(1), m_gifts[gi].second, m->card_.points});
            // Made after the points are taken off, so it shows what is left, like the last value
            // of the exchange row above.
            journal::StoredRow r = entry(journal::kind::Exchange, m, when.addSecs(30 * 60));
            r.pointsChange = -m_gifts[gi].second;
            r.remark = q("兑换：%1×1 %2分").arg(m_gifts[gi].first).arg(m_gifts[gi].second);
            m_journal->row(r);
        }
    }

    // A level name that is not in the list gets default rates.
    pricing::LevelRates levelRates(const QString& level) const
    {
        for (const Level& l : m_levels)
            if (l.name == level) return {l.service, l.product};
        return {};
    }

    // Writes each card once in its final state instead of updating it at every visit. It runs
    // inside the last transaction of run().
    void finish()
    {
        Sink members(m_c, q("会员信息")), uses(m_c, q("计次卡消费"));
        for (const Member& m : m_members) {
            members.row({m.card, m.name, q("可用"), m_schemes[m.scheme].name, m.level, cents(m.card_.balance), QString(),
                         m.card_.points, m.autoUpgrade, m.expires, fmt::dbDate(m.joined.addYears(3)), QString(), m.sex,
                         m.birthday, m.occupation, m.mobile, QString(), QString(), q("身份证"), m.idNumber, m.address,
                         QString(), fmt::dbDate(m.joined), QString(), QString(), cents(m.card_.total), m.card_.visits});
            // Services whose uses have run out are written too, with 0, so that checkBalances()
            // can compare them.
            for (auto u = m.uses.cbegin(); u != m.uses.cend(); ++u) uses.row({m.card, u.key(), u.value()});
        }
        for (const Goods& g : m_goods)
            if (!g.service())
                m_c.execute(q("update [商品信息] set [数量]=:sl where [商品编号]=:bh"), {{q(":sl"), dec(g.stock)}, {q(":bh"), g.code}});
    }

    // The visit number ends in three digits, so a day cannot hold more than 999.
    static constexpr int visitsCap = 999;
    db::Connection& m_c;
    Sizes m_s;
    std::mt19937_64 m_rng;
    QDate m_first, m_last;
    checkout::PointsRule m_rule;
    QList<Level> m_levels;
    QList<cards::LevelRange> m_ranges;
    QList<Scheme> m_schemes;
    QList<Goods> m_goods;
    QList<int> m_serviceIdx, m_productIdx;
    QHash<QString, int> m_goodsByName;
    QList<QPair<QString, qint64>> m_gifts;
    QStringList m_employees;
    // Grows in join() alone; positions stay the same, and visits and payments refer to members by
    // them.
    QList<Member> m_members;
    QList<QDate> m_joinDays;
    int m_nextJoin = 0;
    qint64 m_mark = 0;
    Sink *m_visits = nullptr, *m_lines = nullptr, *m_shares = nullptr, *m_recharges = nullptr, *m_accounts = nullptr,
         *m_exchanges = nullptr, *m_purchases = nullptr, *m_reminders = nullptr;
    Journal* m_journal = nullptr;
};

// Runs a select and hands every row to `f`.
template <typename F> void eachRow(db::Connection& c, const QString& sql, F f)
{
    // Hands the statement to f at each row; f should just read columns, as stepping and finalizing
    // are done here.
    sqlite3_stmt* st = c.prepare(sql, {});
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) f(st);
    sqlite3_finalize(st);
    // A select that breaks off in the middle is an error and not an early end, otherwise a check
    // could pass on part of the rows.
    if (rc != SQLITE_DONE) c.fail(q("check"));
}

Decimal decAt(sqlite3_stmt* st, int col) { return Decimal::fromVariant(db::columnValue(st, col)); }
QString textAt(sqlite3_stmt* st, int col) { return db::columnValue(st, col).toString(); }

} // namespace

// Needs a database whose tables and first rows exist, since catalogue() updates some of them.
// Codes and card numbers start at fixed values, so a second run on the same database would use
// them again.
Counts generate(db::Connection& c, const Sizes& s)
{
    return Generator(c, s).run();
}

// Goes through the written history again and compares the outcome with the stored cards, uses and
// stock. Answers one line for each difference, and an empty list when all agree. The members are
// loaded first, because the later steps add to their entries.
QStringList checkBalances(db::Connection& c)
{
    // What a card should hold according to its history, with the terms of its scheme needed to
    // work that out.
    struct Expect { checkout::Card card; bool countCard = false; int kind = 1; Decimal step, cash, unitPrice; QMap<QString, qint64> uses; };
    QHash<QString, Expect> want;
    QHash<QString, QList<QPair<QString, int>>> services;
    eachRow(c, q("select [计次卡名称],[服务项目],[服务次数] from [计次卡明细] order by rowid"), [&](sqlite3_stmt* st) {
        services[textAt(st, 0)] << qMakePair(textAt(st, 1), sqlite3_column_int(st, 2));
    });
    QHash<QString, QString> schemeOf;
    // The left join keeps a member whose scheme is not in 储值卡; the missing columns read as null,
    // the kind as 0, and the card is treated as one without cash back.
    eachRow(c, q("select m.[会员卡号],k.[优惠编号],k.[累计消费],k.[转换现金],k.[服务金额],m.[优惠方式] from [会员信息] m "
                 "left join [储值卡] k on k.[会员卡名称]=m.[优惠方式]"), [&](sqlite3_stmt* st) {
        Expect& e = want[textAt(st, 0)];
        e.kind = sqlite3_column_int(st, 1);
        e.countCard = e.kind == 3;
        e.step = decAt(st, 2);
        e.cash = decAt(st, 3);
        e.unitPrice = decAt(st, 4);
        schemeOf[textAt(st, 0)] = textAt(st, 5);
    });
    eachRow(c, q("select [会员卡号],[交费金额],[优惠金额] from [会员充值] order by rowid"), [&](sqlite3_stmt* st) {
        auto it = want.find(textAt(st, 0));
        // Rows for a card that is not in 会员信息 are passed over, here and in the steps below.
        if (it == want.end()) return;
        const Decimal paid = decAt(st, 1);
        if (it->countCard) {
            // Whole units only, and none when the card has no unit price, which also avoids a
            // division by zero. 300 paid at 300 a unit is one unit, or 10 uses of 洗剪吹.
            const qint64 units = it->unitPrice > Decimal() ? Decimal::divTrunc(paid, it->unitPrice) : 0;
            for (const auto& [service, uses] : services.value(schemeOf.value(textAt(st, 0)))) {
                it->uses[service] += units * uses;
                it->card.balance += Decimal(units * uses);
            }
        } else {
            it->card.balance += paid + decAt(st, 2);
        }
    });
    // Settled visits in the order they were made: a cash reward depends on the total before it.
    eachRow(c, q("select [会员卡号],[消费金额/次数],[所得积分],[结帐方式] from [顾客消费] where [会员卡号]<>'' and "
                 "[是否结帐]<>0 and [结帐方式]<>0 order by [消费时间],rowid"), [&](sqlite3_stmt* st) {
        auto it = want.find(textAt(st, 0));
        if (it == want.end()) return;
        const Decimal amount = decAt(st, 1);
        // For count cards the amount column holds the number of uses.
        const qint64 uses = it->countCard ? amount.truncatedToInt() : 0;
        const Decimal reward = !it->countCard && it->kind == 2 ? checkout::cashReward(it->card.total, amount, it->step, it->cash) : Decimal();
        // The points are taken from the row as booked, so this checks their sum and not how they
        // were earned.
        it->card = checkout::cardAfter(it->card, it->countCard, sqlite3_column_int(st, 3) == checkout::ByCard, amount, uses,
                                       reward, sqlite3_column_int64(st, 2));
    });
    // No condition on settlement: the uses go when the line is rung up, so open bills count too.
    eachRow(c, q("select l.[会员卡号],l.[商品名称],l.[数量] from [消费商品] l where l.[会员卡号]<>'' and l.[单价]=0 and "
                 "l.[折后金额]=0 and l.[商品名称] in (select [服务项目] from [计次卡明细])"), [&](sqlite3_stmt* st) {
        auto it = want.find(textAt(st, 0));
        if (it != want.end() && it->countCard) it->uses[textAt(st, 1)] -= decAt(st, 2).truncatedToInt();
    });
    eachRow(c, q("select [会员卡号],sum([兑换积分]) from [兑换商品记录] group by [会员卡号]"), [&](sqlite3_stmt* st) {
        auto it = want.find(textAt(st, 0));
        if (it != want.end()) it->card.points -= sqlite3_column_int64(st, 1);
    });

    QStringList out;
    eachRow(c, q("select [会员卡号],[卡内金额],[累计消费],[消费次数],[会员积分] from [会员信息] order by rowid"), [&](sqlite3_stmt* st) {
        const QString card = textAt(st, 0);
        const Expect& e = want[card];
        // Compares the values as text and names the card, the field, the stored value and the one
        // that follows from the history.
        auto differs = [&](const char* what, const QString& have, const QString& expected) {
            if (have != expected) out << q("%1 %2: %3, history %4").arg(card, q(what), have, expected);
        };
        differs("卡内金额", decAt(st, 1).toString(2), e.card.balance.toString(2));
        differs("累计消费", decAt(st, 2).toString(2), e.card.total.toString(2));
        differs("消费次数", QString::number(sqlite3_column_int64(st, 3)), QString::number(e.card.visits));
        // Points are not compared for count cards.
        if (!e.countCard) differs("会员积分", QString::number(sqlite3_column_int64(st, 4)), QString::number(e.card.points));
    });
    eachRow(c, q("select [会员卡号],[服务项目],[剩余次数] from [计次卡消费]"), [&](sqlite3_stmt* st) {
        const QString card = textAt(st, 0);
        // Works on what the earlier steps left; an unknown card or service gives 0, so uses stored
        // for it are reported.
        const qint64 expected = want.value(card).uses.value(textAt(st, 1));
        if (sqlite3_column_int64(st, 2) != expected)
            out << q("%1 %2 剩余次数: %3, history %4").arg(card, textAt(st, 1)).arg(sqlite3_column_int64(st, 2)).arg(expected);
    });
    // Stock: purchases and returns, less what settled and on-account visits took.
    eachRow(c, q("select g.[商品编号],g.[数量],"
                 "(select ifnull(sum(j.[数量]),0) from [商品进退单] j where j.[商品编号]=g.[商品编号]) - "
                 "(select ifnull(sum(l.[数量]),0) from [消费商品] l join [顾客消费] v on v.[消费编号]=l.[消费编号] "
                 " where l.[商品编号]=g.[商品编号] and v.[是否结帐]<>0) "
                 "from [商品信息] g where g.[所属类别]<>'服务类'"), [&](sqlite3_stmt* st) {
        // Column 1 is the stored quantity, column 2 what came in less what went out: 40 delivered,
        // 2 sent back and 5 sold should leave 33.
        if (decAt(st, 1) != decAt(st, 2))
            out << q("%1 数量: %2, history %3").arg(textAt(st, 0), decAt(st, 1).toString(), decAt(st, 2).toString());
    });
    return out;
}

} // namespace history
