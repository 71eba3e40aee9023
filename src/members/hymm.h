#pragma once
// 会员密码: asks a member card's password, then reports the card lost (use 1), cancels the loss
// report (use 2), or only confirms the password for a caller (any other use: checkout, transfer).
#include "members/cardops.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class ThymmForm : public QDialog {
    Q_OBJECT
public:
    explicit ThymmForm(QWidget* parent = nullptr);

    enum { ReportLost = 1, CancelLoss = 2, CheckoutCheck = 3, TransferCheck = 4 };

    // Shows the dialog for one card: card number and name filled, password box empty, the
    // caption and use set, the result flag false. Answers the result flag.
    bool AskPassword(const QString& card, const QString& name, const QString& caption, int use);
    // The same preparation without showing.
    void Prepare(const QString& card, const QString& name, const QString& caption, int use);
    // The password check of a caller, caption "验证密码": true once the typed password matched.
    bool VerifyPassword(const QString& card, const QString& name, int use = CheckoutCheck);

    // The menu's "会员卡挂失" and "取消挂失" for the member given.
    void ReportCardLost(const cardops::MemberCard& m);
    void CancelCardLoss(const cardops::MemberCard& m);

    int Use = 0;          // use code of this showing
    bool Passed = false;  // result flag: the password was accepted

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

public slots:
    void BitBtn1Click();
    void BitBtn2Click();
};

extern ThymmForm* hymmForm;
