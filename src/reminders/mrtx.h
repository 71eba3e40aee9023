#pragma once
// 每日提醒: the day's reminders - due event reminders and low balances - with the choice of
// showing them after every login.
#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;
namespace ui { class DBGrid; }

class TmrtxForm : public QDialog {
    Q_OBJECT
public:
    explicit TmrtxForm(QWidget* parent = nullptr);

    // After a successful login with 每日提醒 on: rebuild the list, box ticked, show modally.
    void ShowAfterLogin();
    // The main window's "每日提醒" (no right needed): rebuild the list, the box showing the
    // stored setting, show modally.
    void ShowDailyReminders();
    // Opens the list, lays out the grid and sets the box (the steps before showing).
    void PrepareList(bool boxTicked);

    QFrame* Panel1;
    QLabel* Image1;
    QTimer* Timer1;
    ui::DBGrid* DBGrid1;
    QCheckBox* CheckBox1;
    QPushButton* BitBtn1;

public slots:
    void BitBtn1Click();
    void Timer1Timer();

protected:
    void done(int r) override;
};

extern TmrtxForm* mrtxForm;
