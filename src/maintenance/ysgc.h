#pragma once
// 压缩数据: the small borderless "please wait" window shown while compaction or clean-up runs.
#include <QDialog>

class QLabel;
class QProgressBar;
namespace work {
class Progress;
}

class TysgcForm : public QDialog {
    Q_OBJECT
public:
    explicit TysgcForm(QWidget* parent = nullptr);
    QLabel* Panel1;  // the panel whose caption is the progress text
    QProgressBar* ProgressBar1;  // shown under it while work off the interface's thread runs

    // Shows the window without waiting, with this caption and text, and paints it once before
    // the work blocks the interface.
    void Start(const QString& caption, const QString& text);
    // Shows the bar and makes `progress` repaint the window with it while the work runs (the
    // operator's input waits: the database is closed or busy meanwhile).
    void Follow(work::Progress& progress);
    // Closes it again.
    void Finish();
};

extern TysgcForm* ysgcForm;
