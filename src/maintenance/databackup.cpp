/*
 * Runs a backup from a modal window: the folder in the edit box goes to backup::backUpTo, which
 * does the copying and checking, and the window only reports the result. Open prefills the folder
 * and blocks in exec until a successful backup accepts the window or it is dismissed. A failed
 * backup leaves it open, so another folder can be tried.
 */
#include "maintenance/databackup.h"

#include "app/formregistry.h"
#include "app/notifier.h"
#include "data/zelvoraDM.h"
#include "core/progress.h"
#include "maintenance/backup.h"
#include "maintenance/selectdirecory.h"
#include "maintenance/ysgc.h"
#include "ui/fonts.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"
#include "ui/messages.h"
#include "ui/widgets.h"

#include <QScopeGuard>

REGISTER_FORM(TbackupForm, backupForm);

TbackupForm::TbackupForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("backupForm"));
    setWindowTitle(QStringLiteral("数据备份"));
    setModal(true);
    setFixedSize(390, 166);

    Label2 = ui::label(this, "Label2", QStringLiteral("数据备份"), {0, 12, 390, 30});
    QFont title = fonts::songti(20);
    title.setBold(true);
    Label2->setFont(title);
    Label2->setAlignment(Qt::AlignCenter);
    Label1 = ui::label(this, "Label1", QStringLiteral("备份路径"), {20, 63, 60, 20});
    Edit1 = ui::edit(this, "Edit1", {84, 60, 200, 24});
    BitBtn2 = ui::button(this, "BitBtn2", QStringLiteral("选择路径"), {294, 58, 80, 28});
    BitBtn1 = ui::button(this, "BitBtn1", QStringLiteral("备份"), {96, 114, 80, 30});
    BitBtn3 = ui::button(this, "BitBtn3", QStringLiteral("取消"), {214, 114, 80, 30});

    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TbackupForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TbackupForm::BitBtn2Click);
    ui::onEvent(BitBtn3, &QPushButton::clicked, this, &TbackupForm::BitBtn3Click);
    ui::enterMovesFocus(this);
}

void TbackupForm::Prepare()
{
    Edit1->setText(backup::defaultFolder());
    Edit1->setFocus();
}

int TbackupForm::Open()
{
    Prepare();
    return exec();
}

void TbackupForm::BitBtn1Click()
{
    backup::Result r;
    {
        // The inner block ends before any message box opens. On leaving it, closeProgress is
        // destroyed before progress, so Finish runs while the object given to Follow still exists,
        // even if backUpTo throws.
        work::Progress progress;
        ysgcForm->Start(QStringLiteral("备份数据"), QStringLiteral("正在备份，请稍候......"));
        ysgcForm->Follow(progress);
        const auto closeProgress = qScopeGuard([] { ysgcForm->Finish(); });
        r = backup::backUpTo(Edit1->text(), &progress);
    }
    // Tested apart from r.ok: the copy can pass its check and replace the older backup although
    // the reconnect failed, and then this error and the success message both appear.
    if (!r.connectionError.isEmpty()) ui::showError(this, r.connectionError);
    // The connection was closed for the copy.
    app::notifier().databaseReopened();
    if (!r.ok) {
        ui::showError(this, r.error);
        Edit1->setFocus();
        return;
    }
    ui::showWarning(this, QStringLiteral("恭喜，您已经备份数据成功！"));
    accept();
}

void TbackupForm::BitBtn2Click()
{
    const QString path = selctdirectoryForm->Open(Edit1->text());
    if (!path.isEmpty()) Edit1->setText(path);
}

void TbackupForm::BitBtn3Click() { reject(); }
