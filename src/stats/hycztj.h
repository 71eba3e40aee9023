#pragma once
// 会员充值统计: the recharge records of a date range, searched by card number or name, of
// one branch or all.
#include <QDialog>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;
namespace ui { class DBGrid; class DateEdit; class ProgressStrip; }
namespace stats { class BranchChoice; }

class ThycztjForm : public QDialog {
    Q_OBJECT
public:
    explicit ThycztjForm(QWidget* parent = nullptr);
    ~ThycztjForm() override;

    // The launcher's opening steps (after its right): today's recharges, an empty search, the
    // grid laid out; Open() then shows the window modally.
    void Prepare();
    void Open();

    QFrame* Panel1;
    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    ui::DateEdit* DateEdit1;
    QLabel* Label3;
    ui::DateEdit* DateEdit2;
    QToolButton* SpeedButton1;   // 查询
    QToolButton* SpeedButton2;   // 打印
    QToolButton* SpeedButton3;   // 导出
    ui::DBGrid* DBGrid1;
    std::unique_ptr<stats::BranchChoice> Branch;   // shown once the salon has branches
    ui::ProgressStrip* Strip;                      // over the window while the recharges are read

public slots:
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();

protected:
    void done(int r) override;

private:
    // The recharges of the chosen days, searched and of the branch chosen.
    void query();
    void layOutGrid();
};

extern ThycztjForm* hycztjForm;
