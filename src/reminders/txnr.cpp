/*
 * Edits one event reminder in a modal dialog, either a new one or an existing row. openForAdd and
 * openForEdit load the controls through PrepareAdd or PrepareEdit, which also set AddMode and
 * EditNo; 确定 turns the controls of the selected kind into a StoredRule and writes the reminder by
 * those two. The member comes from a chooser panel laid over the details, whose shared dataset is
 * open just while the panel is in use. The form object is reused, so each opening has to reset
 * what the last one left behind.
 */
#include "reminders/txnr.h"

#include "app/formregistry.h"
#include "data/zelvoraDM.h"
#include "ui/dateedit.h"
#include "ui/dbgrid.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"
#include "ui/messages.h"
#include "ui/widgets.h"

#include <QKeyEvent>
#include <QToolButton>

REGISTER_FORM(TtxnrForm, txnrForm);

namespace {

// The day and month lists take only digits and Backspace for their quick selection.
class DigitKeysOnly : public QObject {
public:
    using QObject::QObject;
protected:
    // Returning true swallows the key before the list sees it. Keys without text, such as the
    // arrows, and control characters, such as Backspace, Tab and Enter, are not printable and
    // pass; letters and the space are stopped.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            const QString t = k->text();
            if (!t.isEmpty() && t.at(0).isPrint() && !(t.size() == 1 && t.at(0) >= u'0' && t.at(0) <= u'9'))
                return true;
        }
        return QObject::eventFilter(watched, e);
    }
};

// The leading zero matters because the entries are stored as rule text: "03" and "05" join to
// "0305", and monthAndDay accepts exactly four digits. With lists starting at 1, an entry's index
// is its number less one.
QStringList twoDigits(int from, int to)
{
    QStringList l;
    for (int i = from; i <= to; ++i) l << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    return l;
}

QString twoDigit(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Looks for the whole entry. Without a match the box keeps its selection, which in PrepareEdit is
// today's value from resetRuleControls.
void selectText(QComboBox* box, const QString& text)
{
    const int i = box->findText(text.trimmed());
    if (i >= 0) box->setCurrentIndex(i);
}

// "first digit - 1" of a stored kind or status; the first entry when the text has no such entry.
int indexOf(const QString& stored, int entries)
{
    // With five entries "3:每月" gives 2, while "6:余额提醒" gives 5, which is out of range and falls
    // back to 0. A text without a leading digit gives -1 and also ends at 0.
    const int i = reminders::leadingDigit(stored) - 1;
    return i >= 0 && i < entries ? i : 0;
}

} // namespace

TtxnrForm::TtxnrForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("txnrForm"));
    setWindowTitle(QStringLiteral("添加提醒内容"));
    setModal(true);
    setFixedSize(465, 318);

    Label1 = ui::label(this, "Label1", QStringLiteral("请输入会员卡号或姓名："), {12, 14, 150, 20});
    Edit1 = ui::edit(this, "Edit1", {162, 12, 180, 24});
    SpeedButton1 = ui::toolButton(this, "SpeedButton1", QStringLiteral("查询"), {348, 12, 60, 24});

    QFont bold = font();
    bold.setBold(true);
    Label2 = ui::label(this, "Label2", QStringLiteral("会员卡号："), {12, 48, 68, 20});
    Label13 = ui::label(this, "Label13", {}, {80, 48, 140, 20});
    Label13->setFont(bold);
    Label3 = ui::label(this, "Label3", QStringLiteral("会员姓名："), {236, 48, 68, 20});
    Label14 = ui::label(this, "Label14", {}, {304, 48, 140, 20});
    Label14->setFont(bold);

    Label4 = ui::label(this, "Label4", QStringLiteral("提醒状态："), {12, 78, 68, 20});
    ComboBox5 = ui::dropDown(this, "ComboBox5", {80, 76, 140, 24});
    // indexOf and the kind switches take an entry's index as its leading digit less one, so the
    // order of kStates and kKinds must follow their digits.
    ComboBox5->addItems(reminders::kStates);
    Label5 = ui::label(this, "Label5", QStringLiteral("提醒方式："), {236, 78, 68, 20});
    ComboBox1 = ui::dropDown(this, "ComboBox1", {304, 76, 140, 24});
    ComboBox1->addItems(reminders::kKinds);

    Label6 = ui::label(this, "Label6", QStringLiteral("提醒内容："), {12, 108, 68, 20});
    Edit2 = ui::edit(this, "Edit2", {80, 106, 364, 24});
    Label7 = ui::label(this, "Label7", QStringLiteral("联系结果："), {12, 138, 68, 20});
    Edit3 = ui::edit(this, "Edit3", {80, 136, 364, 24});

    GroupBox1 = ui::group(this, "GroupBox1", QStringLiteral("一次性提醒"), {12, 170, 441, 90});
    Label8 = ui::label(GroupBox1, "Label8", QStringLiteral("提醒时间："), {16, 38, 68, 20});
    DateEdit1 = ui::place(new ui::DateEdit(GroupBox1), "DateEdit1", {86, 36, 130, 24});
    Label9 = ui::label(GroupBox1, "Label9", QStringLiteral("日提醒会员"), {222, 38, 90, 20});
    const QStringList dayNames = {QStringLiteral("星期一"), QStringLiteral("星期二"), QStringLiteral("星期三"),
                                  QStringLiteral("星期四"), QStringLiteral("星期五"), QStringLiteral("星期六"),
                                  QStringLiteral("星期日")};
    // Pointers to the members let one loop create and assign the seven boxes, Monday first, the
    // order weekdays() and the stored weekly text share.
    QCheckBox** boxes[] = {&CheckBox1, &CheckBox2, &CheckBox3, &CheckBox4, &CheckBox5, &CheckBox6, &CheckBox7};
    for (int i = 0; i < 7; ++i) {
        const QByteArray name = "CheckBox" + QByteArray::number(i + 1);
        // Four boxes stand in the upper row and three in the lower: i = 5, Saturday, lands at x =
        // 16 + 100 = 116, y = 54.
        const QRect r = i < 4 ? QRect(16 + i * 100, 26, 90, 22) : QRect(16 + (i - 4) * 100, 54, 90, 22);
        *boxes[i] = ui::check(GroupBox1, name.constData(), dayNames.at(i), r);
    }
    // The monthly and yearly controls occupy the same place as the date controls; showGroupOf
    // keeps one set visible at a time.
    Label10 = ui::label(GroupBox1, "Label10", QStringLiteral("每月的"), {16, 38, 50, 20});
    ComboBox2 = ui::dropDown(GroupBox1, "ComboBox2", {66, 36, 60, 24});
    ComboBox2->addItems(twoDigits(1, 31));
    Label11 = ui::label(GroupBox1, "Label11", QStringLiteral("号提醒会员"), {132, 38, 90, 20});
    Label12 = ui::label(GroupBox1, "Label12", QStringLiteral("每年的"), {16, 38, 50, 20});
    ComboBox3 = ui::dropDown(GroupBox1, "ComboBox3", {66, 36, 60, 24});
    ComboBox3->addItems(twoDigits(1, 12));
    Label15 = ui::label(GroupBox1, "Label15", QStringLiteral("月"), {130, 38, 18, 20});
    ComboBox4 = ui::dropDown(GroupBox1, "ComboBox4", {150, 36, 60, 24});
    ComboBox4->addItems(twoDigits(1, 31));
    Label16 = ui::label(GroupBox1, "Label16", QStringLiteral("号提醒会员"), {216, 38, 90, 20});
    auto* digits = new DigitKeysOnly(this);
    for (QComboBox* c : {ComboBox2, ComboBox3, ComboBox4}) c->installEventFilter(digits);

    BitBtn2 = ui::button(this, "BitBtn2", QStringLiteral("确定"), {130, 274, 80, 28});
    BitBtn3 = ui::button(this, "BitBtn3", QStringLiteral("取消"), {254, 274, 80, 28});

    // The member chooser, over the reminder's details while in use.
    Panel5 = ui::panel(this, "Panel5", {12, 42, 441, 226});
    // Without a filled background the covered controls would show through the panel.
    Panel5->setAutoFillBackground(true);
    DBGrid1 = ui::place(new ui::DBGrid(Panel5), "DBGrid1", {4, 4, 433, 180});
    DBGrid1->setDataset(&zelvoraDMForm->ADODS_zrhy);
    BitBtn7 = ui::button(Panel5, "BitBtn7", QStringLiteral("确定"), {120, 190, 80, 28});
    BitBtn8 = ui::button(Panel5, "BitBtn8", QStringLiteral("取消"), {240, 190, 80, 28});
    Panel5->hide();

    ui::onEvent(ComboBox1, &QComboBox::currentIndexChanged, this, &TtxnrForm::ComboBox1Change);
    ui::onEvent(SpeedButton1, &QToolButton::clicked, this, &TtxnrForm::SpeedButton1Click);
    ui::onEvent(BitBtn7, &QPushButton::clicked, this, &TtxnrForm::BitBtn7Click);
    ui::onEvent(DBGrid1, &ui::DBGrid::cellDoubleClicked, this, &TtxnrForm::DBGrid1DblClick);
    ui::onEvent(BitBtn8, &QPushButton::clicked, this, &TtxnrForm::BitBtn8Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TtxnrForm::BitBtn2Click);
    ui::onEvent(BitBtn3, &QPushButton::clicked, this, &TtxnrForm::BitBtn3Click);
    // The entries were added before the change handler was connected, so the first group has to be
    // shown by hand.
    showGroupOf(0);
    ui::enterMovesFocus(this);
}

QList<QCheckBox*> TtxnrForm::weekdays() const
{
    return {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6, CheckBox7};
}

// Takes the list index, which is the Kind value less one. A birthday borrows the date controls of
// the one-time kind. An index outside the list, such as -1, gives an empty title and hides all
// groups.
void TtxnrForm::showGroupOf(int kindIndex)
{
    static const QStringList captions = {QStringLiteral("一次性提醒"), QStringLiteral("每周提醒"),
                                         QStringLiteral("每月提醒"), QStringLiteral("每年提醒"),
                                         QStringLiteral("生日提醒")};
    const int k = kindIndex + 1;
    GroupBox1->setTitle(captions.value(kindIndex));
    for (QWidget* w : {static_cast<QWidget*>(Label8), static_cast<QWidget*>(DateEdit1), static_cast<QWidget*>(Label9)})
        w->setVisible(k == reminders::Once || k == reminders::Birthday);
    for (QCheckBox* b : weekdays()) b->setVisible(k == reminders::Weekly);
    for (QWidget* w : {static_cast<QWidget*>(Label10), static_cast<QWidget*>(ComboBox2), static_cast<QWidget*>(Label11)})
        w->setVisible(k == reminders::Monthly);
    for (QWidget* w : {static_cast<QWidget*>(Label12), static_cast<QWidget*>(ComboBox3), static_cast<QWidget*>(Label15),
                       static_cast<QWidget*>(ComboBox4), static_cast<QWidget*>(Label16)})
        w->setVisible(k == reminders::Yearly);
}

// Sets the controls of all kinds to today, so that switching the kind later starts from a sensible
// value. On 15 March the day lists go to index 14 and the month list to index 2.
void TtxnrForm::resetRuleControls()
{
    const QDate today = QDate::currentDate();
    ComboBox2->setCurrentIndex(today.day() - 1);
    ComboBox4->setCurrentIndex(today.day() - 1);
    ComboBox3->setCurrentIndex(today.month() - 1);
    // Editing a birthday leaves the date edit nullable, which the other kinds must not inherit.
    DateEdit1->setNullable(false);
    DateEdit1->setDate(today);
    for (QCheckBox* b : weekdays()) b->setChecked(false);
}

void TtxnrForm::PrepareAdd()
{
    m_preparing = true;
    closeChooser();
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    Label13->clear();
    Label14->clear();
    ComboBox1->setCurrentIndex(0);
    ComboBox5->setCurrentIndex(0);
    resetRuleControls();
    showGroupOf(0);
    // Both controls may still be disabled from an earlier birthday edit.
    ComboBox1->setEnabled(true);
    DateEdit1->setEnabled(true);
    AddMode = true;
    EditNo = 0;
    // Cleared so that the rule of a birthday edited earlier cannot reach another reminder.
    KeptFormat.clear();
    KeptTiming.clear();
    m_preparing = false;
}

void TtxnrForm::PrepareEdit(qint64 no, const reminders::EventReminder& r)
{
    // While this is set, ComboBox1Change accepts the birthday kind; otherwise loading a birthday
    // would raise the warning and switch it to yearly.
    m_preparing = true;
    closeChooser();
    Edit1->clear();
    Edit2->setText(r.content);
    Edit3->setText(r.outcome);
    const int kind = indexOf(r.way, ComboBox1->count());
    ComboBox1->setCurrentIndex(kind);
    ComboBox5->setCurrentIndex(indexOf(r.state, ComboBox5->count()));
    // Must come before the switch below, which overwrites the defaults of the reminder's own kind
    // with its stored rule.
    resetRuleControls();
    ComboBox1->setEnabled(true);
    DateEdit1->setEnabled(true);
    KeptFormat.clear();
    KeptTiming.clear();
    switch (kind + 1) {
    case reminders::Once: {
        // The timing text is tried first, then the format; if neither holds a date, today's date
        // stays in the control.
        QDate d = reminders::onceDate(r.timing);
        if (!d.isValid()) d = reminders::onceDate(r.format);
        if (d.isValid()) DateEdit1->setDate(d);
        break;
    }
    case reminders::Weekly:
        // Character i stands for weekday i counted from Monday, so "1010000" ticks Monday and
        // Wednesday. The size test leaves the days beyond a short text unticked.
        for (int i = 0; i < 7; ++i) weekdays().at(i)->setChecked(r.format.size() > i && r.format.at(i) == u'1');
        break;
    case reminders::Monthly:
        selectText(ComboBox2, r.format);
        break;
    case reminders::Yearly:
        // "0315" selects "03" in the month list and "15" in the day list.
        selectText(ComboBox3, r.format.mid(0, 2));
        selectText(ComboBox4, r.format.mid(2, 2));
        break;
    case reminders::Birthday: {
        // The date is for display: a rule of "0229" shows 28 February in a year without a leap
        // day, yet is saved unchanged from KeptFormat.
        const QDate b = reminders::birthdayIn(r.format, QDate::currentDate().year());
        DateEdit1->setNullable(true);
        // A text that is no month and day leaves the field empty instead of showing today's date
        // as the birthday.
        if (b.isValid()) DateEdit1->setDate(b);
        else DateEdit1->setNull();
        // Kind and date are locked, so 确定 must find the birthday kind and store the kept rule;
        // status, content, outcome and member can still change.
        ComboBox1->setEnabled(false);
        DateEdit1->setEnabled(false);
        KeptFormat = r.format;
        KeptTiming = r.timing;
        break;
    }
    }
    // Called directly because setting the index the box already has emits no change signal.
    showGroupOf(kind);
    AddMode = false;
    EditNo = no;
    Label13->setText(r.card);
    Label14->setText(r.name);
    m_preparing = false;
}

void TtxnrForm::ComboBox1Change()
{
    const int k = ComboBox1->currentIndex() + 1;
    // A user can't pick the birthday kind; PrepareEdit is the one way it gets selected.
    if (k == reminders::Birthday && !m_preparing) {
        ui::showWarning(this, QStringLiteral("生日提醒由系统通过会员信息自动生成，无需用户建立！"));
        // This change runs the handler again with the yearly index, so the outer call returns
        // without choosing a group itself.
        ComboBox1->setCurrentIndex(reminders::Yearly - 1);  // shows the yearly group
        return;
    }
    showGroupOf(ComboBox1->currentIndex());
}

// Opens the chooser over the details. The members are reread on each search, and an empty search
// box lists them all.
void TtxnrForm::SpeedButton1Click()
{
    db::Dataset& ds = zelvoraDMForm->ADODS_zrhy;
    ds.setFiltered(false);
    ds.reopen();
    const QString text = Edit1->text().trimmed();
    if (!text.isEmpty()) {
        ds.setContainsFilter({QStringLiteral("会员卡号"), QStringLiteral("会员姓名")}, text);
        ds.setFiltered(true);
    }
    DBGrid1->resetColumns();
    DBGrid1->setColumnWidths({55, 55, 70, 70});
    Panel5->raise();
    Panel5->show();
    DBGrid1->setFocus();
}

// Also called when the chooser was never opened: both Prepare methods and done use it to reach a
// known state, with the filter off, the dataset closed and the panel hidden.
void TtxnrForm::closeChooser()
{
    db::Dataset& ds = zelvoraDMForm->ADODS_zrhy;
    ds.setFiltered(false);
    ds.close();
    Panel5->hide();
}

void TtxnrForm::BitBtn7Click()
{
    const db::Dataset& ds = zelvoraDMForm->ADODS_zrhy;
    // With no current row, for example after a search without hits, the member chosen before stays
    // and the chooser still closes.
    if (ds.isOpen() && !ds.isEmpty() && ds.recNo() >= 0) {
        Label13->setText(ds.value(QStringLiteral("会员卡号")).toString());
        Label14->setText(ds.value(QStringLiteral("会员姓名")).toString());
    }
    // Closing comes last because the values are read from the dataset's current row.
    closeChooser();
}

void TtxnrForm::DBGrid1DblClick() { BitBtn7Click(); }

void TtxnrForm::BitBtn8Click() { closeChooser(); }

// Checks the input, builds the rule for the selected kind, writes the reminder and then accepts. A
// failed check returns before anything is written and leaves the dialog open.
void TtxnrForm::BitBtn2Click()
{
    // Text typed in the search box is not a choice of member; the card label is filled by the
    // chooser or by PrepareEdit.
    if (Label13->text().isEmpty()) {
        ui::showWarning(this, QStringLiteral("请先选择会员，再添加提醒内容！"));
        Edit1->setFocus();
        return;
    }
    const int kind = ComboBox1->currentIndex() + 1;
    reminders::StoredRule rule;
    switch (kind) {
    case reminders::Once:
        rule = reminders::onceRule(DateEdit1->date());
        break;
    case reminders::Weekly: {
        std::array<bool, 7> days{};
        for (int i = 0; i < 7; ++i) days[i] = weekdays().at(i)->isChecked();
        // Monday and Wednesday ticked give the format "1010000" and the timing "一三".
        rule = reminders::weeklyRule(days);
        break;
    }
    case reminders::Monthly:
        rule = reminders::monthlyRule(ComboBox2->currentText());
        break;
    // 29 February passes, since the check uses the year 2000; birthdayIn moves it to the 28th in
    // years without that day.
    case reminders::Yearly:
        // 02-30 or 04-31 would be kept and never fall due.
        if (!reminders::yearlyDayExists(ComboBox3->currentText(), ComboBox4->currentText())) {
            ui::showError(this, QStringLiteral("每年提醒的日期不存在，请重新选择！"));
            ComboBox4->setFocus();
            return;
        }
        rule = reminders::yearlyRule(ComboBox3->currentText(), ComboBox4->currentText());
        break;
    // Reached with the birthday kind, whose index can stand here just after PrepareEdit has filled
    // both kept texts.
    default:
        rule = {KeptFormat, KeptTiming};  // a birthday keeps the rule the member data gave it
        break;
    }
    // Status and kind are stored as their full entries, such as "1:未联系"; the leading digit is what
    // indexOf and kindOf read back.
    const reminders::EventReminder r{Label13->text(), Label14->text(), ComboBox5->currentText(),
                                     ComboBox1->currentText(), rule.format, rule.timing,
                                     Edit2->text().trimmed(), Edit3->text().trimmed()};
    // The write comes before accept, so a true result from openForAdd or openForEdit tells the
    // caller that the reminder was written and its list needs rebuilding.
    if (AddMode) reminders::addEventReminder(zelvoraDMForm->mainADOC, r);
    else reminders::updateEventReminder(zelvoraDMForm->mainADOC, EditNo, r);
    accept();
}

bool TtxnrForm::openForAdd()
{
    PrepareAdd();
    return exec() == QDialog::Accepted;
}

bool TtxnrForm::openForEdit(qint64 no, const reminders::EventReminder& r)
{
    PrepareEdit(no, r);
    return exec() == QDialog::Accepted;
}

void TtxnrForm::BitBtn3Click() { reject(); }

// 确定, 取消, Escape and the close box all pass through here, so the member dataset does not stay open
// or filtered behind a closed dialog.
void TtxnrForm::done(int r)
{
    closeChooser();
    QDialog::done(r);
}

void TtxnrForm::keyPressEvent(QKeyEvent* e)
{
    // Escape in the chooser leaves the chooser, not the dialog.
    if (e->key() == Qt::Key_Escape && Panel5->isVisible()) {
        BitBtn8Click();
        return;
    }
    // With the chooser hidden, Escape takes QDialog's usual way and rejects the dialog, leaving
    // the reminder unsaved.
    QDialog::keyPressEvent(e);
}
