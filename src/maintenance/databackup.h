#pragma once
// 数据备份: copies the database into a chosen folder as zelva.mvb.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TbackupForm : public QDialog {
    Q_OBJECT
public:
    explicit TbackupForm(QWidget* parent = nullptr);
    QLabel* Label2;  // title
    QLabel* Label1;
    QLineEdit* Edit1;  // the backup folder
    QPushButton* BitBtn2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn3;

    // What the menu's "数据备份" does after its right: prefills the folder "backup" beside the
    // program and shows the window modally.
    void Prepare();
    int Open();

public slots:
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
};

extern TbackupForm* backupForm;
