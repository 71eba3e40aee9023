/*
 * Sets up a throwaway installation for a test and fills it with rows. The TestInstall constructor
 * redirects LANXING_HOME to a temporary folder, makes a database on the engine that fx::onServer()
 * picks, and connects the global zelvoraDMForm; its destructor undoes this in reverse. The
 * builders and readers in fx reach the database through conn(), which is that global's connection,
 * so they work only while a TestInstall lives. Where the two engines differ, as with triggers and
 * dropping columns, the helpers branch on onServer(). rewriteWithPageSize and cipherPageSizeOf
 * stand apart: they open a database file by path and key.
 */
#include "fixture.h"

#include "data/zelvoraDM.h"
#include "core/formats.h"
#include "core/passwordhash.h"
#include "core/paths.h"
#include "core/protectedfunctions.h"
#include "db/dataset.h"
#include "db/journal.h"
#include "db/schema.h"
#include "db/server.h"
#include "db/sqltext.h"

#include <QCoreApplication>
#include <QDate>
#include <QRegularExpression>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <sqlcipher/sqlite3.h>
#include <stdexcept>

const QString TestInstall::kSuperPassword = QStringLiteral("admin");

namespace fx {
void (*createWindows)() = nullptr;
void (*destroyWindows)() = nullptr;
} // namespace fx

// Sets the global zelvoraDMForm, so two instances must not live at the same time: the second would
// replace the pointer the first still needs.
TestInstall::TestInstall(bool createForms)
{
    if (!m_dir.isValid()) throw std::runtime_error("no temporary folder");
    // qgetenv answers an empty array both for an unset and for an empty variable; this flag lets
    // the destructor tell them apart and unset the variable again.
    m_hadHome = qEnvironmentVariableIsSet("LANXING_HOME");
    m_oldHome = qgetenv("LANXING_HOME");
    qputenv("LANXING_HOME", m_dir.path().toLocal8Bit());
    if (fx::onServer()) {
        m_serverDb = fx::createServerDatabase();
        // db::installedServer() below is given no name, so the new database's name reaches it
        // through this settings file, which therefore has to be written first.
        fx::writeServerInstallation(m_serverDb);
        db::createServerDatabase(db::installedServer(), kSuperPassword);
    } else {
        db::createDatabaseFile(paths::databaseFile(), install::databasePassword(), kSuperPassword);
    }
    zelvoraDMForm = new TzelvoraDMForm;
    zelvoraDMForm->connect();
    if (createForms) {
        if (!fx::createWindows) throw std::runtime_error("this test links no window");
        fx::createWindows();
    }
}

TestInstall::~TestInstall()
{
    // Teardown order matters: windows go before the data module, and the data module with its
    // connection before the database is dropped. The hook runs whenever it is linked in, also when
    // the constructor was told to create no windows.
    if (fx::destroyWindows) fx::destroyWindows();
    delete zelvoraDMForm;
    zelvoraDMForm = nullptr;
    if (!m_serverDb.isEmpty()) fx::dropServerDatabase(m_serverDb);
    if (m_hadHome) qputenv("LANXING_HOME", m_oldHome);
    else qunsetenv("LANXING_HOME");
}

db::Connection& TestInstall::db() { return zelvoraDMForm->mainADOC; }

namespace fx {

using P = db::Params;
// Latin-1 only, which suits the ASCII parameter names used here; Chinese text has to go through
// QStringLiteral instead.
static QString k(const char* s) { return QString::fromLatin1(s); }

// Read from the environment on each call and compared exactly: an unset variable or any other
// spelling selects the file engine.
bool onServer() { return qgetenv("LANXING_TEST_ENGINE") == "postgresql"; }

// Each part can be overridden by its own variable, and a variable set to nothing counts as unset.
// With only LANXING_TEST_PGDIR=/tmp/pg, the host becomes /tmp/pg/sock, the port 5432 and the
// password file /tmp/pg/lanxing.pw.
db::ServerAddress testServer(const QString& name)
{
    auto env = [](const char* key, const QString& fallback) {
        const QByteArray v = qgetenv(key);
        return v.isEmpty() ? fallback : QString::fromLocal8Bit(v);
    };
    const QString dir = env("LANXING_TEST_PGDIR", QString());
    db::ServerAddress a;
    a.host = env("LANXING_TEST_PGHOST", dir + QStringLiteral("/sock"));
    a.port = env("LANXING_TEST_PGPORT", QStringLiteral("5432"));
    a.user = env("LANXING_TEST_PGUSER", QStringLiteral("lanxing"));
    a.passwordFile = env("LANXING_TEST_PGPASSFILE", dir + QStringLiteral("/lanxing.pw"));
    a.name = name;
    return a;
}

QString createServerDatabase()
{
    static int n = 0;
    // Process id and counter keep names apart between test programs running at once and between
    // installations in one program: process 4242 gets lx_4242_1, then lx_4242_2. Process ids come
    // round again, so a leftover of the same name is dropped before creating.
    const QString name = QStringLiteral("lx_%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
    db::Connection admin;
    admin.openServer(testServer());
    // One statement a time: neither may run in a transaction block.
    admin.executeScript(QStringLiteral("drop database if exists [%1] with (force)").arg(name));
    admin.executeScript(QStringLiteral("create database [%1]").arg(name));
    return name;
}

void dropServerDatabase(const QString& name)
{
    // An autovacuum worker of the database cannot be ended by the tests' role: it is gone
    // a moment later, so try again rather than leave the database in the cluster.
    for (int attempt = 1;; ++attempt) {
        // Each attempt opens a connection of its own. Database errors stay in this function
        // because the TestInstall destructor calls it, and an exception leaving a destructor ends
        // the program.
        try {
            db::Connection admin;
            admin.openServer(testServer());
            admin.executeScript(QStringLiteral("drop database if exists [%1] with (force)").arg(name));
            return;
        } catch (const db::DbError& e) {
            // With 100 ms between attempts, the 50th comes after about 4.9 seconds of waiting;
            // then the database is left behind with a warning and the test's result is not
            // touched.
            if (attempt == 50) {
                qWarning("%s", qPrintable(e.message()));
                return;
            }
        }
        QThread::msleep(100);
    }
}

void writeServerInstallation(const QString& name) { writeServerSettings(paths::installFile(), name); }

void writeServerSettings(const QString& file, const QString& name)
{
    const db::ServerAddress a = testServer(name);
    // The password is copied beside the settings file under the fixed name pg.pw, which the
    // settings give as a relative name. Two settings files in one folder would therefore share it.
    QFile pw(QFileInfo(file).absolutePath() + QStringLiteral("/pg.pw"));
    QFile from(a.passwordFile);
    if (!from.open(QIODevice::ReadOnly) || !pw.open(QIODevice::WriteOnly)) throw std::runtime_error("test server password file");
    // Permissions are narrowed while the file is still empty, so the password is not written into
    // a file that others may read.
    pw.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    pw.write(from.readAll());
    pw.close();
    QFile conf(file);
    if (!conf.open(QIODevice::WriteOnly)) throw std::runtime_error("lanxing.conf");
    conf.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    conf.write(QStringLiteral("[database]\nengine=postgresql\nhost=%1\nport=%2\nname=%3\nuser=%4\npassword_file=pg.pw\n")
                   .arg(a.host, a.port, a.name, a.user).toUtf8());
}

db::Connection& conn() { return zelvoraDMForm->mainADOC; }

void refuseWrites(const QString& name, const QString& whenGiven, const QString& conditionGiven, const QString& message)
{
    // "update on [T] when old.[x]='A'" names its condition too.
    QString when = whenGiven, condition = conditionGiven;
    // Splits a condition written inside the event text: "update on [T] when old.[x]='A'" becomes
    // the event "update on [T]" and the condition "old.[x]='A'". A condition found this way
    // replaces the one passed as an argument.
    static const QRegularExpression inline_(QStringLiteral("\\s+when\\s+"), QRegularExpression::CaseInsensitiveOption);
    const auto m = inline_.match(when);
    if (m.hasMatch()) {
        condition = when.mid(m.capturedEnd());
        when = when.left(m.capturedStart());
    }
    QString text = message;
    // The message ends up inside a quoted SQL literal on both engines, so its own single quotes
    // are doubled.
    text.replace(u'\'', QStringLiteral("''"));
    if (!onServer()) {
        // raise(abort) undoes the refused statement only and leaves a surrounding transaction
        // open, so rolling back stays the job of the code under test.
        conn().execute(QStringLiteral("create trigger [%1] before %2 %3 begin select raise(abort, '%4'); end")
                           .arg(name, when, condition.isEmpty() ? QString() : QStringLiteral("when ") + condition, text));
        return;
    }
    // A PostgreSQL trigger can only call a function, so one is made first, under the trigger's own
    // name; allowWrites counts on that shared name. The server also wants its condition in
    // parentheses, which the file engine does not.
    conn().executeScript(QStringLiteral("create or replace function [%1]() returns trigger language plpgsql as "
                                        "$$begin raise exception '%2'; end$$").arg(name, text));
    conn().executeScript(QStringLiteral("create trigger [%1] before %2 for each row %3 execute function [%1]()")
                             .arg(name, when, condition.isEmpty() ? QString() : QStringLiteral("when (") + condition + u')'));
}

void removeBranchColumns()
{
    for (const QString table : {QStringLiteral("顾客消费"), QStringLiteral("会员充值")}) {
        if (onServer()) {
            conn().execute(QStringLiteral("alter table [%1] drop column [门店]").arg(table));
            continue;
        }
        // The file's engine cannot drop a column: the table is made again with its rows.
        QStringList old = db::fieldNames(table);
        // The remaining names are used both to create the new table and to select from the old
        // one, so the values keep their places: [a],[门店],[b] becomes [a],[b]. The new table is
        // declared with names alone, without column types, keys or defaults.
        old.removeAll(QStringLiteral("门店"));
        const QString columns = u'[' + old.join(QStringLiteral("],[")) + u']';
        // Renaming first frees the table's name for the new one; the old table is dropped only
        // after its rows are copied.
        conn().execute(QStringLiteral("alter table [%1] rename to [%1_old]").arg(table));
        conn().execute(QStringLiteral("create table [%1] (%2)").arg(table, columns));
        conn().execute(QStringLiteral("insert into [%1] select %2 from [%1_old]").arg(table, columns));
        conn().execute(QStringLiteral("drop table [%1_old]").arg(table));
    }
}

// The file engine finds a trigger by name alone and ignores the table here. On the server a
// trigger belongs to its table, and it must go before the function it depends on. Triggers made by
// afterUpdate follow the same naming, so this removes them too.
void allowWrites(const QString& name, const QString& table)
{
    if (!onServer()) {
        conn().executeScript(QStringLiteral("drop trigger [%1]").arg(name));
        return;
    }
    conn().executeScript(QStringLiteral("drop trigger [%1] on [%2]; drop function [%1]()").arg(name, table));
}

// The body is placed directly before further text, so its last statement needs its closing
// semicolon. The trigger fires when an update names the column, even if the value stays the same.
void afterUpdate(const QString& name, const QString& table, const QString& column, const QString& body)
{
    if (!onServer()) {
        conn().executeScript(QStringLiteral("create trigger [%1] after update of [%2] on [%3] begin %4 end").arg(name, column, table, body));
        return;
    }
    // The function's text is passed on as written: it is rewritten here.
    conn().executeScript(QStringLiteral("create or replace function [%1]() returns trigger language plpgsql as "
                                        "$$begin %2 return null; end$$").arg(name, db::sqltext::toPostgres(body).sql));
    // The function's null result is harmless because this is an after trigger, where PostgreSQL
    // ignores it; in a before trigger for each row it would skip the write.
    conn().executeScript(QStringLiteral("create trigger [%1] after update of [%2] on [%3] for each row execute function [%1]()")
                             .arg(name, column, table));
}

QVariant scalar(const QString& sql, const db::Params& params) { return conn().scalar(sql, params); }

// The condition is passed without the word "where", and its values through params: "[x]=:a"
// becomes "where [x]=:a".
int count(const QString& table, const QString& where, const db::Params& params)
{
    return conn().scalar(QStringLiteral("select count(*) from [%1]%2").arg(table, where.isEmpty() ? QString() : QStringLiteral(" where ") + where),
                         params).toInt();
}

// Meant to be called before and after an operation and the two lists compared. Each row starts
// with its table's name, as in "T|1|abc", so rows of different tables cannot be confused.
QStringList rowsOf(const QStringList& tables)
{
    QStringList out;
    for (const QString& t : tables) {
        db::Dataset rows(&conn(), k("rows"), QStringLiteral("select * from [%1] order by rowid").arg(t));
        rows.open();
        for (int i = 0; i < rows.recordCount(); ++i) {
            QStringList cells;
            for (int f = 0; f < rows.fieldCount(); ++f) cells << rows.valueAt(i, f).toString();
            out << t + u'|' + cells.join(u'|');
        }
    }
    return out;
}

// Exports into a second file beside the original and then swaps the two, since the page size of an
// encrypted file is fixed once its pages are written.
void rewriteWithPageSize(const QString& path, const QString& key, int pageSize)
{
    const QString copy = path + QStringLiteral(".pagesize");
    // A copy left by an interrupted run would already hold tables, and the export into it would
    // fail. SQLite takes the empty file made next as a new database.
    QFile::remove(copy);
    {
        QFile empty(copy);
        if (!empty.open(QIODevice::WriteOnly)) throw std::runtime_error("no copy");
    }
    db::Connection c;
    c.open(path, key);
    c.execute(QStringLiteral("ATTACH DATABASE :f AS [copy] KEY :k"), {{QStringLiteral(":f"), copy}, {QStringLiteral(":k"), QVariant(key.toUtf8())}});
    // Has to come before anything is written to the copy, because its first page is already
    // encrypted with the size in force.
    c.executeScript(QStringLiteral("PRAGMA [copy].cipher_page_size=%1").arg(pageSize));
    c.scalar(QStringLiteral("SELECT sqlcipher_export('copy')"));
    // sqlcipher_export copies schema and rows but not user_version, so it is carried over by hand.
    c.executeScript(QStringLiteral("PRAGMA [copy].user_version=%1").arg(c.scalar(QStringLiteral("PRAGMA user_version")).toLongLong()));
    c.execute(QStringLiteral("DETACH DATABASE [copy]"));
    c.close();
    // The original is removed first because QFile::rename does not overwrite an existing file. The
    // copy is detached and the connection closed by then, so both files are complete.
    if (!QFile::remove(path) || !QFile::rename(copy, path)) throw std::runtime_error("copy not moved");
}

// Tries each size on a fresh handle, opened read-only so that probing cannot change the file. A
// wrong key also ends in 0, as does a file that cannot be opened.
int cipherPageSizeOf(const QString& path, const QString& key)
{
    for (int size : {1024, 4096, 8192}) {
        sqlite3* h = nullptr;
        const QByteArray k = key.toUtf8();
        const QByteArray pragma = "PRAGMA cipher_page_size=" + QByteArray::number(size);
        int rc = sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_key(h, k.constData(), int(k.size()));
        if (rc == SQLITE_OK) rc = sqlite3_exec(h, pragma.constData(), nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_exec(h, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
        sqlite3_close(h);
        if (rc == SQLITE_OK) return size;
    }
    return 0;
}

void addLevel(const Level& l)
{
    // The values are given by position without column names, as in several builders below, so a
    // column added to or moved in the table means changing the insert too.
    conn().execute(QStringLiteral("insert into [储值卡等级] values(:a,:b,:c,:d,:e,:f,:g)"),
                   P{{k(":a"), l.code}, {k(":b"), l.name}, {k(":c"), l.service}, {k(":d"), l.product},
                     {k(":e"), l.low}, {k(":f"), l.high}, {k(":g"), l.initial}});
}

void addScheme(const Scheme& s)
{
    // Indexed by kind, so kind must lie between 0 and 3.
    static const QString kinds[] = {QString(), QStringLiteral("存款优惠"), QStringLiteral("消费金额转现金"), QStringLiteral("计次卡")};
    // The factor is stored for kind 1 only: a scheme of kind 2 or 3 gets 0.0 there, even though
    // Scheme's default factor is 1.
    conn().execute(QStringLiteral("insert into [储值卡] values(:a,:b,:c,:d,:e,:f,:g,:h)"),
                   P{{k(":a"), s.code}, {k(":b"), s.name}, {k(":c"), kinds[s.kind]}, {k(":d"), s.kind == 1 ? s.factor : 0.0},
                     {k(":e"), s.step}, {k(":f"), s.cash}, {k(":g"), s.kind}, {k(":h"), s.unitPrice}});
}

void addCountCardService(const QString& card, const QString& service, int uses)
{
    conn().execute(QStringLiteral("insert into [计次卡明细] values(:a,:b,:c)"), P{{k(":a"), card}, {k(":b"), service}, {k(":c"), uses}});
}

void addGoods(const Goods& g)
{
    conn().execute(QStringLiteral("insert into [商品信息] values(:a,:b,:c,:d,:e,:f,:g,:h,:i,:j)"),
                   P{{k(":a"), g.code}, {k(":b"), g.name}, {k(":c"), g.price}, {k(":d"), g.cost}, {k(":e"), g.unit},
                     {k(":f"), g.stock}, {k(":g"), g.lowest}, {k(":h"), g.commission}, {k(":i"), g.category},
                     {k(":j"), g.commissionKind}});
}

// Takes the name first and the code second, the reverse of the column order in the insert.
void addCategory(const QString& name, const QString& code)
{
    conn().execute(QStringLiteral("insert into [商品类别] ([类别编号],[类别名称]) values(:a,:b)"), P{{k(":a"), code}, {k(":b"), name}});
}

void addEmployee(const QString& name, const QString& position)
{
    conn().execute(QStringLiteral("insert into [员工信息] ([员工姓名],[职务]) values(:a,:b)"), P{{k(":a"), name}, {k(":b"), position}});
}

// A password is stored as its hash, and an empty one as empty text without hashing. Every member
// gets the joining date 2026-01-01, whatever day the test runs.
void addMember(const Member& m)
{
    conn().execute(QStringLiteral(
        "insert into [会员信息] ([会员卡号],[会员姓名],[当前状态],[优惠方式],[会员等级],[卡内金额],[会员密码],[会员积分],"
        "[自动升级],[会员性别],[出生日期],[加入日期],[单位职业],[证件类型],[累计消费],[消费次数]) "
        "values(:a,:b,:c,:d,:e,:f,:g,:h,:i,:j,:k,:l,'未填','身份证',:m,:n)"),
        P{{k(":a"), m.card}, {k(":b"), m.name}, {k(":c"), m.state}, {k(":d"), m.scheme}, {k(":e"), m.level},
          {k(":f"), m.balance}, {k(":g"), m.password.isEmpty() ? QStringLiteral("") : password::hash(m.password)},
          {k(":h"), m.points}, {k(":i"), m.autoUpgrade}, {k(":j"), m.sex}, {k(":k"), m.birthday},
          {k(":l"), QDate(2026, 1, 1)}, {k(":m"), m.total}, {k(":n"), m.visits}});
}

void startJournal() { journal::writeOpeningRows(conn(), QStringLiteral("测试数据")); }

QList<journal::StoredRow> journalRows(const QString& kind)
{
    db::Dataset q(&conn(), QStringLiteral("journalRows"),
                  QStringLiteral("select [编号],[时间],[门店],[操作员],[类别],[会员卡号],[会员姓名],[单号],[金额变动],[积分变动],"
                                 "[次数变动],[服务项目],[余额],[积分],[剩余次数],[收款金额],[收款方式],[备注],[校验码] "
                                 "from [资金流水] where :lb='' or [类别]=:lb order by [编号]"));
    q.setParam(k(":lb"), kind);
    q.open();
    QList<journal::StoredRow> out;
    for (q.first(); !q.eof(); q.next()) {
        journal::StoredRow r;
        // The indexes 0 to 18 follow the order of the select list above; a column inserted there
        // shifts all those after it.
        r.number = q.value(0).toLongLong();
        r.when = q.value(1).toString();
        r.branch = q.value(2).toString();
        r.op = q.value(3).toString();
        r.kind = q.value(4).toString();
        r.card = q.value(5).toString();
        r.name = q.value(6).toString();
        r.bill = q.value(7).toString();
        r.balanceChange = Decimal::fromVariant(q.value(8));
        r.pointsChange = q.value(9).toLongLong();
        r.usesChange = q.value(10).toLongLong();
        r.service = q.value(11).toString();
        r.balance = Decimal::fromVariant(q.value(12));
        r.points = q.value(13).toLongLong();
        r.uses = q.value(14).toLongLong();
        r.received = Decimal::fromVariant(q.value(15));
        r.payment = q.value(16).toString();
        r.remark = q.value(17).toString();
        r.hash = q.value(18).toString();
        out << r;
    }
    return out;
}

QString journalProblems() { return journal::verify(conn()).problems.join(QLatin1Char('\n')); }

// A recharge of 100 giving 10 points could read "0001|100.00|10||0|100.00|10|0|100.00|现金|超级用户":
// the empty cell is the service.
QStringList journalLines(const QString& kind)
{
    auto money = [](const Decimal& d) { return d.roundedToCents().toString(2); };
    QStringList out;
    for (const journal::StoredRow& r : journalRows(kind))
        out << QStringList{r.card, money(r.balanceChange), QString::number(r.pointsChange), r.service,
                           QString::number(r.usesChange), money(r.balance), QString::number(r.points),
                           QString::number(r.uses), money(r.received), r.payment, r.op}
                   .join(u'|');
    return out;
}

QStringList journalRemarks(const QString& kind)
{
    QStringList out;
    for (const journal::StoredRow& r : journalRows(kind)) out << r.remark;
    return out;
}

void addOperator(const QString& name, const QString& pw, const QStringList& granted)
{
    conn().execute(QStringLiteral("insert into [操作人员] values(:a,:b)"), P{{k(":a"), name}, {k(":b"), password::hash(pw)}});
    // One row is written for each protected function, granted or not. A name in granted that
    // matches no function is silently passed over, so a misspelt right simply stays off.
    for (const auto& f : kProtectedFunctions) {
        const QString fn = QString::fromUtf16(f.name);
        conn().execute(QStringLiteral("insert into [工作人员操作权限] values(:a,:b,:c,:d)"),
                       P{{k(":a"), name}, {k(":b"), QString::fromUtf16(f.group)}, {k(":c"), fn}, {k(":d"), granted.contains(fn)}});
    }
}

// Supplies a value for 门店 as well, so visits have to be added before removeBranchColumns takes
// that column away; afterwards there is one value too many.
void openVisit(const Visit& v)
{
    conn().execute(QStringLiteral(
        "insert into [顾客消费] values(:a,:b,:c,:d,:e,:f,:g,0,0,'超级用户','',:h,:i,:j)"),
        P{{k(":a"), v.no}, {k(":b"), v.card}, {k(":c"), v.name}, {k(":d"), v.sex}, {k(":e"), v.level},
          {k(":f"), v.scheme}, {k(":g"), v.time}, {k(":h"), v.settled}, {k(":i"), v.way}, {k(":j"), v.branch}});
}

// The visit number is the fixed text V and the card is C followed by the employee's name, so
// neither needs a visit or member to exist.
void addCommission(const QString& employee, const QDate& date, int kind, double rate, double qty, double unit,
                   const QString& customer)
{
    conn().execute(QStringLiteral("insert into [员工提成] ([员工姓名],[提成比例],[日期],[消费编号],[会员卡号],[顾客名称],[数量],"
                                  "[消费金额],[提成类别],[标记编号]) values(:a,:b,:c,'V',:d,:e,:f,:g,:h,1)"),
                   P{{k(":a"), employee}, {k(":b"), rate}, {k(":c"), fmt::dbDate(date)}, {k(":d"), QStringLiteral("C") + employee},
                     {k(":e"), customer}, {k(":f"), qty}, {k(":g"), unit}, {k(":h"), kind}});
}

void addLine(const Line& l)
{
    const Decimal price = Decimal::fromDouble(l.price), qty = Decimal::fromDouble(l.qty), rate = Decimal::fromDouble(l.rate);
    const Decimal total = (price * qty).roundedToCents();
    // Computed from the unrounded product, not from total. Price 3.33, quantity 0.5 and rate 0.9
    // give 1.4985, stored as 1.50; starting from the rounded total 1.66 would give 1.494 and so
    // 1.49.
    const Decimal after = (price * qty * rate).roundedToCents();
    // The card is copied from the visit, so openVisit has to run before lines are added to it.
    const QString card = conn().scalar(QStringLiteral("select [会员卡号] from [顾客消费] where [消费编号]=:a"), P{{k(":a"), l.visit}}).toString();
    conn().execute(QStringLiteral(
        "insert into [消费商品] values(:a,:b,'','','',:c,:d,:e,:f,:g,:h,:i,:j,:k,0,'超级用户',:l)"),
        P{{k(":a"), l.visit}, {k(":b"), card}, {k(":c"), l.time}, {k(":d"), l.goods}, {k(":e"), l.name},
          {k(":f"), l.category}, {k(":g"), l.price}, {k(":h"), l.qty}, {k(":i"), QVariant::fromValue(total)}, {k(":j"), l.rate},
          {k(":k"), QVariant::fromValue(after)}, {k(":l"), l.mark}});
}

int runEventLoop(int limitMs)
{
    QTimer limit;
    limit.setSingleShot(true);
    // Exit code 7 marks the timeout, so code under test should not end the loop with 7 itself.
    // Work that ends the loop must be scheduled before the call, since exec() blocks and an exit
    // requested before it starts has no effect.
    QObject::connect(&limit, &QTimer::timeout, qApp, [] { QCoreApplication::exit(7); });
    limit.start(limitMs);
    return QCoreApplication::exec();
}

} // namespace fx
