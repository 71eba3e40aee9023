#pragma once
// 员工提成: the commission of one line shared among the employees who served the customer.
#include "core/decimal.h"
#include "visits/commission.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QToolButton;
namespace ui { class DBGrid; }

class TygtcForm : public QDialog {
    Q_OBJECT
public:
    explicit TygtcForm(QWidget* parent = nullptr);

    // Opened for a line just added (item selection, custom price, count-card consumption):
    // shows its item and shares its commission among the employees, modally. Answers the
    // shares confirmed with "确认退出"; none when the window is closed any other way.
    commission::Shares SharesFor(const commission::Line& line);
    // The preparation alone: every employee on the left, no share yet.
    void Prepare(const commission::Line& line);

    int CommissionKind = 0;
    qint64 LineMark = 0;
    Decimal ItemShare;
    Decimal RemainingShare;
    Decimal UnitAmount;
    commission::Shares Confirmed;   // what "确认退出" gave, for one showing

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    QLabel* Label10;
    QGroupBox* GroupBox2;
    QLabel* Label5;
    QLabel* Label6;
    ui::DBGrid* DBGrid1;
    ui::DBGrid* DBGrid2;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;

public slots:
    void FormCreate();
    void FormClose();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();

private:
    void reloadLists();
};

extern TygtcForm* ygtcForm;
