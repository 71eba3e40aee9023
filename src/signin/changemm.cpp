#include "signin/changemm.h"

#include "app/formregistry.h"
#include "app/zelvoraDM.h"
#include "signin/operators.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"
#include "ui/messages.h"
#include "ui/passwordedit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

REGISTER_FORM(TchangemmForm, changemmForm);

TchangemmForm::TchangemmForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("changemmForm"));
    setWindowTitle(QStringLiteral("更改密码"));
    setModal(true);
    setFixedSize(222, 172);

    auto row = [this](QLabel*& label, QLineEdit*& edit, int n, const QString& caption, int y) {
        label = new QLabel(caption, this);
        label->setObjectName(QStringLiteral("Label%1").arg(n));
        label->setGeometry(16, y + 3, 72, 20);
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Edit%1").arg(n));
        edit->setGeometry(88, y, 118, 24);
        ui::maskWithStars(edit);
    };
    row(Label1, Edit1, 1, QStringLiteral("原密码："), 16);
    row(Label2, Edit2, 2, QStringLiteral("新密码："), 50);
    row(Label3, Edit3, 3, QStringLiteral("确认密码："), 84);

    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    BitBtn1->setGeometry(26, 126, 75, 28);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    BitBtn2->setGeometry(121, 126, 75, 28);

    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TchangemmForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TchangemmForm::BitBtn2Click);
    ui::enterMovesFocus(this);
}

void TchangemmForm::Prepare(const QString& operatorName)
{
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    OperatorName = operatorName;
    Edit1->setFocus();
}

int TchangemmForm::Open(const QString& operatorName)
{
    Prepare(operatorName);
    return exec();
}

void TchangemmForm::BitBtn1Click()
{
    db::Connection& conn = zelvoraDMForm->mainADOC;
    // The old password as typed: an extra space is a different password.
    if (!operators::passwordMatches(conn, OperatorName, Edit1->text())) {
        ui::showError(this, QStringLiteral("原密码不正确，不能更改密码！"));
        Edit1->clear();
        Edit1->setFocus();
        return;
    }
    const QString pw = Edit2->text().trimmed();
    if (pw.isEmpty()) {
        ui::showError(this, QStringLiteral("操作密码不能为空！"));
        Edit2->setFocus();
        return;
    }
    if (pw != Edit3->text().trimmed()) {
        ui::showError(this, QStringLiteral("两次密码不同,请重新输入！"));
        Edit2->clear();
        Edit3->clear();
        Edit2->setFocus();
        return;
    }
    operators::changePassword(conn, OperatorName, pw);
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    accept();
}

void TchangemmForm::BitBtn2Click() { reject(); }
