/*
 * Asks for confirmation, copies the database and then empties the history through compact. The
 * click handler holds the whole sequence: count what is still open, ask, show the progress window,
 * back up, clear, tell the notifier, report. A refusal or a failed backup ends it before anything
 * has been deleted.
 */
#include "maintenance/sjql.h"

#include "app/formregistry.h"
#include "app/notifier.h"
#include "data/zelvoraDM.h"
#include "core/formats.h"
#include "maintenance/backup.h"
#include "maintenance/compact.h"
#include "maintenance/notice.h"
#include "maintenance/ysgc.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/widgets.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QScopeGuard>

REGISTER_FORM(TsjqlForm, sjqlForm);

TsjqlForm::TsjqlForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("sjqlForm"));
    setWindowTitle(QStringLiteral("数据清理"));
    setModal(true);
    setFixedSize(224, 175);

    Memo1 = maintenance::noticeMemo(this, {2, 2, 220, 128},
                                    {QStringLiteral("    系统数据只能清理一次，请慎重使"), QStringLiteral("用本功能。本功能清除顾客消费单、兑"),
                                     QStringLiteral("换商品记录、会员充值记录、挂帐单、"), QStringLiteral("商品进退单、员工提成等信息，系统各"),
                                     QStringLiteral("项基本档案各项数据不在清理范围，继"), QStringLiteral("续保留。如需清除请用户自行删除。")});
    BitBtn1 = ui::button(this, "BitBtn1", QStringLiteral("开始清理"), {67, 138, 90, 30});

    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TsjqlForm::BitBtn1Click);
}

int TsjqlForm::Open() { return exec(); }

void TsjqlForm::BitBtn1Click()
{
    // Open visits and bills on account are money still owed: the operator sees them first, and
    // a copy of everything is kept before anything goes.
    const compact::PendingHistory p = compact::pendingHistory(zelvoraDMForm->mainADOC);
    // The two-string arg at the end fills %3 and %4 in one pass, so a percent sign in the folder's
    // name is not taken for a place marker.
    const QString question =
        QStringLiteral("数据清理将删除全部顾客消费单、消费商品、员工提成、会员充值记录、兑换商品记录、挂帐单和商品进退单，"
                       "会员、商品、员工等基本档案保留。\n其中未结帐的顾客消费单%1张，挂帐单%2张，挂帐金额共%3。\n"
                       "清理前先把数据备份到：%4\n确定清理吗？")
            .arg(p.openVisits)
            .arg(p.billsOnAccount)
            .arg(fmt::yuan(p.billsTotal), QDir::toNativeSeparators(backup::beforeCleanup()));
    if (!ui::confirm(this, question, QStringLiteral("数据清理"))) return;
    {
        ysgcForm->Start(QStringLiteral("清理数据"), QStringLiteral("正在清理，请稍候......"));
        // The guard hides the progress window on every way out of the block, an exception
        // included.
        const auto closeProgress = qScopeGuard([] { ysgcForm->Finish(); });
        const backup::Result copy = backup::copyDatabaseTo(backup::beforeCleanup());
        // A connection error alone also ends the clean-up, even when the copy was made: clearing
        // needs the connection.
        if (!copy.ok || !copy.connectionError.isEmpty()) {
            // Hidden before the error boxes appear; the guard's second call then only hides a
            // hidden window.
            ysgcForm->Finish();
            if (!copy.connectionError.isEmpty()) ui::showError(this, copy.connectionError);
            if (!copy.ok) ui::showError(this, QStringLiteral("数据没有清理：清理前的备份没有成功。\n") + copy.error);
            return;
        }
        compact::clearHistory(zelvoraDMForm->mainADOC);
        // No visit is open any more.
        app::notifier().databaseReplaced();
    }
    ui::showWarning(this, QStringLiteral("数据清理完毕！"));
    accept();
}
