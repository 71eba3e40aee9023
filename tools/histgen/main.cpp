// Writes a generated salon history into a new installation folder, or checks one.
//   lanxing_histgen --home DIR [--seed N --members N --years N --visits-per-day N
//                   --employees N --goods N --in-shop N --last-day yyyy-MM-dd --password P]
//   lanxing_histgen --home DIR --check
#include "history.h"

#include "core/paths.h"
#include "db/journal.h"
#include "db/schema.h"
#include "maintenance/dbkey.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTime>
#include <QTextStream>

// Parses the options, points the process at the installation folder through an environment
// variable, then takes one of two paths. Without --check it obtains a key, creates the database
// file, opens it and has the generator fill it, then prints the row counts. With --check it opens
// the existing database and prints where cards, stock or journal disagree. The exit code is 0 on
// success, 1 on a database or key error or when differences are found, and 2 when --home is
// missing.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    // Registers the option and also returns it, so that p.value() and p.isSet() below can look it
    // up by the same object.
    const auto opt = [&](const char* name, const char* help, const char* def = "") {
        QCommandLineOption o(QString::fromLatin1(name), QString::fromLatin1(help), QStringLiteral("value"), QString::fromLatin1(def));
        p.addOption(o);
        return o;
    };
    // A default-built Sizes supplies the defaults for most numeric options, so they follow the
    // struct when it changes.
    const history::Sizes d;
    const auto home = opt("home", "installation folder to create (its data/zelva.mvd must not exist)");
    const auto seed = opt("seed", "random seed", "1");
    const auto members = opt("members", "members", QByteArray::number(d.members).constData());
    const auto years = opt("years", "years of history", QByteArray::number(d.years).constData());
    const auto perDay = opt("visits-per-day", "visits on an ordinary day", QByteArray::number(d.visitsPerDay).constData());
    const auto employees = opt("employees", "employees", QByteArray::number(d.employees).constData());
    const auto goods = opt("goods", "products beside the services", QByteArray::number(d.goods).constData());
    const auto inShop = opt("in-shop", "customers still in the shop on the last day", QByteArray::number(d.inShop).constData());
    const auto lastDay = opt("last-day", "last day of the history (today by default)");
    const auto password = opt("password", "initial password of 超级用户", "1234");
    const QCommandLineOption check(QStringLiteral("check"), QStringLiteral("only check balances against history and the journal"));
    p.addOption(check);
    p.process(app);
    QTextStream out(stdout), err(stderr);
    if (p.value(home).isEmpty()) {
        err << "--home is required\n";
        return 2;
    }
    QDir().mkpath(p.value(home));
    // Set before the first paths, dbkey and install calls, since none of them is passed the
    // folder.
    qputenv("LANXING_HOME", p.value(home).toLocal8Bit());
    try {
        db::Connection c;
        if (!p.isSet(check)) {
            history::Sizes s;
            s.seed = p.value(seed).toULongLong();
            s.members = p.value(members).toInt();
            s.years = p.value(years).toInt();
            s.visitsPerDay = p.value(perDay).toInt();
            // Text that is not a number converts to 0, which is raised to one employee here; the
            // other counts are passed on as converted.
            s.employees = qMax(1, p.value(employees).toInt());
            s.goods = p.value(goods).toInt();
            s.inShop = p.value(inShop).toInt();
            // Without --last-day the text is empty and the date invalid, which Sizes takes as
            // today. The limit below then applies: at 14:00, 300 minutes after 9:00, it is 270,
            // and from 21:30 on it stays at 720.
            s.lastDay = QDate::fromString(p.value(lastDay), QStringLiteral("yyyy-MM-dd"));
            // A history that ends today (a demo) has nobody in the shop who came in later than
            // now: today's visits began at least half an hour ago.
            if (!p.isSet(lastDay))
                s.lastDayMinutes = qBound(30, int(QTime(9, 0).secsTo(QTime::currentTime()) / 60) - 30, 12 * 60);
            QElapsedTimer t;
            t.start();
            // The installation's own key, as a new installation gets it.
            QString why;
            const QString key = dbkey::installationKey(&why);
            // An empty key means failure, with the reason in why; stopping here leaves no database
            // file behind.
            if (key.isEmpty()) {
                err << why << '\n';
                return 1;
            }
            db::createDatabaseFile(paths::databaseFile(), key, p.value(password));
            c.open(paths::databaseFile(), key);
            const history::Counts n = history::generate(c, s);
            // The time shown runs from before the key was fetched, so it includes creating the
            // file.
            out << "members " << n.members << ", visits " << n.visits << ", lines " << n.lines << ", commissions "
                << n.commissions << ", recharges " << n.recharges << ", exchanges " << n.exchanges << ", purchases "
                << n.purchases << ", on account " << n.onAccount << ", reminders " << n.reminders << ", journal rows " << n.journal << " in "
                << t.elapsed() / 1000.0 << " s\n";
            return 0;
        }
        c.open(paths::databaseFile(), install::databasePassword());
        QStringList diffs = history::checkBalances(c);
        diffs << journal::verify(c).problems;
        // At most 50 differences are listed, but the closing line counts them all: 120 give 50
        // lines and "120 differences".
        for (const QString& line : diffs.mid(0, 50)) out << line << '\n';
        out << (diffs.isEmpty() ? "balances equal their history and the journal\n" : QStringLiteral("%1 differences\n").arg(diffs.size()));
        return diffs.isEmpty() ? 0 : 1;
    } catch (const db::DbError& e) {
        // Exit code 1 also stands for differences found, but those go to stdout and this message
        // to stderr.
        err << e.message() << '\n';
        return 1;
    }
}
