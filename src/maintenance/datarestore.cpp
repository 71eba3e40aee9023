/*
 * Restores the database from a backup file chosen in a modal window. The restore button first
 * checks the super user's password against the current database, and only then hands the file name
 * to backup::restoreFrom, which does the checking and swapping. Other parts of the program are
 * told afterwards whether the database was replaced or merely reopened. A refusal or failure keeps
 * the window open for another try.
 */
#include "maintenance/datarestore.h"

#include "app/formregistry.h"
#include "app/notifier.h"
#include "data/zelvoraDM.h"
#include "maintenance/backup.h"
#include "signin/access.h"
#include "signin/throttle.h"
#include "ui/fonts.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"
#include "ui/messages.h"
#include "ui/passwordedit.h"
#include "ui/widgets.h"

#include <QDir>
#include <QFileDialog>

REGISTER_FORM(TrestoreForm, restoreForm);

TrestoreForm::TrestoreForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("restoreForm"));
    setWindowTitle(QStringLiteral("数据恢复"));
    setModal(true);
    setFixedSize(390, 184);

    Label2 = ui::label(this, "Label2", QStringLiteral("数据恢复"), {0, 12, 390, 30});
    QFont title = fonts::songti(20);
    title.setBold(true);
    Label2->setFont(title);
    Label2->setAlignment(Qt::AlignCenter);
    Label1 = ui::label(this, "Label1", QStringLiteral("恢复文件"), {20, 59, 84, 20});
    Edit1 = ui::edit(this, "Edit1", {108, 56, 180, 24});
    BitBtn2 = ui::button(this, "BitBtn2", QStringLiteral("选择文件"), {294, 54, 80, 28});
    Label3 = ui::label(this, "Label3", QStringLiteral("超级用户密码"), {20, 95, 84, 20});
    Edit2 = ui::edit(this, "Edit2", {108, 92, 180, 24});
    ui::maskWithStars(Edit2);
    BitBtn1 = ui::button(this, "BitBtn1", QStringLiteral("恢复"), {96, 136, 80, 30});
    BitBtn3 = ui::button(this, "BitBtn3", QStringLiteral("取消"), {214, 136, 80, 30});

    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    // Matches the names the backup functions give their files, including the database set aside by
    // an earlier restore, so a restore can itself be undone here.
    OpenDialog1->setNameFilter(QStringLiteral("*.mvb"));

    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TrestoreForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TrestoreForm::BitBtn2Click);
    ui::onEvent(BitBtn3, &QPushButton::clicked, this, &TrestoreForm::BitBtn3Click);
    ui::enterMovesFocus(this);
}

void TrestoreForm::Prepare()
{
    // This is a folder, while restoreFrom accepts only an existing file, so a file still has to be
    // chosen or typed.
    Edit1->setText(backup::defaultFolder());
    Edit2->clear();
    Edit1->setFocus();
}

int TrestoreForm::Open()
{
    Prepare();
    return exec();
}

void TrestoreForm::BitBtn1Click()
{
    // Tested before the password, so a blank name never reaches checkPassword.
    if (Edit1->text().trimmed().isEmpty()) {
        ui::showError(this, QStringLiteral("恢复文件名称不能为空！"));
        Edit1->setFocus();
        return;
    }
    // The file brings its own operators and rights: only the super user may let it in, as the
    // current database knows that user.
    int wait = 0;
    const signin::Check check = signin::checkPassword(zelvoraDMForm->mainADOC, QStringLiteral("超级用户"), Edit2->text(),
                                                     signin::Purpose::Restore, &wait);
    // Cleared whatever the outcome, so each further attempt, even after a correct password and a
    // failed restore, needs the password typed again.
    Edit2->clear();
    // Every answer other than Accepted stops here, before the file is touched. The value in wait
    // is used only for MustWait.
    if (check != signin::Check::Accepted) {
        ui::showError(this, check == signin::Check::MustWait
                                ? QStringLiteral("密码输错的次数太多，请等待%1后再恢复数据！").arg(throttle::waitText(wait))
                                : QStringLiteral("超级用户密码不正确，不能恢复数据！"));
        Edit2->setFocus();
        return;
    }
    const backup::Result r = backup::restoreFrom(Edit1->text());
    if (!r.connectionError.isEmpty()) ui::showError(this, r.connectionError);
    // Depends on r.ok alone: it is set only once the new file has opened and its journal row is
    // written, and connectionError is then empty.
    if (r.ok) app::notifier().databaseReplaced();
    else app::notifier().databaseReopened();  // on the old file
    if (!r.ok) {
        ui::showError(this, r.error);
        Edit1->setFocus();
        return;
    }
    ui::showWarning(this, QStringLiteral("恭喜，您已经恢复数据成功！"));
    accept();
}

void TrestoreForm::BitBtn2Click()
{
    // Browsing starts in the default folder each time, whatever the edit box holds; cancelling
    // leaves the box as it was.
    OpenDialog1->setDirectory(backup::defaultFolder());
    if (OpenDialog1->exec() != QDialog::Accepted) return;
    const QStringList chosen = OpenDialog1->selectedFiles();
    if (!chosen.isEmpty()) Edit1->setText(QDir::toNativeSeparators(chosen.first()));
}

void TrestoreForm::BitBtn3Click() { reject(); }
