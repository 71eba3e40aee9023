#include "signin/shopname.h"

#include "app/formregistry.h"

#include <QLabel>
#include <QWidget>

QString mainCaptionFor(const QString& shopName)
{
    return QStringLiteral("澜星美容美发管理系统5.1版     用户名称：") + shopName;
}

QString shopPanelTextFor(const QString& shopName) { return QStringLiteral(" 本软件使用单位：") + shopName; }

void showShopName(const QString& name)
{
    QWidget* main = forms::byClass(QStringLiteral("TmainForm"));
    if (!main) return;
    main->setWindowTitle(mainCaptionFor(name));
    if (auto* panel = main->findChild<QLabel*>(QStringLiteral("StatusPanel3"))) panel->setText(shopPanelTextFor(name));
}
