#pragma once
// 版权信息: who made the program and who may use it.
#include <QDialog>

class QLabel;
class QPushButton;

class TbqxxForm : public QDialog {
    Q_OBJECT
public:
    explicit TbqxxForm(QWidget* parent = nullptr);
    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QPushButton* BitBtn1;
public slots:
    void BitBtn1Click();
};

extern TbqxxForm* bqxxForm;
