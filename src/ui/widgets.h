#pragma once
// Building a window's controls: each control gets its object name (the system's own: Label3,
// Edit2, BitBtn1, ...) and its fixed geometry in one call, so windows read like their layout.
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

inline QPushButton* button(QWidget* parent, const char* name, const QString& text, const QRect& r)
{
    return place(new QPushButton(text, parent), name, r);
}

// A speed button (SpeedButtonN): a tool button with a caption.
inline QToolButton* toolButton(QWidget* parent, const char* name, const QString& text, const QRect& r)
{
    auto* b = place(new QToolButton(parent), name, r);
    b->setText(text);
    return b;
}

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
