#pragma once
// 会员卡信息: the current member's card at a glance, read only.
#include "members/cardops.h"

#include <QDialog>

class QLabel;
class QPushButton;

class ThykxxForm : public QDialog {
    Q_OBJECT
public:
    explicit ThykxxForm(QWidget* parent = nullptr);

    // The menu's "查看会员卡信息" for the member given.
    void ShowFor(const cardops::MemberCard& m);
    // The same preparation without showing; false when the window is not to be shown.
    bool PrepareFor(const cardops::MemberCard& m);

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
    QPushButton* BitBtn2;

public slots:
    void BitBtn2Click();
};

extern ThykxxForm* hykxxForm;
