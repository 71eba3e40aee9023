/*
 * Lists event reminders in a modal dialog and starts adding, editing and deleting them. The radio
 * buttons and the filter dialog each produce a ListChoice; BuildList has the work table refilled
 * from it and reopens the shared dataset that the grid shows. The member search works on top of
 * that, as a filter on the open dataset without touching the table. Add and edit rebuild the list
 * by the radio buttons, while delete just rereads the work table.
 */
#include "reminders/sjtx.h"

#include "app/formregistry.h"
#include "data/zelvoraDM.h"
#include "reminders/txnr.h"
#include "reminders/txnrgl.h"
#include "ui/dbgrid.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/widgets.h"

#include <QToolButton>

REGISTER_FORM(TsjtxForm, sjtxForm);

namespace {
db::Dataset& listView() { return zelvoraDMForm->ADODS_tmpsjtx; }
}

TsjtxForm::TsjtxForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("sjtxForm"));
    setWindowTitle(QStringLiteral("事件提醒"));
    setModal(true);
    setFixedSize(632, 440);

    Panel1 = ui::panel(this, "Panel1", {0, 0, 632, 92});
    Label1 = ui::label(Panel1, "Label1", QStringLiteral("请输入会员卡号或姓名"), {10, 14, 140, 20});
    Edit1 = ui::edit(Panel1, "Edit1", {150, 12, 150, 24});
    SpeedButton1 = ui::toolButton(Panel1, "SpeedButton1", QStringLiteral("查询"), {306, 12, 60, 24});

    GroupBox1 = ui::group(Panel1, "GroupBox1", {}, {8, 42, 200, 44});
    RadioButton1 = ui::radio(GroupBox1, "RadioButton1", QStringLiteral("当日提醒"), {12, 14, 86, 22});
    RadioButton2 = ui::radio(GroupBox1, "RadioButton2", QStringLiteral("全部提醒"), {104, 14, 86, 22});
    RadioButton1->setChecked(true);

    BitBtn2 = ui::button(Panel1, "BitBtn2", QStringLiteral("添加提醒内容"), {216, 52, 100, 28});
    BitBtn3 = ui::button(Panel1, "BitBtn3", QStringLiteral("修改提醒内容"), {320, 52, 100, 28});
    BitBtn4 = ui::button(Panel1, "BitBtn4", QStringLiteral("删除提醒内容"), {424, 52, 100, 28});
    BitBtn5 = ui::button(Panel1, "BitBtn5", QStringLiteral("提醒内容过滤"), {528, 52, 100, 28});

    DBGrid1 = ui::place(new ui::DBGrid(this), "DBGrid1", {0, 92, 632, 348});
    DBGrid1->setDataset(&listView());

    ui::onEvent(SpeedButton1, &QToolButton::clicked, this, &TsjtxForm::SpeedButton1Click);
    ui::onEvent(Edit1, &QLineEdit::returnPressed, this, &TsjtxForm::SpeedButton1Click);
    // clicked also fires on a button that is already checked, so pressing it again returns from a
    // filtered list to the plain one. It does not fire on setChecked, so PrepareShow builds the
    // list just once.
    ui::onEvent(RadioButton1, &QRadioButton::clicked, this, &TsjtxForm::RadioButton1Click);
    ui::onEvent(RadioButton2, &QRadioButton::clicked, this, &TsjtxForm::RadioButton2Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TsjtxForm::BitBtn2Click);
    ui::onEvent(BitBtn3, &QPushButton::clicked, this, &TsjtxForm::BitBtn3Click);
    ui::onEvent(BitBtn4, &QPushButton::clicked, this, &TsjtxForm::BitBtn4Click);
    ui::onEvent(BitBtn5, &QPushButton::clicked, this, &TsjtxForm::BitBtn5Click);
    ui::onEvent(DBGrid1, &ui::DBGrid::cellDoubleClicked, this, &TsjtxForm::DBGrid1DblClick);
}

// 编号 and 提醒格式 are hidden from the user but stay in the dataset, where editing and deleting read
// them.
void TsjtxForm::layOutGrid()
{
    DBGrid1->resetColumns();
    // 编号, 会员卡号, 会员姓名, 提醒状态, 提醒方式, 提醒格式, 提醒时间, 提醒内容, 联系结果
    DBGrid1->setColumnWidths({0, 70, 70, 60, 70, 0, 90, 120, 85});
    DBGrid1->hideColumnAt(0);
    DBGrid1->hideColumnAt(5);
}

void TsjtxForm::BuildList(const reminders::ListChoice& c)
{
    db::Dataset& ds = listView();
    ds.setFiltered(false);
    // The dataset is closed while its table is emptied and refilled; opening it afterwards reads
    // the new rows.
    ds.close();
    reminders::rebuildEventList(zelvoraDMForm->mainADOC, c);
    ds.open();
    layOutGrid();
}

void TsjtxForm::BuildListInMode(bool today)
{
    reminders::ListChoice c;
    c.mode = today ? reminders::ListChoice::Today : reminders::ListChoice::All;
    c.today = QDate::currentDate();
    BuildList(c);
}

bool TsjtxForm::TodayMode() const { return RadioButton1->isChecked(); }

void TsjtxForm::PrepareShow()
{
    RadioButton1->setChecked(true);
    RadioButton2->setChecked(false);
    Edit1->clear();
    BuildListInMode(true);
}

void TsjtxForm::ShowEventReminders()
{
    PrepareShow();
    exec();
}

void TsjtxForm::SpeedButton1Click()
{
    db::Dataset& ds = listView();
    if (!ds.isOpen()) return;
    // The old filter goes first, so a search with an empty box brings back the whole list.
    ds.setFiltered(false);
    const QString text = Edit1->text().trimmed();
    if (!text.isEmpty()) {
        ds.setContainsFilter({QStringLiteral("会员卡号"), QStringLiteral("会员姓名")}, text);
        ds.setFiltered(true);
    }
}

void TsjtxForm::RadioButton1Click() { BuildListInMode(true); }

void TsjtxForm::RadioButton2Click() { BuildListInMode(false); }

// Record numbers count from 0, and a negative one means that no row is current.
bool TsjtxForm::hasCurrentRow() const
{
    const db::Dataset& ds = listView();
    return ds.isOpen() && !ds.isEmpty() && ds.recNo() >= 0;
}

void TsjtxForm::BitBtn2Click()
{
    if (txnrForm->openForAdd()) BuildListInMode(TodayMode());
}

void TsjtxForm::BitBtn3Click()
{
    if (!hasCurrentRow()) return;
    const db::Dataset& ds = listView();
    auto v = [&](const char* field) { return ds.value(QString::fromUtf8(field)).toString(); };
    // The values follow the member order of EventReminder; a swapped pair would still compile, as
    // they are all strings.
    reminders::EventReminder r{v("会员卡号"), v("会员姓名"), v("提醒状态"), v("提醒方式"),
                               v("提醒格式"), v("提醒时间"), v("提醒内容"), v("联系结果")};
    if (txnrForm->openForEdit(ds.value(QStringLiteral("编号")).toLongLong(), r)) BuildListInMode(TodayMode());
}

void TsjtxForm::DBGrid1DblClick() { BitBtn3Click(); }

void TsjtxForm::BitBtn4Click()
{
    if (!hasCurrentRow()) return;
    if (!ui::confirm(this, QStringLiteral("确定删除该提醒信息吗？"), QStringLiteral("删除"))) return;
    db::Dataset& ds = listView();
    // The position is taken before reopening. With five rows and the last one deleted, row is 4,
    // four rows remain, and min(4, 3) selects the new last row; an empty list selects nothing.
    const int row = ds.recNo();
    // This call also removes the row from the work table, so reopening is enough and a list chosen
    // in the filter dialog stays as it was.
    reminders::deleteEventReminder(zelvoraDMForm->mainADOC, ds.value(QStringLiteral("编号")).toLongLong());
    // The search stays in force; the neighbouring row becomes current.
    ds.reopen();
    layOutGrid();
    if (ds.recordCount() > 0) ds.setRecNo(std::min(row, ds.recordCount() - 1));
}

void TsjtxForm::BitBtn5Click()
{
    // Without a choice from the filter dialog the present list is left alone.
    if (const auto c = txnrglForm->chooseFilter()) BuildList(*c);
}

void TsjtxForm::done(int r)
{
    db::Dataset& ds = listView();
    ds.setFiltered(false);
    ds.close();
    QDialog::done(r);
}
