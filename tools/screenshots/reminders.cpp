/*
 * Registers the reminder windows for capture. Most shots first call sampleReminders, which
 * switches on the birthday and balance reminders and adds five event reminders through the data
 * module's connection; the forms then build their lists from that data. The rows have to be in
 * place before a form prepares itself.
 */
#include "data/zelvoraDM.h"
#include "fixture.h"
#include "reminders/dailyreminders.h"
#include "reminders/eventreminders.h"
#include "reminders/mrtx.h"
#include "reminders/sjtx.h"
#include "reminders/txnr.h"
#include "reminders/txnrgl.h"
#include "shots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// A few reminders around today, the birthday of a member and a low balance.
void sampleReminders()
{
    const QDate today = QDate::currentDate();
    // There is no where clause, so every settings row changes. Of the balances in samples.cpp, 500
    // lies above card 0015's 300 and below card 0012's 1280.5.
    fx::conn().execute(QStringLiteral("update [提醒项目] set [生日提醒]=1,[生日提醒天数]=3,[余额提醒]=1,[余额提醒金额]=500"));
    auto add = [](const char* card, const char* name, const char* way, const QString& format, const QString& timing,
                  const char* content, const char* state = "1:未联系", const char* outcome = "") {
        reminders::addEventReminder(zelvoraDMForm->mainADOC, {QString::fromUtf8(card), QString::fromUtf8(name), QString::fromUtf8(state),
                                     QString::fromUtf8(way), format, timing, QString::fromUtf8(content),
                                     QString::fromUtf8(outcome)});
    };
    // Two days ahead falls inside the three-day notice set above. The MMdd text carries no year,
    // so a run on 30 December yields 0101.
    add("0012", "李晓红", "5:生日提醒", today.addDays(2).toString(QStringLiteral("MMdd")), QStringLiteral("生日前3天"), "生日提醒");
    // Seven flags, five ones then two zeros, matching the timing text that names Monday to Friday.
    add("0015", "周建国", "2:每周", QStringLiteral("1111100"), QStringLiteral("一二三四五"), "护理到期回访");
    // Both strings come from today's two-digit day: on the 7th they are 07 and 07号. This row alone
    // overrides the default state and outcome.
    add("0020", "孙美玲", "3:每月", today.toString(QStringLiteral("dd")), today.toString(QStringLiteral("dd")) + "号",
        "次卡使用提醒", "2:已联系", "已电话");
    add("0012", "李晓红", "1:一次性", reminders::onceFormat(today), reminders::onceFormat(today), "新品试用");
    add("0015", "周建国", "4:每年", QStringLiteral("0808"), QStringLiteral("08月08号"), "入会周年");
}

} // namespace

SHOT("mrtxForm")
{
    sampleReminders();
    // Runs after the samples are stored and before the list is prepared, so the list can include
    // what it generates.
    GenerateDailyReminders(zelvoraDMForm->mainADOC);
    mrtxForm->PrepareList(true);
    return mrtxForm;
}

SHOT("sjtxForm")
{
    sampleReminders();
    sjtxForm->PrepareShow();
    sjtxForm->RadioButton2->setChecked(true);
    sjtxForm->BuildListInMode(false);
    return sjtxForm;
}

SHOT("txnrForm")
{
    sampleReminders();
    txnrForm->PrepareAdd();
    txnrForm->Label13->setText(QStringLiteral("0015"));
    txnrForm->Label14->setText(QStringLiteral("周建国"));
    txnrForm->Edit2->setText(QStringLiteral("护理到期回访"));
    txnrForm->ComboBox1->setCurrentIndex(1);
    txnrForm->CheckBox1->setChecked(true);
    txnrForm->CheckBox3->setChecked(true);
    txnrForm->CheckBox5->setChecked(true);
    return txnrForm;
}

SHOT("txnrForm-chooser")
{
    txnrForm->PrepareAdd();
    txnrForm->SpeedButton1Click();
    return txnrForm;
}

SHOT("txnrglForm")
{
    txnrglForm->PrepareFilter();
    return txnrglForm;
}
