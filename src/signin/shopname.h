#pragma once
// The shop's name in the main window: its caption and the third panel of its status bar.
#include <QString>

// Caption "澜星美容美发管理系统5.1版     用户名称：" + name and status panel
// " 本软件使用单位：" + name; does nothing before the main window exists.
void showShopName(const QString& name);

// The two texts, for whoever shows them.
QString mainCaptionFor(const QString& shopName);
QString shopPanelTextFor(const QString& shopName);
