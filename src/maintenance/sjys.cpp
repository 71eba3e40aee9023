/*
 * Runs the compaction from a small window and reports how it ended. The handler starts the
 * progress window, ties it to a Progress object and passes that object to compactDatabase. The
 * result outlives the inner block, so messages appear after the progress window is gone.
 */
#include "maintenance/sjys.h"

#include "app/formregistry.h"
#include "app/notifier.h"
#include "data/zelvoraDM.h"
#include "core/progress.h"
#include "maintenance/compact.h"
#include "maintenance/notice.h"
#include "maintenance/ysgc.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/widgets.h"

#include <QPlainTextEdit>
#include <QScopeGuard>

REGISTER_FORM(TsjysForm, sjysForm);

TsjysForm::TsjysForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("sjysForm"));
    setWindowTitle(QStringLiteral("数据压缩"));
    setModal(true);
    setFixedSize(224, 164);

    Memo1 = maintenance::noticeMemo(this, {2, 2, 220, 116},
                                    {QStringLiteral("    随着输入数据的增多，数据库文件"), QStringLiteral("自然会相应加大。本系统具有数据压缩"),
                                     QStringLiteral("功能，以便于更快地搜索数据。用户在"), QStringLiteral("使用本功能前必须关闭主窗口以外的其"),
                                     QStringLiteral("它所有窗口。")});
    BitBtn1 = ui::button(this, "BitBtn1", QStringLiteral("开始压缩"), {67, 126, 90, 30});

    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TsjysForm::BitBtn1Click);
}

int TsjysForm::Open() { return exec(); }

void TsjysForm::BitBtn1Click()
{
    backup::Result r;
    {
        // Declared before the guard, so it still exists while the guard hides the window that
        // reports on it.
        work::Progress progress;
        ysgcForm->Start(QStringLiteral("压缩数据"), QStringLiteral("正在压缩，请稍候......"));
        ysgcForm->Follow(progress);
        const auto closeProgress = qScopeGuard([] { ysgcForm->Finish(); });
        r = compact::compactDatabase(&progress);
    }
    if (!r.connectionError.isEmpty()) ui::showError(this, r.connectionError);
    // On failure this window stays open for another try, and the notifier hears databaseReopened
    // instead of databaseCompacted.
    if (!r.ok) {
        app::notifier().databaseReopened();
        ui::showWarning(this, QStringLiteral("压缩失败,可能是其它程序也打开了此数据库，请退出其它程序后再试。"));
        return;
    }
    app::notifier().databaseCompacted();
    ui::showWarning(this, QStringLiteral("恭喜，您已经压缩数据成功！"));
    accept();
}
