#pragma once
// 系统设置: the settings window with its five pages - member cards, goods, reminders and data
// clearing, points, employees. Created once; every opening reloads every page.
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace ui {
class DBGrid;
class DateEdit;
class MoneyEdit;
} // namespace ui

class TxtszForm : public QDialog {
    Q_OBJECT
public:
    explicit TxtszForm(QWidget* parent = nullptr);

    // What the main window's settings command does after the right check: reloads every page,
    // shows the first pages and runs the window modally.
    int prepareAndShow();
    // The reload alone (also used by the screenshot tool and the tests).
    void prepare();

    // Item data roles of the goods tree: a goods node keeps its code and name here.
    static constexpr int kCodeRole = Qt::UserRole + 1;
    static constexpr int kNameRole = Qt::UserRole + 2;

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet3;
    QWidget* TabSheet4;
    QWidget* TabSheet5;

    // Page 1 "会员卡设置"
    QGroupBox* GroupBox1;
    ui::DBGrid* DBGrid1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QGroupBox* GroupBox2;
    QTabWidget* PageControl2;
    QWidget* TabSheet6;
    QWidget* TabSheet7;
    ui::DBGrid* DBGrid2;
    QPushButton* BitBtn4;
    QPushButton* BitBtn5;
    QPushButton* BitBtn6;
    ui::DBGrid* DBGrid3;
    QPushButton* BitBtn7;
    QPushButton* BitBtn8;
    QPushButton* BitBtn9;

    // Page 2 "商品设置"
    QGroupBox* GroupBox3;
    ui::DBGrid* DBGrid4;
    QPushButton* BitBtn10;
    QPushButton* BitBtn11;
    QPushButton* BitBtn12;
    QGroupBox* GroupBox4;
    ui::DBGrid* DBGrid5;
    QPushButton* BitBtn13;
    QPushButton* BitBtn14;
    QPushButton* BitBtn15;
    QGroupBox* GroupBox5;
    QLabel* Label1;
    QComboBox* ComboBox1;
    ui::DBGrid* DBGrid6;
    QPushButton* BitBtn16;
    QPushButton* BitBtn17;
    QPushButton* BitBtn18;
    QPushButton* BitBtn19;

    // Page 3 "其它设置"
    QLabel* Label3;
    QCheckBox* CheckBox1;
    QLabel* Label4;
    QLineEdit* Edit2;
    QLabel* Label5;
    QLabel* Label6;
    QCheckBox* CheckBox2;
    QLabel* Label7;
    ui::MoneyEdit* CurrencyEdit1;
    QLabel* Label8;
    QLabel* Label9;
    QCheckBox* CheckBox3;
    QPushButton* BitBtn20;
    QLabel* Label10;
    QCheckBox* CheckBox4;
    QLabel* Label11;
    ui::DateEdit* DateEdit1;
    QLabel* Label12;
    ui::DateEdit* DateEdit2;
    QCheckBox* CheckBox5;
    QLabel* Label13;
    ui::DateEdit* DateEdit3;
    QLabel* Label14;
    ui::DateEdit* DateEdit4;
    QCheckBox* CheckBox6;
    QLabel* Label15;
    QLabel* Label16;
    QPushButton* BitBtn21;

    // Page 4 "积分设置"
    QGroupBox* GroupBox6;
    QCheckBox* CheckBox7;
    QLabel* Label17;
    ui::MoneyEdit* CurrencyEdit2;
    QLabel* Label18;
    QCheckBox* CheckBox8;
    QLineEdit* Edit3;
    QLabel* Label19;
    QLabel* Label20;
    ui::MoneyEdit* CurrencyEdit3;
    QLabel* Label21;
    QLabel* Label22;
    QComboBox* ComboBox2;
    QPushButton* BitBtn22;
    QGroupBox* GroupBox7;
    QTabWidget* PageControl3;
    QWidget* TabSheet8;
    QWidget* TabSheet9;
    QLabel* Label23;
    QLineEdit* Edit4;
    QToolButton* SpeedButton1;
    ui::DBGrid* DBGrid8;
    QTreeWidget* TreeView1;
    QLabel* Label24;
    QLineEdit* Edit5;
    QLabel* Label25;
    ui::DBGrid* DBGrid7;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;

    // Page 5 "员工设置"
    QGroupBox* GroupBox8;
    ui::DBGrid* DBGrid9;
    QPushButton* BitBtn26;
    QPushButton* BitBtn27;
    QPushButton* BitBtn28;

    // The selected points goods; an empty name means none.
    QString SelectedGoodsCode;
    QString SelectedGoodsName;

public slots:
    void FormCreate();
    void FormClose();

    // Page 1, with the card catalogue dialogs (xtsz_cards.cpp).
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void BitBtn7Click();
    void BitBtn8Click();
    void BitBtn9Click();

    // Page 2, with the goods catalogue dialogs (xtsz_goods.cpp).
    void BitBtn10Click();
    void BitBtn11Click();
    void BitBtn12Click();
    void BitBtn13Click();
    void BitBtn14Click();
    void BitBtn15Click();
    void BitBtn16Click();
    void BitBtn17Click();
    void BitBtn18Click();
    void BitBtn19Click();
    void ComboBox1Change();

    // Pages 3 to 5.
    void BitBtn20Click();
    void BitBtn21Click();
    void BitBtn22Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void DBGrid8CellClick();
    void DBGrid8DblClick();
    void TreeView1MouseDown(QTreeWidgetItem* node);
    void TreeView1DblClick();
    void BitBtn26Click();
    void BitBtn27Click();
    void BitBtn28Click();

    // Grid set-up after a (re)opening, also used by the catalogue dialogs after a save.
    void setupGrid1();
    void setupGrid2();
    void setupGrid3();
    void setupGrid4();
    void setupGrid5();
    void setupGrid6();
    void setupGrid7();
    void setupGrid8();
    void setupGrid9();
    void rebuildGoodsTree();

protected:
    void done(int r) override;
};

extern TxtszForm* xtszForm;
