#pragma once
// 兑换商品设置: add or edit an exchange item (code, name, pieces in stock, points per piece).
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TdhspForm : public QDialog {
    Q_OBJECT
public:
    explicit TdhspForm(QWidget* parent = nullptr);

    // What the settings window's add and edit buttons do before showing the dialog.
    void PrepareAdd();
    void PrepareEdit(const QString& code, const QString& name, qint64 stock, qint64 points);

    // Opens for a new exchange goods, or on the one given; true when it was saved.
    bool openForAdd();
    bool openForEdit(const QString& code, const QString& name, qint64 stock, qint64 points);

    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QLabel* Label3;
    QLineEdit* Edit3;
    QLabel* Label4;
    QLineEdit* Edit4;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    bool AddMode = false;

public slots:
    void FormCreate();
    void BitBtn1Click();
    void BitBtn2Click();
};

extern TdhspForm* dhspForm;
