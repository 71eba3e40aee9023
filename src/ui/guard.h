#pragma once
// Handlers run inside a guard: a database error nobody expected is shown to the operator with
// its text (caption "提示信息", error icon), the open transaction has already been rolled back
// by its RAII guard, and the window stays open.
#include "db/connection.h"
#include "ui/messages.h"

#include <QObject>
#include <QWidget>
#include <exception>
#include <utility>

namespace ui {

void reportUnexpected(QWidget* parent, const QString& text);

template <class F>
bool guarded(QWidget* parent, F&& f)
{
    try {
        std::forward<F>(f)();
        return true;
    } catch (const db::DbError& e) {
        reportUnexpected(parent, e.message());
    } catch (const std::exception& e) {
        reportUnexpected(parent, QString::fromUtf8(e.what()));
    }
    return false;
}

// connect(sender, signal, receiver, &Receiver::Handler) with the handler run inside a guard.
template <class Sender, class Signal, class Receiver, class Handler>
QMetaObject::Connection onEvent(Sender* sender, Signal signal, Receiver* receiver, Handler handler)
{
    return QObject::connect(sender, signal, receiver, [receiver, handler](auto&&...) {
        guarded(receiver, [&] { (receiver->*handler)(); });
    });
}

} // namespace ui
