#pragma once
// 会员换卡: gives the current member a new card number and a new password; the member's
// history moves to the new number with the card.
#include "members/cardops.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class ThyhkForm : public QDialog {
    Q_OBJECT
public:
    explicit ThyhkForm(QWidget* parent = nullptr);

    // The menu's "会员换卡" for the member given. True when the card was
    // changed (and the member announced under its new number).
    bool ShowFor(const cardops::MemberCard& m);
    // The same preparation without showing; false when the window is not to be shown.
    bool PrepareFor(const cardops::MemberCard& m);

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    QLabel* Label10;
    QLabel* Label11;
    QLabel* Label12;
    QLabel* Label13;
    QLabel* Label14;
    QLabel* Label15;
    QLabel* Label16;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

public slots:
    void BitBtn1Click();
    void BitBtn2Click();

private:
    bool m_changed = false;
};

extern ThyhkForm* hyhkForm;
