#pragma once
// 压缩数据: the small borderless "please wait" window shown while compaction or clean-up runs.
#include <QDialog>

class QLabel;

class TysgcForm : public QDialog {
    Q_OBJECT
public:
    explicit TysgcForm(QWidget* parent = nullptr);
    QLabel* Panel1;  // the panel whose caption is the progress text

    // Shows the window without waiting, with this caption and text, and paints it once before
    // the work blocks the interface.
    void Start(const QString& caption, const QString& text);
    // Closes it again.
    void Finish();
};

extern TysgcForm* ysgcForm;
