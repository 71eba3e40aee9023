#pragma once
// 更改密码: the signed-in operator changes his own password (the super user's too).
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TchangemmForm : public QDialog {
    Q_OBJECT
public:
    explicit TchangemmForm(QWidget* parent = nullptr);
    QLabel* Label1;
    QLineEdit* Edit1;  // 原密码
    QLabel* Label2;
    QLineEdit* Edit2;  // 新密码
    QLabel* Label3;
    QLineEdit* Edit3;  // 确认密码
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    // The operator whose password the dialog changes.
    QString OperatorName;

    // What the toolbar's "更改密码" does: empties the edits, keeps the operator, shows modally.
    void Prepare(const QString& operatorName);
    int Open(const QString& operatorName);

public slots:
    void BitBtn1Click();
    void BitBtn2Click();
};

extern TchangemmForm* changemmForm;
