#pragma once
// 员工设置: the dialog that adds or edits one employee of the settings window's employee page.
#include "settings/settings.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TygszForm : public QDialog {
    Q_OBJECT
public:
    explicit TygszForm(QWidget* parent = nullptr);

    // Opens empty for a new employee; true when one was saved.
    bool openForAdd();
    // Opens on the employee given, the name locked; true when the changes were saved.
    bool openForEdit(const settings::Employee& e);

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

public slots:
    void BitBtn1Click();
    void BitBtn2Click();

private:
    bool AddMode = false;
};

extern TygszForm* ygszForm;
