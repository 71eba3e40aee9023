#include "signin/userinfo.h"

#include "app/formregistry.h"
#include "app/zelvoraDM.h"
#include "signin/operators.h"
#include "signin/shopname.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"
#include "ui/messages.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

REGISTER_FORM(TuserinfoForm, userinfoForm);

TuserinfoForm::TuserinfoForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("userinfoForm"));
    setWindowTitle(QStringLiteral("用户信息设置"));
    setModal(true);
    setFixedSize(446, 284);

    GroupBox1 = new QGroupBox(QStringLiteral("用户信息"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(12, 8, 422, 214);

    auto row = [this](QLabel*& label, QLineEdit*& edit, int n, const QString& caption) {
        const int y = 26 + (n - 1) * 36;
        label = new QLabel(caption, GroupBox1);
        label->setObjectName(QStringLiteral("Label%1").arg(n));
        label->setGeometry(24, y + 3, 76, 20);
        edit = new QLineEdit(GroupBox1);
        edit->setObjectName(QStringLiteral("Edit%1").arg(n));
        edit->setGeometry(104, y, 292, 24);
    };
    row(Label1, Edit1, 1, QStringLiteral("用户名称："));
    row(Label2, Edit2, 2, QStringLiteral("联系电话："));
    row(Label3, Edit3, 3, QStringLiteral("电子邮箱："));
    row(Label4, Edit4, 4, QStringLiteral("公司网址："));
    row(Label5, Edit5, 5, QStringLiteral("联系地址："));

    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    BitBtn1->setGeometry(120, 236, 80, 30);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    BitBtn2->setGeometry(246, 236, 80, 30);

    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TuserinfoForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TuserinfoForm::BitBtn2Click);
    ui::enterMovesFocus(this);
}

void TuserinfoForm::Prepare()
{
    const operators::ShopInfo info = operators::readShopInfo(zelvoraDMForm->mainADOC);
    Edit1->setText(info.name);
    Edit2->setText(info.phone);
    Edit3->setText(info.email);
    Edit4->setText(info.website);
    Edit5->setText(info.address);
    Edit1->setFocus();
}

int TuserinfoForm::Open()
{
    Prepare();
    return exec();
}

void TuserinfoForm::BitBtn1Click()
{
    const operators::ShopInfo info{Edit1->text().trimmed(), Edit2->text().trimmed(), Edit3->text().trimmed(),
                                   Edit4->text().trimmed(), Edit5->text().trimmed()};
    if (info.name.isEmpty()) {
        ui::showWarning(this, QStringLiteral("用户名称不能为空！"));
        Edit1->setFocus();
        return;
    }
    operators::saveShopInfo(zelvoraDMForm->mainADOC, info);
    showShopName(info.name);
    accept();
}

void TuserinfoForm::BitBtn2Click() { reject(); }
