#pragma once
// 会员续费: a payment into the current member's card - balance for a money card, uses of every
// service for a count card - booked with its receipt.
#include "core/decimal.h"

#include "members/cardops.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
namespace ui { class MoneyEdit; }

class ThyxfForm : public QDialog {
    Q_OBJECT
public:
    explicit ThyxfForm(QWidget* parent = nullptr);

    // "会员续费" (after its right) for the member given: labels by the card's scheme, both
    // amounts 0, shown modally. True when a recharge was booked (and announced).
    bool ShowFor(const cardops::MemberCard& m);
    // The same preparation without showing; false when the window is not to be shown.
    bool PrepareFor(const cardops::MemberCard& m);

    // Kept for one showing.
    Decimal Factor = 1;     // deposit factor, 1 unless the scheme is a deposit bonus
    int Kind = 0;           // scheme kind code
    Decimal UnitPrice;      // count card: price of one unit
    QString KeptLevel;
    QString KeptScheme;

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    QLabel* Label10;
    QLabel* Label5;
    QLabel* Label6;
    ui::MoneyEdit* CurrencyEdit1;
    ui::MoneyEdit* CurrencyEdit2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

public slots:
    void CurrencyEdit1Change();
    void BitBtn1Click();
    void BitBtn2Click();

private:
    bool m_booked = false;
};

extern ThyxfForm* hyxfForm;
