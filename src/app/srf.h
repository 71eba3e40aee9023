#pragma once
// 设置输入法: choose the input method for Chinese text entry (takes effect at the next start).
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class TsrfForm : public QDialog {
    Q_OBJECT
public:
    explicit TsrfForm(QWidget* parent = nullptr);
    QLabel* Label1;
    QComboBox* ComboBox1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QLabel* Label2;
public slots:
    void BitBtn1Click();
    void BitBtn2Click();
};

extern TsrfForm* srfForm;
