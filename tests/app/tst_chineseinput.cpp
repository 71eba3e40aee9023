/*
 * Types pinyin through a real X server and ibus daemon and checks that Chinese characters reach
 * the name box and the database. The helpers run the ibus and xdotool programs, so both must be
 * installed and the member window must really hold the focus. Because ibus and the window react in
 * their own time, the test waits for each state before it sends the next keys.
 */
#include "app/ime.h"
#include "fixture.h"
#include "members/hyxx.h"
#include "modalwatcher.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

namespace {

// The engine ibus has switched to (the switch is asynchronous).
QString currentIbusEngine()
{
    QProcess p;
    p.start(QStringLiteral("ibus"), {QStringLiteral("engine")});
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Keys typed as a person would, through the X server and so through the input method.
void typeThroughX(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    QVERIFY2(p.waitForFinished(10000) && p.exitCode() == 0, qPrintable(QString::fromUtf8(p.readAllStandardError())));
}

// An empty text fails, so a box nobody has typed in cannot pass. One letter left over from the
// pinyin fails it too.
bool allHan(const QString& s)
{
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c.unicode() < 0x4E00 || c.unicode() > 0x9FFF) return false;
    return true;
}

} // namespace

class TestChineseInput : public QObject {
    Q_OBJECT
private slots:
    void theInputMethodsListedAreTheInputMethodsOfTheRunningDaemon()
    {
        const QStringList names = imePlatform().installed();
        QVERIFY2(names.contains("libpinyin"), qPrintable(names.join(", ")));
        for (const QString& n : names) QVERIFY2(!n.startsWith("xkb:"), qPrintable(n + " is a keyboard layout"));
    }

    void pinyinTypedIntoTheMemberNameIsStoredAsChinese()
    {
        // xdotool reaches only X windows, so another Qt platform would make the typing below
        // meaningless.
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        TestInstall t;
        // The English layout first: the edit box switches to the chosen method on focus.
        imePlatform().activate("xkb:us::eng");
        ApplyImeName("libpinyin");
        hyxxForm->LoadForRegistration();
        hyxxForm->show();
        hyxxForm->raise();
        hyxxForm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(hyxxForm, 10000));
        hyxxForm->Edit1->setText("0009");
        hyxxForm->Edit2->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(hyxxForm->Edit2->hasFocus(), 5000);
        // Keys sent before the switch is done would arrive as plain letters.
        QTRY_COMPARE_WITH_TIMEOUT(currentIbusEngine(), QString("libpinyin"), 10000);
        typeThroughX({"type", "--delay", "80", "zhangsan"});
        QTest::qWait(300);
        // The space takes the first candidate offered for the pinyin.
        typeThroughX({"key", "space"});
        QTRY_VERIFY2_WITH_TIMEOUT(allHan(hyxxForm->Edit2->text()),
                                  qPrintable("the name box holds '" + hyxxForm->Edit2->text() + "'"), 10000);
        const QString typed = hyxxForm->Edit2->text();
        qInfo("zhangsan became %s", qPrintable(typed));
        ModalWatcher watcher;
        hyxxForm->BitBtn5->click();
        QVERIFY2(watcher.count() == 0, qPrintable(watcher.lastText()));
        const QString stored = fx::scalar("select [会员姓名] from [会员信息] where [会员卡号]='0009'").toString();
        // Compared with what the box held, since the candidate chosen for zhangsan depends on the
        // input method's dictionary.
        QCOMPARE(stored, typed);
        QVERIFY(allHan(stored));
    }
};

QTEST_MAIN(TestChineseInput)
#include "tst_chineseinput.moc"
