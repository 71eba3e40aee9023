#pragma once
// 登录: the first window of the program and its main window in the platform's sense. It stays
// alive, hidden, after the login; its closing closes the connection and ends the process.
#include "signin/session.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class TLoginForm : public QDialog, public LoginSession {
    Q_OBJECT
public:
    explicit TLoginForm(QWidget* parent = nullptr);
    QLabel* Label1;
    QComboBox* ComboBox1;
    QLabel* Label2;
    QLineEdit* Edit1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QFrame* Panel2;
    QLabel* Label3;   // the guidance line inside Panel2

public slots:
    void FormCreate();
    void ComboBox1Click();
    void BitBtn1Click();
    void BitBtn2Click();
    // Escape does not end the program: only "关闭系统" and the close box do.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* e) override;
};

extern TLoginForm* LoginForm;
