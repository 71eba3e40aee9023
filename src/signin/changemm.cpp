/*
 * Lets an operator replace his password after proving the old one. Open() calls Prepare(), which
 * empties the edits and stores the operator's name, and then runs the dialog modally.
 * BitBtn1Click() checks the old password, then that the new one is not empty, then that both
 * entries agree; the first failed check shows a message and leaves the dialog open. Only after all
 * three is the password changed and the dialog accepted.
 */
#include "signin/changemm.h"

#include "app/formregistry.h"
#include "data/zelvoraDM.h"
#include "signin/operators.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"
#include "ui/messages.h"
#include "ui/passwordedit.h"
#include "ui/widgets.h"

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

    Label1 = ui::label(this, "Label1", QStringLiteral("原密码："), {16, 19, 72, 20});
    Edit1 = ui::edit(this, "Edit1", {88, 16, 118, 24});
    ui::maskWithStars(Edit1);
    Label2 = ui::label(this, "Label2", QStringLiteral("新密码："), {16, 53, 72, 20});
    Edit2 = ui::edit(this, "Edit2", {88, 50, 118, 24});
    ui::maskWithStars(Edit2);
    Label3 = ui::label(this, "Label3", QStringLiteral("确认密码："), {16, 87, 72, 20});
    Edit3 = ui::edit(this, "Edit3", {88, 84, 118, 24});
    ui::maskWithStars(Edit3);

    BitBtn1 = ui::button(this, "BitBtn1", QStringLiteral("确定"), {26, 126, 75, 28});
    BitBtn2 = ui::button(this, "BitBtn2", QStringLiteral("取消"), {121, 126, 75, 28});

    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TchangemmForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TchangemmForm::BitBtn2Click);
    ui::enterMovesFocus(this);
}

void TchangemmForm::Prepare(const QString& operatorName)
{
    // Emptied at each opening because cancelling leaves the typed text in the edits.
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
    // Outer spaces are cut before storing: " ab1 " becomes "ab1", and that is what must be typed
    // as the old password next time.
    const QString pw = Edit2->text().trimmed();
    // Tested before the comparison, since two empty entries would agree with each other and pass
    // it.
    if (pw.isEmpty()) {
        ui::showError(this, QStringLiteral("操作密码不能为空！"));
        Edit2->setFocus();
        return;
    }
    if (pw != Edit3->text().trimmed()) {
        ui::showError(this, QStringLiteral("两次密码不同,请重新输入！"));
        // Both new entries are emptied because the stars hide which one was mistyped; the old
        // password stays, as it was right.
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
