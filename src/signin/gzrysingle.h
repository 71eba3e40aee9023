#pragma once
// 操作人员: the new-operator dialog of the operators window.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TgzrysingleForm : public QDialog {
    Q_OBJECT
public:
    explicit TgzrysingleForm(QWidget* parent = nullptr);
    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QLabel* Label3;
    QLineEdit* Edit3;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    // Empties the three edits and shows the dialog modally; Accepted once the operator is stored.
    int Open();
public slots:
    void BitBtn1Click();
    void BitBtn2Click();
};

extern TgzrysingleForm* gzrysingleForm;
