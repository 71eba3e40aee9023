#pragma once
// 顾客结帐: settles a visit - from the card, in cash or by credit card - or puts a member's bill on
// account, and previews the 58 mm receipt. A bill taken back from the account is settled here too.
#include "app/shownvisit.h"

#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace ui { class DBGrid; class DateEdit; class MoneyEdit; }

class TgkjzForm : public QDialog {
    Q_OBJECT
public:
    explicit TgkjzForm(QWidget* parent = nullptr);

    // "顾客结帐" for the visit the main window shows (after its right): "请选择结帐顾客！" when
    // there is none; otherwise prepared and shown modally. True when the visit was settled or
    // put on account.
    bool CheckoutVisit(const ShownVisit& visit);
    // The same preparation without showing; false (after the message) when no visit is shown.
    bool PrepareForVisit(const ShownVisit& visit);

    // "取单" of a bill on account: prepared from the bill and the member, shown modally with
    // "挂单" disabled. True when the bill was settled (its 挂帐 row is then gone).
    bool SettleBill(const QString& billNo, const QString& card, const QString& remark);
    void PrepareForBill(const QString& billNo, const QString& card, const QString& remark);

    QString VisitNo;
    QString DiscountScheme;
    bool OnAccountMode = false;
    bool Closed = false;      // this showing settled the visit or put it on account

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label14;   // card number
    QLabel* Label15;   // customer
    QLabel* Label16;   // level
    QLabel* Label17;   // balance text
    QLabel* Label18;   // visit count text
    QLabel* Label19;   // cumulative consumption text
    QGroupBox* GroupBox2;
    ui::DBGrid* DBGrid1;
    QLabel* Label7;
    ui::DateEdit* DateEdit1;
    QLabel* Label8;
    QLabel* Label20;   // goods total
    QGroupBox* GroupBox3;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QLabel* Label9;
    ui::MoneyEdit* CurrencyEdit1;   // the amount to charge
    QLabel* Label10;
    QLabel* Label11;
    ui::MoneyEdit* CurrencyEdit2;   // yuan per point
    QLabel* Label12;
    QLabel* Label13;
    QLineEdit* Edit1;               // remark
    QPushButton* BitBtn4;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;

    // The payment code of the chosen radio button.
    int SelectedWay() const;

public slots:
    void FormCreate();
    void FormClose();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    // Every way out (buttons, Escape, the close box) closes the lines.
    void done(int result) override;

private:
    void openLines(const QString& visitNo);
    void resetPayment(const QString& remark);
    void previewReceipt(const QString& wayText);
    void finish();
};

extern TgkjzForm* gkjzForm;
