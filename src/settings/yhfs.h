#pragma once
// 优惠方式设置: adds or edits one discount scheme (deposit bonus or spending converted to cash).
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class MoneyEdit;
}

class TyhfsForm : public QDialog {
    Q_OBJECT
public:
    explicit TyhfsForm(QWidget* parent = nullptr);

    // Add mode: empty keys, factor 1, kind 1.
    void prepareAdd();
    // Edit mode on the current row of ADODS_yhfs, code and name locked, kind read from the
    // stored 优惠编号; false when the list is empty or the scheme is no longer stored.
    bool prepareEdit();
    // Shows the row of a kind (1: the factor; 2: the step and the cash) and keeps the kind.
    void showKind(int kind);

    // Opens for a new scheme, or on the current row; true when it was saved.
    bool openForAdd();
    bool openForEdit();

    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QLabel* Label3;
    QComboBox* ComboBox1;
    QLabel* Label4;
    QLineEdit* Edit3;
    QLabel* Label5;
    ui::MoneyEdit* CurrencyEdit1;
    QLabel* Label6;
    ui::MoneyEdit* CurrencyEdit2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    // true: adding a scheme; false: editing the scheme whose code is in Edit1.
    bool AddMode = false;
    // The kind being edited: 1 deposit bonus, 2 spending converted to cash, 0 before any use.
    int Kind = 0;

public slots:
    void FormCreate();
    void ComboBox1Change();
    void BitBtn1Click();
    void BitBtn2Click();
};

extern TyhfsForm* yhfsForm;
