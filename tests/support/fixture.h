#pragma once
// A fresh installation in a temporary folder: the program's folder points there (LANXING_HOME),
// the database is created with its built-in rows, the data module is connected, and - unless
// asked otherwise - every registered window is created in the start-up order.
//
// With LANXING_TEST_ENGINE=postgresql the installation's database is a fresh database on the
// tests' own PostgreSQL cluster (scripts/pgcluster.sh; LANXING_TEST_PG* name it), dropped again
// at the end; otherwise it is the SQLCipher file.
#include "core/decimal.h"
#include "db/connection.h"
#include "db/journal.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

class TestInstall {
public:
    static const QString kSuperPassword;  // the initial password of 超级用户 in tests

    explicit TestInstall(bool createForms = true);
    ~TestInstall();
    TestInstall(const TestInstall&) = delete;
    TestInstall& operator=(const TestInstall&) = delete;

    QString home() const { return m_dir.path(); }
    db::Connection& db();
    // The server database of this installation; empty on the file engine.
    QString serverDatabase() const { return m_serverDb; }

private:
    QTemporaryDir m_dir;
    QString m_serverDb;
    QByteArray m_oldHome;
    bool m_hadHome;
};

namespace fx {
// Set by windowsupport.cpp, linked only into tests of windows: a test of logic creates none.
extern void (*createWindows)();
extern void (*destroyWindows)();
} // namespace fx

// Small builders for the rows tests need. Values not given take the defaults shown.
namespace fx {

// Whether the tests run on the PostgreSQL server (LANXING_TEST_ENGINE=postgresql).
bool onServer();
// The tests' cluster, connected to its maintenance database (or to `name`).
db::ServerAddress testServer(const QString& name = QStringLiteral("lanxing"));
// A new empty database on the tests' cluster, and dropping it again.
QString createServerDatabase();
void dropServerDatabase(const QString& name);
// Points the installation in LANXING_HOME at a server database (lanxing.conf, 0600 password file).
void writeServerInstallation(const QString& name);
// The same as the settings file `file` of another installation (its password file beside it).
void writeServerSettings(const QString& file, const QString& name);

// Makes the engine refuse one kind of write - `when` as "insert on [T]", "update on [T]" or
// "delete on [T]", only where `condition` (new.[field] / old.[field]) holds if one is given -
// to prove a half-done operation leaves nothing behind.
void refuseWrites(const QString& name, const QString& when, const QString& condition = {},
                  const QString& message = QStringLiteral("disk full"));
// Takes such a refusal on `table` away again.
void allowWrites(const QString& name, const QString& table);
// Runs `body` - statements in the program's own SQL, new.[field] naming the row - after every
// update of `column` of `table`, as something outside the program would.
void afterUpdate(const QString& name, const QString& table, const QString& column, const QString& body);

// The visits and recharges as a database before branches has them: without 门店.
void removeBranchColumns();

db::Connection& conn();
QVariant scalar(const QString& sql, const db::Params& params = {});
int count(const QString& table, const QString& where = {}, const db::Params& params = {});
// Every row of the tables, in stored order, as text: what an operation that failed must leave.
QStringList rowsOf(const QStringList& tables);

// Rewrites the (closed) database file with another cipher page size and the same key and user
// version: 1024 gives a file as the program wrote it before its pages grew to 4 KB.
void rewriteWithPageSize(const QString& path, const QString& key, int pageSize);
// The cipher page size the file's pages are encrypted with, found with the engine's own calls
// (not the connection's), 0 when none of 1, 4 and 8 KB opens it with the key.
int cipherPageSizeOf(const QString& path, const QString& key);

struct Level {
    QString code = QStringLiteral("002"), name = QStringLiteral("银卡会员");
    double service = 0.9, product = 0.95;
    int low = 0, high = 0;
    double initial = 0;
};
void addLevel(const Level& l);

// kind 1 deposit bonus (factor), 2 spending converted to cash (step, cash), 3 count card (unit price).
struct Scheme {
    QString code = QStringLiteral("002"), name = QStringLiteral("存款优惠");
    int kind = 1;
    double factor = 1, step = 0, cash = 0, unitPrice = 0;
};
void addScheme(const Scheme& s);
void addCountCardService(const QString& card, const QString& service, int uses);

struct Goods {
    QString code = QStringLiteral("S001"), name = QStringLiteral("洗剪吹");
    double price = 30, cost = 0;
    QString unit = QStringLiteral("次");
    double stock = 0, lowest = 0, commission = 0;
    QString category = QStringLiteral("服务类");
    int commissionKind = 0;
};
void addGoods(const Goods& g);
void addCategory(const QString& name, const QString& code = {});
void addEmployee(const QString& name, const QString& position = {});

struct Member {
    QString card = QStringLiteral("0001"), name = QStringLiteral("张三");
    QString scheme = QStringLiteral("不优惠"), level = QStringLiteral("普通会员");
    double balance = 0;
    int points = 0;
    QString sex = QStringLiteral("女");
    QString state = QStringLiteral("可用");
    QString password;   // plain; stored as its hash, empty = none
    double total = 0;
    int visits = 0;
    bool autoUpgrade = false;
    QVariant birthday;  // QDate or invalid
};
void addMember(const Member& m);

// An operator with its 26 rights rows; `granted` names the rights set to yes.
// The journal begins here: opening rows for what every card holds now (members and uses added
// with the builders above have none of their own).
void startJournal();
// The journal's rows of one kind (every row when empty), in their order.
QList<journal::StoredRow> journalRows(const QString& kind = {});
// What journal::verify finds, one problem a line; empty when everything agrees.
QString journalProblems();
void addOperator(const QString& name, const QString& password, const QStringList& granted = {});

struct Visit {
    QString no = QStringLiteral("20261220001");
    QString card;       // empty: walk-in
    QString name = QStringLiteral("顾客20001");
    QString sex = QStringLiteral("女");
    QString level, scheme;
    QString time = QStringLiteral("2026-12-20 10:00:00");
    int settled = 0, way = 0;
    QString branch;     // 门店
};
void openVisit(const Visit& v);

struct Line {
    QString visit = QStringLiteral("20261220001");
    QString goods = QStringLiteral("S001"), name = QStringLiteral("洗剪吹"), category = QStringLiteral("服务类");
    double price = 30, qty = 1, rate = 1;
    int mark = 1;
    QString time = QStringLiteral("2026-12-20 10:05:00");
};
// A consumption line with its amounts computed exactly (rounded half to even).
void addLine(const Line& l);

// A commission record of `employee` on `date`: kind 1 a percentage `rate` of `unit` x `qty`,
// other kinds `rate` per unit.
void addCommission(const QString& employee, const QDate& date, int kind, double rate, double qty, double unit,
                   const QString& customer = QStringLiteral("顾客"));

// The same rows as text, "card|balance change|points change|service|uses change|balance|points|
// uses|received|way|operator" (money to the cent), for comparing with what a test expects.
QStringList journalLines(const QString& kind = {});
// The remarks of the rows of one kind (every row when empty), in their order.
QStringList journalRemarks(const QString& kind = {});

// Runs the application's event loop until the code under test ends it, and answers its exit
// code; a loop nobody ends is left after limitMs with 7. The limit ends with the call, so it
// can never end the event loop of a later test on a slow machine.
int runEventLoop(int limitMs = 20000);

} // namespace fx
