/*
 * Asks for the name and password of a new operator and stores them. Open() empties the edits and
 * runs the dialog modally; BitBtn1Click() then checks for an empty name, an empty password, a name
 * already in use and differing passwords, in that order. Each failed check shows its message, puts
 * the focus where typing should go on and keeps the dialog open.
 */
#include "signin/gzrysingle.h"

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

REGISTER_FORM(TgzrysingleForm, gzrysingleForm);

TgzrysingleForm::TgzrysingleForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("gzrysingleForm"));
    setWindowTitle(QStringLiteral("操作人员"));
    setModal(true);
    setFixedSize(232, 176);

    Label1 = ui::label(this, "Label1", QStringLiteral("操作人员："), {16, 19, 72, 20});
    Edit1 = ui::edit(this, "Edit1", {88, 16, 126, 24});
    Label2 = ui::label(this, "Label2", QStringLiteral("操作密码："), {16, 53, 72, 20});
    Edit2 = ui::edit(this, "Edit2", {88, 50, 126, 24});
    Label3 = ui::label(this, "Label3", QStringLiteral("重复密码："), {16, 87, 72, 20});
    Edit3 = ui::edit(this, "Edit3", {88, 84, 126, 24});
    ui::maskWithStars(Edit2);
    ui::maskWithStars(Edit3);

    BitBtn1 = ui::button(this, "BitBtn1", QStringLiteral("确定"), {30, 128, 75, 28});
    BitBtn2 = ui::button(this, "BitBtn2", QStringLiteral("取消"), {127, 128, 75, 28});

    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TgzrysingleForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TgzrysingleForm::BitBtn2Click);
    ui::highlightFocusedEdit({Edit1, Edit2, Edit3});
    ui::enterMovesFocus(this);
}

int TgzrysingleForm::Open()
{
    // Needed at each opening: a cancelled run leaves all its text behind, and a successful one
    // leaves the name.
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    Edit1->setFocus();
    return exec();
}

void TgzrysingleForm::BitBtn1Click()
{
    // Name and password are trimmed before any check, so one made of spaces alone counts as empty
    // and outer spaces are never stored.
    const QString name = Edit1->text().trimmed();
    const QString pw = Edit2->text().trimmed();
    if (name.isEmpty()) {
        ui::showError(this, QStringLiteral("操作人员不能为空！"));
        Edit1->setFocus();
        return;
    }
    if (pw.isEmpty()) {
        ui::showError(this, QStringLiteral("操作密码不能为空！"));
        Edit2->setFocus();
        return;
    }
    db::Dataset& same = zelvoraDMForm->ADOQ_findsamery;
    // The lookup query is shared through the data module, so it is closed before the new name is
    // set. The count is taken while it is open, and it is closed again before any message appears.
    same.close();
    same.setParam(QStringLiteral(":czry"), name);
    same.open();
    const bool taken = same.recordCount() > 0;
    same.close();
    if (taken) {
        ui::showError(this, QStringLiteral("请输入不同的操作人员！"));
        // A taken name empties everything and starts over at the name, whereas differing passwords
        // below keep the name and empty only the two password edits.
        Edit1->clear();
        Edit2->clear();
        Edit3->clear();
        Edit1->setFocus();
        return;
    }
    // The repeated entry is trimmed like the first; otherwise a trailing space in both would make
    // equal entries differ.
    if (pw != Edit3->text().trimmed()) {
        ui::showError(this, QStringLiteral("两次密码不同,请重新输入！"));
        Edit2->clear();
        Edit3->clear();
        Edit2->setFocus();
        return;
    }
    operators::addOperator(zelvoraDMForm->mainADOC, name, pw);
    // The typed passwords are not kept in the dialog once stored.
    Edit2->clear();
    Edit3->clear();
    // Accepted is the sign for TczszForm::BitBtn1Click() to reopen its operator list; any other
    // result leaves that list as it is.
    accept();
}

void TgzrysingleForm::BitBtn2Click() { reject(); }
