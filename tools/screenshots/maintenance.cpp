/*
 * Shows the backup, restore, folder choice and data upkeep windows. Those with a Prepare() are
 * loaded through it, while the others are shown as they are or with their texts set by hand.
 */
#include "maintenance/databackup.h"
#include "maintenance/datarestore.h"
#include "maintenance/selectdirecory.h"
#include "maintenance/sjql.h"
#include "maintenance/sjys.h"
#include "maintenance/ysgc.h"
#include "shots.h"

#include <QDir>
#include <QLabel>

SHOT("backupForm")
{
    backupForm->Prepare();
    return backupForm;
}

SHOT("restoreForm")
{
    restoreForm->Prepare();
    return restoreForm;
}

SHOT("selctdirectoryForm")
{
    selctdirectoryForm->SelectFolder(QDir::tempPath());
    return selctdirectoryForm;
}

SHOT("sjysForm") { return sjysForm; }
SHOT("sjqlForm") { return sjqlForm; }

SHOT("ysgcForm")
{
    // No compression runs here, so the title and the waiting message are set directly.
    ysgcForm->setWindowTitle(QStringLiteral("压缩数据"));
    ysgcForm->Panel1->setText(QStringLiteral("正在压缩，请稍候......"));
    return ysgcForm;
}
