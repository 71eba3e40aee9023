#pragma once
// 商品进退货: a purchase raises, a return lowers the stock of one goods item; every entry is
// journaled.
#include "settings/goods.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TspjthForm : public QDialog {
    Q_OBJECT
public:
    explicit TspjthForm(QWidget* parent = nullptr);

    // What the settings window's purchase/return button does before showing the dialog.
    void Prepare(const goods::GoodsItem& g);

    // Opens on the goods given; true when an entry was recorded.
    bool openForGoods(const goods::GoodsItem& g);

    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLabel* Label8;
    QLabel* Label2;
    QLabel* Label9;
    QLabel* Label3;
    QLabel* Label10;
    QLabel* Label4;
    QLabel* Label11;
    QLabel* Label5;
    QLabel* Label12;
    QLabel* Label6;
    QLineEdit* Edit1;
    QLabel* Label7;
    QLineEdit* Edit2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

public slots:
    void RadioButton1Click();
    void RadioButton2Click();
    void BitBtn1Click();
    void BitBtn2Click();
};

extern TspjthForm* spjthForm;
