#pragma once
// 统计报表: the statistics launcher, one rounded button per statistics window.
#include <QDialog>

class QLabel;
class QPushButton;

class TtjbbForm : public QDialog {
    Q_OBJECT
public:
    explicit TtjbbForm(QWidget* parent = nullptr);

    // The main window's "统计报表" command after its own rights check: shows the launcher modally.
    void Open();

    QLabel* fcImager1;
    QPushButton* fcShapeBtn1;
    QPushButton* fcShapeBtn2;
    QPushButton* fcShapeBtn3;
    QPushButton* fcShapeBtn4;
    QPushButton* fcShapeBtn5;
    QPushButton* fcShapeBtn6;
    QPushButton* fcShapeBtn7;
    QPushButton* fcShapeBtn8;

public slots:
    // Member statistics (tjbb.cpp).
    void fcShapeBtn1Click();
    void fcShapeBtn2Click();
    void fcShapeBtn3Click();
    // Exchange, stock, goods, comprehensive and commission statistics (tjbb_others.cpp).
    void fcShapeBtn4Click();
    void fcShapeBtn5Click();
    void fcShapeBtn6Click();
    void fcShapeBtn7Click();
    void fcShapeBtn8Click();
};

extern TtjbbForm* tjbbForm;
