/*
 * Asks the operator for a date range, a status and a kind of reminder, and hands them back as one
 * filter. chooseFilter() resets the controls, runs the dialog modally and returns m_chosen only
 * when the dialog was accepted. BitBtn1Click() fills m_chosen after the date check and before
 * accept(), so an accepted dialog holds a fresh choice.
 */
#include "reminders/txnrgl.h"

#include "app/formregistry.h"
#include "reminders/eventreminders.h"
#include "ui/dateedit.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"
#include "ui/messages.h"
#include "ui/widgets.h"

REGISTER_FORM(TtxnrglForm, txnrglForm);

TtxnrglForm::TtxnrglForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("txnrglForm"));
    setWindowTitle(QStringLiteral("提醒内容过滤"));
    setModal(true);
    setFixedSize(280, 236);

    Label1 = ui::label(this, "Label1", QStringLiteral("请选择要查询的条件"), {20, 14, 240, 20});
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label2 = ui::label(this, "Label2", QStringLiteral("起始日期："), {30, 48, 70, 20});
    DateEdit1 = ui::place(new ui::DateEdit(this), "DateEdit1", {104, 46, 140, 24});
    Label3 = ui::label(this, "Label3", QStringLiteral("截止日期："), {30, 80, 70, 20});
    DateEdit2 = ui::place(new ui::DateEdit(this), "DateEdit2", {104, 78, 140, 24});
    Label4 = ui::label(this, "Label4", QStringLiteral("提醒状态："), {30, 112, 70, 20});
    ComboBox1 = ui::dropDown(this, "ComboBox1", {104, 110, 140, 24});
    // The row number is stored as the filter's state (全部 0, 未联系 1, 已联系 2), so the order of these
    // texts is part of the meaning.
    ComboBox1->addItems({QStringLiteral("全部"), QStringLiteral("未联系"), QStringLiteral("已联系")});
    Label5 = ui::label(this, "Label5", QStringLiteral("提醒方式："), {30, 144, 70, 20});
    ComboBox2 = ui::dropDown(this, "ComboBox2", {104, 142, 140, 24});
    // Stored by position as well: 每周 picked here gives kind 2.
    ComboBox2->addItems({QStringLiteral("全部"), QStringLiteral("一次性"), QStringLiteral("每周"), QStringLiteral("每月"),
                         QStringLiteral("每年"), QStringLiteral("生日提醒")});
    BitBtn1 = ui::button(this, "BitBtn1", QStringLiteral("确定"), {44, 188, 80, 28});
    BitBtn2 = ui::button(this, "BitBtn2", QStringLiteral("取消"), {156, 188, 80, 28});

    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TtxnrglForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TtxnrglForm::BitBtn2Click);
    ui::enterMovesFocus(this);
}

void TtxnrglForm::PrepareFilter()
{
    DateEdit1->setDate(QDate::currentDate());
    DateEdit2->setDate(QDate::currentDate());
    ComboBox1->setCurrentIndex(0);
    ComboBox2->setCurrentIndex(0);
}

void TtxnrglForm::BitBtn1Click()
{
    // Equal dates pass and mean a single day. On a reversed range the dialog stays open with the
    // entries kept.
    if (DateEdit2->date() < DateEdit1->date()) {
        ui::showWarning(this, QStringLiteral("起始日期不能大于截止日期！"));
        return;
    }
    reminders::ListChoice& c = m_chosen;
    // Clears what an earlier run of the same dialog left in fields not set below.
    c = {};
    c.mode = reminders::ListChoice::Filter;
    c.from = DateEdit1->date();
    c.to = DateEdit2->date();
    c.state = ComboBox1->currentIndex();
    c.kind = ComboBox2->currentIndex();
    accept();
}

std::optional<reminders::ListChoice> TtxnrglForm::chooseFilter()
{
    PrepareFilter();
    if (exec() != QDialog::Accepted) return std::nullopt;
    return m_chosen;
}

void TtxnrglForm::BitBtn2Click() { reject(); }
