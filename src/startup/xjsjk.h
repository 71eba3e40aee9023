#pragma once
// 新建数据库: the first start with no database file. Asks twice for the initial password of
// "超级用户" and creates the database with its built-in rows. Not one of the registered windows:
// it runs before the data module exists.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TxjsjkForm : public QDialog {
    Q_OBJECT
public:
    explicit TxjsjkForm(const QString& databaseFile, QWidget* parent = nullptr);
    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* Edit1;  // 初始密码
    QLabel* Label3;
    QLineEdit* Edit2;  // 确认密码
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

public slots:
    void BitBtn1Click();
    void BitBtn2Click();

private:
    QString m_file;
};

// Offers to create the missing database, then shows TxjsjkForm. True when the file now exists.
bool offerNewDatabase(const QString& databaseFile);
// Whether start-up has a database file to offer: an installation on a server has none, and its
// database is made with `--create-database`.
bool databaseFileMissing();
