#pragma once
// 用户信息设置: the shop's name and contact details, shown in the main window's caption.
#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TuserinfoForm : public QDialog {
    Q_OBJECT
public:
    explicit TuserinfoForm(QWidget* parent = nullptr);
    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLineEdit* Edit1;  // 用户名称
    QLabel* Label2;
    QLineEdit* Edit2;  // 联系电话
    QLabel* Label3;
    QLineEdit* Edit3;  // 电子邮箱
    QLabel* Label4;
    QLineEdit* Edit4;  // 公司网址
    QLabel* Label5;
    QLineEdit* Edit5;  // 联系地址
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    // What the toolbar's "用户信息" does: fills the edits from 用户信息, shows modally.
    void Prepare();
    int Open();

public slots:
    void BitBtn1Click();
    void BitBtn2Click();
};

extern TuserinfoForm* userinfoForm;
