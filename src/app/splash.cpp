/*
 * Shows a borderless picture in the middle of the primary screen and removes it on request. A
 * static pointer tracks the one splash, so showSplash does nothing while it exists and
 * destroySplash nothing once it is gone.
 */
#include "app/splash.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QScreen>

// A QPointer, because WA_DeleteOnClose may delete the window without destroySplash; it then reads
// null.
static QPointer<TsplashForm> g_splash;

TsplashForm::TsplashForm() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("splashForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(500, 228);
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setGeometry(0, 0, 500, 228);
    image->setPixmap(QPixmap(QStringLiteral(":/images/splash.jpg")));
    image->setScaledContents(true);
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

TsplashForm* TsplashForm::instance() { return g_splash.data(); }

void TsplashForm::showSplash()
{
    if (g_splash) return;
    g_splash = new TsplashForm;
    g_splash->show();
    // Painted at once, since start-up work may follow before the event loop runs.
    g_splash->repaint();
    QApplication::processEvents();
}

void TsplashForm::destroySplash()
{
    if (!g_splash) return;
    g_splash->hide();
    delete g_splash.data();
}
