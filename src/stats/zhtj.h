#pragma once
// 综合统计: every consumed item line and every recharge of one period (today, this month, or a
// date range) on two pages.
#include "stats/goodsstats.h"

#include <QDialog>
#include <memory>

class QFrame;
class QLabel;
class QRadioButton;
class QTabWidget;
class QToolButton;
namespace ui { class DBGrid; class DateEdit; class ProgressStrip; }
namespace stats { class BranchChoice; }

class TzhtjForm : public QDialog {
    Q_OBJECT
public:
    explicit TzhtjForm(QWidget* parent = nullptr);
    ~TzhtjForm() override;

    // The launcher's opening steps (after its right): "当日数据" checked, both dates today and
    // disabled, today's lines and recharges, the grids laid out, the page "消费记录" in front.
    void Prepare();
    // Prepare() and show modally.
    void Open();
    // The period the radio buttons choose now.
    goodsstats::Period chosenPeriod() const;

    QFrame* Panel1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    ui::DateEdit* DateEdit1;
    QLabel* Label1;
    ui::DateEdit* DateEdit2;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    ui::DBGrid* DBGrid1;
    ui::DBGrid* DBGrid2;
    ui::ProgressStrip* Strip;   // over the window while a statistic is read
    std::unique_ptr<stats::BranchChoice> Branch;   // of both pages, once the salon has branches

public slots:
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void SpeedButton1Click();   // 统计
    void SpeedButton2Click();   // 打印 (the page in front)
    void SpeedButton3Click();   // 导出 (the page in front)
    void FormClose();

protected:
    void done(int r) override;

private:
    void openFor(const goodsstats::DayRange& range);
    void layOutLines();
    void layOutRecharges();
};

extern TzhtjForm* zhtjForm;
