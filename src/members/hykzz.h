#pragma once
// 会员卡转帐: moves all or part of a money card's balance to another member's money card.
#include "core/decimal.h"

#include "members/cardops.h"

#include <QDialog>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace ui { class DBGrid; class MoneyEdit; }

class ThykzzForm : public QDialog {
    Q_OBJECT
public:
    explicit ThykzzForm(QWidget* parent = nullptr);

    // The menu's "会员卡转帐" for the member given. True when a transfer
    // was made (and both members announced).
    bool ShowFor(const cardops::MemberCard& m);
    // The same preparation without showing; false when the window is not to be shown.
    bool PrepareFor(const cardops::MemberCard& m);

    Decimal SourceBalance;   // the source card's balance when prepared, four decimals

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label11;
    QLabel* Label12;
    QLabel* Label13;
    QLabel* Label14;
    QLabel* Label5;
    QLineEdit* Edit1;
    QPushButton* BitBtn1;
    QLabel* Label6;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    ui::MoneyEdit* CurrencyEdit1;
    QGroupBox* GroupBox2;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    QLabel* Label10;
    QLabel* Label15;
    QLabel* Label16;
    QLabel* Label17;
    QLabel* Label18;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QFrame* Panel1;
    ui::DBGrid* DBGrid1;
    QPushButton* BitBtn4;
    QPushButton* BitBtn5;

public slots:
    void RadioButton1Click();
    void RadioButton2Click();
    void BitBtn1Click();    // 查询: the receiving-card chooser
    void BitBtn4Click();    // the chooser's 确定
    void DBGrid1DblClick();
    void BitBtn5Click();    // the chooser's 取消
    void BitBtn2Click();    // 确定: transfer
    void BitBtn3Click();
    void FormClose();

protected:
    void done(int r) override;

private:
    void closeChooser();
    bool m_done = false;
};

extern ThykzzForm* hykzzForm;
