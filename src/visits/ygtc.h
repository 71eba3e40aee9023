#pragma once
// 员工提成: the commission of one line shared among the employees who served the customer.
#include "core/decimal.h"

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
    // kind 1 percent or 2 yuan per unit, the item's 提成比例/金额, the line's unit amount and
    // mark, and the texts shown (price as "0.00元", quantity as typed). Shown modally;
    // "确认退出" writes the shares as 临时员工提成 rows of that mark.
    void ShowForLine(int kind, const Decimal& itemShare, const Decimal& unitAmount, qint64 lineMark,
                     const QString& goodsCode, const QString& goodsName, const QString& priceText,
                     const QString& quantityText);
    void Prepare(int kind, const Decimal& itemShare, const Decimal& unitAmount, qint64 lineMark,
                 const QString& goodsCode, const QString& goodsName, const QString& priceText,
                 const QString& quantityText);

    int CommissionKind = 0;
    qint64 LineMark = 0;
    Decimal ItemShare;
    Decimal RemainingShare;
    Decimal UnitAmount;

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
