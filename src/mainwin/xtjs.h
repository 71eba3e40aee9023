#pragma once
// 软件简介: what the program does, in a few lines.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TxtjsForm : public QDialog {
    Q_OBJECT
public:
    explicit TxtjsForm(QWidget* parent = nullptr);
    QLabel* Label1;
    QPlainTextEdit* Memo1;
    QPushButton* BitBtn1;
public slots:
    void BitBtn1Click();
};

extern TxtjsForm* xtjsForm;
