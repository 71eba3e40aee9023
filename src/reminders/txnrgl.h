#pragma once
// 提醒内容过滤: lists the event reminders due within a date range, by status and kind.
#include "reminders/eventreminders.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
namespace ui { class DateEdit; }

class TtxnrglForm : public QDialog {
    Q_OBJECT
public:
    explicit TtxnrglForm(QWidget* parent = nullptr);

    // Asks for a filter; nothing when cancelled.
    std::optional<reminders::ListChoice> chooseFilter();
    // The opening state: both dates today, both lists on "全部".
    void PrepareFilter();

    QLabel* Label1;
    QLabel* Label2;
    ui::DateEdit* DateEdit1;
    QLabel* Label3;
    ui::DateEdit* DateEdit2;
    QLabel* Label4;
    QComboBox* ComboBox1;
    QLabel* Label5;
    QComboBox* ComboBox2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

public slots:
    void BitBtn1Click();
    void BitBtn2Click();

private:
    reminders::ListChoice m_chosen;
};

extern TtxnrglForm* txnrglForm;
