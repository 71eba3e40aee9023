#pragma once
// 换班登录: another operator takes over the running program after giving their password.
#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class TreloginForm : public QDialog {
    Q_OBJECT
public:
    explicit TreloginForm(QWidget* parent = nullptr);
    QFrame* Panel1;
    QLabel* Label1;
    QComboBox* ComboBox1;
    QLabel* Label2;
    QLineEdit* Edit1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    // The opening command: the operator list afresh, the first one picked, the password
    // emptied, then the window shown modally.
    void PrepareAndShow();

public slots:
    void ComboBox1Click();
    void BitBtn1Click();
    void BitBtn2Click();
};

extern TreloginForm* reloginForm;
