#pragma once
// 会员情况统计: the member list filtered by join date, level and card number, and bar charts of
// the members by level, discount scheme, birth year and occupation.
#include "stats/memberstats.h"

#include <QDialog>

class QAbstractBarSeries;
class QChartView;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
namespace ui { class DBGrid; class DateEdit; }

class ThyqktjForm : public QDialog {
    Q_OBJECT
public:
    explicit ThyqktjForm(QWidget* parent = nullptr);

    // The launcher's opening steps (after its right): level list, empty filters, all members,
    // the grid laid out; Open() then shows the table page modally.
    void Prepare();
    void Open();

    // The bars of the last "统计", in the chart's order.
    const QList<stats::Bar>& chartBars() const { return m_bars; }

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QFrame* Panel1;
    QLabel* Label1;
    QComboBox* ComboBox1;
    QLabel* Label2;
    ui::DateEdit* DateEdit1;
    QLabel* Label3;
    ui::DateEdit* DateEdit2;
    QLabel* Label4;
    QLineEdit* Edit1;
    QToolButton* SpeedButton1;   // 查询
    QToolButton* SpeedButton2;   // 打印
    QToolButton* SpeedButton5;   // 导出
    QToolButton* SpeedButton3;   // 退出
    ui::DBGrid* DBGrid1;
    QFrame* Panel2;
    QLabel* Label5;
    QComboBox* ComboBox2;
    QToolButton* SpeedButton4;   // 统计
    QToolButton* SpeedButton6;   // 退出
    QChartView* DBChart1;
    QAbstractBarSeries* Series1 = nullptr;   // made by "统计", freed on closing

public slots:
    void FormCreate();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();

protected:
    void done(int r) override;

private:
    void layOutGrid();
    void showBars(const QString& title);
    void freeSeries();
    QList<stats::Bar> m_bars;
};

extern ThyqktjForm* hyqktjForm;
