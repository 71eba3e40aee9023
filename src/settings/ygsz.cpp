#include "settings/ygsz.h"

#include "app/formregistry.h"
#include "app/zelvoraDM.h"
#include "settings/settings.h"
#include "settings/xtsz.h"
#include "ui/fonts.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"
#include "ui/messages.h"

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

    auto row = [this](QLabel*& label, QLineEdit*& edit, int n, const QString& caption, int y) {
        label = new QLabel(caption, this);
        label->setObjectName(QStringLiteral("Label%1").arg(n));
        label->setGeometry(16, y + 3, 72, 20);
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Edit%1").arg(n));
        edit->setGeometry(88, y, 152, 24);
    };
    row(Label1, Edit1, 1, QStringLiteral("员工姓名："), 14);
    row(Label2, Edit2, 2, QStringLiteral("所任职务："), 46);
    row(Label3, Edit3, 3, QStringLiteral("联系电话："), 78);
    row(Label4, Edit4, 4, QStringLiteral("联系地址："), 110);
    row(Label5, Edit5, 5, QStringLiteral("备    注："), 142);

    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    BitBtn1->setGeometry(40, 190, 75, 28);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    BitBtn2->setGeometry(145, 190, 75, 28);

    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TygszForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TygszForm::BitBtn2Click);
    ui::enterMovesFocus(this);
}

void TygszForm::BitBtn1Click()
{
    const settings::Employee e{Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), Edit5->text()};
    switch (settings::saveEmployee(e, AddMode)) {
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
    zelvoraDMForm->ADODS_ygxx.reopen();
    xtszForm->setupGrid9();
    accept();
}

void TygszForm::BitBtn2Click() { reject(); }
