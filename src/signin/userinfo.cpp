/*
 * Lets the user edit the shop's record and carries a changed name to the main window. Open loads
 * the stored texts through Prepare and then blocks in exec. BitBtn1Click trims the edits, insists
 * on a name, saves, passes the name to showShopName and closes; cancelling writes nothing.
 */
#include "signin/userinfo.h"

#include "app/formregistry.h"
#include "data/zelvoraDM.h"
#include "signin/operators.h"
#include "signin/shopname.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"
#include "ui/messages.h"
#include "ui/widgets.h"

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

    GroupBox1 = ui::group(this, "GroupBox1", QStringLiteral("用户信息"), {12, 8, 422, 214});

    Label1 = ui::label(GroupBox1, "Label1", QStringLiteral("用户名称："), {24, 29, 76, 20});
    Edit1 = ui::edit(GroupBox1, "Edit1", {104, 26, 292, 24});
    Label2 = ui::label(GroupBox1, "Label2", QStringLiteral("联系电话："), {24, 65, 76, 20});
    Edit2 = ui::edit(GroupBox1, "Edit2", {104, 62, 292, 24});
    Label3 = ui::label(GroupBox1, "Label3", QStringLiteral("电子邮箱："), {24, 101, 76, 20});
    Edit3 = ui::edit(GroupBox1, "Edit3", {104, 98, 292, 24});
    Label4 = ui::label(GroupBox1, "Label4", QStringLiteral("公司网址："), {24, 137, 76, 20});
    Edit4 = ui::edit(GroupBox1, "Edit4", {104, 134, 292, 24});
    Label5 = ui::label(GroupBox1, "Label5", QStringLiteral("联系地址："), {24, 173, 76, 20});
    Edit5 = ui::edit(GroupBox1, "Edit5", {104, 170, 292, 24});

    BitBtn1 = ui::button(this, "BitBtn1", QStringLiteral("确定"), {120, 236, 80, 30});
    BitBtn2 = ui::button(this, "BitBtn2", QStringLiteral("取消"), {246, 236, 80, 30});

    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TuserinfoForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TuserinfoForm::BitBtn2Click);
    ui::enterMovesFocus(this);
}

void TuserinfoForm::Prepare()
{
    // Read afresh at each opening, which overwrites whatever was typed and cancelled last time. A
    // missing row comes back as empty texts, so the edits are then blank.
    const operators::ShopInfo info = operators::readShopInfo(zelvoraDMForm->mainADOC);
    Edit1->setText(info.name);
    Edit2->setText(info.phone);
    Edit3->setText(info.email);
    Edit4->setText(info.website);
    Edit5->setText(info.address);
    // The dialog may still be hidden here; Qt remembers the focus widget and gives it the focus
    // once the window becomes active.
    Edit1->setFocus();
}

int TuserinfoForm::Open()
{
    // Must come before exec, which does not return until the dialog closes. The result is
    // QDialog::Accepted after a save and QDialog::Rejected after a cancel.
    Prepare();
    return exec();
}

void TuserinfoForm::BitBtn1Click()
{
    // Filled by position in ShopInfo's field order. Trimming here makes the name check, the saved
    // row and the displayed name agree: a name of spaces alone becomes empty and is refused below.
    const operators::ShopInfo info{Edit1->text().trimmed(), Edit2->text().trimmed(), Edit3->text().trimmed(),
                                   Edit4->text().trimmed(), Edit5->text().trimmed()};
    if (info.name.isEmpty()) {
        ui::showWarning(this, QStringLiteral("用户名称不能为空！"));
        Edit1->setFocus();
        return;
    }
    // The check above has already ruled out the empty name for which saveShopInfo answers false.
    // If the save throws, the two lines below are skipped, so the old name stays on display and
    // the dialog is not accepted.
    operators::saveShopInfo(zelvoraDMForm->mainADOC, info);
    showShopName(info.name);
    accept();
}

void TuserinfoForm::BitBtn2Click() { reject(); }
