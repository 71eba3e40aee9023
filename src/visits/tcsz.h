#pragma once
// 多员工提成设置: one employee's share of a line's commission, no more than what is left.
#include "core/decimal.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TtcszForm : public QDialog {
    Q_OBJECT
public:
    explicit TtcszForm(QWidget* parent = nullptr);

    // Kept for one showing: what is left to share, and the employee (name and row key of
    // 所有员工) being given a share.
    Decimal RemainingShare;
    QString EmployeeName;
    qint64 EmployeeKey = 0;

    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* Edit1;
    QLabel* Label3;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

public slots:
    void FormCreate();
    void BitBtn1Click();
    void BitBtn2Click();
};

extern TtcszForm* tcszForm;
