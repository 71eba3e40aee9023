#pragma once
// The application object: the look of the program, and a last net under every event handler
// so that an unexpected error is shown to the operator instead of ending the program.
#include <QApplication>

class LanxingApplication : public QApplication {
    Q_OBJECT
public:
    LanxingApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    // The program's style: palette and the Chinese font.
    void applyLook();
};

// Fusion with the keyboard focus always shown (drop-down lists, tool buttons).
QStyle* createLanxingStyle();

// Qt's own Chinese texts (standard buttons, file, print and colour dialogs); false when the
// translation files are not installed.
bool loadQtTranslations(QCoreApplication& app);
