#pragma once
// 库存商品统计: the stock of every goods item as read at opening, and the purchases and returns
// over a date range, filtered by category and goods name.
#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
namespace ui { class DBGrid; class DateEdit; }

class TkcsptjForm : public QDialog {
    Q_OBJECT
public:
    explicit TkcsptjForm(QWidget* parent = nullptr);

    // The launcher's opening steps (after its right): category lists, today's dates, empty
    // names, the stock read once, today's purchases and returns, the first page in front.
    void Prepare();
    // Prepare() and show modally.
    void Open();

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QFrame* Panel1;
    QLabel* Label1;
    QComboBox* ComboBox1;
    QLabel* Label2;
    QLineEdit* Edit1;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    ui::DBGrid* DBGrid1;
    QFrame* Panel2;
    QLabel* Label3;
    QComboBox* ComboBox2;
    QLabel* Label4;
    ui::DateEdit* DateEdit1;
    QLabel* Label5;
    ui::DateEdit* DateEdit2;
    QLabel* Label6;
    QLineEdit* Edit2;
    QLabel* Label7;
    QToolButton* SpeedButton4;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton6;
    ui::DBGrid* DBGrid2;

public slots:
    void SpeedButton1Click();   // 查询 (stock: filters the list read at opening)
    void SpeedButton2Click();   // 打印 (stock)
    void SpeedButton3Click();   // 导出 (stock)
    void SpeedButton4Click();   // 查询 (purchases and returns)
    void SpeedButton5Click();   // 打印 (purchases and returns)
    void SpeedButton6Click();   // 导出 (purchases and returns)
    void FormClose();

protected:
    void done(int r) override;

private:
    void layOutStock();
    void layOutPurchases();
};

extern TkcsptjForm* kcsptjForm;
