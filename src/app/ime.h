#pragma once
// Input methods for Chinese text entry. A small platform layer lists the installed input
// methods and activates one; ApplyImeName makes the named one active whenever one of the
// edit boxes that take Chinese text receives the focus.
#include <QString>
#include <QStringList>
#include <memory>

class ImePlatform {
public:
    virtual ~ImePlatform() = default;
    virtual QStringList installed() = 0;          // in the system's order
    virtual void activate(const QString& name) = 0;
};

// ibus or fcitx5 where present, otherwise a layer with no input methods.
ImePlatform& imePlatform();
// Tests put a fake in place.
void setImePlatform(std::unique_ptr<ImePlatform> p);

// Reads key "Input" of section "zelvora" of the INI file beside the program (empty if missing).
QString readImeSetting();
void writeImeSetting(const QString& name);

// Assigns the input method to the fixed list of edit boxes of the created windows.
void ApplyImeName(const QString& name);
// The windows and edit boxes that take Chinese text, as (window object name, edit names).
const QList<QPair<QString, QStringList>>& imeEditBoxes();
