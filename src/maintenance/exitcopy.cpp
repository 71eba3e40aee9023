/*
 * Runs closeAndCopy, stays silent when it succeeds and puts its reason into the message otherwise.
 */
#include "maintenance/exitcopy.h"

#include "ui/messages.h"

void ExitBackup(QWidget* parent)
{
    QString error;
    if (!exitbackup::closeAndCopy(&error))
        ui::showError(parent, QStringLiteral("退出时的数据备份没有完成！\n%1\n数据库没有受到影响，以前的备份也保持原样；"
                                             "请检查磁盘空间和备份文件夹，或者用“数据备份”另行备份。").arg(error));
}
