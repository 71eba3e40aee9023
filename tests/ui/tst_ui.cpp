/*
 * Drives the shared widgets and helpers of the ui layer as a user would, by painting, typing,
 * pasting and clicking, and reads the outcome back from pixels, texts, focus and window owners.
 * Tests that need rows create a TestInstall, fill it through the fx helpers or an inline select,
 * and bind a db::Dataset to a ui::DBGrid, so both ends of the shared current row are checked
 * together. Slots ending in _data supply the rows that the slot of the same name fetches. Message
 * boxes are answered and recorded by a ModalWatcher, created before the call that opens them
 * because that call blocks.
 */
#include "data/zelvoraDM.h"
#include "fixture.h"
#include "modalwatcher.h"
#include "db/transaction.h"
#include "ui/dateedit.h"
#include "core/formats.h"
#include "ui/dbgrid.h"
#include "ui/fieldformat.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"
#include "ui/messages.h"
#include "ui/moneyedit.h"
#include "ui/stacking.h"

#include <QClipboard>
#include <QDialog>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>
#include <optional>

// Qt Test finds the tests through the private slots, so a new test must be declared in that
// section to run. A slot whose name ends in _data is not a test itself but runs before the slot it
// is named after.
class TestUi : public QObject {
    Q_OBJECT
private slots:
    void gridPaintsTheSelectedRowGreenWithRedTextAndOthersWithOrangeLines()
    {
        // The install comes first: the datasets of zelvoraDMForm used below read what the fx
        // helpers put into it.
        TestInstall t(false);
        fx::addEmployee("王丽", "发型师");
        fx::addEmployee("陈刚", "美容师");
        db::Dataset& d = zelvoraDMForm->ADODS_ygxx;
        d.open();
        ui::DBGrid grid;
        grid.setDataset(&d);
        grid.resize(500, 200);
        grid.setColumnWidths({100, 100, 100, 100, 100});
        // Row 1 becomes current before the grid is shown, so the first paint already has one
        // selected row and one ordinary row to compare.
        d.setRecNo(1);
        grid.show();
        QApplication::processEvents();
        QImage img = grid.viewport()->grab().toImage();
        // visualRect counts from the viewport's corner, as the grabbed image does, so its
        // coordinates index the image directly. That holds at a device pixel ratio of 1.
        const QRect selected = grid.visualRect(grid.model()->index(1, 0));
        const QRect other = grid.visualRect(grid.model()->index(0, 0));
        // In a column 100 px wide this point lies about 80 px in, well beyond the first 40 px
        // searched for text below, and one pixel above the bottom edge, so it shows plain
        // background.
        QCOMPARE(QColor(img.pixel(selected.center().x() + 30, selected.bottom() - 1)), QColor(50, 255, 50));
        bool red = false;
        // Antialiasing blends the edges of the glyphs, so the search takes any clearly reddish
        // pixel instead of one exact colour. The green background (red 50) and the orange lines
        // (green 150) both fail the two limits and cannot be mistaken for text.
        for (int x = selected.left() + 2; x < selected.left() + 40 && !red; ++x)
            for (int y = selected.top() + 2; y < selected.bottom(); ++y)
                if (qRed(img.pixel(x, y)) > 200 && qGreen(img.pixel(x, y)) < 140) { red = true; break; }
        QVERIFY(red);
        // QRect's bottom() and right() are the last pixels inside the cell, and that is where the
        // horizontal and the vertical line are expected.
        QCOMPARE(QColor(img.pixel(other.center().x(), other.bottom())), QColor(255, 150, 50));
        QCOMPARE(QColor(img.pixel(other.right(), other.center().y())), QColor(255, 150, 50));
        QCOMPARE(grid.model()->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        QCOMPARE(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    void theCurrentRowKeepsNumbersRightAligned()
    {
        TestInstall t(false);
        fx::addGoods({});
        fx::addGoods({.code = "S002", .name = "烫发", .price = 280});
        db::Dataset& d = zelvoraDMForm->ADODS_xzxfsp;
        d.open();
        ui::DBGrid grid;
        grid.setDataset(&d);
        grid.resize(560, 200);
        grid.setColumnWidths({100, 100, 100, 100, 100});
        // The current row is the one under test: it is drawn in its own colours and must still
        // honour the alignment of the column.
        d.setRecNo(0);
        grid.show();
        QApplication::processEvents();
        const QImage img = grid.viewport()->grab().toImage();
        const QRect price = grid.visualRect(grid.model()->index(0, 2));  // 单价, a number
        // Starts at the right edge and only moves left when a red pixel is found. A value still at
        // the edge means that no text was seen, which the first check below reports apart from a
        // wrong alignment.
        int leftmostRed = price.right();
        for (int x = price.left(); x <= price.right(); ++x)
            for (int y = price.top(); y <= price.bottom(); ++y)
                if (qRed(img.pixel(x, y)) > 200 && qGreen(img.pixel(x, y)) < 140) leftmostRed = std::min(leftmostRed, x);
        QVERIFY2(leftmostRed < price.right(), "no red text in the current row");
        // In a column 100 px wide the short number has to begin beyond the middle, at 50 px.
        // Left-aligned text would begin near 0.
        QVERIFY2(leftmostRed > price.left() + price.width() / 2, qPrintable(QString("the number starts at %1 of %2..%3")
                                                                             .arg(leftmostRed).arg(price.left()).arg(price.right())));
    }

    void gridAndDatasetShareTheCurrentRow()
    {
        TestInstall t(false);
        for (const char* n : {"甲", "乙", "丙"}) fx::addEmployee(QString::fromUtf8(n));
        db::Dataset& d = zelvoraDMForm->ADODS_ygxx;
        d.open();
        ui::DBGrid grid;
        grid.setDataset(&d);
        grid.show();
        QApplication::processEvents();
        // First direction: a click in the grid moves the dataset. The lines after it test the
        // other one, where moving the dataset moves the grid's current index.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(2, 0)).center());
        QCOMPARE(d.recNo(), 2);
        d.setRecNo(0);
        QCOMPARE(grid.currentIndex().row(), 0);
        d.reopen();  // reopened: back to the first row, the grid follows
        QCOMPARE(grid.model()->rowCount(), 3);
        grid.hideColumnAt(4);
        QVERIFY(grid.isColumnHidden(4));
    }

    void aRowFormatterReadsOtherFieldsOfItsVisibleRow()
    {
        TestInstall t(false);
        // The rows come from the select alone, with no table behind them, so their order and
        // values are fixed: a/3, b/4, c/5.
        db::Dataset d(&zelvoraDMForm->mainADOC, QStringLiteral("rows"),
                      QStringLiteral("select 'a' as [k], 3 as [n] union all select 'b', 4 union all select 'c', 5"));
        d.open();
        ui::DBGrid grid;
        grid.setDataset(&d);
        // The row formatter receives the dataset and a row number and looks up the neighbouring
        // field itself. The number must therefore mean the same to the grid and to valueAt, or a
        // text would mix two rows.
        grid.setRowFormatter(1, [](const db::Dataset& ds, int row, const QVariant& v) {
            return ds.valueAt(row, 0).toString() + QLatin1Char(':') + v.toString();
        });
        grid.setFormatter(0, [](const QVariant& v) { return v.toString().toUpper(); });
        QCOMPARE(grid.model()->index(0, 1).data().toString(), QString("a:3"));
        QCOMPARE(grid.model()->index(2, 1).data().toString(), QString("c:5"));
        QCOMPARE(grid.model()->index(1, 0).data().toString(), QString("B"));
        // With a filter the row is the visible one, not the stored one.
        d.setContainsFilter({QStringLiteral("k")}, QStringLiteral("c"));
        d.setFiltered(true);
        QCOMPARE(grid.model()->rowCount(), 1);
        QCOMPARE(grid.model()->index(0, 1).data().toString(), QString("c:5"));
        // Resetting the columns drops both kinds of formatter but not the filter: row 0 is still
        // the stored third row, now shown raw as 5 and c.
        grid.resetColumns();
        QCOMPARE(grid.model()->index(0, 1).data().toString(), QString("5"));
        QCOMPARE(grid.model()->index(0, 0).data().toString(), QString("c"));
    }

    // A column is widened to every text of its first rows, also when texts of one shape are
    // measured once. In a font whose digits differ in width, 1 and 8 below stand for its
    // narrowest and widest digit, so the narrow texts come first.
    void aColumnFitsEveryTextOfItsFirstRows_data()
    {
        QTest::addColumn<bool>("proportionalDigits");
        QTest::addColumn<QStringList>("texts");
        const QList<std::pair<const char*, QStringList>> cases = {
            {"digits", {"13111111111", "1111", "13888888888", "13000000000", "4444"}},
            {"amounts", {"111,111.11", "-1.11", "888,888.88", "-888,888.88", "0.00"}},
            {"date-times", {"2011-11-11 11:11:11", "2011-11-11", "2088-08-08 08:08:08", "2088-08-08"}},
            {"Chinese and digits", {"会员111111号", "会员888888号", "王丽", "王丽丽"}},
            {"names of one length", {"一二", "丁一", "王丽", "欧阳", "一二三", "鑫鑫鑫"}},
            {"letters of one length", {"iiiiiiiiii", "ab", "WWWWWWWWWW", "mm"}},
        };
        // Six sets of texts, each in two fonts, make twelve rows.
        for (bool proportional : {false, true})
            for (const auto& [name, texts] : cases)
                QTest::addRow("%s, %s", proportional ? "digits of unequal width" : "program font", name) << proportional << texts;
    }

    void aColumnFitsEveryTextOfItsFirstRows()
    {
        QFETCH(bool, proportionalDigits);
        QFETCH(QStringList, texts);
        TestInstall t(false);
        ui::DBGrid grid;
        if (proportionalDigits) {
            for (const QString& f : QFontDatabase::families()) {
                const QFontMetricsF fm(QFont(f, 16));
                // Passing an initializer list makes std::minmax return its two characters by
                // value, so the binding stays valid after the temporary list is gone.
                const auto [narrow, wide] = std::minmax({u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9'},
                    [&](char16_t a, char16_t b) { return fm.horizontalAdvance(QChar(a)) < fm.horizontalAdvance(QChar(b)); });
                // Fonts whose digits all have one width cannot show the difference, so the search
                // goes on to the next family.
                if (fm.horizontalAdvance(QChar(narrow)) == fm.horizontalAdvance(QChar(wide))) continue;
                grid.setFont(QFont(f, 16));
                // Puts the font's narrowest digit in place of 1 and its widest in place of 8.
                // Texts of one shape, such as 13111111111 and 13888888888, then differ in width as
                // much as the font allows.
                for (QString& text : texts)
                    for (QChar& ch : text)
                        ch = ch == u'1' ? QChar(narrow) : ch == u'8' ? QChar(wide) : ch;
                break;
            }
            // The grid still has the application's font only when the loop ended without choosing
            // one.
            if (grid.font() == QApplication::font()) QSKIP("no installed font has digits of unequal width");
        }
        // The query yields the numbers 0 to size - 1, one per text, and the formatter below turns
        // each number into the text at that index.
        db::Dataset d(&zelvoraDMForm->mainADOC, QStringLiteral("rows"),
                      QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i < %1) "
                                     "select i from n").arg(texts.size() - 1));
        d.open();
        grid.setDataset(&d);
        grid.setFormatter(0, [texts](const QVariant& v) { return texts.value(v.toInt()); });
        // Far too narrow for any of the texts, so a width that fits them can only come from the
        // widening under test.
        grid.setColumnWidth(0, 4);
        const QFontMetrics fm(grid.font());
        // The style keeps the focus frame margin plus one pixel free on either side of an item's
        // text, so that much of the column is not available to it.
        const int margins = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
        for (const QString& text : texts)
            QVERIFY2(fm.horizontalAdvance(text) <= grid.columnWidth(0) - margins,
                     qPrintable(QStringLiteral("%1 in %2 px").arg(text).arg(grid.columnWidth(0))));
    }

    // A query's set-up (reopened, filtered, columns reset, widths and a formatter set) inside
    // FitColumnsOnce ends with the widths it gets column by column, each column's texts read once.
    void aSetUpFitsItsColumnsOnceWithTheSameWidths()
    {
        TestInstall t(false);
        // Each name begins with 一, so the filter set later keeps all rows. The names grow from 1
        // to 10 characters with i % 10: row 9 has ten of them, row 10 only the first.
        db::Dataset d(&zelvoraDMForm->mainADOC, QStringLiteral("rows"),
                      QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < :n) "
                                     "select i as [编号], substr('一二三四五六七八九十', 1, i % 10 + 1) as [名称], "
                                     "'2024-03-1' || (i % 10) || ' 09:' || (10 + i % 50) || ':00' as [日期] from n"));
        ui::DBGrid grid;
        grid.setDataset(&d);
        int formatted = 0;
        // One complete set-up of the grid, run alike with and without FitColumnsOnce so that
        // widths and formatter calls can be compared. It returns the widths of the three columns.
        const auto setUp = [&](int rows, bool once) {
            formatted = 0;
            // An optional gives the guard a lifetime that can be ended by hand: it has to cover
            // the whole set-up but be gone before the widths are read.
            std::optional<ui::FitColumnsOnce> fit;
            if (once) fit.emplace();
            d.setFiltered(false);
            d.close();
            // The dataset is closed before its parameter changes, and the open that follows runs
            // the query with the new row count.
            d.setParam(QStringLiteral("n"), rows);
            d.open();
            d.setContainsFilter({QStringLiteral("名称")}, QStringLiteral("一"));
            d.setFiltered(true);
            grid.resetColumns();
            grid.setColumnWidths({4, 4, 4});
            grid.setFormatter(2, [&](const QVariant& v) {
                ++formatted;
                return fmt::listDate(v) + QStringLiteral(" 起");
            });
            // The guard ends here, and the postponed fitting has to be done by now. Without a
            // guard this does nothing.
            fit.reset();
            QList<int> widths;
            for (int c = 0; c < 3; ++c) widths << grid.columnWidth(c);
            return widths;
        };
        // Each measured run is preceded by a small one of 3 rows, so both start from the same
        // state and the second cannot profit from widths or texts left by the first.
        setUp(3, false);
        const QList<int> byColumn = setUp(60, false);
        QVERIFY2(formatted > 60, "the set-up should measure the formatted column more than once on its own");
        setUp(3, false);
        QCOMPARE(setUp(60, true), byColumn);
        // Exactly one formatter call per row: 60 rows, 60 calls.
        QCOMPARE(formatted, 60);
        // Equal widths would prove little if nothing had been widened, so this makes sure that the
        // columns grew beyond the requested 4 px.
        QVERIFY(byColumn[1] > 4 && byColumn[2] > byColumn[0]);
    }

    void fieldTextsTakeTheFormOfTheirKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        const auto k = [](ui::FieldKind f) { return int(f); };
        // Read as numbers, 0012 would lose its zeros and 1e3 would turn into 1000, so plain text
        // has to pass through unconverted.
        QTest::newRow("plain text of digits stays as typed") << k(ui::FieldKind::Plain) << QVariant(QString("0012")) << "0012";
        QTest::newRow("plain text like a number stays") << k(ui::FieldKind::Plain) << QVariant(QString("1e3")) << "1e3";
        QTest::newRow("plain whole number") << k(ui::FieldKind::Plain) << QVariant(qlonglong(7)) << "7";
        QTest::newRow("money kept as text") << k(ui::FieldKind::Money) << QVariant(QString("12.5")) << "12.50";
        QTest::newRow("money field holding a word") << k(ui::FieldKind::Money) << QVariant(QString("未填")) << "未填";
        QTest::newRow("uses kept as text") << k(ui::FieldKind::Uses) << QVariant(QString("3")) << "3";
        QTest::newRow("points") << k(ui::FieldKind::Points) << QVariant(12.0) << "12";
        QTest::newRow("no value") << k(ui::FieldKind::Money) << QVariant() << "";
    }
    void fieldTextsTakeTheFormOfTheirKind()
    {
        QFETCH(int, kind);
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        QCOMPARE(ui::formatField(ui::FieldKind(kind), value), expected);
    }

    void numericEditsTakeOnlyTheirCharacters_data()
    {
        QTest::addColumn<bool>("decimals");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // A refused character is dropped by itself and the typing goes on: 1, 2 and 5 arrive,
        // while a and the dot do not.
        QTest::newRow("whole: letters and dot refused") << false << "12a.5" << "125";
        QTest::newRow("whole: minus refused") << false << "-7" << "7";
        QTest::newRow("decimal: dot kept") << true << "12a.5" << "12.5";
        QTest::newRow("decimal: comma and minus refused") << true << "1,2-3" << "123";
    }
    void numericEditsTakeOnlyTheirCharacters()
    {
        QFETCH(bool, decimals);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QLineEdit e;
        decimals ? ui::allowDecimals(&e) : ui::allowWholeNumbers(&e);
        e.show();
        QTest::keyClicks(&e, typed);
        QCOMPARE(e.text(), expected);
        // Backspace arrives as a key press too, and the filter has to let it through although it
        // is no digit.
        QTest::keyClick(&e, Qt::Key_Backspace);
        QCOMPARE(e.text(), expected.left(expected.size() - 1));
        // A key event with a text but no key code, so the filter has to judge it by the text.
        QKeyEvent unit(QEvent::KeyPress, 0, Qt::NoModifier, QString("元"));
        QApplication::sendEvent(&e, &unit);
        QCOMPARE(e.text(), expected.left(expected.size() - 1));
    }

    void pastedTextIsFilteredTheSameWay()
    {
        QLineEdit whole, dec;
        ui::allowWholeNumbers(&whole);
        ui::allowDecimals(&dec);
        QApplication::clipboard()->setText("1a2.3 元");
        whole.show();
        QTest::keySequence(&whole, QKeySequence::Paste);
        QCOMPARE(whole.text(), QString("123"));
        dec.show();
        QTest::keySequence(&dec, QKeySequence::Paste);
        QCOMPARE(dec.text(), QString("12.3"));
        // A paste that does not come from the keys (context menu, drop) is caught too.
        whole.clear();
        whole.setFocus();
        // The signal is emitted by hand with a text the edit does not hold. The filter listens to
        // it and writes the cleaned text back, which makes 45 out of 4x5.
        emit whole.textEdited("4x5");
        QCOMPARE(whole.text(), QString("45"));
    }

    void enterMovesTheFocusInsteadOfClosingTheDialog()
    {
        QDialog d;
        auto* a = new QLineEdit(&d);
        auto* b = new QLineEdit(&d);
        auto* ok = new QPushButton("确定", &d);
        // In an ordinary QDialog, Return in a line edit would click this default button at once,
        // which is the behaviour being replaced.
        ok->setDefault(true);
        auto* l = new QVBoxLayout(&d);
        l->addWidget(a);
        l->addWidget(b);
        l->addWidget(ok);
        bool clicked = false;
        QObject::connect(ok, &QPushButton::clicked, [&] { clicked = true; });
        ui::enterMovesFocus(&d);
        d.show();
        // hasFocus() is true only within the active window, so the dialog is activated before the
        // focus is checked.
        QApplication::setActiveWindow(&d);
        a->setFocus();
        // Three presses walk the whole chain: from the first edit to the second, from there to the
        // button, and only on the button does Return click.
        QTest::keyClick(a, Qt::Key_Return);
        QVERIFY(b->hasFocus());
        QVERIFY(!clicked);
        QVERIFY(d.isVisible());
        QTest::keyClick(b, Qt::Key_Return);
        QVERIFY(ok->hasFocus());
        QTest::keyClick(ok, Qt::Key_Return);
        QVERIFY(clicked);
    }

    // A dialog opened from another stays above it, whether it was built with a parent or not:
    // the window manager is told its owner, so clicking the window behind cannot bury it.
    void aDialogIsOwnedByTheWindowItWasOpenedFrom_data()
    {
        QTest::addColumn<bool>("innerHasParent");
        QTest::newRow("built without a parent") << false;
        QTest::newRow("built as a child of the main window") << true;
    }
    void aDialogIsOwnedByTheWindowItWasOpenedFrom()
    {
        QFETCH(bool, innerHasParent);
        // The test runs once per data row within one process, so the static keeps the second row
        // from installing the stacking again.
        static bool installed = false;
        if (!installed) ui::stackDialogsOnTheirOpener(*qApp);
        installed = true;
        QWidget desk;
        desk.resize(400, 300);
        desk.show();
        desk.activateWindow();
        // The opener has to be the active window before the first dialog opens, and activation is
        // asynchronous, hence the wait.
        QVERIFY(QTest::qWaitForWindowActive(&desk));
        QDialog outer;
        QDialog inner(innerHasParent ? &desk : nullptr);
        if (innerHasParent) inner.setWindowFlags(Qt::Dialog);
        QWindow* outerOwner = nullptr;
        QWindow* innerOwner = reinterpret_cast<QWindow*>(1);
        // exec() blocks, so the timer is set beforehand and fires inside the dialog's own event
        // loop, when its native window exists. The inner dialog is opened the same way, one level
        // deeper.
        QTimer::singleShot(0, &outer, [&] {
            outerOwner = outer.windowHandle()->transientParent();
            QTimer::singleShot(0, &inner, [&] {
                innerOwner = inner.windowHandle()->transientParent();
                inner.reject();
            });
            inner.exec();
            outer.reject();
        });
        outer.exec();
        QCOMPARE(outerOwner, desk.windowHandle());
        QCOMPARE(innerOwner, outer.windowHandle());
        // A main window shown while a dialog is up belongs to nobody.
        QWidget* mainOwner = reinterpret_cast<QWidget*>(1);
        QMainWindow main;
        QTimer::singleShot(0, &outer, [&] {
            main.show();
            mainOwner = main.windowHandle()->transientParent() ? &outer : nullptr;
            outer.reject();
        });
        outer.exec();
        QCOMPARE(mainOwner, nullptr);
    }

    // A dialog that once owned another is opened from it later: the two never own each other,
    // or Qt, walking the chain of owners, would hang the desk at the next modal dialog.
    void windowsNeverOwnEachOther()
    {
        ui::stackDialogsOnTheirOpener(*qApp);
        QDialog a, b;
        // winId() forces the native window into being. Without it windowHandle() would be null for
        // a dialog not yet shown.
        a.winId();
        b.winId();
        a.windowHandle()->setTransientParent(b.windowHandle());   // left from an earlier opening
        QTimer::singleShot(0, &a, [&] {
            QTimer::singleShot(0, &b, [&] { b.reject(); });
            b.exec();
            a.reject();
        });
        a.exec();
        for (QDialog* d : {&a, &b}) {
            int steps = 0;
            // Counts the windows on the way up and gives up at 10. A proper chain of these two
            // dialogs ends long before that, while a circle would never end.
            for (QWindow* p = d->windowHandle(); p && steps < 10; p = p->transientParent()) ++steps;
            QVERIFY2(steps < 10, "the owners go round in a circle");
        }
        QCOMPARE(b.windowHandle()->transientParent(), a.windowHandle());
    }

    void messagesAreRealBoxesWithTheirIconsAndCaption()
    {
        ModalWatcher w;
        ui::showError(nullptr, "错误");
        ui::showWarning(nullptr, "注意", "删除");
        // The answer is used up by the next box: the first confirm is cancelled, the second falls
        // back to the watcher's default and is accepted.
        w.answer(QMessageBox::Cancel);
        QVERIFY(!ui::confirm(nullptr, "确定吗？", "删除"));
        QVERIFY(ui::confirm(nullptr, "确定吗？"));
        QCOMPARE(w.count(), 4);
        QCOMPARE(w.messages()[0].icon, QMessageBox::Critical);
        QCOMPARE(w.messages()[0].caption, QString("提示信息"));
        QCOMPARE(w.messages()[1].icon, QMessageBox::Warning);
        QCOMPARE(w.messages()[1].caption, QString("删除"));
        QCOMPARE(w.messages()[2].icon, QMessageBox::Question);
    }

    void anUnexpectedDatabaseErrorIsShownAndTheWindowStays()
    {
        TestInstall t(false);
        QDialog d;
        auto* b = new QPushButton(&d);
        // A local class cannot contain Q_OBJECT, so the handler has no slots of its own and is
        // called through the lambda connected below.
        struct Handler : QObject {
            int runs = 0;
            void BitBtn1Click()
            {
                ++runs;
                db::Transaction tx(zelvoraDMForm->mainADOC);
                fx::addEmployee("甲");
                // The table does not exist, so this throws before commit() is reached. The
                // transaction object is destroyed uncommitted, which takes the employee added one
                // line earlier back out.
                zelvoraDMForm->mainADOC.execute("insert into [没有这张表] values(1)");
                tx.commit();
            }
        } h;
        QObject::connect(b, &QPushButton::clicked, &d, [&] { ui::guarded(&d, [&] { h.BitBtn1Click(); }); });
        d.show();
        ModalWatcher w;
        b->click();
        QCOMPARE(h.runs, 1);
        QCOMPARE(w.count(), 1);
        QVERIFY(w.lastText().contains("没有这张表"));
        QCOMPARE(w.last().icon, QMessageBox::Critical);
        QCOMPARE(w.last().caption, QString("提示信息"));
        QVERIFY(d.isVisible());
        QCOMPARE(fx::count("员工信息"), 0);  // rolled back
    }

    void moneyAndDateEdits()
    {
        ui::MoneyEdit m;
        QCOMPARE(m.text(), QString("0.00"));
        m.setValue(Decimal::parse(QString("12.5")));
        QCOMPARE(m.text(), QString("12.50"));
        // An empty text counts as zero, whereas a malformed one such as 1.2.3 is reported through
        // the ok flag.
        m.setText("");
        QCOMPARE(m.value().toString(), QString("0"));
        m.setText("1.2.3");
        bool ok = true;
        m.value(&ok);
        QVERIFY(!ok);
        // Enter ends the editing: a typed amount shows its cents, a text that is no number stays.
        QTest::keyClick(&m, Qt::Key_Return);
        QCOMPARE(m.text(), QString("1.2.3"));
        m.clear();
        QTest::keyClicks(&m, "7.5");
        QTest::keyClick(&m, Qt::Key_Return);
        QCOMPARE(m.text(), QString("7.50"));

        ui::DateEdit d;
        d.setNullable(true);
        d.setNull();
        QVERIFY(d.isNull());
        // A null date is handed to the database as an invalid QVariant, not as some placeholder
        // date.
        QVERIFY(!d.dbValue().isValid());
        // Takes the stored form with its time of day and keeps only the date.
        d.setDbValue(QString("2024-03-15 00:00:00"));
        QCOMPARE(d.dbValue().toDate(), QDate(2024, 3, 15));
    }
};

// The moc output has to be included below, because the class with Q_OBJECT is declared in this
// .cpp and not in a header.
QTEST_MAIN(TestUi)
#include "tst_ui.moc"
