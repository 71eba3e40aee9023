#pragma once
// 数据压缩: compacts the database file and puts the compacted file in place of the old one.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TsjysForm : public QDialog {
    Q_OBJECT
public:
    explicit TsjysForm(QWidget* parent = nullptr);
    QPlainTextEdit* Memo1;
    QPushButton* BitBtn1;

    // What the menu's "数据压缩" does after its right: shows the window modally.
    int Open();

public slots:
    void BitBtn1Click();
};

extern TsjysForm* sjysForm;
