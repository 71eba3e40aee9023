/*
 * Lets the operator create the encrypted database file during start-up, before any connection is
 * opened. databaseFileMissing decides whether the question arises; offerNewDatabase asks it and
 * runs the dialog modally. The confirm handler checks both entries, fetches the installation key
 * and creates the file, accepting the dialog only once creation has returned without a DbError.
 */
#include "startup/xjsjk.h"

#include "core/paths.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/server.h"
#include "maintenance/dbkey.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"
#include "ui/messages.h"
#include "ui/passwordedit.h"
#include "ui/widgets.h"

#include <QDir>
#include <QFileInfo>

TxjsjkForm::TxjsjkForm(const QString& databaseFile, QWidget* parent) : QDialog(parent), m_file(databaseFile)
{
    setObjectName(QStringLiteral("xjsjkForm"));
    setWindowTitle(QStringLiteral("新建数据库"));
    setModal(true);
    setFixedSize(380, 196);

    Label1 = ui::label(this, "Label1", QStringLiteral("新数据库将建立在：\n") + QDir::toNativeSeparators(m_file), {16, 12, 348, 44});
    Label1->setWordWrap(true);
    Label2 = ui::label(this, "Label2", QStringLiteral("超级用户的初始密码："), {16, 71, 150, 20});
    Edit1 = ui::edit(this, "Edit1", {170, 68, 190, 24});
    ui::maskWithStars(Edit1);
    Label3 = ui::label(this, "Label3", QStringLiteral("确认密码："), {16, 105, 150, 20});
    Edit2 = ui::edit(this, "Edit2", {170, 102, 190, 24});
    ui::maskWithStars(Edit2);

    BitBtn1 = ui::button(this, "BitBtn1", QStringLiteral("确定"), {96, 148, 80, 28});
    // QDialog lets Enter in an edit press an auto-default button, which would submit before the
    // second password is typed.
    BitBtn1->setAutoDefault(false);
    BitBtn2 = ui::button(this, "BitBtn2", QStringLiteral("取消"), {204, 148, 80, 28});
    BitBtn2->setAutoDefault(false);

    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TxjsjkForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TxjsjkForm::BitBtn2Click);
    ui::enterMovesFocus(this);
}

void TxjsjkForm::BitBtn1Click()
{
    // Outer blanks are dropped from both entries: " ab " and "ab" match, "ab" is used, and blanks
    // alone count as empty.
    const QString pw = Edit1->text().trimmed();
    if (pw.isEmpty()) {
        ui::showError(this, QStringLiteral("超级用户的初始密码不能为空！"));
        Edit1->setFocus();
        return;
    }
    if (pw != Edit2->text().trimmed()) {
        ui::showError(this, QStringLiteral("两次密码不同,请重新输入！"));
        Edit1->clear();
        Edit2->clear();
        Edit1->setFocus();
        return;
    }
    // Never over an existing file: another start may have made one meanwhile.
    if (QFileInfo::exists(m_file)) {
        ui::showError(this, QStringLiteral("数据库文件已经存在，不会覆盖！"));
        // Ends the dialog as a refusal, so offerNewDatabase returns false and runLanxing exits
        // with 1.
        reject();
        return;
    }
    QString why;
    const QString key = dbkey::installationKey(&why);
    // Without a key the dialog stays open with both entries kept, so the operator can try again.
    if (key.isEmpty()) {
        ui::showError(this, QStringLiteral("数据库没有建立：\n") + why);
        return;
    }
    try {
        QDir().mkpath(QFileInfo(m_file).absolutePath());
        db::createDatabaseFile(m_file, key, pw);
    } catch (const db::DbError& e) {
        ui::showError(this, QStringLiteral("数据库没有建立：\n") + e.message());
        return;
    }
    Edit1->clear();
    Edit2->clear();
    accept();
}

void TxjsjkForm::BitBtn2Click() { reject(); }

bool databaseFileMissing()
{
    // The engine is tested first, so a server installation never reaches the file check.
    return db::installedEngine() == db::Engine::SQLCipher && !QFileInfo::exists(paths::databaseFile());
}

bool offerNewDatabase(const QString& databaseFile)
{
    if (!ui::confirm(nullptr, QStringLiteral("没有找到数据库，是否新建一个数据库？"))) return false;
    TxjsjkForm form(databaseFile);
    // Cancelling or closing the dialog yields false without looking for the file.
    return form.exec() == QDialog::Accepted && QFileInfo::exists(databaseFile);
}
