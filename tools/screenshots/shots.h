#pragma once
// The screenshot tool's registry: each folder's file registers the windows it can show,
// each with the steps that fill and prepare it (the tool shows and grabs it afterwards).
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

namespace ui { class ProgressStrip; }

namespace shots {
// `prepare` fills the window with sample data and answers the widget to grab.
void add(const QString& name, std::function<QWidget*()> prepare);
// A window's progress panel caught part way, as it shows over the window while a long read runs.
void showStrip(ui::ProgressStrip& strip, const QString& text, const QList<QWidget*>& paused, int percent);
} // namespace shots

#define SHOT_CONCAT2(a, b) a##b
#define SHOT_CONCAT(a, b) SHOT_CONCAT2(a, b)
// SHOT("mainForm") { ...; return mainForm; }
#define SHOT(name)                                                                        \
    static QWidget* SHOT_CONCAT(shot_fn_, __LINE__)();                                    \
    static const bool SHOT_CONCAT(shot_reg_, __LINE__) =                                  \
        (shots::add(QStringLiteral(name), &SHOT_CONCAT(shot_fn_, __LINE__)), true);       \
    static QWidget* SHOT_CONCAT(shot_fn_, __LINE__)()
