/*
 * Checks how the program's windows look and react to the keyboard. A table of class names and
 * captions drives the main test, which builds a fresh installation for each window, checks its
 * caption and sends Enter to every reachable input box while counting button clicks. The smaller
 * tests cover the visit window, the button builder, the focus of a drop-down list and the Tab
 * order of the statistics launcher. The program's own style is painted next to Fusion and compared
 * pixel by pixel, twice for each picture so that a cached copy is checked too. Qt's translations
 * must be loaded first, as the standard dialogs are expected in Chinese.
 */
#include "app/formregistry.h"
#include "startup/lanxingapp.h"
#include "fixture.h"
#include "modalwatcher.h"
#include "ui/dbgrid.h"
#include "visits/gkxf.h"
#include "ui/widgets.h"

#include <QAbstractSpinBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>
#include <memory>

namespace {

// cls is the key given to forms::byClass(), and caption holds UTF-8 bytes that are decoded when
// the data rows are made.
struct Caption {
    const char* cls;
    const char* caption;
};

// Every window in the order of creation, with its caption.
const Caption kWindows[] = {
        {"TLoginForm", "欢迎使用澜星美容美发管理系统"},
        {"TmainForm", "澜星美容美发管理系统1.0版"},
        {"TgkxfForm", "顾客消费"},
        {"TgkjzForm", "顾客结帐"},
        {"TsjtxForm", "事件提醒"},
        {"ThyglForm", "会员管理"},
        {"TtjbbForm", "统计报表"},
        {"TxtszForm", "系统设置"},
        {"ThyxxForm", "会员信息"},
        {"ThyxfForm", "会员续费"},
        {"TczkdjForm", "储值卡等级设置"},
        {"TyhfsForm", "优惠方式设置"},
        {"TjckForm", "计次卡设置"},
        {"TsplbForm", "商品类别设置"},
        {"TdhspForm", "兑换商品设置"},
        {"TspszForm", "商品信息设置"},
        {"TspjthForm", "商品进退货"},
        {"TygszForm", "员工设置"},
        {"TchangemmForm", "更改密码"},
        {"TuserinfoForm", "用户信息设置"},
        {"TreloginForm", "换班登录"},
        {"TbqxxForm", "版权信息"},
        {"TxtjsForm", "软件简介"},
        {"TgzrysingleForm", "操作人员"},
        {"TczszForm", "操作人员权限设置"},
        {"TsjqlForm", "数据清理"},
        {"TsjysForm", "数据压缩"},
        {"TbackupForm", "数据备份"},
        {"TrestoreForm", "数据恢复"},
        {"TysgcForm", "压缩数据"},
        {"TselctdirectoryForm", "硬盘备份路径选择"},
        {"ThymmForm", "会员密码"},
        {"ThyhkForm", "会员换卡"},
        {"ThykzzForm", "会员卡转帐"},
        {"ThykxxForm", "会员卡信息"},
        {"TxzxfspForm", "选择消费商品"},
        {"TygtcForm", "员工提成"},
        {"TtcszForm", "多员工提成设置"},
        {"TzdydjForm", "自定义单价"},
        {"TjckxfForm", "计次卡消费"},
        {"TjfhspForm", "积分换商品"},
        {"TxzdhspForm", "选择兑换商品"},
        {"TdhslForm", "修改兑换商品"},
        {"TgzqdForm", "挂帐取单"},
        {"TtxnrForm", "添加提醒内容"},
        {"TtxnrglForm", "提醒内容过滤"},
        {"TmrtxForm", "每日提醒"},
        {"ThyqktjForm", "会员情况统计"},
        {"ThyxftjForm", "会员消费统计"},
        {"ThycztjForm", "会员充值统计"},
        {"TdhsptjForm", "兑换商品统计"},
        {"TkcsptjForm", "库存商品统计"},
        {"TspxftjForm", "商品消费统计"},
        {"TzhtjForm", "综合统计"},
        {"TygtctjForm", "员工提成统计"},
        {"TMivoPreview", "打印预览"},
        {"ThyqktjreportForm", "会员情况统计报表"},
        {"ThyxfhzreportForm", "会员消费汇总表"},
        {"ThyxfmxreportForm", "会员消费明细表"},
        {"ThyxfphreportForm", "会员消费排行表"},
        {"ThycztjreportForm", "会员充值统计表"},
        {"TdhsptjreportForm", "兑换商品统计表"},
        {"TspkcreportForm", "商品库存情况表"},
        {"TspjthreportForm", "商品进退货情况表"},
        {"TspxfhzreportForm", "商品消费汇总表"},
        {"TspxfmxreportForm", "商品消费明细表"},
        {"TygtctjreportForm", "员工提成统计表"},
        {"TjzdreportForm", "顾客消费单"},
        {"ThyxfreportForm", "会员充值"},
        {"TphotoForm", "会员照片"},
        {"TzjlsForm", "资金流水"},
        {"TzjlsreportForm", "资金流水表"},
        {"TsrfForm", "设置输入法"},
};

// The only buttons that Enter presses wherever the focus is.
const QMap<QString, QString> kDefaultButtons = {{"TLoginForm", "BitBtn1"}, {"TsrfForm", "BitBtn1"}};

// A drop-down list counts as well, although nothing may be typed into it: it takes the focus in a
// data-entry window, and Enter pressed there must not reach a button either.
bool takesText(QWidget* w)
{
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w);
}

} // namespace

// Tests that use the program's own forms create a TestInstall of their own, so no rows or window
// state pass from one to the next. The others work on widgets they build themselves.
class TestWindows : public QObject {
    Q_OBJECT
private slots:
    // When this fails, Qt Test runs none of the tests below, so missing translations show up as
    // one clear message.
    void initTestCase() { QVERIFY2(loadQtTranslations(*qApp), "qtbase_zh_CN is not installed (qt6-translations-l10n)"); }

    void everyWindowShowsItsCaptionAndEnterPressesOnlyItsDefaultButton_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("caption");
        // A window that is registered but has no row in the table, or the other way round, is
        // caught here by the count.
        QCOMPARE(int(std::size(kWindows)), int(forms::creationOrder().size()));
        for (const Caption& c : kWindows) QTest::newRow(c.cls) << QString::fromLatin1(c.cls) << QString::fromUtf8(c.caption);
    }

    // First checks the buttons as they were built, then really presses Enter in each box. The
    // first part names the wrong button directly; the second also catches key handlers that click
    // a button on their own.
    void everyWindowShowsItsCaptionAndEnterPressesOnlyItsDefaultButton()
    {
        QFETCH(QString, cls);
        QFETCH(QString, caption);
        TestInstall t;
        QWidget* w = forms::byClass(cls);
        QVERIFY2(w, qPrintable(cls + " is not registered"));
        QCOMPARE(w->windowTitle(), caption);

        // Empty for a window without an entry in the table, and then no button may be marked as
        // default.
        const QString expectedDefault = kDefaultButtons.value(cls);
        QMap<QString, int> clicks;
        for (QPushButton* b : w->findChildren<QPushButton*>()) {
            if (b->window() != w) continue;  // a standard dialog kept by the window
            // Qt turns autoDefault on for push buttons inside a dialog, and the dialog then makes
            // one of them its default. Each button must therefore have it switched off explicitly.
            QVERIFY2(!b->autoDefault(), qPrintable(b->objectName() + " becomes the Enter button when shown"));
            QCOMPARE(b->isDefault(), b->objectName() == expectedDefault);
            connect(b, &QPushButton::clicked, this, [&clicks, b] { ++clicks[b->objectName()]; });
        }

        // Enter in every box that takes text: nothing is pressed but the marked default button.
        // Any modal window that Enter opened is a fault too; it is recorded and closed.
        QStringList opened;
        QTimer closer;
        // A modal window opened by Enter blocks the key click below, but timers keep firing in its
        // loop. This is the way out: the window is noted and closed, and the click returns.
        connect(&closer, &QTimer::timeout, this, [&] {
            QWidget* m = QApplication::activeModalWidget();
            // Message boxes are left to the ModalWatcher, and the window under test may itself be
            // the active modal one.
            if (m && m != w && !qobject_cast<QMessageBox*>(m)) {
                opened << m->objectName();
                if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
                else m->hide();
            }
        });
        closer.start(20);
        ModalWatcher watcher;
        // Counts the boxes that were really tried, so that a window with a default button cannot
        // pass without a single key press.
        int boxes = 0;
        for (QWidget* box : w->findChildren<QWidget*>()) {
            if (!takesText(box) || box->window() != w) continue;
            // Shows the window for the first box, and again if Enter in an earlier box closed it.
            if (!w->isVisible()) w->show();
            // Only boxes a user could reach with Tab are tried; hidden, disabled or click-only
            // ones are passed over.
            if (!box->isVisibleTo(w) || !box->isEnabled() || !(box->focusPolicy() & Qt::TabFocus)) continue;
            QApplication::processEvents();
            if (!box->isVisible()) continue;  // on a page or panel not shown now
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClick(box, Qt::Key_Return);
            // Lets work that the key press put off happen now, so its clicks are counted for this
            // box and not for the next one.
            QApplication::processEvents();
            ++boxes;
            const int pressed = clicks.value(expectedDefault);
            // The default button is left out of this loop and checked after it; any other button
            // with a click is an error.
            for (auto it = clicks.cbegin(); it != clicks.cend(); ++it)
                if (it.key() != expectedDefault)
                    QVERIFY2(it.value() == 0, qPrintable("Enter in " + box->objectName() + " pressed " + it.key()));
            if (!expectedDefault.isEmpty()) QVERIFY2(pressed > 0, qPrintable("Enter in " + box->objectName() + " did not press " + expectedDefault));
            // Starts every box from zero, or one press of the default button would satisfy the
            // check for all later boxes.
            clicks.clear();
        }
        closer.stop();
        QVERIFY2(opened.isEmpty(), qPrintable("Enter opened " + opened.join(", ")));
        if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
        w->hide();
        if (!expectedDefault.isEmpty()) QVERIFY(boxes > 0);
    }

    void enterInTheVisitWindowSearchesAndTakesTheMemberWithoutOpeningAVisit()
    {
        TestInstall t;
        fx::addMember({});
        // The second member does not match the search text, so the single row expected below shows
        // that the list was really filtered.
        fx::addMember({.card = "0002", .name = "李四"});
        gkxfForm->PrepareNewVisit();
        gkxfForm->show();
        gkxfForm->Edit1->setText("张");
        gkxfForm->Edit1->setFocus();
        QTest::keyClick(gkxfForm->Edit1, Qt::Key_Return);
        // The first Enter searches and opens the panel with the hits; the window itself must not
        // take it as a confirmation.
        QVERIFY(gkxfForm->Panel5->isVisible());
        QCOMPARE(gkxfForm->DBGrid1->model()->rowCount(), 1);
        gkxfForm->DBGrid1->setFocus();
        // The second Enter, now in the grid, takes the member: the panel goes away and the card
        // appears in the label.
        QTest::keyClick(gkxfForm->DBGrid1, Qt::Key_Return);
        QVERIFY(!gkxfForm->Panel5->isVisible());
        QCOMPARE(gkxfForm->Label18->text(), QString("0001"));
        QVERIFY(gkxfForm->isVisible());
        // Taking a member only fills the window. A visit row at this point would mean that Enter
        // had also pressed the confirming button.
        QCOMPARE(fx::count("顾客消费"), 0);
        gkxfForm->reject();
    }

    // The edit and the button stand in the same dialog, the setting in which an ordinary
    // QPushButton would be pressed by Enter from the edit.
    void theButtonBuilderPressesAFocusedButtonOnEnterOnly()
    {
        QDialog d;
        QLineEdit* edit = ui::edit(&d, "Edit1", {0, 0, 80, 24});
        QPushButton* ok = ui::button(&d, "BitBtn1", "确定", {0, 30, 80, 24});
        int pressed = 0;
        connect(ok, &QPushButton::clicked, this, [&] { ++pressed; });
        d.show();
        QApplication::processEvents();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(pressed, 0);
        ok->setFocus();
        QTest::keyClick(ok, Qt::Key_Return);
        // A QPushButton that is neither default nor autoDefault does not react to Enter by itself,
        // so this press has to come from what the builder adds. Space in the next step is Qt's own
        // behaviour.
        QCOMPARE(pressed, 1);
        QTest::keyClick(ok, Qt::Key_Space);
        QCOMPARE(pressed, 2);
    }

    void aDropDownListShowsTheFocusWhateverMovedIt()
    {
        QDialog d;
        std::unique_ptr<QStyle> style(createLanxingStyle());
        QLineEdit* edit = ui::edit(&d, "Edit1", {0, 0, 100, 24});
        QComboBox* combo = ui::dropDown(&d, "ComboBox1", {0, 40, 100, 24});
        combo->addItem("可用");
        // setStyle() does not take ownership, so the style stays with the unique_ptr.
        combo->setStyle(style.get());
        d.show();
        // A widget has the keyboard focus only in an active window, so the pictures are not taken
        // before that.
        QVERIFY(QTest::qWaitForWindowActive(&d));
        edit->setFocus();
        const QImage without = combo->grab().toImage();
        combo->setFocus(Qt::OtherFocusReason);  // as Enter moves it in the data-entry dialogs
        QVERIFY(combo->hasFocus());
        const QImage with = combo->grab().toImage();
        // Counts the pixels that turned into the focus colour. Those that had it before are left
        // out, so a blue part of the arrow or border cannot pass for a focus mark.
        int focusPixels = 0;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                if (with.pixelColor(x, y) == QColor(31, 95, 191) && without.pixelColor(x, y) != QColor(31, 95, 191)) ++focusPixels;
        // The box is 100 by 24, and a one-pixel line around it has 244 pixels, so more than 100
        // means a visible mark and not a few stray dots.
        QVERIFY2(focusPixels > 100, qPrintable(QString::number(focusPixels)));
    }

    // The group-box frame is drawn once per size and copied: it must look as Fusion draws it, also
    // after the box changed its size or title (a frame of the old size must not be reused).
    void aGroupBoxFrameLooksAsFusionDrawsItAtEverySize_data()
    {
        QTest::addColumn<QSize>("first");
        QTest::addColumn<QSize>("second");
        QTest::addColumn<QString>("title");
        QTest::newRow("titled, grown") << QSize(344, 420) << QSize(390, 420) << QStringLiteral("商品列表");
        QTest::newRow("titled, shrunk") << QSize(413, 248) << QSize(120, 60) << QStringLiteral("员工");
        QTest::newRow("untitled") << QSize(200, 100) << QSize(200, 140) << QString();
        QTest::newRow("tiny") << QSize(8, 8) << QSize(3, 30) << QStringLiteral("x");
    }
    void aGroupBoxFrameLooksAsFusionDrawsItAtEverySize()
    {
        QFETCH(QSize, first);
        QFETCH(QSize, second);
        QFETCH(QString, title);
        std::unique_ptr<QStyle> ours(createLanxingStyle());
        std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        QGroupBox box(title);
        // Paints the frame at the given size with the given style. Everything else is equal for
        // both styles, so a difference in the pictures comes from the style.
        const auto frame = [&](QStyle* style, const QSize& size) {
            box.resize(size);
            QStyleOptionFrame o;
            // initFrom() copies the size and state of the box, so it must come after the resize
            // and before the rectangle is moved.
            o.initFrom(&box);
            o.rect = QRect(QPoint(3, 5), size);   // not at the origin: the copy must land where the frame goes
            // The picture is 6 wider and 10 higher than the frame, which leaves a margin of 3 and
            // 5 pixels on both sides. The margin is compared too, so painting outside the
            // rectangle is noticed.
            QImage img(size + QSize(6, 10), QImage::Format_ARGB32_Premultiplied);
            img.fill(QColor(238, 243, 250));
            QPainter p(&img);
            style->drawPrimitive(QStyle::PE_FrameGroupBox, &o, &p, &box);
            return img;
        };
        // Going back to the first size checks that its picture is still right after another size
        // was drawn.
        for (const QSize& size : {first, second, first}) {
            const QImage want = frame(fusion.get(), size);
            for (int pass = 0; pass < 2; ++pass) {   // drawn, then copied
                const QImage got = frame(ours.get(), size);
                int worst = 0;
                for (int y = 0; y < want.height(); ++y)
                    for (int x = 0; x < want.width(); ++x) {
                        const QRgb a = want.pixel(x, y), b = got.pixel(x, y);
                        // Keeps the largest difference found in a single colour channel, so one
                        // wrong pixel is enough and cannot be averaged away.
                        worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                    }
                // A difference of one step is allowed, as blending a stored picture onto the
                // background may round differently from drawing directly.
                QVERIFY2(worst <= 1, qPrintable(QStringLiteral("%1x%2 pass %3: off by %4").arg(size.width()).arg(size.height()).arg(pass).arg(worst)));
            }
            QVERIFY(want != frame(fusion.get(), size + QSize(0, 20)));   // the comparison sees a wrong size
        }
    }

    // Scroll bars are drawn once per look and copied: each state must still look as Fusion draws
    // it, and a bar moved, pressed, hovered or switched off must not show an older picture.
    void aScrollBarLooksAsFusionDrawsItInEveryState_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("active");
        // The enums travel through the data table as plain int and are cast back in the test.
        const int on = QStyle::State_Enabled;
        QTest::newRow("vertical, top") << int(Qt::Vertical) << 0 << on << int(QStyle::SC_None);
        QTest::newRow("vertical, moved") << int(Qt::Vertical) << 60 << on << int(QStyle::SC_None);
        // A pressed or hovered look needs two things together: the state flag and the part of the
        // bar it applies to.
        QTest::newRow("vertical, handle pressed") << int(Qt::Vertical) << 60 << (on | QStyle::State_Sunken) << int(QStyle::SC_ScrollBarSlider);
        QTest::newRow("vertical, hovered") << int(Qt::Vertical) << 60 << (on | QStyle::State_MouseOver) << int(QStyle::SC_ScrollBarAddLine);
        QTest::newRow("vertical, disabled") << int(Qt::Vertical) << 60 << 0 << int(QStyle::SC_None);
        QTest::newRow("horizontal, end") << int(Qt::Horizontal) << 100 << (on | QStyle::State_Horizontal) << int(QStyle::SC_None);
    }
    void aScrollBarLooksAsFusionDrawsItInEveryState()
    {
        QFETCH(int, orientation);
        QFETCH(int, value);
        QFETCH(int, state);
        QFETCH(int, active);
        std::unique_ptr<QStyle> ours(createLanxingStyle());
        std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        QScrollBar bar{Qt::Orientation(orientation)};
        const QSize size = orientation == Qt::Vertical ? QSize(14, 264) : QSize(304, 14);
        bar.resize(size);
        // Takes position and state as arguments, so the same bar can be painted at another
        // position to put a different picture into the cache or to prove that the comparison
        // notices it.
        const auto draw = [&](QStyle* style, int at, int st) {
            QStyleOptionSlider o;
            o.initFrom(&bar);
            o.rect = QRect(QPoint(0, 0), size);   // as the bar's own paint gives it
            o.orientation = Qt::Orientation(orientation);
            // Replaces all the flags initFrom() set, so the picture depends on the data row and
            // not on whether the hidden bar has the focus or the mouse.
            o.state = QStyle::State(st);
            o.subControls = QStyle::SC_All;
            o.activeSubControls = QStyle::SubControl(active);
            o.minimum = 0;
            o.maximum = 100;
            o.pageStep = 20;
            o.singleStep = 1;
            o.sliderPosition = o.sliderValue = at;
            QImage img(size + QSize(4, 6), QImage::Format_ARGB32_Premultiplied);
            img.fill(QColor(238, 243, 250));
            QPainter p(&img);
            style->drawComplexControl(QStyle::CC_ScrollBar, &o, &p, &bar);
            return img;
        };
        // Always a position different from the one under test: 40 for the bar at the top, and 0
        // for those at 60 and 100.
        const int other = value == 0 ? 40 : 0;
        draw(ours.get(), other, state);   // another picture in the cache first
        const QImage want = draw(fusion.get(), value, state);
        QVERIFY(want != draw(fusion.get(), other, state));   // the comparison sees a moved handle
        // Fusion draws a line past the bar's edge, which the bar's own paint clips: only the bar counts.
        for (int pass = 0; pass < 2; ++pass) {   // drawn, then copied
            const QImage got = draw(ours.get(), value, state);
            int worst = 0;
            // Runs over the size of the bar and not of the picture, which is 4 wider and 6 higher,
            // so the extra strip is not compared.
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x) {
                    const QRgb a = want.pixel(x, y), b = got.pixel(x, y);
                    worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                }
            QVERIFY2(worst <= 1, qPrintable(QStringLiteral("pass %1: off by %2").arg(pass).arg(worst)));
        }
    }

    void theStatisticsLauncherIsWalkedRowByRowAndPressedFromTheKeyboard()
    {
        TestInstall t;
        QWidget* w = forms::byClass("TtjbbForm");
        QStringList order;
        QWidget* b = w->findChild<QPushButton*>("fcShapeBtn1");
        // Follows Qt's focus chain from the first button for eight steps, skipping anything that
        // is no push button. A missing button ends the walk early, and the shorter list then fails
        // the comparison.
        for (int i = 0; i < 8 && b; ++i) {
            order << b->objectName();
            b = b->nextInFocusChain();
            while (b && !qobject_cast<QPushButton*>(b)) b = b->nextInFocusChain();
        }
        // The eighth button comes before the seventh: the expected order is that of the walk, not
        // of the numbers in the names.
        QCOMPARE(order, QStringList({"fcShapeBtn1", "fcShapeBtn2", "fcShapeBtn3", "fcShapeBtn4", "fcShapeBtn5",
                                     "fcShapeBtn6", "fcShapeBtn8", "fcShapeBtn7"}));
        // The chain also contains widgets that Tab passes over, so being in the right order is not
        // enough; each button must accept the Tab focus too.
        for (QPushButton* p : w->findChildren<QPushButton*>()) QVERIFY(p->focusPolicy() & Qt::TabFocus);
    }

    void qtsOwnDialogsSpeakChinese()
    {
        QMessageBox box(QMessageBox::Question, "提示信息", "?", QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QString("确定"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QString("取消"));

        QFileDialog files;
        // The system's own file dialog has no Qt child widgets, so only Qt's version has a button
        // box that can be found and read. The colour dialog below is handled the same way.
        files.setOption(QFileDialog::DontUseNativeDialog);
        auto* fileButtons = files.findChild<QDialogButtonBox*>();
        QVERIFY(fileButtons);
        QCOMPARE(fileButtons->button(QDialogButtonBox::Cancel)->text(), QString("取消"));

        QColorDialog colours;
        colours.setOption(QColorDialog::DontUseNativeDialog);
        auto* colourButtons = colours.findChild<QDialogButtonBox*>();
        QVERIFY(colourButtons);
        QCOMPARE(colourButtons->button(QDialogButtonBox::Cancel)->text(), QString("取消"));
    }
};

// Makes the main function with a QApplication, so qApp exists by the time initTestCase() loads the
// translations into it.
QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
