#pragma once
// 数据清理: empties the history tables once; master data stays.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TsjqlForm : public QDialog {
    Q_OBJECT
public:
    explicit TsjqlForm(QWidget* parent = nullptr);
    QPlainTextEdit* Memo1;
    QPushButton* BitBtn1;

    // What the menu's "数据清理" does after its right: shows the window modally.
    int Open();

public slots:
    void BitBtn1Click();
};

extern TsjqlForm* sjqlForm;
