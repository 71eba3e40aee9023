#pragma once
// 会员消费统计: settled member visits with their items, the consumed items, and the ranking of
// members by consumption, each over a date range.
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
namespace db { class Dataset; }

class ThyxftjForm : public QDialog {
    Q_OBJECT
public:
    explicit ThyxftjForm(QWidget* parent = nullptr);
    ~ThyxftjForm() override;

    // The launcher's opening steps (after its right): level lists, today on every page, the
    // three views queried for today and laid out; Open() then shows the first page modally.
    void Prepare();
    void Open();

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet3;

    // 会员消费汇总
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
    QToolButton* SpeedButton3;   // 导出
    ui::DBGrid* DBGrid1;
    std::unique_ptr<stats::BranchChoice> Branch;   // of the visit summary, once the salon has branches
    QLabel* Panel4;              // caption strip "会员消费详细记录"
    ui::DBGrid* DBGrid2;

    // 会员消费明细
    QFrame* Panel2;
    QLabel* Label5;
    QComboBox* ComboBox2;
    QLabel* Label6;
    ui::DateEdit* DateEdit3;
    QLabel* Label7;
    ui::DateEdit* DateEdit4;
    QLabel* Label8;
    QLineEdit* Edit2;
    QLabel* Label9;
    QLineEdit* Edit3;
    QToolButton* SpeedButton4;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton6;
    ui::DBGrid* DBGrid3;
    std::unique_ptr<stats::BranchChoice> Branch2;   // of the item lines, once the salon has branches

    // 会员消费排行
    QFrame* Panel3;
    QLabel* Label10;
    QComboBox* ComboBox3;
    QLabel* Label11;
    ui::DateEdit* DateEdit5;
    QLabel* Label12;
    ui::DateEdit* DateEdit6;
    QLabel* Label13;
    QLineEdit* Edit4;
    QToolButton* SpeedButton7;
    QToolButton* SpeedButton8;
    QToolButton* SpeedButton9;
    ui::DBGrid* DBGrid4;
    std::unique_ptr<stats::BranchChoice> Branch3;   // of the ranking, once the salon has branches

    ui::ProgressStrip* Strip;   // over the window while a page's query is read

public slots:
    void DBGrid1CellClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    void SpeedButton8Click();
    void SpeedButton9Click();

protected:
    void done(int r) override;

private:
    // Each page's query over its date range and conditions.
    void queryVisits();
    void queryItems();
    void queryRanking();
    void openVisitItems();
    void layOutVisits();
    void layOutVisitItems();
    void layOutItems();
    void layOutRanking();
    void useBranch(db::Dataset& ds, const QString& branch, const QString& all, const QString& ofBranch);

    QString m_allLines, m_allRanking;   // the statements of all branches
};

extern ThyxftjForm* hyxftjForm;
