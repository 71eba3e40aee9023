/*
 * Registers one shot per page of the settings window, all through settingsPage, which prepares the
 * form and then selects a zero-based tab, plus the employee window filled in by hand.
 */
#include "data/zelvoraDM.h"
#include "settings/xtsz.h"
#include "settings/ygsz.h"
#include "shots.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>

static QWidget* settingsPage(int index)
{
    xtszForm->prepare();
    xtszForm->PageControl1->setCurrentIndex(index);
    return xtszForm;
}

// SHOT builds its function names from __LINE__, so each use needs a line of its own.
SHOT("xtszForm-1") { return settingsPage(0); }
SHOT("xtszForm-2") { return settingsPage(1); }
SHOT("xtszForm-3") { return settingsPage(2); }
SHOT("xtszForm-4")
{
    // Inserted before settingsPage prepares the form, so the row is there to be loaded.
    zelvoraDMForm->mainADOC.execute(QStringLiteral("insert into [积分商品] ([商品编号],[商品名称],[所得积分]) values('P001','洗发水',5)"));
    return settingsPage(3);
}
SHOT("xtszForm-4-tree")
{
    settingsPage(3);
    xtszForm->PageControl3->setCurrentIndex(1);
    xtszForm->TreeView1->expandAll();
    return xtszForm;
}
SHOT("xtszForm-5") { return settingsPage(4); }

SHOT("ygszForm")
{
    ygszForm->Edit1->setText(QStringLiteral("王丽"));
    ygszForm->Edit2->setText(QStringLiteral("发型师"));
    ygszForm->Edit3->setText(QStringLiteral("13800001111"));
    ygszForm->Edit4->setText(QStringLiteral("南京路12号"));
    ygszForm->Edit1->setEnabled(false);
    return ygszForm;
}
