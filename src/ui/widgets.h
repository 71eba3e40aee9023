#pragma once
// Building a window's controls: each control gets its object name (the system's own: Label3,
// Edit2, BitBtn1, ...) and its fixed geometry in one call, so windows read like their layout.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QString>
#include <QToolButton>
#include <initializer_list>

namespace ui {

// Names and places any widget: place(new QSlider(this), "TrackBar1", {8, 8, 120, 20}).
template <class W>
W* place(W* w, const char* name, const QRect& geometry)
{
    w->setObjectName(QString::fromLatin1(name));
    if (!geometry.isNull()) w->setGeometry(geometry);
    return w;
}

inline QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& r)
{
    return place(new QLabel(text, parent), name, r);
}

inline QLineEdit* edit(QWidget* parent, const char* name, const QRect& r)
{
    return place(new QLineEdit(parent), name, r);
}

// A push button answers Enter only while it has the focus: Qt would otherwise make the first
// button of a dialog its Enter button, and Enter in an edit would press "确定" unasked.
QPushButton* button(QWidget* parent, const char* name, const QString& text, const QRect& r);
// The one button of a dialog that Enter presses wherever the focus is (the login's "用户登录").
QPushButton* defaultButton(QWidget* parent, const char* name, const QString& text, const QRect& r);
// Enter (as well as Space) presses a button that has the focus; the builders call it.
void pressOnEnter(QAbstractButton* b);

// A speed button (SpeedButtonN): a tool button with a caption.
QToolButton* toolButton(QWidget* parent, const char* name, const QString& text, const QRect& r);

// A drop-down list that cannot be typed into.
inline QComboBox* dropDown(QWidget* parent, const char* name, const QRect& r)
{
    auto* c = place(new QComboBox(parent), name, r);
    c->setEditable(false);
    return c;
}

inline QCheckBox* check(QWidget* parent, const char* name, const QString& text, const QRect& r)
{
    return place(new QCheckBox(text, parent), name, r);
}

inline QRadioButton* radio(QWidget* parent, const char* name, const QString& text, const QRect& r)
{
    return place(new QRadioButton(text, parent), name, r);
}

inline QGroupBox* group(QWidget* parent, const char* name, const QString& title, const QRect& r)
{
    return place(new QGroupBox(title, parent), name, r);
}

// A panel (PanelN): a frame, raised unless told otherwise.
inline QFrame* panel(QWidget* parent, const char* name, const QRect& r, QFrame::Shadow shadow = QFrame::Raised)
{
    auto* f = place(new QFrame(parent), name, r);
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(shadow);
    return f;
}

// Labels that show a read value rather than a caption: dark blue.
inline void valueLabels(std::initializer_list<QLabel*> labels)
{
    for (QLabel* l : labels) l->setStyleSheet(QStringLiteral("color: #0000c0;"));
}

} // namespace ui
