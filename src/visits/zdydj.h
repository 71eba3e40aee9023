#pragma once
// 自定义单价: the discount rate of one goods line set by hand (not bound by the goods' lowest
// discount), with the quantity, added to the item selection's work list.
#include "core/decimal.h"
#include "visits/consumption.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
namespace ui { class MoneyEdit; }

class TzdydjForm : public QDialog {
    Q_OBJECT
public:
    explicit TzdydjForm(QWidget* parent = nullptr);

    struct Line {
        consumption::WorkLine line;
        QString quantityText;  // as typed, shown again by the commission window
    };
    // Fills the dialog for the selected goods at the rate it would get and shows it modally:
    // the line confirmed, nothing when cancelled.
    std::optional<Line> AskLine(const QString& code, const QString& name, const Decimal& listPrice, const Decimal& rate);
    void Prepare(const QString& code, const QString& name, const Decimal& listPrice, const Decimal& rate);

    Decimal ListPrice;
    std::optional<Line> Confirmed;

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;   // goods code
    QLabel* Label8;   // goods name
    QLabel* Label9;   // list price
    QLineEdit* Edit1;   // rate
    QLineEdit* Edit2;   // quantity
    ui::MoneyEdit* CurrencyEdit1;  // discounted unit price
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

public slots:
    void FormCreate();
    void Edit1Change();
    void BitBtn1Click();
    void BitBtn2Click();
};

extern TzdydjForm* zdydjForm;
