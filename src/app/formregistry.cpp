/*
 * Keeps a table from class name to the functions that build and forget a window, together with the
 * window itself once built. Registrars fill the table during static initialisation, createAll then
 * builds the windows along a fixed list, and destroyAll walks the same list backwards. byClass
 * looks a window up by name and gives null both for an unknown class and for one not built yet.
 */
#include "app/formregistry.h"

#include <QMap>
#include <QPointer>

namespace forms {

namespace {
struct Entry {
    // create also sets the window's global pointer, and forget sets it back to null.
    std::function<QWidget*()> create;
    std::function<void()> forget;
    // Becomes null by itself when the window is deleted elsewhere, so destroyAll cannot delete it
    // twice.
    QPointer<QWidget> instance;
};
QMap<QString, Entry>& registry()
{
    // Built on first use, because registrars in other source files may run before this file's own
    // statics are set up.
    static QMap<QString, Entry> r;
    return r;
}
} // namespace

// A class has to be listed here to be built or destroyed; registering it alone does neither. Names
// listed but not registered are skipped.
const QStringList& creationOrder()
{
    static const QStringList order = {
        QStringLiteral("TLoginForm"), QStringLiteral("TmainForm"), QStringLiteral("TgkxfForm"),
        QStringLiteral("TgkjzForm"), QStringLiteral("TsjtxForm"), QStringLiteral("ThyglForm"),
        QStringLiteral("TtjbbForm"), QStringLiteral("TxtszForm"), QStringLiteral("ThyxxForm"),
        QStringLiteral("ThyxfForm"), QStringLiteral("TczkdjForm"), QStringLiteral("TyhfsForm"),
        QStringLiteral("TjckForm"), QStringLiteral("TsplbForm"), QStringLiteral("TdhspForm"),
        QStringLiteral("TspszForm"), QStringLiteral("TspjthForm"), QStringLiteral("TygszForm"),
        QStringLiteral("TchangemmForm"), QStringLiteral("TuserinfoForm"), QStringLiteral("TreloginForm"),
        QStringLiteral("TbqxxForm"), QStringLiteral("TxtjsForm"), QStringLiteral("TgzrysingleForm"),
        QStringLiteral("TczszForm"), QStringLiteral("TsjqlForm"), QStringLiteral("TsjysForm"),
        QStringLiteral("TbackupForm"), QStringLiteral("TrestoreForm"), QStringLiteral("TysgcForm"),
        QStringLiteral("TselctdirectoryForm"), QStringLiteral("ThymmForm"), QStringLiteral("ThyhkForm"),
        QStringLiteral("ThykzzForm"), QStringLiteral("ThykxxForm"), QStringLiteral("TxzxfspForm"),
        QStringLiteral("TygtcForm"), QStringLiteral("TtcszForm"), QStringLiteral("TzdydjForm"),
        QStringLiteral("TjckxfForm"), QStringLiteral("TjfhspForm"), QStringLiteral("TxzdhspForm"),
        QStringLiteral("TdhslForm"), QStringLiteral("TgzqdForm"), QStringLiteral("TtxnrForm"),
        QStringLiteral("TtxnrglForm"), QStringLiteral("TmrtxForm"), QStringLiteral("ThyqktjForm"),
        QStringLiteral("ThyxftjForm"), QStringLiteral("ThycztjForm"), QStringLiteral("TdhsptjForm"),
        QStringLiteral("TkcsptjForm"), QStringLiteral("TspxftjForm"), QStringLiteral("TzhtjForm"),
        QStringLiteral("TygtctjForm"), QStringLiteral("TMivoPreview"), QStringLiteral("ThyqktjreportForm"),
        QStringLiteral("ThyxfhzreportForm"), QStringLiteral("ThyxfmxreportForm"), QStringLiteral("ThyxfphreportForm"),
        QStringLiteral("ThycztjreportForm"), QStringLiteral("TdhsptjreportForm"), QStringLiteral("TspkcreportForm"),
        QStringLiteral("TspjthreportForm"), QStringLiteral("TspxfhzreportForm"), QStringLiteral("TspxfmxreportForm"),
        QStringLiteral("TygtctjreportForm"), QStringLiteral("TjzdreportForm"), QStringLiteral("ThyxfreportForm"),
        QStringLiteral("TphotoForm"), QStringLiteral("TzjlsForm"), QStringLiteral("TzjlsreportForm"),
        QStringLiteral("TsrfForm"),
    };
    return order;
}

// Registering a name again replaces the whole entry, including its record of a window already
// built.
void registerForm(const QString& className, std::function<QWidget*()> create, std::function<void()> forget)
{
    registry().insert(className, Entry{std::move(create), std::move(forget), {}});
}

bool isRegistered(const QString& className) { return registry().contains(className); }

void createAll()
{
    for (const QString& cls : creationOrder()) {
        auto it = registry().find(cls);
        if (it == registry().end() || it->instance) continue;
        // The instance is recorded only after the constructor returns, so during it byClass finds
        // the windows earlier in the order but not this one.
        it->instance = it->create();
    }
}

void destroyAll()
{
    const QStringList& order = creationOrder();
    for (auto c = order.crbegin(); c != order.crend(); ++c) {
        auto it = registry().find(*c);
        if (it == registry().end()) continue;
        // The global is cleared after the delete, so it still points at the window while the
        // destructor runs. The entry stays registered, and createAll can build the window again.
        delete it->instance.data();
        it->instance = nullptr;
        it->forget();
    }
}

QWidget* byClass(const QString& className)
{
    auto it = registry().find(className);
    return it == registry().end() ? nullptr : it->instance.data();
}

} // namespace forms
