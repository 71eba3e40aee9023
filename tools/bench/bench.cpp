// Times one front-desk action or statistic through the program's own windows (offscreen) on an
// installation, and beside it the engine time of the same statements replayed on a second
// connection, every column of every row read (scripts/bench.sh --help says how each is made);
// prints one tab-separated line: action, program ms, raw ms, peak resident KB, raw ms in one
// transaction ("-" but for a booking).
//   lanxing_bench --list
//   LANXING_HOME=DIR lanxing_bench <action> [repetitions]
// On an installation of the PostgreSQL engine the raw column is 0: the replay is SQLCipher's.
#include "app/formregistry.h"
#include "data/zelvoraDM.h"
#include "core/formats.h"
#include "core/paths.h"
#include "db/journal.h"
#include "db/schema.h"
#include "db/server.h"
#include "db/statement.h"
#include "startup/lanxingapp.h"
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
#include "ui/dbgrid.h"
#include "ui/moneyedit.h"
#include "ui/stacking.h"
#include "visits/countcard.h"
#include "visits/gkjz.h"
#include "visits/gkxf.h"
#include "visits/tcsz.h"
#include "visits/ygtc.h"
#include "visits/visitno.h"
#include "visits/xzxfsp.h"

#include "replay.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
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
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <sqlcipher/sqlite3.h>
#include <string>
#include <unistd.h>

namespace {

// The statements the program ran during the measured part, with their values.
// Statistics read on a connection of their own, on another thread, are followed too.
QStringList g_statements;
std::atomic<bool> g_capture{false};
std::mutex g_statementsLock;

// A booking action logs every statement of its run, in order, each with the stage that was
// being timed when it ran (0: none), so that a twin of the database can be kept in step.
QList<bench::Logged> g_log;
std::atomic<bool> g_logAll{false};
std::atomic<int> g_stage{0};
int g_resultStage = 0;   // the stage whose time an action answers

int trace(unsigned, void*, void* p, void* x)
{
    if (!g_capture && !g_logAll) return 0;
    // A trigger's start is announced as a comment with the outer statement's handle: not a statement.
    auto* st = static_cast<sqlite3_stmt*>(p);
    if (x && std::strncmp(static_cast<const char*>(x), "--", 2) == 0 && std::strcmp(static_cast<const char*>(x), sqlite3_sql(st)) != 0)
        return 0;
    char* sql = sqlite3_expanded_sql(st);
    if (sql) {
        const QString s = QString::fromUtf8(sql);
        sqlite3_free(sql);
        std::lock_guard<std::mutex> g(g_statementsLock);
        if (g_capture) g_statements << s;
        if (g_logAll) g_log << bench::Logged{s, g_stage.load()};
    }
    return 0;
}

std::optional<bench::Equivalent> g_equivalent;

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
    const int id = ++s_stages;
    void start()
    {
        g_statements.clear();
        g_capture = true;
        g_stage = id;
        running = true;
        t.start();
    }
    void stop()
    {
        if (!running) return;
        ms += t.nsecsElapsed() / 1e6;
        running = false;
        g_capture = false;
        g_stage = 0;
        statements << g_statements;
        g_statements.clear();
    }
    // The result of an action: its time, its statements for the replay.
    double result()
    {
        g_statements = statements;
        g_resultStage = id;
        return ms;
    }
    static inline int s_stages = 0;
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

// A left click as the user gives it: pressed and released at `at`.
void click(QWidget* w, const QPoint& at)
{
    const QPointF global = w->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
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

// What an action does to the installation. One that writes runs on a copy of it, since the
// cached history is shared and must stay as generated.
enum class Effect {
    Reads,
    Books,      // books through the program's connection: its raw is replayed on a twin of the copy
    Rewrites,   // replaces or writes files beside the database: no statements to replay
};
struct Action { const char* name; std::function<double()> run; Effect effect = Effect::Reads; };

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
            // The list is filtered in memory; a client of the database would ask for the rows.
            const QString condition = QStringLiteral("[会员卡号] like :t escape '\\' or [会员姓名] like :t escape '\\'");
            g_equivalent = bench::Equivalent{bench::withCondition(zelvoraDMForm->ADODS_hyxx.commandText(), condition),
                                             {{QStringLiteral(":t"), bench::likeContaining(name)}},
                                             hyglForm->DBGrid1->model()->rowCount()};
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
    // 主窗口: a customer in the shop clicked in "全部" until the panel, the lines and their total
    // are shown. Members first; each repetition another, so the panel changes.
    a << Action{"show_customer", [] {
        static int next = 0;
        QListWidget* list = mainForm->ListView1;
        if (!mainForm->isVisible()) {
            mainForm->RefreshCustomerLists();
            mainForm->show();
            QCoreApplication::processEvents();
        }
        QList<QListWidgetItem*> members, everyone;
        for (int i = 0; i < list->count(); ++i) {
            everyone << list->item(i);
            if (list->item(i)->text().startsWith(QStringLiteral("会员"))) members << list->item(i);
        }
        const QList<QListWidgetItem*>& candidates = members.isEmpty() ? everyone : members;
        if (candidates.isEmpty()) failed(QStringLiteral("nobody is in the shop"));
        QListWidgetItem* item = candidates[next++ % candidates.size()];
        const QPoint at = list->visualItemRect(item).center();
        if (list->itemAt(at) != item) failed(item->text() + QStringLiteral(" is not on screen"));
        const double ms = timed([&] {
            click(list->viewport(), at);
            QCoreApplication::processEvents();
        });
        const ShownVisit& v = mainForm->shownVisit();
        const bool member = item->text().startsWith(QStringLiteral("会员"));
        if (v.visitNo.isEmpty() || (member ? QStringLiteral("会员") + v.card : v.name) != item->text() || v.amount.isEmpty()
            || (member && v.balance.isEmpty()) || mainForm->DBGrid1->model()->rowCount() == 0)
            failed(QStringLiteral("the visit of ") + item->text() + QStringLiteral(" was not shown"));
        return ms;
    }};
    a << Action{"open_visit", [] {
        Stopwatch open, items;
        comeIn(nextMember(), open, items);
        return open.result();
    }, Effect::Books};
    a << Action{"add_items", [] {
        Stopwatch open, items;
        comeIn(nextMember(), open, items);
        return items.result();
    }, Effect::Books};
    a << Action{"checkout_card", [] {
        Stopwatch open, items, settle;
        comeIn(nextMember(), open, items);
        checkOut(settle);
        return settle.result();
    }, Effect::Books};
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
    }, Effect::Books};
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
        // The join-date filter works on the member list already read; raw: the statement of its rows.
        add("member_join_filter", [days = s.days] {
            const QDate to = lastDay(), from = to.addDays(1 - days);
            hyqktjForm->Prepare();
            setRange(hyqktjForm, from, to);
            const double ms = timed([] { hyqktjForm->SpeedButton1->click(); });
            const QString condition = QStringLiteral("[加入日期] between :from and :to");
            g_equivalent = bench::Equivalent{bench::withCondition(zelvoraDMForm->ADODS_hyxx.commandText(), condition),
                                             {{QStringLiteral(":from"), fmt::dayStart(from)}, {QStringLiteral(":to"), fmt::dayEnd(to)}},
                                             hyqktjForm->DBGrid1->model()->rowCount()};
            return ms;
        });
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
    }, Effect::Rewrites};
    a << Action{"backup", [] {
        const QString folder = QDir(paths::home()).filePath(QStringLiteral("bench_backup"));
        QDir().mkpath(folder);
        const double ms = timed([&] { backup::backUpTo(folder); });
        g_statements.clear();   // a file copy: no statements of its own
        QFile::remove(backup::fileIn(folder));
        return ms;
    }, Effect::Rewrites};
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

// Writes a copied file's pages to the disk now; a file that is not there needs nothing.
bool flushToDisk(const QString& path)
{
    QFile f(path);
    if (!f.exists()) return true;
    return f.open(QIODevice::ReadWrite) && ::fsync(f.handle()) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && std::string(argv[1]) == "--start-child") {
        qAddPreRoutine(watchForLogin);
        char* only[] = {argv[0], nullptr};
        return runLanxing(1, only);
    }
    // The program's own application object and look: the style, palette and font decide what
    // every window costs to lay out and paint.
    LanxingApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lanxing"));
    loadQtTranslations(app);
    app.applyLook();
    ui::stackDialogsOnTheirOpener(app);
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
    if (it->effect != Effect::Reads) {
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
        // The twin the raw replay keeps in step with the program's copy, from the same start.
        const QString database = home.filePath(QStringLiteral("data/zelva.mvd"));
        if (!serverCopy && it->effect == Effect::Books && !QFile::copy(database, QDir(scratch.path()).filePath(QStringLiteral("twin.mvd")))) {
            fprintf(stderr, "cannot copy %s\n", qPrintable(database));
            return 1;
        }
        // The copies' gigabyte of dirty pages would otherwise be written back during the timed
        // part: on ext4 a commit's fsync waits for the file system's whole journal, copies included.
        for (const QString& f : {QStringLiteral("data/zelva.mvd"), QStringLiteral("twin.mvd")})
            if (!flushToDisk(QDir(scratch.path()).filePath(f))) {
                fprintf(stderr, "cannot flush the copy %s\n", qPrintable(f));
                return 1;
            }
        qputenv("LANXING_HOME", QFile::encodeName(scratch.path()));
    }
    qApp->installEventFilter(new UserStandIn);
    try {
        zelvoraDMForm = new TzelvoraDMForm;
        zelvoraDMForm->connect();
        // The replay is the file engine's; on a server only the program's time is measured.
        const bool server = zelvoraDMForm->mainADOC.isServer();
        // From here on the twin follows everything the program runs (the windows' set-up too).
        std::optional<bench::Twin> twin;
        if (!server) {
            if (it->effect == Effect::Books) twin.emplace(QDir(scratch.path()).filePath(QStringLiteral("twin.mvd")));
            g_logAll = twin.has_value();
            sqlite3_trace_v2(zelvoraDMForm->mainADOC.handle(), SQLITE_TRACE_STMT, trace, nullptr);
            QObject::connect(zelvoraDMForm, &TzelvoraDMForm::readerOpened, [](db::Connection* reader) {
                sqlite3_trace_v2(reader->handle(), SQLITE_TRACE_STMT, trace, nullptr);
            });
        }
        forms::createAll();
        LoginSession::CurrentOperator = QStringLiteral("超级用户");
        QList<double> program, raw, oneTx;
        for (int i = 0; i < reps; ++i) {
            g_equivalent.reset();
            g_resultStage = 0;
            program << it->run();
            if (server) raw << 0.0;
            else if (g_equivalent) raw << bench::replayEquivalent(paths::databaseFile(), *g_equivalent);
            else if (twin) {
                QList<bench::Logged> log;
                {
                    std::lock_guard<std::mutex> g(g_statementsLock);
                    log.swap(g_log);
                }
                if (!g_resultStage) throw db::DbError(QStringLiteral("no stage of the action was timed"));
                const bench::Twin::Figures f = twin->replay(log, g_resultStage);
                raw << f.raw;
                oneTx << f.oneTx;
            } else raw << (g_statements.isEmpty() ? 0.0 : bench::replayInOneTransaction(paths::databaseFile(), g_statements));
        }
        if (twin) {
            g_logAll = false;
            twin->checkInStep(zelvoraDMForm->mainADOC);
        }
        const auto median = [](QList<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        const QString oneTxText = oneTx.isEmpty() ? QStringLiteral("-") : QString::number(median(oneTx), 'f', 1);
        printf("%s\t%.1f\t%.1f\t%ld\t%s\n", it->name, median(program), median(raw), peakKb(), qPrintable(oneTxText));
        forms::destroyAll();
        delete zelvoraDMForm;
        return 0;
    } catch (const db::DbError& e) {
        fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
