#pragma once
// 员工提成统计: each employee's commission over a date range, worked out from the commission
// records, and the records of the employee chosen in the summary.
#include <QDialog>
#include <memory>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QToolButton;
namespace stats { class BranchChoice; }
namespace ui { class DBGrid; class DateEdit; class ProgressStrip; }

class TygtctjForm : public QDialog {
    Q_OBJECT
public:
    explicit TygtctjForm(QWidget* parent = nullptr);
    ~TygtctjForm() override;

    // The launcher's opening steps (after its right): employee list, today's dates, both work
    // tables emptied and their grids laid out; nothing is computed until "查询".
    void Prepare();
    // Prepare() and show modally.
    void Open();

    QFrame* Panel1;
    QLabel* Label1;
    QComboBox* ComboBox1;
    QLabel* Label2;
    ui::DateEdit* DateEdit1;
    QLabel* Label3;
    ui::DateEdit* DateEdit2;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    std::unique_ptr<stats::BranchChoice> Branch;   // once the salon has branches
    QGroupBox* GroupBox1;
    ui::DBGrid* DBGrid1;
    QGroupBox* GroupBox2;
    ui::DBGrid* DBGrid2;
    ui::ProgressStrip* Strip;   // over the window while the records are summed

public slots:
    void SpeedButton1Click();   // 查询
    void SpeedButton2Click();   // 打印
    void SpeedButton3Click();   // 导出 (the summary)
    void DBGrid1CellClick(int row);
    void FormClose();

protected:
    void done(int r) override;

private:
    void closeWorkTables();   // the grids' datasets, before their tables are rebuilt
    void layOutSummary();
    void layOutDetails();
    void showDetails(const QString& employee);

    QString m_branch;   // of the summary shown: its details are of the same branch
};

extern TygtctjForm* ygtctjForm;
