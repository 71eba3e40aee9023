/*
 * Finds out which input method framework is running, lists and activates its input methods, and
 * ties one of them to a fixed set of edit boxes. imePlatform picks the framework on first use and
 * keeps it; the settings functions store the chosen name in the INI file. ApplyImeName puts an
 * ImeSwitcher on each listed edit box it finds, and the switcher calls the platform whenever that
 * box gets the focus. The windows have to be created before ApplyImeName runs, since it reaches
 * them through forms::byClass.
 */
#include "app/ime.h"

#include "app/formregistry.h"
#include "core/paths.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>

namespace {

// Blocks the caller for up to three seconds. A program that cannot start, takes too long or exits
// with an error code gives an empty text, which looks the same as no output.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(3000)) { p.kill(); return {}; }
    return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

// The engines of the running ibus daemon; the keyboard layouts (xkb:...) are no input methods.
QStringList ibusEngines()
{
    QStringList out;
    for (const QString& l : run(QStringLiteral("ibus"), {QStringLiteral("list-engine"), QStringLiteral("--name-only")})
                                .split(u'\n', Qt::SkipEmptyParts)) {
        const QString name = l.trimmed();
        // A line such as xkb:us::eng is dropped, while a name such as libpinyin is kept.
        if (!name.isEmpty() && !name.startsWith(QStringLiteral("xkb:"))) out << name;
    }
    return out;
}

class IbusPlatform : public ImePlatform {
public:
    QStringList installed() override { return ibusEngines(); }
    // Started detached, so the focus change that triggers it does not wait for the command to end.
    void activate(const QString& name) override { QProcess::startDetached(QStringLiteral("ibus"), {QStringLiteral("engine"), name}); }
};

class Fcitx5Platform : public ImePlatform {
public:
    QStringList installed() override
    {
        // The input methods of the user's fcitx5 profile, in its order.
        // Only the items of the groups ([Groups/0/Items/1] Name=pinyin), not the groups' own names.
        QStringList out;
        QFile f(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/fcitx5/profile"));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
        QTextStream in(&f);
        bool item = false;
        while (!in.atEnd()) {
            const QString l = in.readLine().trimmed();
            // Each section header decides whether the Name lines below it count: [Groups/0] turns
            // them off, [Groups/0/Items/1] turns them on.
            if (l.startsWith(u'[')) item = l.contains(QStringLiteral("/Items/"));
            else if (item && l.startsWith(QStringLiteral("Name=")) && !out.contains(l.mid(5))) out << l.mid(5);
        }
        return out;
    }
    void activate(const QString& name) override { QProcess::startDetached(QStringLiteral("fcitx5-remote"), {QStringLiteral("-s"), name}); }
};

// Lets callers use imePlatform() without a null check when no framework answers.
class NoImePlatform : public ImePlatform {
public:
    QStringList installed() override { return {}; }
    void activate(const QString&) override {}
};

// The one holder shared by imePlatform and setImePlatform; it is empty until either fills it.
std::unique_ptr<ImePlatform>& current()
{
    static std::unique_ptr<ImePlatform> p;
    return p;
}

// Switches to the input method when its edit box receives the focus.
class ImeSwitcher : public QObject {
public:
    // The edit box is the parent, so the switcher is deleted with it. The object name is what
    // ApplyImeName searches for to remove an earlier switcher.
    ImeSwitcher(QLineEdit* edit, QString name) : QObject(edit), m_name(std::move(name))
    {
        setObjectName(QStringLiteral("imeSwitcher"));
        edit->installEventFilter(this);
    }
    QString name() const { return m_name; }
protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The platform is looked up at each focus, so one set later is used too. An empty name
        // leaves the input method as it is.
        if (e->type() == QEvent::FocusIn && !m_name.isEmpty()) imePlatform().activate(m_name);
        // False passes the event on, so the edit box still handles its focus as usual.
        return false;
    }
private:
    QString m_name;
};

} // namespace

ImePlatform& imePlatform()
{
    auto& p = current();
    if (!p) {
        // The framework whose daemon answers, not merely the one installed: a desktop may carry
        // both ibus and fcitx5 and run only one.
        auto answers = [](const QString& program, const QStringList& args) {
            // A program that is not installed is ruled out without starting a process.
            if (QStandardPaths::findExecutable(program).isEmpty()) return false;
            QProcess q;
            q.start(program, args);
            if (!q.waitForFinished(3000)) { q.kill(); q.waitForFinished(); return false; }
            return q.exitStatus() == QProcess::NormalExit && q.exitCode() == 0;
        };
        // fcitx5 is asked first and wins if both answer. An ibus that offers nothing but keyboard
        // layouts counts as absent, because ibusEngines leaves those out.
        if (answers(QStringLiteral("fcitx5-remote"), {}))
            p = std::make_unique<Fcitx5Platform>();
        else if (!ibusEngines().isEmpty())
            p = std::make_unique<IbusPlatform>();
        else
            p = std::make_unique<NoImePlatform>();
    }
    return *p;
}

// Destroys the previous platform, so references obtained from imePlatform() earlier end here.
// Passing null makes the next imePlatform() call detect the framework again.
void setImePlatform(std::unique_ptr<ImePlatform> p) { current() = std::move(p); }

QString readImeSetting()
{
    QSettings ini(paths::iniFile(), QSettings::IniFormat);
    const QVariant v = ini.value(QStringLiteral("zelvora/Input"));
    // A hand-written value with commas reads as a list.
    return (v.typeId() == QMetaType::QStringList ? v.toStringList().join(u',') : v.toString()).trimmed();
}

void writeImeSetting(const QString& name)
{
    QSettings ini(paths::iniFile(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("zelvora/Input"), name.trimmed());
    // Writes the file now instead of leaving it to a later moment.
    ini.sync();
}

const QList<QPair<QString, QStringList>>& imeEditBoxes()
{
    // Builds the names from Edit1 up to n: e(3) gives Edit1, Edit2, Edit3. Boxes that do not run
    // on from 1 are spelled out below.
    auto e = [](int n) {
        QStringList l;
        for (int i = 1; i <= n; ++i) l << QStringLiteral("Edit%1").arg(i);
        return l;
    };
    static const QList<QPair<QString, QStringList>> boxes = {
        {QStringLiteral("czkdjForm"), e(2)},
        {QStringLiteral("dhspForm"), e(2)},
        {QStringLiteral("gkjzForm"), e(1)},
        {QStringLiteral("gkxfForm"), e(1)},
        {QStringLiteral("gzrysingleForm"), e(1)},
        {QStringLiteral("hyglForm"), e(1)},
        {QStringLiteral("hyxftjForm"), {QStringLiteral("Edit3")}},
        {QStringLiteral("hyxxForm"),
         {QStringLiteral("Edit1"), QStringLiteral("Edit2"), QStringLiteral("Edit7"), QStringLiteral("Edit8"),
          QStringLiteral("Edit9"), QStringLiteral("Edit10"), QStringLiteral("Edit11"), QStringLiteral("Edit12"),
          QStringLiteral("Edit13"), QStringLiteral("Edit14"), QStringLiteral("Edit15")}},
        {QStringLiteral("jckForm"), e(2)},
        {QStringLiteral("kcsptjForm"), e(2)},
        {QStringLiteral("sjtxForm"), e(1)},
        {QStringLiteral("spjthForm"), {QStringLiteral("Edit2")}},
        {QStringLiteral("splbForm"), e(2)},
        {QStringLiteral("spszForm"), e(2)},
        {QStringLiteral("spxftjForm"), e(2)},
        {QStringLiteral("txnrForm"), e(3)},
        {QStringLiteral("userinfoForm"), e(5)},
        {QStringLiteral("xtszForm"), {QStringLiteral("Edit4")}},
        {QStringLiteral("xzxfspForm"), e(1)},
        {QStringLiteral("ygszForm"), e(5)},
        {QStringLiteral("yhfsForm"), e(2)},
    };
    return boxes;
}

void ApplyImeName(const QString& name)
{
    for (const auto& [formName, edits] : imeEditBoxes()) {
        // The list holds object names and the registry class names, which differ by the leading T:
        // gkxfForm becomes TgkxfForm.
        const QString cls = QLatin1Char('T') + formName;
        QWidget* form = forms::byClass(cls);
        if (!form) continue;
        for (const QString& editName : edits) {
            auto* edit = form->findChild<QLineEdit*>(editName);
            if (!edit) continue;
            // One switcher per edit box; a second call replaces the name.
            for (auto* old : edit->findChildren<QObject*>(QStringLiteral("imeSwitcher"), Qt::FindDirectChildrenOnly)) delete old;
            new ImeSwitcher(edit, name);
        }
    }
}
