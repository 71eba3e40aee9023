#include "startup/startup.h"

#include "app/formregistry.h"
#include "app/ime.h"
#include "startup/instancelock.h"
#include "startup/lanxingapp.h"
#include "app/splash.h"
#include "startup/xjsjk.h"
#include "data/zelvoraDM.h"
#include "core/files.h"
#include "core/passwordhash.h"
#include "core/paths.h"
#include "maintenance/dbkey.h"
#include "db/journal.h"
#include "db/copy.h"
#include "db/schema.h"
#include "db/server.h"
#include "ui/messages.h"
#include "ui/stacking.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QIcon>
#include <QUrl>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QScreen>
#include <cstdio>
#include <iostream>
#include <string>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace {

bool stdinIsTerminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stdin));
#else
    return isatty(STDIN_FILENO);
#endif
}

std::string readHidden(const char* prompt)
{
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    std::string line;
#ifdef Q_OS_WIN
    HANDLE h = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    GetConsoleMode(h, &mode);
    SetConsoleMode(h, mode & ~ENABLE_ECHO_INPUT);
    std::getline(std::cin, line);
    SetConsoleMode(h, mode);
#else
    termios old{};
    tcgetattr(STDIN_FILENO, &old);
    termios quiet = old;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    std::getline(std::cin, line);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
#endif
    std::fputs("\n", stderr);
    return line;
}

void fail(const QString& text)
{
    std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
}

} // namespace

int createDatabaseCommand()
{
    db::Engine engine;
    try {
        engine = db::installedEngine();
    } catch (const db::DbError& e) {
        fail(e.message());
        return 1;
    }
    const bool server = engine == db::Engine::PostgreSQL;
    const QString file = server ? db::installedDatabaseName() : paths::databaseFile();
    if (!server && QFileInfo::exists(file)) {
        fail(QStringLiteral("数据库文件已经存在，不会覆盖：") + file);
        return 1;
    }
    QString password;
    if (stdinIsTerminal()) {
        const std::string a = readHidden("请输入超级用户的初始密码：");
        const std::string b = readHidden("请再输入一次：");
        if (a != b) {
            fail(QStringLiteral("两次密码不同，数据库没有建立。"));
            return 1;
        }
        password = QString::fromLocal8Bit(a.c_str()).trimmed();
    } else {
        std::string line;
        std::getline(std::cin, line);
        password = QString::fromLocal8Bit(line.c_str()).trimmed();
    }
    if (password.isEmpty()) {
        fail(QStringLiteral("超级用户的初始密码不能为空，数据库没有建立。"));
        return 1;
    }
    try {
        if (server) {
            db::createServerDatabase(db::installedServer(), password);
        } else {
            QString why;
            const QString key = dbkey::installationKey(&why);
            if (key.isEmpty()) {
                fail(why + QStringLiteral("，数据库没有建立。"));
                return 1;
            }
            db::createDatabaseFile(file, key, password);
        }
    } catch (const db::DbError& e) {
        fail(e.message());
        return 1;
    }
    std::fputs((QStringLiteral("数据库已建立：") + file + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    return 0;
}

int changeDatabaseKeyCommand()
{
    // The program must not have the file open while it is re-keyed.
    const auto lock = acquireInstanceLock();
    if (!lock) {
        fail(QStringLiteral("澜星美容美发管理系统正在运行，请先退出系统再更换数据库密码。"));
        return 1;
    }
    QString key;
    if (!stdinIsTerminal()) {
        std::string line;
        std::getline(std::cin, line);
        key = QString::fromLocal8Bit(line.c_str());
        if (key.endsWith(QLatin1Char('\r'))) key.chop(1);
    }
    if (key.isEmpty()) key = password::randomKey();
    const QString why = dbkey::changeDatabaseKey(key);
    if (!why.isEmpty()) {
        fail(why);
        return 1;
    }
    std::fputs((QStringLiteral("数据库密码已经更换，新密码保存在：") + paths::installFile() + QLatin1Char('\n')).toLocal8Bit().constData(),
               stderr);
    return 0;
}

namespace {

void say(const QString& text)
{
    std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
}

// The journal check's differences, one a line, and its summary.
void sayCheck(const journal::Report& r)
{
    for (const QString& line : r.problems) say(line);
    say(QStringLiteral("资金流水 %1 行，会员卡 %2 张，消费单 %3 张已核对：%4")
            .arg(r.rows).arg(r.cards).arg(r.visits)
            .arg(r.ok() ? QStringLiteral("全部相符。") : QStringLiteral("有差异，见上。")));
}

} // namespace

int copyDatabaseCommand(const QString& fromSettings, const QString& toSettings)
{
    db::CopyReport r;
    try {
        r = db::copyInstallation(fromSettings, toSettings);
    } catch (const db::DbError& e) {
        fail(e.message() + QStringLiteral("\n数据库没有复制。"));
        return 1;
    }
    say(QStringLiteral("数据表\t源\t目标"));
    for (const auto& t : r.tables)
        say(QStringLiteral("%1\t%2\t%3%4").arg(t.name).arg(t.from).arg(t.to).arg(t.from == t.to ? QString() : QStringLiteral("\t不同")));
    say(QStringLiteral("源数据库："));
    sayCheck(r.fromCheck);
    say(QStringLiteral("目标数据库："));
    sayCheck(r.toCheck);
    if (!r.same()) {
        fail(QStringLiteral("复制后两边不同，请不要使用目标数据库。"));
        return 1;
    }
    say(QStringLiteral("数据库已复制。"));
    return 0;
}

namespace {

void printHelp()
{
    say(QStringLiteral(
        "用法：lanxing [选项]\n"
        "澜星美容美发管理系统：美容美发店的前台管理程序。\n"
        "\n"
        "  --create-database  新建数据库；超级用户的初始密码在终端上输入两次，\n"
        "                     或从标准输入的第一行读取（用于脚本安装）\n"
        "  --change-database-key  更换数据库密码（先退出系统；新密码从标准输入读取，\n"
        "                     没有时随机生成），新密码保存在 lanxing.conf\n"
        "  --check            核对资金流水：校验码的链条，每张会员卡的余额、积分、剩余次数\n"
        "                     与流水的合计，已结帐的消费单与流水的金额；列出每一处差异，\n"
        "                     全部相符时退出码为 0，有差异时为 1，数据库打不开时为 2\n"
        "  --copy-database 源.conf 目标.conf  把一个安装的数据库复制到另一个安装的\n"
        "                     空数据库中（加密文件与 PostgreSQL 之间；先让各前台退出系统）\n"
        "  --manual           用系统的浏览器打开操作手册\n"
        "  --version          显示版本\n"
        "  --help             显示本说明\n"
        "\n"
        "数据文件夹：%1\n"
        "（环境变量 LANXING_HOME 可指定另一个文件夹）")
            .arg(QDir::toNativeSeparators(paths::home())));
}

// lanxing --check: the journal against the cards and the visits, without a window.
int checkJournalCommand()
{
    db::Connection c;
    journal::Report r;
    try {
        // As start-up opens it: an older file gets its journal first, a newer one is refused.
        db::openInstalled(c);
        r = journal::verify(c);
    } catch (const db::DbError& e) {
        fail(e.message());
        return 2;
    }
    sayCheck(r);
    return r.ok() ? 0 : 1;
}

int openManualCommand()
{
    const QString manual = paths::manualFile();
    if (!QFileInfo::exists(manual)) {
        fail(QStringLiteral("操作手册不存在！") + manual);
        return 1;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(manual)) ? 0 : 1;
}

} // namespace

int runLanxing(int argc, char** argv)
{
#ifndef Q_OS_WIN
    ::umask(077);  // every file the program makes holds the salon's data
#endif
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--create-database") {
            QCoreApplication core(argc, argv);
            return createDatabaseCommand();
        }
        if (arg == "--change-database-key") {
            QCoreApplication core(argc, argv);
            return changeDatabaseKeyCommand();
        }
        if (arg == "--check") {
            QCoreApplication core(argc, argv);
            return checkJournalCommand();
        }
        if (arg == "--copy-database") {
            QCoreApplication core(argc, argv);
            if (i + 2 >= argc) {
                fail(QStringLiteral("用法：lanxing --copy-database 源.conf 目标.conf"));
                return 1;
            }
            return copyDatabaseCommand(QString::fromLocal8Bit(argv[i + 1]), QString::fromLocal8Bit(argv[i + 2]));
        }
        if (arg == "--version") {
            QCoreApplication core(argc, argv);
            say(QStringLiteral("澜星美容美发管理系统 %1").arg(QString::fromLatin1(LANXING_VERSION)));
            return 0;
        }
        if (arg == "--help" || arg == "-h") {
            QCoreApplication core(argc, argv);
            printHelp();
            return 0;
        }
        if (arg == "--manual") {
            QGuiApplication gui(argc, argv);
            return openManualCommand();
        }
    }

    // 1. The application and its title.
    LanxingApplication app(argc, argv);
    // The title goes to the program's name only: a display name would be appended by Qt to
    // every caption ("提示信息 — 澜星美容美发管理系统").
    QApplication::setApplicationName(QStringLiteral("lanxing"));
    loadQtTranslations(app);
    QApplication::setQuitOnLastWindowClosed(false);  // the login window's closing ends the process
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/lanxing.png")));
    QGuiApplication::setDesktopFileName(QStringLiteral("lanxing"));
    app.applyLook();
    ui::stackDialogsOnTheirOpener(app);

    // One process at a time: two would share the work tables and corrupt each other's visits.
    QString lockRefusal;
    const auto lock = acquireInstanceLock(&lockRefusal);
    if (!lock) {
        ui::showError(nullptr, lockRefusal);
        return 1;
    }

    // Installations made before the files were private are tightened at start.
    files::makePrivateFolder(paths::dataFolder());
    for (const QString& f : {paths::databaseFile(), paths::installFile()})
        if (QFileInfo::exists(f)) files::makePrivate(f);

    // Started from the menu on a new account there is no database yet: offer to make one here
    // rather than send the user to a console.
    if (databaseFileMissing() && !offerNewDatabase(paths::databaseFile())) return 1;

    // 2. The splash.
    TsplashForm::showSplash();

    // The branch this desk books its visits, recharges and journal rows under.
    db::setUpDesk();

    // 3. The data module and its connection.
    zelvoraDMForm = new TzelvoraDMForm(&app);
    try {
        zelvoraDMForm->connect();
    } catch (const db::DbError& e) {
        TsplashForm::destroySplash();
        ui::showError(nullptr, QStringLiteral("数据库连接失败，系统不能启动。\n") + e.message());
        return 1;
    }

    // 4. Every window, once, in the fixed order.
    forms::createAll();

    // 5. The input method of the INI file.
    ApplyImeName(readImeSetting());

    // 6. The login window, as the application's main window.
    QWidget* login = forms::byClass(QStringLiteral("TLoginForm"));
    if (!login) {
        TsplashForm::destroySplash();
        ui::showError(nullptr, QStringLiteral("登录窗口不存在，系统不能启动。"));
        return 1;
    }
    if (QScreen* s = QGuiApplication::primaryScreen()) login->move(s->availableGeometry().center() - login->rect().center());
    // The splash has covered the start; under a window manager it would stay above the login
    // and hide it and its messages, so it goes before the login shows.
    TsplashForm::destroySplash();
    login->show();
    login->raise();
    login->activateWindow();
    const int rc = app.exec();
    forms::destroyAll();
    if (zelvoraDMForm) zelvoraDMForm->disconnect();
    return rc;
}
