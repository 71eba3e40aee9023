#pragma once
// 数据恢复: puts a backup file (zelva.mvb) in place of the database.
#include <QDialog>

class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;

class TrestoreForm : public QDialog {
    Q_OBJECT
public:
    explicit TrestoreForm(QWidget* parent = nullptr);
    QLabel* Label2;  // title
    QLabel* Label1;
    QLineEdit* Edit1;  // the backup file to restore
    QLabel* Label3;
    QLineEdit* Edit2;  // the super user's password: a restore replaces the operators too
    QPushButton* BitBtn2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn3;
    QFileDialog* OpenDialog1;  // shows and selects files ending in ".mvb"

    // What the menu's "数据恢复" does after its right: prefills the folder "backup" beside the
    // program and shows the window modally.
    void Prepare();
    int Open();

public slots:
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
};

extern TrestoreForm* restoreForm;
