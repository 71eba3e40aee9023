#pragma once
// The splash picture shown while the program starts and the login waits.
#include <QWidget>

class TsplashForm : public QWidget {
    Q_OBJECT
public:
    TsplashForm();
    static TsplashForm* instance();
    static void showSplash();
    // Hides and destroys the splash (after a successful login).
    static void destroySplash();
};
