#pragma once
// 事件提醒: today's or all event reminders, found by member, filtered by a date range, status
// and kind; added, edited and deleted through the reminder dialog.
#include "reminders/eventreminders.h"

#include <QDialog>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
namespace ui { class DBGrid; }

class TsjtxForm : public QDialog {
    Q_OBJECT
public:
    explicit TsjtxForm(QWidget* parent = nullptr);

    // The main window's "事件提醒" after its right: today's reminders, search box empty,
    // shown modally.
    void ShowEventReminders();
    // The opening steps without showing.
    void PrepareShow();
    // Rebuilds the list view (search filter removed) and lays out the grid.
    void BuildList(const reminders::ListChoice& c);
    // Today's list when `today`, else all reminders.
    void BuildListInMode(bool today);
    // Whether the radio buttons ask for today's list.
    bool TodayMode() const;

    QFrame* Panel1;
    QLabel* Label1;
    QLineEdit* Edit1;
    QToolButton* SpeedButton1;
    QGroupBox* GroupBox1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QPushButton* BitBtn4;
    QPushButton* BitBtn5;
    ui::DBGrid* DBGrid1;

public slots:
    void SpeedButton1Click();   // 查询
    void RadioButton1Click();   // 当日提醒
    void RadioButton2Click();   // 全部提醒
    void BitBtn2Click();        // 添加提醒内容
    void BitBtn3Click();        // 修改提醒内容
    void DBGrid1DblClick();
    void BitBtn4Click();        // 删除提醒内容
    void BitBtn5Click();        // 提醒内容过滤

protected:
    void done(int r) override;

private:
    void layOutGrid();
    bool hasCurrentRow() const;
};

extern TsjtxForm* sjtxForm;
