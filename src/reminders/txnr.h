#pragma once
// 添加提醒内容: adds or edits one event reminder - its member, status, text, outcome, and the
// rule by which it falls due.
#include "reminders/eventreminders.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
namespace ui { class DBGrid; class DateEdit; }

class TtxnrForm : public QDialog {
    Q_OBJECT
public:
    explicit TtxnrForm(QWidget* parent = nullptr);

    // Opens for a new reminder, or on reminder `no`; true when it was saved.
    bool openForAdd();
    bool openForEdit(qint64 no, const reminders::EventReminder& r);
    // The same filling without showing.
    void PrepareAdd();
    void PrepareEdit(qint64 no, const reminders::EventReminder& r);

    QLabel* Label1;
    QLineEdit* Edit1;
    QToolButton* SpeedButton1;
    QLabel* Label2;
    QLabel* Label13;    // 会员卡号
    QLabel* Label3;
    QLabel* Label14;    // 会员姓名
    QLabel* Label4;
    QComboBox* ComboBox5;
    QLabel* Label5;
    QComboBox* ComboBox1;
    QLabel* Label6;
    QLineEdit* Edit2;
    QLabel* Label7;
    QLineEdit* Edit3;
    QGroupBox* GroupBox1;
    QLabel* Label8;     // 提醒时间：
    ui::DateEdit* DateEdit1;
    QLabel* Label9;     // 日提醒会员
    QCheckBox* CheckBox1;  // 星期一 ... 星期日
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox3;
    QCheckBox* CheckBox4;
    QCheckBox* CheckBox5;
    QCheckBox* CheckBox6;
    QCheckBox* CheckBox7;
    QLabel* Label10;    // 每月的
    QComboBox* ComboBox2;
    QLabel* Label11;    // 号提醒会员
    QLabel* Label12;    // 每年的
    QComboBox* ComboBox3;
    QLabel* Label15;    // 月
    QComboBox* ComboBox4;
    QLabel* Label16;    // 号提醒会员
    QFrame* Panel5;
    ui::DBGrid* DBGrid1;
    QPushButton* BitBtn7;
    QPushButton* BitBtn8;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;

    bool AddMode = true;
    qint64 EditNo = 0;          // 编号 of the reminder being edited
    QString KeptFormat;         // a birthday reminder's rule, saved unchanged
    QString KeptTiming;

public slots:
    void ComboBox1Change();
    void SpeedButton1Click();   // 查询: the member chooser
    void BitBtn7Click();        // chooser 确定
    void DBGrid1DblClick();
    void BitBtn8Click();        // chooser 取消
    void BitBtn2Click();        // 确定
    void BitBtn3Click();        // 取消

protected:
    void done(int r) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void resetRuleControls();
    void showGroupOf(int kindIndex);
    void closeChooser();
    QList<QCheckBox*> weekdays() const;
    bool m_preparing = false;
};

extern TtxnrForm* txnrForm;
