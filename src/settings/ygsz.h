#pragma once
// 员工设置: the dialog that adds or edits one employee of the settings window's employee page.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TygszForm : public QDialog {
    Q_OBJECT
public:
    explicit TygszForm(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QLineEdit* Edit5;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    // True while adding, false while editing; set by the opening button.
    bool AddMode = false;

public slots:
    void BitBtn1Click();
    void BitBtn2Click();
};

extern TygszForm* ygszForm;
