// Times one front-desk action or statistic through the program's own windows (offscreen) on an
// installation, and beside it the engine time of the same statements replayed on a second
// connection, every column of every row read; prints one tab-separated line: action, program ms, raw ms, peak resident KB.
//   lanxing_bench --list
//   LANXING_HOME=DIR lanxing_bench <action> [repetitions]
// On an installation of the PostgreSQL engine the raw column is 0: the replay is SQLCipher's.
#include "app/formregistry.h"
#include "data/zelvoraDM.h"
#include "core/formats.h"
#include "core/paths.h"
#include "db/journal.h"
#include "db/server.h"
#include "db/statement.h"
#include "startup/startup.h"
#include "maintenance/backup.h"
#include "maintenance/compact.h"
#include "mainwin/main.h"
#include "members/cardops.h"
#include "members/hygl.h"
#include "members/hyxf.h"
#include "members/memberlist.h"
#include "reminders/mrtx.h"
#include "signin/session.h"
#include "stats/dhsptj.h"
#include "stats/hycztj.h"
#include "stats/hyqktj.h"
#include "stats/hyxftj.h"
#include "stats/kcsptj.h"
#include "stats/memberstats.h"
#include "stats/spxftj.h"
#include "stats/ygtctj.h"
#include "stats/zhtj.h"
#include "ui/dateedit.h"
#include "ui/moneyedit.h"
#include "visits/countcard.h"
#include "visits/gkjz.h"
#include "visits/gkxf.h"
#include "visits/tcsz.h"
#include "visits/ygtc.h"
#include "visits/visitno.h"
#include "visits/xzxfsp.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <sqlcipher/sqlite3.h>
#include <string>

namespace {

// The statements the program ran during the measured part, with their values.
// Statistics read on a connection of their own, on another thread, are followed too.
QStringList g_statements;
std::atomic<bool> g_capture{false};
std::mutex g_statementsLock;

int trace(unsigned, void*, void* p, void*)
{
    if (!g_capture) return 0;
    char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
    if (sql) {
        std::lock_guard<std::mutex> g(g_statementsLock);
        g_statements << QString::fromUtf8(sql);
        sqlite3_free(sql);
    }
    return 0;
}

// Replays the captured statements on a connection of its own, inside a transaction that is
// rolled back, reading every column of every row in its stored type, as any client of them
// must (stepping alone leaves texts and numbers unread).
// What a row holds, summed so the reads are not left out.
volatile std::size_t g_read = 0;

void readRow(sqlite3_stmt* st)
{
    std::size_t sum = 0;
    for (int c = 0, n = sqlite3_column_count(st); c < n; ++c) {
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: sum += std::size_t(sqlite3_column_int64(st, c)); break;
        case SQLITE_FLOAT: sum += std::size_t(sqlite3_column_double(st, c)); break;
        case SQLITE_TEXT:
            if (const unsigned char* t = sqlite3_column_text(st, c)) sum += t[0] + std::size_t(sqlite3_column_bytes(st, c));
            break;
        case SQLITE_BLOB: sqlite3_column_blob(st, c); sum += std::size_t(sqlite3_column_bytes(st, c)); break;
        default: break;
        }
    }
    g_read = g_read + sum;
}

double replay(const QStringList& statements)
{
    db::Connection c;
    c.open(paths::databaseFile(), install::databasePassword());
    c.executeScript(QStringLiteral("begin"));
    QElapsedTimer t;
    t.start();
    for (const QString& s : statements) {
        const QString head = s.trimmed().section(u' ', 0, 0).toLower();
        if (head == u"savepoint" || head == u"release" || head == u"begin" || head == u"commit" || head == u"rollback" ||
            head == u"pragma")
            continue;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare16_v2(c.handle(), s.utf16(), -1, &st, nullptr) == SQLITE_OK && st)
            while (sqlite3_step(st) == SQLITE_ROW) readRow(st);
        sqlite3_finalize(st);
    }
    const double ms = t.nsecsElapsed() / 1e6;
    c.executeScript(QStringLiteral("rollback"));
    return ms;
}

long peakKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

QDate lastDay()
{
    const QString t = zelvoraDMForm->mainADOC.scalar(QStringLiteral("select max([消费时间]) from [顾客消费]")).toString();
    const QDate d = fmt::parseDbDate(t);
    return d.isValid() ? d : QDate::currentDate();
}

// Runs `measured` and answers its milliseconds, capturing its statements.
double timed(const std::function<void()>& measured)
{
    g_statements.clear();
    g_capture = true;
    QElapsedTimer t;
    t.start();
    measured();
    const double ms = t.nsecsElapsed() / 1e6;
    g_capture = false;
    return ms;
}

// A modal window opened by `open`: the time until its event loop runs, i.e. until it is ready.
double timedModal(QDialog* window, const std::function<void()>& open, const std::function<void()>& inside = {})
{
    double ms = 0;
    QElapsedTimer t;
    g_statements.clear();
    QTimer::singleShot(0, window, [&] {
        ms = t.nsecsElapsed() / 1e6;
        g_capture = false;
        if (inside) inside();
        window->reject();
    });
    g_capture = true;
    t.start();
    open();
    g_capture = false;
    return ms;
}

template <class W> void setRange(W* w, const QDate& from, const QDate& to)
{
    if (auto* r = w->template findChild<QRadioButton*>(QStringLiteral("RadioButton3"))) r->setChecked(true);
    w->DateEdit1->setDate(from);
    w->DateEdit2->setDate(to);
}

template <class W> std::function<double()> statistic(W** w, int days)
{
    return [w, days] {
        const QDate to = lastDay();
        (*w)->Prepare();
        setRange(*w, to.addDays(1 - days), to);
        return timed([&] { (*w)->SpeedButton1->click(); });
    };
}

// The stage of a front-desk action being timed: the time the program works, without the time a
// message box or a receipt preview waits for the user; its statements are kept with it.
struct Stopwatch {
    QElapsedTimer t;
    double ms = 0;
    bool running = false;
    QStringList statements;
    void start()
    {
        g_statements.clear();
        g_capture = true;
        running = true;
        t.start();
    }
    void stop()
    {
        if (!running) return;
        ms += t.nsecsElapsed() / 1e6;
        running = false;
        g_capture = false;
        statements << g_statements;
        g_statements.clear();
    }
    // The result of an action: its time, its statements for the replay.
    double result()
    {
        g_statements = statements;
        return ms;
    }
};
Stopwatch* g_watch = nullptr;   // the stage that a message box or a preview pauses
QStringList g_refusals;         // the texts of the warnings shown meanwhile

// Message boxes and receipt previews the actions open: a question is answered OK, a warning
// kept to name the failure, a preview closed; the time the user would look at them is not counted.
class UserStandIn : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Show || !o->isWidgetType() || !static_cast<QWidget*>(o)->isWindow()) return false;
        auto* box = qobject_cast<QMessageBox*>(o);
        if (!box && !o->inherits("TMivoPreview")) return false;
        QPointer<QDialog> window = static_cast<QDialog*>(o);
        QTimer::singleShot(0, this, [window, box] {
            if (!window) return;
            Stopwatch* paused = g_watch && g_watch->running ? g_watch : nullptr;
            if (paused) paused->stop();
            if (box && box->icon() == QMessageBox::Question) box->done(QMessageBox::Ok);
            else {
                if (box) g_refusals << box->text();
                window->reject();
            }
            if (paused) paused->start();
        });
        return false;
    }
};

// Runs `steps` once the next window of that object name has its event loop running, i.e. when
// the user could use it; `eachTime`: every time it opens while this object lives.
class NextWindow : public QObject {
public:
    NextWindow(const char* name, std::function<void()> steps, bool eachTime = false)
        : m_name(QString::fromLatin1(name)), m_steps(std::move(steps)), m_eachTime(eachTime)
    {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->objectName() == m_name) {
            if (!m_eachTime) qApp->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { m_steps(); });
        }
        return false;
    }
private:
    QString m_name;
    std::function<void()> m_steps;
    bool m_eachTime;
};

[[noreturn]] void failed(const QString& what)
{
    throw db::DbError(what + (g_refusals.isEmpty() ? QString() : QStringLiteral(": ") + g_refusals.join(u' ')));
}

struct Member { QString card, name; };

// The next money-card member free to come in: usable, no password, money on the card, not in the
// shop. Each repetition takes another, so that every one starts alike.
Member nextMember()
{
    static QList<Member> members;
    static int next = 0;
    db::Connection& c = zelvoraDMForm->mainADOC;
    if (members.isEmpty()) {
        db::Statement st(c, QStringLiteral(
            "select m.[会员卡号], m.[会员姓名], m.[优惠方式] from [会员信息] m where m.[当前状态]='可用' and "
            "ifnull(m.[会员密码],'')='' and cast(m.[卡内金额] as real)>=500 and not exists (select 1 from [顾客消费] v "
            "where v.[会员卡号]=m.[会员卡号] and v.[是否结帐]=0) order by m.rowid desc limit 200"), {});
        while (st.next())
            if (!countcard::isCountCardScheme(c, st.value(2).toString()))
                members << Member{st.value(0).toString(), st.value(1).toString()};
    }
    if (next >= members.size()) failed(QStringLiteral("no member left to come in"));
    return members[next++];
}

// 顾客消费 › 新增 for the member: the member found by card and taken, the visit opened (`open`:
// until item entry is ready), two goods added and confirmed (`items`).
void comeIn(const Member& m, Stopwatch& open, Stopwatch& items)
{
    // A line with a commission: its whole share to the first employee of the list.
    NextWindow share("tcszForm", [] { tcszForm->BitBtn1->click(); }, true);
    NextWindow staff("ygtcForm", [] {
        zelvoraDMForm->ADODS_syyg.setRecNo(0);
        ygtcForm->SpeedButton1->click();
        ygtcForm->SpeedButton3->click();
        if (ygtcForm->isVisible()) ygtcForm->reject();
    }, true);
    NextWindow entry("xzxfspForm", [&] {
        g_watch = &open;
        open.stop();
        g_watch = &items;
        items.start();
        db::Dataset& goods = zelvoraDMForm->ADODS_xzxfsp;
        for (int r = 0; r < 2 && r < goods.recordCount(); ++r) {
            goods.setRecNo(r);
            xzxfspForm->DBGrid1CellClick();
            xzxfspForm->Edit2->setText(QStringLiteral("1"));
            xzxfspForm->BitBtn1->click();
        }
        xzxfspForm->BitBtn3->click();
        items.stop();
        g_watch = nullptr;
        if (xzxfspForm->isVisible()) xzxfspForm->reject();
    });
    NextWindow visit("gkxfForm", [&] {
        gkxfForm->Edit1->setText(m.card);
        gkxfForm->SpeedButton1->click();
        db::Dataset& found = zelvoraDMForm->ADODS_xfhy;
        for (int r = 0; r < found.recordCount(); ++r)
            if (found.valueAt(r, QStringLiteral("会员卡号")).toString() == m.card) found.setRecNo(r);
        gkxfForm->BitBtn7->click();
        g_watch = &open;
        open.start();
        gkxfForm->BitBtn5->click();
        open.stop();
        g_watch = nullptr;
        if (gkxfForm->isVisible()) gkxfForm->reject();
    });
    gkxfForm->ShowNewVisit();
    if (mainForm->shownVisit().card != m.card || items.ms == 0) failed(QStringLiteral("the visit of ") + m.card + QStringLiteral(" was not opened"));
}

// 结帐 of the visit shown, from the card: the checkout window opened and the bill settled, its
// receipt previewed and closed.
void checkOut(Stopwatch& sw)
{
    NextWindow w("gkjzForm", [&] {
        sw.stop();
        gkjzForm->RadioButton1->setChecked(true);
        sw.start();
        gkjzForm->BitBtn2->click();
        sw.stop();
        if (gkjzForm->isVisible()) gkjzForm->reject();
    });
    g_watch = &sw;
    sw.start();
    const bool settled = gkjzForm->CheckoutVisit(mainForm->shownVisit());
    sw.stop();
    g_watch = nullptr;
    if (!settled) failed(QStringLiteral("the checkout was not settled"));
}

// `writes`: the action books something, so it runs on a copy of the installation.
struct Action { const char* name; std::function<double()> run; bool writes = false; };

// In the child of "start_to_login": the real start-up, ended as soon as the login shows.
class LoginWatch : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->objectName() == QLatin1String("LoginForm")) {
            printf("shown\n");
            fflush(stdout);
            _exit(0);
        }
        return false;
    }
};
void watchForLogin() { qApp->installEventFilter(new LoginWatch); }

QList<Action> actions()
{
    QList<Action> a;
    a << Action{"login_reminders", [] { return timedModal(mrtxForm, [] { mrtxForm->ShowAfterLogin(); }); }};
    a << Action{"member_management", [] { return timedModal(hyglForm, [] { hyglForm->ShowMemberManagement(); }); }};
    a << Action{"member_search", [] {
        double ms = 0;
        const QString name = zelvoraDMForm->mainADOC.scalar(QStringLiteral("select [会员姓名] from [会员信息] order by rowid desc limit 1")).toString();
        QStringList kept;
        timedModal(hyglForm, [] { hyglForm->ShowMemberManagement(); }, [&] {
            hyglForm->Edit1->setText(name);
            ms = timed([] { hyglForm->SpeedButton7->click(); });
            kept = g_statements;
        });
        g_statements = kept;
        return ms;
    }};
    a << Action{"visit_member_search", [] {
        const Member m = nextMember();
        Stopwatch sw;
        NextWindow w("gkxfForm", [&] {
            gkxfForm->Edit1->setText(m.name);
            sw.start();
            gkxfForm->SpeedButton1->click();
            sw.stop();
            if (zelvoraDMForm->ADODS_xfhy.isEmpty()) g_refusals << QStringLiteral("nobody found");
            gkxfForm->reject();
        });
        gkxfForm->ShowNewVisit();
        if (sw.ms == 0) failed(QStringLiteral("the member search did not run"));
        return sw.result();
    }};
    a << Action{"open_visit", [] {
        Stopwatch open, items;
        comeIn(nextMember(), open, items);
        return open.result();
    }, true};
    a << Action{"add_items", [] {
        Stopwatch open, items;
        comeIn(nextMember(), open, items);
        return items.result();
    }, true};
    a << Action{"checkout_card", [] {
        Stopwatch open, items, settle;
        comeIn(nextMember(), open, items);
        checkOut(settle);
        return settle.result();
    }, true};
    a << Action{"recharge", [] {
        const Member m = nextMember();
        Stopwatch sw;
        bool booked = false;
        NextWindow pay("hyxfForm", [&] {
            hyxfForm->CurrencyEdit1->setText(QStringLiteral("100"));
            g_watch = &sw;
            sw.start();
            hyxfForm->BitBtn1->click();
            sw.stop();
            g_watch = nullptr;
            if (hyxfForm->isVisible()) hyxfForm->reject();
        });
        NextWindow list("hyglForm", [&] {
            cardops::selectListCard(m.card);
            if (cardops::currentListCard() == m.card) booked = hyxfForm->ShowFor(cardops::currentMemberCard());
            hyglForm->reject();
        });
        hyglForm->ShowMemberManagement();
        if (!booked) failed(QStringLiteral("the recharge of ") + m.card + QStringLiteral(" was not booked"));
        return sw.result();
    }, true};
    const struct { const char* suffix; int days; } spans[] = {{"month", 30}, {"year", 365}, {"ten_years", 3652}};
    for (const auto& s : spans) {
        const QByteArray sfx = QByteArray("_") + s.suffix;
        static QList<QByteArray> names;   // the names outlive the list
        const auto add = [&](const char* base, std::function<double()> run) {
            names << QByteArray(base) + sfx;
            a << Action{names.last().constData(), std::move(run)};
        };
        add("comprehensive", statistic(&zhtjForm, s.days));
        add("commission", statistic(&ygtctjForm, s.days));
        add("recharges", statistic(&hycztjForm, s.days));
        add("member_consumption", statistic(&hyxftjForm, s.days));
        add("goods_consumption", statistic(&spxftjForm, s.days));
        add("member_join_filter", statistic(&hyqktjForm, s.days));
        add("exchanges", statistic(&dhsptjForm, s.days));
        // 商品进退货情况: the second page's own button.
        add("purchases", [days = s.days] {
            const QDate to = lastDay();
            kcsptjForm->Prepare();
            setRange(kcsptjForm, to.addDays(1 - days), to);
            return timed([] { kcsptjForm->SpeedButton4->click(); });
        });
    }
    a << Action{"birth_year_chart", [] {
        hyqktjForm->Prepare();
        hyqktjForm->ComboBox2->setCurrentIndex(int(stats::ChartContent::ByBirthYear));
        return timed([] { hyqktjForm->SpeedButton4->click(); });
    }};
    // What lanxing --check does once the database is open; a history that fails it fails here.
    a << Action{"journal_check", [] {
        journal::Report r;
        const double ms = timed([&] { r = journal::verify(zelvoraDMForm->mainADOC); });
        if (!r.ok()) throw db::DbError(r.problems.join(u'\n'));
        return ms;
    }};
    a << Action{"start_to_login", [] {
        // From the start of the process to its login window, as a user starts it.
        QProcess child;
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({QStringLiteral("--start-child")});
        QElapsedTimer t;
        t.start();
        child.start();
        child.setReadChannel(QProcess::StandardOutput);
        const bool shown = child.waitForReadyRead(60000) && child.readAllStandardOutput().contains("shown");
        const double ms = t.nsecsElapsed() / 1e6;
        child.waitForFinished(10000);
        g_statements.clear();
        if (!shown) throw db::DbError(QStringLiteral("the login window did not show"));
        return ms;
    }};
    a << Action{"compaction", [] {
        const double ms = timed([] {
            const backup::Result r = compact::compactDatabase();
            if (!r.ok) throw db::DbError(r.error);
        });
        g_statements.clear();   // written on a connection of its own
        return ms;
    }};
    a << Action{"backup", [] {
        const QString folder = QDir(paths::home()).filePath(QStringLiteral("bench_backup"));
        QDir().mkpath(folder);
        const double ms = timed([&] { backup::backUpTo(folder); });
        g_statements.clear();   // a file copy: no statements of its own
        QFile::remove(backup::fileIn(folder));
        return ms;
    }};
    return a;
}

// A booking action on a server works on a copy of the history made on that server (the
// installation's database as template), named by a lanxing.conf in `folder`, dropped after.
class ServerCopy {
public:
    explicit ServerCopy(const QString& folder)
    {
        const db::ServerAddress a = db::installedServer();
        m_admin = a;
        m_admin.name = QStringLiteral("postgres");
        m_name = a.name + QStringLiteral("_w%1").arg(QCoreApplication::applicationPid());
        db::Connection admin;
        admin.openServer(m_admin);
        admin.executeScript(QStringLiteral("drop database if exists [%1]").arg(m_name));
        admin.executeScript(QStringLiteral("create database [%1] template [%2]").arg(m_name, a.name));
        QFile conf(QDir(folder).filePath(QStringLiteral("lanxing.conf")));
        if (!conf.open(QIODevice::WriteOnly)) throw db::DbError(QStringLiteral("cannot write ") + conf.fileName());
        conf.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        conf.write(QStringLiteral("[database]\nengine=postgresql\nhost=%1\nport=%2\nname=%3\nuser=%4\nsslmode=%5\npassword_file=%6\n")
                       .arg(a.host, a.port, m_name, a.user, a.sslmode, a.passwordFile).toUtf8());
    }
    ~ServerCopy()
    {
        try {
            db::Connection admin;
            admin.openServer(m_admin);
            admin.executeScript(QStringLiteral("drop database if exists [%1] with (force)").arg(m_name));
        } catch (const db::DbError& e) {
            fprintf(stderr, "%s\n", e.what());
        }
    }
    ServerCopy(const ServerCopy&) = delete;
    ServerCopy& operator=(const ServerCopy&) = delete;

private:
    db::ServerAddress m_admin;
    QString m_name;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && std::string(argv[1]) == "--start-child") {
        qAddPreRoutine(watchForLogin);
        char* only[] = {argv[0], nullptr};
        return runLanxing(1, only);
    }
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QList<Action> all = actions();
    if (args.value(0) == u"--list") {
        for (const Action& a : all) printf("%s\n", a.name);
        return 0;
    }
    const auto it = std::find_if(all.begin(), all.end(), [&](const Action& a) { return args.value(0) == QLatin1String(a.name); });
    if (it == all.end()) {
        fprintf(stderr, "unknown action; --list shows them\n");
        return 2;
    }
    const int reps = qMax(1, args.value(1, QStringLiteral("3")).toInt());
    // The cached history is shared and must stay as generated.
    QTemporaryDir scratch;
    std::optional<ServerCopy> serverCopy;
    if (it->writes) {
        const QDir home(paths::home());
        QDir(scratch.path()).mkpath(QStringLiteral("data"));
        try {
            if (db::installedEngine() == db::Engine::PostgreSQL) serverCopy.emplace(scratch.path());
        } catch (const db::DbError& e) {
            fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        for (const QString& f : {QStringLiteral("lanxing.conf"), QStringLiteral("data/zelva.mvd")})
            if (!serverCopy && home.exists(f) && !QFile::copy(home.filePath(f), QDir(scratch.path()).filePath(f))) {
                fprintf(stderr, "cannot copy %s\n", qPrintable(home.filePath(f)));
                return 1;
            }
        qputenv("LANXING_HOME", QFile::encodeName(scratch.path()));
    }
    qApp->installEventFilter(new UserStandIn);
    try {
        zelvoraDMForm = new TzelvoraDMForm;
        zelvoraDMForm->connect();
        forms::createAll();
        LoginSession::CurrentOperator = QStringLiteral("超级用户");
        // The replay is the file engine's; on a server only the program's time is measured.
        const bool server = zelvoraDMForm->mainADOC.isServer();
        if (!server) {
            sqlite3_trace_v2(zelvoraDMForm->mainADOC.handle(), SQLITE_TRACE_STMT, trace, nullptr);
            QObject::connect(zelvoraDMForm, &TzelvoraDMForm::readerOpened, [](db::Connection* reader) {
                sqlite3_trace_v2(reader->handle(), SQLITE_TRACE_STMT, trace, nullptr);
            });
        }
        QList<double> program, raw;
        for (int i = 0; i < reps; ++i) {
            program << it->run();
            raw << (server || g_statements.isEmpty() ? 0.0 : replay(g_statements));
        }
        std::sort(program.begin(), program.end());
        std::sort(raw.begin(), raw.end());
        printf("%s\t%.1f\t%.1f\t%ld\n", it->name, program[reps / 2], raw[reps / 2], peakKb());
        forms::destroyAll();
        delete zelvoraDMForm;
        return 0;
    } catch (const db::DbError& e) {
        fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
