#pragma once
// 商品消费统计: the goods consumed over a date range, totalled per goods item on one page and
// line by line on the other, filtered by category and goods name.
#include <QDialog>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
namespace ui { class DBGrid; class DateEdit; class ProgressStrip; }
namespace stats { class BranchChoice; }

class TspxftjForm : public QDialog {
    Q_OBJECT
public:
    explicit TspxftjForm(QWidget* parent = nullptr);
    ~TspxftjForm() override;

    // The launcher's opening steps (after its right): category lists, today in the four date
    // edits, empty names, both queries for today, the grids laid out, the first page in front.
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
    ui::DateEdit* DateEdit1;
    QLabel* Label3;
    ui::DateEdit* DateEdit2;
    QLabel* Label4;
    QLineEdit* Edit1;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    ui::DBGrid* DBGrid1;
    std::unique_ptr<stats::BranchChoice> Branch1;   // of the totals, once the salon has branches
    QFrame* Panel2;
    QLabel* Label5;
    QComboBox* ComboBox2;
    QLabel* Label6;
    ui::DateEdit* DateEdit3;
    QLabel* Label7;
    ui::DateEdit* DateEdit4;
    QLabel* Label8;
    QLineEdit* Edit2;
    QToolButton* SpeedButton4;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton6;
    ui::DBGrid* DBGrid2;
    std::unique_ptr<stats::BranchChoice> Branch2;   // of the lines, once the salon has branches
    ui::ProgressStrip* Strip;   // over the window while a page's query is read

public slots:
    void SpeedButton1Click();   // 查询 (summary)
    void SpeedButton2Click();   // 打印 (summary)
    void SpeedButton3Click();   // 导出 (summary)
    void SpeedButton4Click();   // 查询 (details)
    void SpeedButton5Click();   // 打印 (details)
    void SpeedButton6Click();   // 导出 (details)
    void FormClose();

protected:
    void done(int r) override;

private:
    // Each page's query over its date range, category and name.
    void querySummary();
    void queryDetails();
    void layOutSummary();
    void layOutDetails();
};

extern TspxftjForm* spxftjForm;
