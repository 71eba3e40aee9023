#pragma once
// 商品信息设置: add or edit a goods item or service - category, code, name, unit, prices,
// opening stock, lowest discount and the commission rule of the serving employee.
#include "settings/goods.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ui {
class MoneyEdit;
}

class TspszForm : public QDialog {
    Q_OBJECT
public:
    explicit TspszForm(QWidget* parent = nullptr);

    // What the settings window's add and edit buttons do before showing the dialog.
    void PrepareAdd();
    void PrepareEdit(const goods::GoodsItem& g);

    // Opens for new goods, or on the goods given; true when they were saved.
    bool openForAdd();
    bool openForEdit(const goods::GoodsItem& g);

    static constexpr int kHeight = 312;          // help hidden
    static constexpr int kHeightWithHelp = 438;

    QLabel* Label1;
    QComboBox* ComboBox1;
    QLabel* Label2;
    QLineEdit* Edit1;
    QLabel* Label3;
    QLineEdit* Edit2;
    QLabel* Label4;
    QLineEdit* Edit3;
    QLabel* Label5;
    ui::MoneyEdit* CurrencyEdit1;
    QLabel* Label6;
    ui::MoneyEdit* CurrencyEdit2;
    QLabel* Label7;
    QLineEdit* Edit4;
    QLabel* Label8;
    QLineEdit* Edit5;
    QLabel* Label11;
    QGroupBox* GroupBox1;
    QLabel* Label12;
    QComboBox* ComboBox2;
    QLabel* Label9;
    QLineEdit* Edit6;
    QLabel* Label10;
    QPushButton* BitBtn3;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPlainTextEdit* Memo1;

    bool AddMode = false;

public slots:
    void FormCreate();
    void ComboBox2Change();
    void BitBtn3Click();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    // Only the cancel button closes this dialog; Escape does not.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void fillCategories();
    void showCommissionRow(int kind);
    void hideHelp();
};

extern TspszForm* spszForm;
