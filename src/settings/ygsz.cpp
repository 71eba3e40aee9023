/*
 * Runs the modal dialog that adds or edits one employee. The two open methods fill the fields, set
 * AddMode and block in exec(); the OK button then hands the fields and that flag to
 * settings::saveEmployee. A refusal keeps the dialog open with the input intact, while success
 * reopens the employee dataset and closes it. Callers get true only after a successful save.
 */
#include "settings/ygsz.h"

#include "app/formregistry.h"
#include "data/zelvoraDM.h"
#include "ui/fonts.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"
#include "ui/messages.h"
#include "ui/widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

REGISTER_FORM(TygszForm, ygszForm);

TygszForm::TygszForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ygszForm"));
    setWindowTitle(QStringLiteral("员工设置"));
    setModal(true);
    setFont(fonts::pointFont({fonts::songti()}, 9));
    setFixedSize(260, 238);

    Label1 = ui::label(this, "Label1", QStringLiteral("员工姓名："), {16, 17, 72, 20});
    Edit1 = ui::edit(this, "Edit1", {88, 14, 152, 24});
    Label2 = ui::label(this, "Label2", QStringLiteral("所任职务："), {16, 49, 72, 20});
    Edit2 = ui::edit(this, "Edit2", {88, 46, 152, 24});
    Label3 = ui::label(this, "Label3", QStringLiteral("联系电话："), {16, 81, 72, 20});
    Edit3 = ui::edit(this, "Edit3", {88, 78, 152, 24});
    Label4 = ui::label(this, "Label4", QStringLiteral("联系地址："), {16, 113, 72, 20});
    Edit4 = ui::edit(this, "Edit4", {88, 110, 152, 24});
    Label5 = ui::label(this, "Label5", QStringLiteral("备    注："), {16, 145, 72, 20});
    Edit5 = ui::edit(this, "Edit5", {88, 142, 152, 24});

    BitBtn1 = ui::button(this, "BitBtn1", QStringLiteral("确定"), {40, 190, 75, 28});
    BitBtn2 = ui::button(this, "BitBtn2", QStringLiteral("取消"), {145, 190, 75, 28});

    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TygszForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TygszForm::BitBtn2Click);
    ui::enterMovesFocus(this);
}

void TygszForm::BitBtn1Click()
{
    // Filled by position, so the edits must stay in the order of Employee's members.
    const settings::Employee e{Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), Edit5->text()};
    // The checks and the save are one call; the returned value tells which message to show and
    // None lets the dialog close.
    switch (settings::saveEmployee(zelvoraDMForm->mainADOC, e, AddMode)) {
    case settings::EmployeeRefusal::EmptyName:
        ui::showError(this, QStringLiteral("员工姓名不能为空！"));
        Edit1->setFocus();
        return;
    case settings::EmployeeRefusal::DuplicateName:
        ui::showError(this, QStringLiteral("该员工姓名已存在！"));
        Edit1->setFocus();
        return;
    case settings::EmployeeRefusal::None:
        break;
    }
    // Reopened before accept(), so the caller finds the new data once exec() returns.
    zelvoraDMForm->ADODS_ygxx.reopen();
    accept();
}

bool TygszForm::openForAdd()
{
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5}) e->clear();
    // An earlier edit may have left the name field disabled.
    Edit1->setEnabled(true);
    // Must be set before exec(), because the OK handler reads it while exec() is running.
    AddMode = true;
    Edit1->setFocus();
    return exec() == QDialog::Accepted;
}

bool TygszForm::openForEdit(const settings::Employee& e)
{
    Edit1->setText(e.name);
    Edit2->setText(e.position);
    Edit3->setText(e.phone);
    Edit4->setText(e.address);
    Edit5->setText(e.remark);
    // The name is locked while editing, but its text is still passed to the save. Focus therefore
    // starts on the second field.
    Edit1->setEnabled(false);
    AddMode = false;
    Edit2->setFocus();
    return exec() == QDialog::Accepted;
}

void TygszForm::BitBtn2Click() { reject(); }
