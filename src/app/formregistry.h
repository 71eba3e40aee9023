#pragma once
// Every window of the system is created once at start-up, in the system's fixed order, and
// reached through its global pointer (gkxfForm, mainForm, ...). A window's own file registers
// it; start-up creates the registered windows in that order.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace forms {

// The class names in the order of creation.
const QStringList& creationOrder();

void registerForm(const QString& className, std::function<QWidget*()> create, std::function<void()> forget);
bool isRegistered(const QString& className);
// Creates every registered window in creation order (each once).
void createAll();
// Destroys them in reverse order and clears their globals.
void destroyAll();
QWidget* byClass(const QString& className);

template <class T>
struct Registrar {
    Registrar(const char* className, T** global)
    {
        registerForm(QString::fromLatin1(className), [global] { *global = new T; return static_cast<QWidget*>(*global); },
                     [global] { *global = nullptr; });
    }
};

} // namespace forms

// In the window's .cpp: REGISTER_FORM(TgkxfForm, gkxfForm) defines the global and registers it.
#define REGISTER_FORM(Class, global) \
    Class* global = nullptr;         \
    static forms::Registrar<Class> global##Registrar(#Class, &global)
