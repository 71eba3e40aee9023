#pragma once
// 多员工提成设置: one employee's share of a line's commission, no more than what is left.
#include "core/decimal.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class TtcszForm : public QDialog {
    Q_OBJECT
public:
    explicit TtcszForm(QWidget* parent = nullptr);

    struct Request {
        int kind = 0;          // the goods' 提成方式
        int sharing = 0;       // employees sharing so far
        Decimal remaining;     // what is left to share
        QString employeeName;
        qint64 employeeKey = 0;  // row key of 所有员工
    };
    // Shown modally for one employee of the line: the share given, nothing when cancelled.
    std::optional<Decimal> GiveShare(const Request& r);

    // Kept for one showing.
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
