/*
 * Drives goods, categories, exchange goods, stock entries and deletions through both the goods
 * functions and the settings window, then reads the database back to see what was stored. Most
 * tests build a TestInstall, add rows through fx or goods, select a row in a dataset of
 * zelvoraDMForm and call a button handler of xtszForm. The dialog that opens is worked by a
 * handler registered beforehand on a ModalWatcher, which also records message boxes. The selected
 * dataset row is shared state: edit, delete and purchase act on it, so selection must come before
 * the button. The checks pair what the user saw with the table contents, above all that stock and
 * its journal change together or not at all.
 */
#include "data/zelvoraDM.h"
#include "core/formats.h"
#include "fixture.h"
#include "modalwatcher.h"
#include "settings/dhsp.h"
#include "settings/goods.h"
#include "settings/spjth.h"
#include "settings/splb.h"
#include "settings/spsz.h"
#include "settings/xtsz.h"
#include "signin/session.h"
#include "ui/dbgrid.h"
#include "ui/moneyedit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using db::Params;

// One delete command: what it needs, how it is pressed, what it asks, the row it removes
// (table, where-clause, rows of the table before), and the checks on what it leaves.
struct Deletion {
    // arrange runs once the TestInstall exists and must leave the doomed row selected. press runs
    // afterwards, under a ModalWatcher whose answer is already set.
    std::function<void()> arrange, press;
    // row has to match exactly one record before the delete, because the test expects a count of 1
    // after Cancel and 0 after OK.
    QString question, table, row;
    // Counts the whole table, including what a new install brings. The category case adds one
    // category and still says 2, because 服务类 is there from the start.
    int rows = 0;
    // Runs after OK and not after Cancel. It must hold a callable even when there is nothing to
    // check, since calling an empty std::function throws.
    std::function<void()> afterDelete;
};
// Lets a Deletion travel through QVariant, which addColumn and QFETCH need. The macro has to stand
// at global scope, hence its place ahead of the unnamed namespace.
Q_DECLARE_METATYPE(Deletion)

namespace {

// Serves both as the signed-in operator and as the name expected in the journal.
const QString kOperator = QStringLiteral("超级用户");

Decimal stockOf(const QString& code)
{
    // Reads the table itself and not the open dataset, so a list that was not read again cannot
    // hide or fake a change.
    return Decimal::fromVariant(fx::scalar(QStringLiteral("select [数量] from [商品信息] where [商品编号]=:c"), {{":c", code}}));
}

// Sum of the journal of one goods item, and its number of rows.
Decimal journalSum(const QString& code)
{
    // A sum over no rows is null in SQL; coalesce turns it into 0, so goods without a journal
    // compare as zero.
    return Decimal::fromVariant(
        fx::scalar(QStringLiteral("select coalesce(sum([数量]),0) from [商品进退单] where [商品编号]=:c"), {{":c", code}}));
}
int journalRows(const QString& code) { return fx::count(QStringLiteral("商品进退单"), QStringLiteral("[商品编号]=:c"), {{":c", code}}); }

// Same text form as the journal's date column, so the tests can compare strings.
QString today() { return fmt::dbDate(QDate::currentDate()); }

// Makes the next journal insert fail, as a full disk or a crash would half-way through.
void breakJournal()
{
    // The refusal names inserts into the journal alone, so the other tables stay writable and a
    // failed command shows whether it left its other half behind.
    fx::refuseWrites(QStringLiteral("journal_broken"), QStringLiteral("insert on [商品进退单]"), {},
                     QStringLiteral("journal unavailable"));
}

// Goods ready to be added, differing between tests in code and opening stock. Fields not set here
// keep the defaults of GoodsItem. The category need not exist in the category table: tests pass
// this item straight to addGoods without creating 美发用品.
goods::GoodsItem item(const QString& code, double stock = 0)
{
    goods::GoodsItem g;
    g.code = code;
    g.name = QStringLiteral("洗发水");
    g.unit = QStringLiteral("瓶");
    g.category = QStringLiteral("美发用品");
    g.salePrice = Decimal::parse(u"68");
    g.purchasePrice = Decimal::parse(u"35");
    g.stock = Decimal::fromDouble(stock);
    return g;
}

// Finds a control by object name at any depth below w. A missing or differently typed control ends
// the whole run through qFatal, so callers use the result without a null check.
template <class T>
T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c) qFatal("control %s missing in %s", name, qPrintable(w->objectName()));
    return c;
}

// Selects the goods with this code in the goods list, as a click in the grid would.
void selectGoods(const QString& code)
{
    // The handlers for edit, delete and purchase work on the current row of this dataset, so this
    // call decides which goods they touch. Rows count from 0, and the first match wins.
    db::Dataset& ds = zelvoraDMForm->ADODS_spxx;
    if (!ds.isOpen()) ds.open();
    for (int r = 0; r < ds.recordCount(); ++r)
        if (ds.valueAt(r, QStringLiteral("商品编号")).toString() == code) { ds.setRecNo(r); return; }
    // Stopping here is better than going on: the cursor would still be on some other row, and the
    // test would then edit or delete the wrong goods.
    qFatal("goods %s not listed", qPrintable(code));
}

// The goods codes the goods list shows.
QStringList listedCodes()
{
    // Takes the rows as the dataset holds them, with the category filter applied and in list
    // order. Callers compare the order too.
    db::Dataset& ds = zelvoraDMForm->ADODS_spxx;
    QStringList codes;
    for (int r = 0; r < ds.recordCount(); ++r) codes << ds.valueAt(r, QStringLiteral("商品编号")).toString();
    return codes;
}

// Stops at the first category with this name. Names may repeat, so a test that needs a later
// duplicate has to set the row number itself.
void selectCategory(const QString& name)
{
    db::Dataset& ds = zelvoraDMForm->ADODS_splb;
    if (!ds.isOpen()) ds.open();
    for (int r = 0; r < ds.recordCount(); ++r)
        if (ds.valueAt(r, QStringLiteral("类别名称")).toString() == name) { ds.setRecNo(r); return; }
    qFatal("category %s not listed", qPrintable(name));
}

} // namespace

// Each private slot is a test, and a slot ending in _data supplies the rows of the test with the
// same name. Qt Test runs the test once per row, and each run builds its own TestInstall, so
// counts over a whole table can be exact.
class TestGoods : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row, so no run depends on the
    // operator a previous one left.
    void init() { LoginSession::CurrentOperator = kOperator; }

    // ---- goods and the opening stock --------------------------------------------------------

    void addingGoodsJournalsANonZeroOpeningStockAsAPurchaseOfToday_data()
    {
        // rows is the number of journal rows expected. A stock of 0 gives none, while 0.5 gives
        // one, so the test for an opening stock must be against zero and not against a whole
        // number.
        QTest::addColumn<double>("stock");
        QTest::addColumn<int>("rows");
        QTest::newRow("no stock, no journal row") << 0.0 << 0;
        QTest::newRow("five pieces") << 5.0 << 1;
        QTest::newRow("half a bottle") << 0.5 << 1;
    }
    void addingGoodsJournalsANonZeroOpeningStockAsAPurchaseOfToday()
    {
        QFETCH(double, stock);
        QFETCH(int, rows);
        // Has to come before any use of zelvoraDMForm or the dialogs, and stays alive until the
        // test returns.
        TestInstall t;
        goods::addGoods(zelvoraDMForm->mainADOC, item("P100", stock), kOperator, QDate::currentDate());
        QCOMPARE(stockOf("P100"), Decimal::fromDouble(stock));
        QCOMPARE(journalRows("P100"), rows);
        // Without an opening stock there is no journal row to read, so the columns are looked at
        // only when one is expected. The selects need no where-clause because the journal then
        // holds a single row.
        if (rows) {
            QCOMPARE(fx::scalar("select [日期] from [商品进退单]").toString(), today());
            QCOMPARE(fx::scalar("select [操作员] from [商品进退单]").toString(), kOperator);
            // An opening entry carries no remark. QString() compares equal to an empty string, so
            // a null column and an empty one both pass.
            QCOMPARE(fx::scalar("select [备注] from [商品进退单]").toString(), QString());
            QCOMPARE(journalSum("P100"), Decimal::fromDouble(stock));
        }
    }

    void addingGoodsWritesNothingWhenItsOpeningJournalRowFails()
    {
        TestInstall t;
        breakJournal();
        // The goods row and its opening entry are one unit. If the goods row survived alone, its
        // stock of 5 would have no journal entry to explain it.
        QVERIFY_THROWS_EXCEPTION(db::DbError, goods::addGoods(zelvoraDMForm->mainADOC, item("P100", 5), kOperator, QDate::currentDate()));
        QCOMPARE(fx::count("商品信息", "[商品编号]='P100'"), 0);
        QCOMPARE(fx::count("商品进退单"), 0);
    }

    void pricesAreStoredRoundedToCentsHalfToEven_data()
    {
        // The price stays text up to Decimal::parse. As a double, 10.135 is not exactly half a
        // cent, and the rounding rule could not be tested with it.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        // A tie goes to the even last digit: 10.125 lies between 10.12 and 10.13 and becomes
        // 10.12, while 10.135 lies between 10.13 and 10.14 and becomes 10.14. Rounding halves up
        // would give 10.13 for the first.
        QTest::newRow("half cent to the even cent below") << "10.125" << 10.12;
        QTest::newRow("half cent to the even cent above") << "10.135" << 10.14;
        QTest::newRow("below the half") << "0.004" << 0.0;
        QTest::newRow("exact") << "45.5" << 45.5;
    }
    void pricesAreStoredRoundedToCentsHalfToEven()
    {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        TestInstall t;
        goods::GoodsItem g = item("P100");
        // Both prices get the same text, so the selling and the purchase price are held to one
        // rounding rule.
        g.salePrice = Decimal::parse(typed);
        g.purchasePrice = Decimal::parse(typed);
        goods::addGoods(zelvoraDMForm->mainADOC, g, kOperator, QDate::currentDate());
        QCOMPARE(fx::scalar("select [预售单价] from [商品信息]").toDouble(), stored);
        QCOMPARE(fx::scalar("select [进货单价] from [商品信息]").toDouble(), stored);
    }

    void editingGoodsNeverWritesTheStock()
    {
        TestInstall t;
        // The opening stock of 10 already writes one journal row, which is why the count at the
        // end is 1 and not 0.
        goods::addGoods(zelvoraDMForm->mainADOC, item("P100", 10), kOperator, QDate::currentDate());
        // Checkout sold three since the edit dialog was filled.
        fx::conn().execute("update [商品信息] set [数量]=7 where [商品编号]='P100'");
        // The item still carries the old stock of 10, as a dialog filled earlier would. Writing it
        // back would undo the sale and bring the three sold pieces back.
        goods::GoodsItem g = item("P100", 10);
        g.name = QStringLiteral("洗发水（大）");
        goods::updateGoods(zelvoraDMForm->mainADOC, g);
        QCOMPARE(stockOf("P100"), Decimal(7));
        QCOMPARE(fx::scalar("select [商品名称] from [商品信息]").toString(), QStringLiteral("洗发水（大）"));
        // Still just the opening entry: an edit of the goods is no stock movement and adds no row.
        QCOMPARE(journalRows("P100"), 1);
    }

    // ---- purchases and returns ------------------------------------------------------------

    void aPurchaseOrReturnChangesStockAndJournalByTheSameQuantity_data()
    {
        // quantity is what the user types and has no sign; journaled is what the journal must
        // hold. A return of 3 from a stock of 10 leaves 7 and is journaled as -3.
        QTest::addColumn<double>("before");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<bool>("isReturn");
        QTest::addColumn<double>("after");
        QTest::addColumn<double>("journaled");
        QTest::newRow("purchase") << 10.0 << "5" << false << 15.0 << 5.0;
        QTest::newRow("return") << 10.0 << "3" << true << 7.0 << -3.0;
        // Stock may fall below zero: 2 - 5 is stored as -3. The entry is neither refused nor cut
        // off at 0.
        QTest::newRow("return beyond the stock goes negative") << 2.0 << "5" << true << -3.0 << -5.0;
        // Unlike an opening stock of 0, an entry of 0 does leave a row in the journal.
        QTest::newRow("purchase of nothing is journaled") << 4.0 << "0" << false << 4.0 << 0.0;
        QTest::newRow("return of nothing is journaled") << 4.0 << "0" << true << 4.0 << 0.0;
        QTest::newRow("fractional purchase") << 1.5 << "0.25" << false << 1.75 << 0.25;
        // 0.1 + 0.2 in binary is 0.30000000000000004; the stock keeps the decimal 0.3.
        QTest::newRow("fractional stock stays decimal") << 0.1 << "0.2" << false << 0.3 << 0.2;
    }
    void aPurchaseOrReturnChangesStockAndJournalByTheSameQuantity()
    {
        QFETCH(double, before);
        QFETCH(QString, quantity);
        QFETCH(bool, isReturn);
        QFETCH(double, after);
        QFETCH(double, journaled);
        TestInstall t;
        // This helper sets the stock without a journal row, so the single row counted below comes
        // from the entry under test.
        fx::addGoods({.code = "P100", .stock = before, .category = "美发用品"});
        // The function answers with the new stock. The test holds that answer and the stored value
        // to the same figure, so a caller can show the answer without reading the row again.
        const Decimal answered = goods::recordStockEntry(zelvoraDMForm->mainADOC, "P100", Decimal::parse(quantity), isReturn, QStringLiteral("到货"),
                                                         kOperator, QDate::currentDate());
        QCOMPARE(answered, Decimal::fromDouble(after));
        QCOMPARE(stockOf("P100"), Decimal::fromDouble(after));
        QCOMPARE(journalRows("P100"), 1);
        QCOMPARE(fx::scalar("select [数量] from [商品进退单]").toDouble(), journaled);
        QCOMPARE(fx::scalar("select [日期] from [商品进退单]").toString(), today());
        QCOMPARE(fx::scalar("select [操作员] from [商品进退单]").toString(), kOperator);
        QCOMPARE(fx::scalar("select [备注] from [商品进退单]").toString(), QStringLiteral("到货"));
        // A zero return must not leave a "-0" in the journal.
        QVERIFY(!fx::scalar("select [数量] from [商品进退单]").toString().startsWith(u"-0"));
    }

    void aStockEntryWhoseJournalRowFailsLeavesTheStockAlone()
    {
        TestInstall t;
        fx::addGoods({.code = "P100", .stock = 10, .category = "美发用品"});
        breakJournal();
        // Had the stock been changed and kept, it would read 15 here with no journal row to
        // account for the 5.
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 goods::recordStockEntry(zelvoraDMForm->mainADOC, "P100", Decimal(5), false, {}, kOperator, QDate::currentDate()));
        QCOMPARE(stockOf("P100"), Decimal(10));
    }

    void aStockEntryForGoodsThatIsGoneWritesNoJournalRow()
    {
        TestInstall t;
        // An update that matches no row is not an error in SQL by itself, so the function has to
        // notice the missing goods and throw. Otherwise the journal would gain an entry for goods
        // that do not exist.
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 goods::recordStockEntry(zelvoraDMForm->mainADOC, "GONE", Decimal(5), false, {}, kOperator, QDate::currentDate()));
        QCOMPARE(fx::count("商品进退单"), 0);
    }

    // The logic refuses what a window might let through: a stock of 1e20 would swallow every
    // later entry.
    void aStockEntryAboveTheLimitWritesNothing()
    {
        TestInstall t;
        fx::addGoods({.code = "P100", .stock = 4, .category = "美发用品"});
        // The same figure typed into the purchase dialog gives a message box instead. Here it is
        // passed directly, so the function's own limit is what stops it, and it throws before
        // stock or journal change.
        QVERIFY_THROWS_EXCEPTION(db::DbError, goods::recordStockEntry(zelvoraDMForm->mainADOC, "P100", Decimal::parse(u"99999999999999999999"), false, {},
                                                                     kOperator, QDate::currentDate()));
        QCOMPARE(stockOf("P100"), Decimal(4));
        QCOMPARE(fx::count("商品进退单"), 0);
    }

    void thePurchaseDialogAddsToTheStockAsItIsNowNotAsItWasShown()
    {
        TestInstall t;
        fx::addGoods({.code = "P100", .name = "洗发水", .price = 68, .cost = 35, .stock = 10, .category = "美发用品"});
        // A second item whose stock must stay at 1, to show that the entry reaches only the
        // selected goods.
        fx::addGoods({.code = "P200", .name = "护手霜", .stock = 1, .category = "美发用品"});
        selectGoods("P100");
        ModalWatcher w;
        QString shown;
        // The handler must be registered before the button is pressed: the dialog is modal, so
        // BitBtn19Click returns only after the dialog has closed. Results needed later are carried
        // out in captured variables such as shown.
        w.onWindow("spjthForm", [&](QWidget* d) {
            shown = child<QLabel>(d, "Label12")->text();
            // By default a failed QCOMPARE or QVERIFY inside a handler returns from the lambda
            // alone. The test is marked as failed, but the lines after the button call still run
            // and may report follow-up failures.
            QCOMPARE(child<QLabel>(d, "Label8")->text(), QStringLiteral("P100"));
            QCOMPARE(child<QLabel>(d, "Label9")->text(), QStringLiteral("洗发水"));
            QCOMPARE(child<QLabel>(d, "Label10")->text(), QStringLiteral("35.00元"));
            QCOMPARE(child<QLabel>(d, "Label11")->text(), QStringLiteral("68.00元"));
            // Two sold at checkout while the dialog is open.
            fx::conn().execute("update [商品信息] set [数量]=[数量]-2 where [商品编号]='P100'");
            child<QLineEdit>(d, "Edit1")->setText("5");
            // The blanks around the remark must be gone in the journal, which is compared with 补货
            // below.
            child<QLineEdit>(d, "Edit2")->setText("  补货  ");
            child<QPushButton>(d, "BitBtn1")->click();
        });
        xtszForm->BitBtn19Click();
        // windowsSeen lists the dialogs that opened, while count is the number of message boxes.
        // One dialog and no box means the entry was saved without complaint.
        QCOMPARE(w.windowsSeen(), QStringList{"spjthForm"});
        QCOMPARE(shown, QStringLiteral("10"));
        QCOMPARE(w.count(), 0);
        // 10 were shown, 2 were sold meanwhile and 5 came in: 10 - 2 + 5 = 13. Adding to the
        // figure on the label would give 15 and lose the sale.
        QCOMPARE(stockOf("P100"), Decimal(13));
        QCOMPARE(journalSum("P100"), Decimal(5));
        QCOMPARE(fx::scalar("select [备注] from [商品进退单]").toString(), QStringLiteral("补货"));
        QCOMPARE(stockOf("P200"), Decimal(1));
        // The list shows the new stock at once, on the same goods.
        db::Dataset& ds = zelvoraDMForm->ADODS_spxx;
        // Reading the list again must put the cursor back on P100. If it moved, the next command
        // would act on other goods.
        QCOMPARE(ds.value(QStringLiteral("商品编号")).toString(), QStringLiteral("P100"));
        QCOMPARE(Decimal::fromVariant(ds.value(QStringLiteral("数量"))), Decimal(13));
    }

    void theReturnDialogLowersTheStockAndJournalsANegativeQuantity()
    {
        TestInstall t;
        fx::addGoods({.code = "P100", .stock = 2, .category = "美发用品"});
        selectGoods("P100");
        ModalWatcher w;
        QStringList labels;
        // The caption is noted before any click, after choosing the return and after going back to
        // the purchase. The last click selects the return again, so that is what gets saved.
        w.onWindow("spjthForm", [&](QWidget* d) {
            auto* label6 = child<QLabel>(d, "Label6");
            labels << label6->text();
            child<QRadioButton>(d, "RadioButton2")->click();
            labels << label6->text();
            child<QRadioButton>(d, "RadioButton1")->click();
            labels << label6->text();
            child<QRadioButton>(d, "RadioButton2")->click();
            child<QLineEdit>(d, "Edit1")->setText("3");
            child<QPushButton>(d, "BitBtn1")->click();
        });
        xtszForm->BitBtn19Click();
        QCOMPARE(labels, (QStringList{"进货数量：", "退货数量：", "进货数量："}));
        // 2 - 3 = -1: the dialog lets a return go below zero, just as the function does.
        QCOMPARE(stockOf("P100"), Decimal(-1));
        QCOMPARE(fx::scalar("select [数量] from [商品进退单]").toDouble(), -3.0);
    }

    void thePurchaseDialogOpensAsAPurchaseEvenAfterAReturn()
    {
        TestInstall t;
        fx::addGoods({.code = "P100", .stock = 2, .category = "美发用品"});
        selectGoods("P100");
        ModalWatcher w;
        int opened = 0;
        // Called for both openings. Each time it checks for a fresh purchase first and then saves
        // a return, so the second call finds out whether the choice and the quantity of the first
        // were cleared.
        w.onWindow("spjthForm", [&](QWidget* d) {
            ++opened;
            QVERIFY(child<QRadioButton>(d, "RadioButton1")->isChecked());
            QCOMPARE(child<QLabel>(d, "Label6")->text(), QStringLiteral("进货数量："));
            QCOMPARE(child<QLineEdit>(d, "Edit1")->text(), QString());
            child<QRadioButton>(d, "RadioButton2")->click();
            child<QLineEdit>(d, "Edit1")->setText("1");
            child<QPushButton>(d, "BitBtn1")->click();
        });
        xtszForm->BitBtn19Click();
        xtszForm->BitBtn19Click();
        QCOMPARE(opened, 2);
        // Two returns of 1 take the stock from 2 to 0, so the second opening saved as well.
        QCOMPARE(stockOf("P100"), Decimal(0));
    }

    void anEmptyQuantityIsAnEntryOfZeroAndABadNumberWritesNothing_data()
    {
        // An empty message means that no box may appear. rows is the number of journal entries
        // afterwards, which tells an accepted entry of zero from a refused one.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("rows");
        QTest::newRow("empty") << "" << "" << 1;
        QTest::newRow("two decimal points") << "1.2.3" << "进货数量不是有效的数字！" << 0;
        QTest::newRow("a point alone") << "." << "进货数量不是有效的数字！" << 0;
        QTest::newRow("above the limit") << "99999999999999999999" << "进货数量不能大于99999999.99！" << 0;
        // The smallest whole number above the limit of 99999999.99, to pin where the refusal
        // begins. The row before it is far beyond the limit.
        QTest::newRow("just above the limit") << "100000000" << "进货数量不能大于99999999.99！" << 0;
    }
    void anEmptyQuantityIsAnEntryOfZeroAndABadNumberWritesNothing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(int, rows);
        TestInstall t;
        fx::addGoods({.code = "P100", .stock = 4, .category = "美发用品"});
        selectGoods("P100");
        ModalWatcher w;
        w.onWindow("spjthForm", [&](QWidget* d) {
            // setText sends no key events, so filters on typing play no part and the check made on
            // saving is the one under test.
            child<QLineEdit>(d, "Edit1")->setText(typed);
            child<QPushButton>(d, "BitBtn1")->click();
        });
        xtszForm->BitBtn19Click();
        QCOMPARE(w.lastText(), message);
        // Asked only when a message was expected, because without a box there is no last one to
        // look at.
        if (!message.isEmpty()) QCOMPARE(w.last().icon, QMessageBox::Critical);
        QCOMPARE(journalRows("P100"), rows);
        // Holds for all rows: an entry of zero leaves 4 as it is, and a refused one must not touch
        // it.
        QCOMPARE(stockOf("P100"), Decimal(4));
    }

    void cancellingThePurchaseDialogWritesNothing()
    {
        TestInstall t;
        fx::addGoods({.code = "P100", .stock = 4, .category = "美发用品"});
        selectGoods("P100");
        ModalWatcher w;
        w.onWindow("spjthForm", [&](QWidget* d) {
            child<QLineEdit>(d, "Edit1")->setText("9");
            // BitBtn2 is the cancel button. The 9 typed before it must be dropped.
            child<QPushButton>(d, "BitBtn2")->click();
        });
        xtszForm->BitBtn19Click();
        QCOMPARE(fx::count("商品进退单"), 0);
        QCOMPARE(stockOf("P100"), Decimal(4));
    }

    // ---- the goods dialog -----------------------------------------------------------------

    void savingGoodsRefusesMissingFieldsAndADuplicateCode_data()
    {
        // focus names the box that must have the focus after the refusal, so that the user can
        // correct the input at once.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("noCategory");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no category") << "P100" << "洗发水" << true << "所属类别不能为空！" << "ComboBox1";
        QTest::newRow("blank code") << "   " << "洗发水" << false << "商品编号不能为空！" << "Edit1";
        QTest::newRow("blank name") << "P100" << "  " << false << "商品名称不能为空！" << "Edit2";
        // The blanks matter: the code has to be trimmed before it is compared, otherwise " P001 "
        // would count as a new code beside P001.
        QTest::newRow("code taken") << " P001 " << "洗发水" << false << "该商品编号已存在！" << "Edit1";
    }
    void savingGoodsRefusesMissingFieldsAndADuplicateCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(bool, noCategory);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestInstall t;
        // The goods that must survive unchanged. Name and stock differ from what is typed below,
        // so an overwrite would show.
        fx::addGoods({.code = "P001", .name = "旧商品", .stock = 3, .category = "服务类"});
        // With no categories left the dialog has nothing to select, which is how a user reaches
        // the refusal for a missing category.
        if (noCategory) fx::conn().execute("delete from [商品类别]");
        ModalWatcher w;
        QString focused;
        w.onWindow("spszForm", [&](QWidget* d) {
            child<QLineEdit>(d, "Edit1")->setText(code);
            child<QLineEdit>(d, "Edit2")->setText(name);
            // With an opening stock of 5 a save that slipped through would also write a journal
            // row, so the empty journal at the end is a second proof.
            child<QLineEdit>(d, "Edit4")->setText("5");
            child<QPushButton>(d, "BitBtn1")->click();
            // Taken inside the handler, straight after the refusal and while the dialog is still
            // open.
            focused = d->focusWidget() ? d->focusWidget()->objectName() : QString();
            QVERIFY(d->isVisible());
        });
        xtszForm->BitBtn16Click();
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, message);
        QCOMPARE(w.last().caption, QStringLiteral("提示信息"));
        QCOMPARE(w.last().icon, QMessageBox::Critical);
        QCOMPARE(focused, focus);
        QCOMPARE(fx::count("商品信息"), 1);
        QCOMPARE(fx::scalar("select [商品名称] from [商品信息]").toString(), QStringLiteral("旧商品"));
        QCOMPARE(fx::count("商品进退单"), 0);
    }

    void aNumberTheKeyFiltersLetThroughButThatIsNoNumberWritesNothing_data()
    {
        // edit is the box that receives the bad text and also the one expected to have the focus
        // afterwards.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("message");
        QTest::newRow("selling price") << "CurrencyEdit1" << "预售单价不是有效的数字！";
        QTest::newRow("purchase price") << "CurrencyEdit2" << "进货单价不是有效的数字！";
        QTest::newRow("quantity") << "Edit4" << "商品数量不是有效的数字！";
        QTest::newRow("lowest discount") << "Edit5" << "最低折扣不是有效的数字！";
        QTest::newRow("commission") << "Edit6" << "提成比例不是有效的数字！";
    }
    void aNumberTheKeyFiltersLetThroughButThatIsNoNumberWritesNothing()
    {
        QFETCH(QString, edit);
        QFETCH(QString, message);
        TestInstall t;
        ModalWatcher w;
        QString focused;
        w.onWindow("spszForm", [&](QWidget* d) {
            child<QLineEdit>(d, "Edit1")->setText("P100");
            child<QLineEdit>(d, "Edit2")->setText("洗发水");
            // Kind 1 enables the commission box. With kind 0 it is disabled and could neither
            // matter nor take the focus in the commission row.
            child<QComboBox>(d, "ComboBox2")->setCurrentIndex(1);
            // "1.2.3" consists only of characters the decimal boxes accept, so filtering by key
            // cannot stop it and the text must be parsed on saving.
            d->findChild<QLineEdit*>(edit)->setText("1.2.3");
            child<QPushButton>(d, "BitBtn1")->click();
            focused = d->focusWidget() ? d->focusWidget()->objectName() : QString();
        });
        xtszForm->BitBtn16Click();
        QCOMPARE(w.lastText(), message);
        QCOMPARE(w.last().icon, QMessageBox::Critical);
        QCOMPARE(focused, edit);
        QCOMPARE(fx::count("商品信息"), 0);
        QCOMPARE(fx::count("商品进退单"), 0);
    }

    void addingGoodsThroughTheDialogStoresEveryFieldAndTheOpeningStock()
    {
        TestInstall t;
        fx::addCategory("美发用品", "002");
        ModalWatcher w;
        w.onWindow("spszForm", [&](QWidget* d) {
            auto* categories = child<QComboBox>(d, "ComboBox1");
            // A new item starts on a category of the list and not on an empty choice. The test
            // then picks the other one, so the stored category has to come from the selection.
            QCOMPARE(categories->currentText(), QStringLiteral("服务类"));
            categories->setCurrentIndex(categories->findText("美发用品"));
            child<QLineEdit>(d, "Edit1")->setText(" P100 ");
            child<QLineEdit>(d, "Edit2")->setText(" 洗发水 ");
            child<QLineEdit>(d, "Edit3")->setText(" 瓶 ");
            child<ui::MoneyEdit>(d, "CurrencyEdit1")->setText("68.5");
            child<ui::MoneyEdit>(d, "CurrencyEdit2")->setText("35");
            child<QLineEdit>(d, "Edit4")->setText("12.5");
            child<QLineEdit>(d, "Edit5")->setText("0.85");
            // Index 2 is the commission by amount. The index itself is what the commission kind
            // column stores, as the where-clause below expects.
            child<QComboBox>(d, "ComboBox2")->setCurrentIndex(2);
            child<QLineEdit>(d, "Edit6")->setText("3.5");
            child<QPushButton>(d, "BitBtn1")->click();
            // A successful save closes the dialog by itself, before the click returns.
            QVERIFY(!d->isVisible());
        });
        xtszForm->BitBtn16Click();
        QCOMPARE(w.count(), 0);
        const Params p{{":c", QStringLiteral("P100")}};
        // All fields sit in one where-clause, so a count of 1 means a single row has them all
        // right. Code, name and unit were typed with blanks around them and must match without.
        QCOMPARE(fx::count("商品信息", "[商品编号]=:c and [商品名称]='洗发水' and [单位]='瓶' and [所属类别]='美发用品' "
                                      "and [预售单价]=68.5 and [进货单价]=35 and [数量]=12.5 and [最低折扣]=0.85 "
                                      "and [提成比例/金额]=3.5 and [提成类别]=2", p),
                 1);
        QCOMPARE(journalSum("P100"), Decimal::parse(u"12.5"));
        // The points page lists the new goods as well.
        db::Dataset& points = zelvoraDMForm->ADODS_spxm;
        QVERIFY(points.isOpen());
        bool listed = false;
        // The code is read by position, so it must remain the first column of the points list.
        for (int r = 0; r < points.recordCount(); ++r) listed |= points.valueAt(r, 0).toString() == "P100";
        QVERIFY(listed);
    }

    void theEditDialogLocksCodeAndStockAndKeepsTheStoredStock()
    {
        TestInstall t;
        fx::addCategory("美发用品");
        // The stored figures are chosen to show the formats below: a lowest discount of 0.9
        // appears as 0.90 and a commission of 5 as 5.00, while the stock of 10 has no decimals.
        fx::addGoods({.code = "P100", .name = "洗发水", .price = 68, .cost = 35, .unit = "瓶", .stock = 10, .lowest = 0.9,
                      .commission = 5, .category = "美发用品", .commissionKind = 1});
        selectGoods("P100");
        ModalWatcher w;
        w.onWindow("spszForm", [&](QWidget* d) {
            auto* code = child<QLineEdit>(d, "Edit1");
            auto* stock = child<QLineEdit>(d, "Edit4");
            // The code identifies the row and the stock changes through journaled entries, so
            // neither can be typed over in an edit.
            QVERIFY(!code->isEnabled());
            QVERIFY(!stock->isEnabled());
            QCOMPARE(code->text(), QStringLiteral("P100"));
            QCOMPARE(stock->text(), QStringLiteral("10"));
            QCOMPARE(child<QLineEdit>(d, "Edit5")->text(), QStringLiteral("0.90"));
            QCOMPARE(child<QLineEdit>(d, "Edit6")->text(), QStringLiteral("5.00"));
            QVERIFY(child<QLineEdit>(d, "Edit6")->isEnabled());
            QCOMPARE(child<QComboBox>(d, "ComboBox1")->currentText(), QStringLiteral("美发用品"));
            QCOMPARE(child<QComboBox>(d, "ComboBox2")->currentIndex(), 1);
            QCOMPARE(child<ui::MoneyEdit>(d, "CurrencyEdit1")->text(), QStringLiteral("68.00"));
            // Four sold at checkout while the dialog is open.
            fx::conn().execute("update [商品信息] set [数量]=6 where [商品编号]='P100'");
            child<QLineEdit>(d, "Edit2")->setText("洗发水（大）");
            child<QPushButton>(d, "BitBtn1")->click();
        });
        xtszForm->BitBtn17Click();
        QCOMPARE(w.count(), 0);
        // The disabled box still says 10 when the dialog saves. Keeping 6 shows that its text is
        // not written back.
        QCOMPARE(stockOf("P100"), Decimal(6));
        QCOMPARE(fx::scalar("select [商品名称] from [商品信息]").toString(), QStringLiteral("洗发水（大）"));
        QCOMPARE(fx::count("商品进退单"), 0);
    }

    void editingGoodsWhoseCategoryIsGoneSelectsNoCategoryAndRefusesToSave()
    {
        TestInstall t;
        // The name is in no category row, as after deleting a category that goods still use; that
        // delete leaves the goods as they are.
        fx::addGoods({.code = "P100", .category = "已删除的类别"});
        selectGoods("P100");
        ModalWatcher w;
        w.onWindow("spszForm", [&](QWidget* d) {
            // Falling back to the first entry would move the goods to another category on the next
            // save without the user choosing it. An index of -1 forces a choice.
            QCOMPARE(child<QComboBox>(d, "ComboBox1")->currentIndex(), -1);
            // Pressed with nothing changed: the missing category alone has to stop the save, and
            // the old name stays on the goods.
            child<QPushButton>(d, "BitBtn1")->click();
        });
        xtszForm->BitBtn17Click();
        QCOMPARE(w.lastText(), QStringLiteral("所属类别不能为空！"));
        QCOMPARE(fx::scalar("select [所属类别] from [商品信息]").toString(), QStringLiteral("已删除的类别"));
    }

    void theCommissionKindSetsTheValueBoxAndItsUnit_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("unit");
        // Kind 0 is the only one that throws the value away. It also locks the box and goes back
        // to the percentage caption and unit.
        QTest::newRow("none resets the value") << 1 << 0 << "0.00" << false << "提成比例：" << "%";
        QTest::newRow("percentage to amount keeps the value") << 1 << 2 << "7.5" << true << "提成金额：" << "元";
        QTest::newRow("amount to percentage keeps the value") << 2 << 1 << "7.5" << true << "提成比例：" << "%";
    }
    void theCommissionKindSetsTheValueBoxAndItsUnit()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, value);
        QFETCH(bool, enabled);
        QFETCH(QString, caption);
        QFETCH(QString, unit);
        TestInstall t;
        // The form is set up and read without being shown. PrepareAdd selects kind 0, and from is
        // 1 or 2, so each of the two index changes below is a real change; a combo box signals
        // nothing when its index stays the same.
        spszForm->PrepareAdd();
        QVERIFY(!spszForm->Edit6->isEnabled());
        spszForm->ComboBox2->setCurrentIndex(from);
        // Has to follow the change to from: with kind 0 the box is disabled and its value reset.
        spszForm->Edit6->setText("7.5");
        spszForm->ComboBox2->setCurrentIndex(to);
        QCOMPARE(spszForm->Edit6->text(), value);
        QCOMPARE(spszForm->Edit6->isEnabled(), enabled);
        QCOMPARE(spszForm->Label9->text(), caption);
        QCOMPARE(spszForm->Label10->text(), unit);
    }

    void theAddDialogStartsFromAClearStateAfterAnEdit()
    {
        TestInstall t;
        fx::addGoods({.code = "P100", .name = "烫发", .price = 268, .commission = 30, .commissionKind = 2});
        selectGoods("P100");
        // Fills the dialog with as much leftover state as possible: locked code and stock, a
        // commission by amount and, through the next line, the opened note. PrepareAdd has to undo
        // all of it.
        spszForm->PrepareEdit(goods::goodsFromRow(zelvoraDMForm->ADODS_spxx));
        spszForm->BitBtn3Click();
        spszForm->PrepareAdd();
        QVERIFY(spszForm->Edit1->isEnabled());
        QVERIFY(spszForm->Edit4->isEnabled());
        QVERIFY(!spszForm->Edit6->isEnabled());
        // The first entry spells out std::pair so that the list gets its element type; the others
        // are built to match it.
        for (auto [edit, text] : {std::pair{spszForm->Edit1, ""}, {spszForm->Edit2, ""}, {spszForm->Edit3, ""},
                                  {spszForm->Edit4, "0"}, {spszForm->Edit5, "0"}, {spszForm->Edit6, "0.00"}})
            QCOMPARE(edit->text(), QString::fromUtf8(text));
        QCOMPARE(spszForm->CurrencyEdit1->value(), Decimal());
        QCOMPARE(spszForm->ComboBox2->currentIndex(), 0);
        QCOMPARE(spszForm->Label9->text(), QStringLiteral("提成比例："));
        QCOMPARE(spszForm->Label10->text(), QStringLiteral("%"));
        QCOMPARE(spszForm->BitBtn3->text(), QStringLiteral("说明"));
        QVERIFY(spszForm->Memo1->isHidden());
        // The height with the note closed. With the note open the dialog is 438 high, so the size
        // has to be put back together with the note's visibility.
        QCOMPARE(spszForm->height(), 312);
    }

    void theHelpButtonShowsAndHidesTheLowestDiscountNote()
    {
        TestInstall t;
        spszForm->PrepareAdd();
        spszForm->BitBtn3->click();
        // isHidden and not isVisible: the dialog itself is not shown here, so isVisible would be
        // false for the note in both states.
        QVERIFY(!spszForm->Memo1->isHidden());
        QCOMPARE(spszForm->BitBtn3->text(), QStringLiteral("隐藏"));
        QCOMPARE(spszForm->height(), 438);
        const QStringList lines = spszForm->Memo1->toPlainText().split(u'\n');
        // Counts the lines as the text was entered, with the empty first one, and not as the box
        // wraps them.
        QCOMPARE(lines.size(), 9);
        QCOMPARE(lines.first(), QString());
        QCOMPARE(lines.at(1), QStringLiteral("  在商品项目设置中有个属性“最低折扣”这里给大家详细解释一下"));
        QCOMPARE(lines.last(), QStringLiteral("定。"));
        // The same button closes the note again, so caption, visibility and height must all return
        // to where they began.
        spszForm->BitBtn3->click();
        QVERIFY(spszForm->Memo1->isHidden());
        QCOMPARE(spszForm->BitBtn3->text(), QStringLiteral("说明"));
        QCOMPARE(spszForm->height(), 312);
    }

    // ---- categories -----------------------------------------------------------------------

    void theServiceCategoryCanBeNeitherEditedNorDeleted_data()
    {
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<QString>("message");
        QTest::newRow("edit") << false << "[服务类]是系统保留类别，不能被修改！";
        QTest::newRow("delete") << true << "[服务类]是系统保留类别，不能被删除！";
    }
    void theServiceCategoryCanBeNeitherEditedNorDeleted()
    {
        QFETCH(bool, deleting);
        QFETCH(QString, message);
        TestInstall t;
        // A second category makes sure the refusal concerns the selected row and is not the mere
        // result of a list with one entry.
        fx::addCategory("美发用品");
        selectCategory("服务类");
        ModalWatcher w;
        if (deleting) xtszForm->BitBtn12Click();
        else xtszForm->BitBtn11Click();
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, message);
        QCOMPARE(w.last().caption, QStringLiteral("提示信息"));
        QCOMPARE(w.last().icon, QMessageBox::Warning);
        // The refusal comes before anything else: no edit dialog opens, and the single box is the
        // warning and not the question that precedes a delete.
        QVERIFY(w.windowsSeen().isEmpty());
        QCOMPARE(fx::count("商品类别", "[类别名称]='服务类'"), 1);
        // Nor behind the buttons' back.
        const qint64 key = fx::scalar("select [编号] from [商品类别] where [类别名称]='服务类'").toLongLong();
        // The functions must refuse as well, by looking at the row behind the key, because they
        // can be called without the window's check.
        if (deleting) QVERIFY_THROWS_EXCEPTION(db::DbError, goods::deleteCategory(zelvoraDMForm->mainADOC, key));
        else QVERIFY_THROWS_EXCEPTION(db::DbError, goods::updateCategory(zelvoraDMForm->mainADOC, key, "001", "服务"));
        QCOMPARE(fx::count("商品类别", "[类别名称]='服务类' and [类别编号]='001'"), 1);
    }

    void aCategoryNeedsANameButNeitherACodeNorAUniqueName()
    {
        TestInstall t;
        ModalWatcher w;
        // The same handler serves two openings; round tells the blank name of the first from the
        // accepted name of the second.
        int round = 0;
        QString focused;
        w.onWindow("splbForm", [&](QWidget* d) {
            auto* name = child<QLineEdit>(d, "Edit2");
            QVERIFY(child<QLineEdit>(d, "Edit1")->isEnabled());
            QCOMPARE(name->text(), QString());
            if (round++ == 0) {
                name->setText("   ");
                child<QPushButton>(d, "BitBtn1")->click();
                focused = d->focusWidget() ? d->focusWidget()->objectName() : QString();
                return;
            }
            // The name of the category that already exists, with blanks around it. It is accepted
            // and stored trimmed, which makes two rows called 服务类.
            name->setText(" 服务类 ");
            child<QPushButton>(d, "BitBtn1")->click();
        });
        xtszForm->BitBtn10Click();
        QCOMPARE(w.lastText(), QStringLiteral("类别名称不能为空！"));
        QCOMPARE(w.last().icon, QMessageBox::Critical);
        QCOMPARE(focused, QStringLiteral("Edit2"));
        QCOMPARE(fx::count("商品类别"), 1);
        xtszForm->BitBtn10Click();
        QCOMPARE(w.count(), 1);
        QCOMPARE(fx::count("商品类别", "[类别名称]='服务类'"), 2);
        // Matching '' shows that the untouched code box is stored as an empty string: a null would
        // not equal it, and the count would be 0.
        QCOMPARE(fx::count("商品类别", "[类别名称]='服务类' and [类别编号]=''"), 1);
    }

    void editingACategoryChangesOnlyThatRowAndNotItsGoods()
    {
        TestInstall t;
        fx::addCategory("美发用品", "002");
        fx::addCategory("美发用品", "003");
        fx::addGoods({.code = "P100", .category = "美发用品"});
        zelvoraDMForm->ADODS_splb.open();
        // Rows count from 0: 服务类, then the 美发用品 with code 002, then the one with 003. Searching by
        // name would stop at 002.
        zelvoraDMForm->ADODS_splb.setRecNo(2);  // the second 美发用品
        ModalWatcher w;
        w.onWindow("splbForm", [&](QWidget* d) {
            QCOMPARE(child<QLineEdit>(d, "Edit1")->text(), QStringLiteral("003"));
            QVERIFY(!child<QLineEdit>(d, "Edit1")->isEnabled());
            child<QLineEdit>(d, "Edit2")->setText("洗护用品");
            // The update has to go by the key of the row. Going by the name would rename both
            // categories called 美发用品.
            child<QPushButton>(d, "BitBtn1")->click();
        });
        xtszForm->BitBtn11Click();
        QCOMPARE(w.count(), 0);
        QCOMPARE(fx::count("商品类别", "[类别编号]='002' and [类别名称]='美发用品'"), 1);
        QCOMPARE(fx::count("商品类别", "[类别编号]='003' and [类别名称]='洗护用品'"), 1);
        // Goods hold their category as text, and renaming the category does not follow it there.
        // The name still fits the row with code 002.
        QCOMPARE(fx::scalar("select [所属类别] from [商品信息]").toString(), QStringLiteral("美发用品"));
    }

    // ---- exchange goods -------------------------------------------------------------------

    void savingExchangeGoodsRefusesMissingFieldsAndADuplicateCode_data()
    {
        // Same rules as in the goods dialog, but without a category and with another message for a
        // code already in use.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("blank code") << " " << "毛巾" << "商品编号不能为空！" << "Edit1";
        QTest::newRow("blank name") << "D100" << " " << "商品名称不能为空！" << "Edit2";
        QTest::newRow("code taken") << " D001 " << "毛巾" << "重复的商品编号！" << "Edit1";
    }
    void savingExchangeGoodsRefusesMissingFieldsAndADuplicateCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestInstall t;
        // The stock of 3 is the marker: the dialog enters 9, so a duplicate code that overwrote
        // the row would show in the last check.
        goods::addExchangeGoods(zelvoraDMForm->mainADOC, {.code = "D001", .name = "雨伞", .stock = 3, .points = 500});
        ModalWatcher w;
        QString focused;
        w.onWindow("dhspForm", [&](QWidget* d) {
            child<QLineEdit>(d, "Edit1")->setText(code);
            child<QLineEdit>(d, "Edit2")->setText(name);
            child<QLineEdit>(d, "Edit3")->setText("9");
            child<QPushButton>(d, "BitBtn1")->click();
            focused = d->focusWidget() ? d->focusWidget()->objectName() : QString();
        });
        xtszForm->BitBtn13Click();
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, message);
        QCOMPARE(w.last().icon, QMessageBox::Critical);
        QCOMPARE(focused, focus);
        QCOMPARE(fx::count("兑换商品"), 1);
        QCOMPARE(fx::scalar("select [库存数量] from [兑换商品]").toInt(), 3);
    }

    void anExchangeItemMayShareAGoodsCodeAndEmptyNumbersCountAsZero()
    {
        TestInstall t;
        // The code is taken among the goods but not among the exchange goods. The two lists are
        // checked for duplicates separately.
        fx::addGoods({.code = "P001"});
        ModalWatcher w;
        w.onWindow("dhspForm", [&](QWidget* d) {
            child<QLineEdit>(d, "Edit1")->setText(" P001 ");
            child<QLineEdit>(d, "Edit2")->setText(" 毛巾 ");
            child<QPushButton>(d, "BitBtn1")->click();
        });
        xtszForm->BitBtn13Click();
        QCOMPARE(w.count(), 0);
        // Stock and points were left alone in the dialog, and both must arrive as 0 and not as
        // null, which would not match =0.
        QCOMPARE(fx::count("兑换商品", "[商品编号]='P001' and [商品名称]='毛巾' and [库存数量]=0 and [兑换积分]=0"), 1);
    }

    void editingAnExchangeItemKeepsItsCode()
    {
        TestInstall t;
        goods::addExchangeGoods(zelvoraDMForm->mainADOC, {.code = "D001", .name = "雨伞", .stock = 3, .points = 500});
        goods::addExchangeGoods(zelvoraDMForm->mainADOC, {.code = "D002", .name = "毛巾", .stock = 8, .points = 100});
        zelvoraDMForm->ADODS_dhsp.open();
        // The second row, D002. D001 stays as a witness that the update reaches one row only.
        zelvoraDMForm->ADODS_dhsp.setRecNo(1);
        ModalWatcher w;
        w.onWindow("dhspForm", [&](QWidget* d) {
            QVERIFY(!child<QLineEdit>(d, "Edit1")->isEnabled());
            QCOMPARE(child<QLineEdit>(d, "Edit1")->text(), QStringLiteral("D002"));
            QCOMPARE(child<QLineEdit>(d, "Edit3")->text(), QStringLiteral("8"));
            QCOMPARE(child<QLineEdit>(d, "Edit4")->text(), QStringLiteral("100"));
            // Emptying a box that held 8 stores 0. It neither keeps the old stock nor counts as a
            // bad number.
            child<QLineEdit>(d, "Edit3")->setText("");
            child<QLineEdit>(d, "Edit4")->setText("120");
            child<QPushButton>(d, "BitBtn1")->click();
        });
        xtszForm->BitBtn14Click();
        QCOMPARE(w.count(), 0);
        QCOMPARE(fx::count("兑换商品", "[商品编号]='D002' and [商品名称]='毛巾' and [库存数量]=0 and [兑换积分]=120"), 1);
        QCOMPARE(fx::count("兑换商品", "[商品编号]='D001' and [库存数量]=3 and [兑换积分]=500"), 1);
    }

    void anExchangeNumberTooLargeForTheFieldWritesNothing()
    {
        TestInstall t;
        ModalWatcher w;
        w.onWindow("dhspForm", [&](QWidget* d) {
            child<QLineEdit>(d, "Edit1")->setText("D100");
            child<QLineEdit>(d, "Edit2")->setText("毛巾");
            // All digits, so typing it is possible, but it is greater than 2147483647, the largest
            // signed 32-bit number. It must be refused and not cut down to some other value.
            child<QLineEdit>(d, "Edit4")->setText("99999999999");
            child<QPushButton>(d, "BitBtn1")->click();
        });
        xtszForm->BitBtn13Click();
        QCOMPARE(w.lastText(), QStringLiteral("兑换积分不是有效的数字！"));
        QCOMPARE(fx::count("兑换商品"), 0);
    }

    // ---- deleting --------------------------------------------------------------------------

    // Every delete command of the settings window asks first: Cancel keeps the row, OK deletes
    // it and leaves what belongs to the row's history.
    void deletingAsksFirstCancelKeepsTheRowOkDeletesIt_data()
    {
        QTest::addColumn<Deletion>("deletion");
        QTest::addColumn<bool>("ok");
        // The lambdas capture nothing, and must not capture locals by reference: they run in the
        // test function, long after this one has returned.
        const Deletion goodsItem{
            [] {
                // Added through goods and not fx, so that each item has its opening journal row.
                // The check afterwards needs the one of P100 to outlive the goods.
                goods::addGoods(zelvoraDMForm->mainADOC, item("P100", 5), kOperator, QDate::currentDate());
                goods::addGoods(zelvoraDMForm->mainADOC, item("P200", 1), kOperator, QDate::currentDate());
                selectGoods("P100");
            },
            [] { xtszForm->BitBtn18Click(); },
            "确定删除该商品信息吗？", "商品信息", "[商品编号]='P100'", 2,
            [] {
                QCOMPARE(journalRows("P100"), 1);
                // With P100 gone the list must stand on the remaining goods and not on a row that
                // no longer exists.
                QCOMPARE(zelvoraDMForm->ADODS_spxx.value(QStringLiteral("商品编号")).toString(), QStringLiteral("P200"));
            }};
        const Deletion category{
            [] {
                // The goods carry the category by name, and they must still carry it after the
                // category has been deleted.
                fx::addCategory("美发用品");
                fx::addGoods({.code = "P100", .category = "美发用品"});
                selectCategory("美发用品");
            },
            [] { xtszForm->BitBtn12Click(); },
            "确定删除该商品类别吗？", "商品类别", "[类别名称]='美发用品'", 2,
            [] { QCOMPARE(fx::scalar("select [所属类别] from [商品信息]").toString(), QStringLiteral("美发用品")); }};
        const Deletion exchangeItem{
            [] {
                goods::addExchangeGoods(zelvoraDMForm->mainADOC, {.code = "D001", .name = "雨伞"});
                zelvoraDMForm->ADODS_dhsp.open();
            },
            [] { xtszForm->BitBtn15Click(); },
            "确定删除该商品信息吗？", "兑换商品", "[商品编号]='D001'", 1, [] {}};
        const Deletion employee{
            [] {
                fx::addEmployee("王丽");
                // A commission earned earlier, which must stay on record after the employee is
                // deleted.
                fx::conn().execute("insert into [员工提成] ([员工姓名],[提成比例],[日期],[消费编号],[会员卡号],[顾客名称],[数量],[消费金额],[提成类别],[标记编号]) "
                                   "values('王丽',10,'2026-12-20 00:00:00','20261220001','','x',1,30,1,1)");
                xtszForm->prepare();
            },
            [] { xtszForm->BitBtn28->click(); },
            "确定删除该员工信息吗？", "员工信息", "[员工姓名]='王丽'", 1,
            [] {
                QCOMPARE(fx::count("员工提成", "[员工姓名]='王丽' and [消费金额]=30"), 1);
                QCOMPARE(zelvoraDMForm->ADODS_ygxx.recordCount(), 0);
                // Reading the employee list again must not lose the column widths set for this
                // grid.
                QCOMPARE(xtszForm->findChild<ui::DBGrid*>("DBGrid9")->columnWidth(3), 140);
            }};
        for (const auto& [name, d] : {std::pair{"goods", goodsItem}, {"category", category}, {"exchange goods", exchangeItem},
                                      {"employee", employee}}) {
            // Each command gives two rows, one with d << false for Cancel and one with d << true
            // for OK, so the same arrangement is tried with both answers.
            QTest::newRow(qPrintable(QStringLiteral("%1, Cancel keeps").arg(name))) << d << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, OK deletes").arg(name))) << d << true;
        }
    }
    void deletingAsksFirstCancelKeepsTheRowOkDeletesIt()
    {
        QFETCH(Deletion, deletion);
        QFETCH(bool, ok);
        TestInstall t;
        // Comes before the watcher exists, so the box counted below can only stem from the command
        // itself.
        deletion.arrange();
        {
            ModalWatcher w;
            // The answer has to be set before the press, which does not return until the question
            // has been answered.
            w.answer(ok ? QMessageBox::Ok : QMessageBox::Cancel);
            deletion.press();
            QCOMPARE(w.count(), 1);
            QCOMPARE(w.lastText(), deletion.question);
            QCOMPARE(w.last().caption, QStringLiteral("删除"));
            QCOMPARE(w.last().icon, QMessageBox::Question);
        }
        // The first count shows that the right row went, the second that no other went with it.
        // For the goods with OK that is 0 rows for P100 and 2 - 1 = 1 row in the table.
        QCOMPARE(fx::count(deletion.table, deletion.row), ok ? 0 : 1);
        QCOMPARE(fx::count(deletion.table), deletion.rows - (ok ? 1 : 0));
        if (ok) deletion.afterDelete();
    }

    // ---- buttons on an empty or closed list -----------------------------------------------

    void editDeleteAndPurchaseDoNothingOnAnEmptyOrClosedList_data()
    {
        QTest::addColumn<bool>("open");
        QTest::newRow("closed") << false;
        QTest::newRow("open and empty") << true;
    }
    void editDeleteAndPurchaseDoNothingOnAnEmptyOrClosedList()
    {
        QFETCH(bool, open);
        TestInstall t;
        // A new install has one category, 服务类; it has to go for the category list to be empty.
        fx::conn().execute("delete from [商品类别]");
        if (open)
            for (auto* ds : {&zelvoraDMForm->ADODS_splb, &zelvoraDMForm->ADODS_dhsp, &zelvoraDMForm->ADODS_spxx}) ds->open();
        ModalWatcher w;
        // The handlers do nothing. They name the four dialogs so that one opening by mistake is
        // met by the watcher and appears in windowsSeen.
        w.onWindow("splbForm", [](QWidget*) {}).onWindow("spszForm", [](QWidget*) {});
        w.onWindow("spjthForm", [](QWidget*) {}).onWindow("dhspForm", [](QWidget*) {});
        // The buttons that need a selected row. The three that add something, BitBtn10, BitBtn13
        // and BitBtn16, are left out because they work on an empty list too.
        xtszForm->BitBtn11Click();
        xtszForm->BitBtn12Click();
        xtszForm->BitBtn14Click();
        xtszForm->BitBtn15Click();
        xtszForm->BitBtn17Click();
        xtszForm->BitBtn18Click();
        xtszForm->BitBtn19Click();
        QCOMPARE(w.count(), 0);
        QVERIFY(w.windowsSeen().isEmpty());
    }

    // ---- the category filter of the goods list ---------------------------------------------

    void theCategoryFilterShowsOnlyGoodsOfExactlyThatCategory_data()
    {
        // codes is the full list expected, in the order shown. The category names are chosen to
        // catch a sloppy filter: 美发 is the start of 美发用品, and one name contains both kinds of
        // quote.
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("all categories") << "所有类别" << QStringList{"P1", "P2", "P3", "S1"};
        QTest::newRow("equality, not a prefix") << "美发" << QStringList{"P2"};
        QTest::newRow("longer name") << "美发用品" << QStringList{"P1"};
        QTest::newRow("quotes are plain text") << "护理'产品\"" << QStringList{"P3"};
        QTest::newRow("services") << "服务类" << QStringList{"S1"};
        QTest::newRow("a category without goods") << "空类别" << QStringList{};
    }
    void theCategoryFilterShowsOnlyGoodsOfExactlyThatCategory()
    {
        QFETCH(QString, category);
        QFETCH(QStringList, codes);
        TestInstall t;
        for (const char* c : {"美发用品", "美发", "护理'产品\"", "空类别"}) fx::addCategory(QString::fromUtf8(c));
        fx::addGoods({.code = "P1", .category = "美发用品"});
        fx::addGoods({.code = "P2", .category = "美发"});
        fx::addGoods({.code = "P3", .category = "护理'产品\""});
        fx::addGoods({.code = "S1", .category = "服务类"});
        // Fills the filter's drop-down from the category table, so the categories must be there
        // first.
        xtszForm->prepare();
        QComboBox* filter = xtszForm->ComboBox1;
        QCOMPARE(filter->itemText(0), QStringLiteral("所有类别"));
        // Another filter is applied first. Otherwise the row for all categories would pass without
        // the filter being lifted at all.
        filter->setCurrentIndex(filter->findText("美发用品"));
        xtszForm->ComboBox1Change();
        filter->setCurrentIndex(filter->findText(category));
        // A change of index by program does not emit activated, which Qt keeps for choices made by
        // the user. Emitting it tests the connection as well as the handler.
        emit filter->activated(filter->currentIndex());
        QCOMPARE(listedCodes(), codes);
    }

    void theCategoryFilterStaysOnWhenTheGoodsListIsReadAgain()
    {
        TestInstall t;
        fx::addCategory("美发用品");
        fx::addGoods({.code = "P1", .stock = 2, .category = "美发用品"});
        fx::addGoods({.code = "S1", .category = "服务类"});
        xtszForm->prepare();
        xtszForm->ComboBox1->setCurrentIndex(xtszForm->ComboBox1->findText("美发用品"));
        xtszForm->ComboBox1Change();
        ModalWatcher w;
        w.onWindow("spszForm", [&](QWidget* d) {
            auto* categories = child<QComboBox>(d, "ComboBox1");
            // The new goods belong to a category outside the filter, so they must reach the table
            // and yet not appear in the list.
            categories->setCurrentIndex(categories->findText("服务类"));
            child<QLineEdit>(d, "Edit1")->setText("S2");
            child<QLineEdit>(d, "Edit2")->setText("烫发");
            child<QPushButton>(d, "BitBtn1")->click();
        });
        w.onWindow("spjthForm", [&](QWidget* d) {
            child<QLineEdit>(d, "Edit1")->setText("3");
            child<QPushButton>(d, "BitBtn1")->click();
        });
        // Uses click and not the handler's name, so the connection from the button is tested too.
        xtszForm->BitBtn16->click();
        QCOMPARE(fx::count("商品信息", "[商品编号]='S2'"), 1);
        QCOMPARE(listedCodes(), QStringList{"P1"});
        // P1 is the only row listed and therefore the selected one: the entry of 3 takes its stock
        // from 2 to 5.
        xtszForm->BitBtn19->click();
        QCOMPARE(listedCodes(), QStringList{"P1"});
        QCOMPARE(stockOf("P1"), Decimal(5));
        QVERIFY(xtszForm->DBGrid6->isColumnHidden(6));
        xtszForm->ComboBox1->setCurrentIndex(0);
        xtszForm->ComboBox1Change();
        // Lifting the filter brings back the goods that were there all along, including S2 added
        // meanwhile.
        QCOMPARE(listedCodes(), (QStringList{"P1", "S1", "S2"}));
        QCOMPARE(w.count(), 0);
    }

    void theGoodsPageKeepsItsGridSetUpAfterEveryChange()
    {
        TestInstall t;
        fx::addCategory("美发用品");
        fx::addGoods({.code = "P1", .category = "美发用品"});
        // Two rows in each list, so that one is left after the delete and the grids still have
        // something to show.
        fx::addGoods({.code = "P2", .category = "美发用品"});
        goods::addExchangeGoods(zelvoraDMForm->mainADOC, {.code = "D1", .name = "雨伞"});
        goods::addExchangeGoods(zelvoraDMForm->mainADOC, {.code = "D2", .name = "毛巾"});
        xtszForm->prepare();
        selectGoods("P1");
        zelvoraDMForm->ADODS_dhsp.setRecNo(0);
        selectCategory("美发用品");
        // No answer is set, so the three questions get the watcher's default, which has to let the
        // deletes through: P1 is gone below.
        ModalWatcher w;
        xtszForm->BitBtn18->click();
        xtszForm->BitBtn15->click();
        xtszForm->BitBtn12->click();
        QCOMPARE(w.count(), 3);
        QCOMPARE(listedCodes(), QStringList{"P2"});
        // Each delete reads its list again, and hidden columns and widths must be applied again
        // after that. They are checked once all three are done.
        QVERIFY(xtszForm->DBGrid6->isColumnHidden(6));
        QVERIFY(xtszForm->DBGrid6->isColumnHidden(9));
        QCOMPARE(xtszForm->DBGrid5->columnWidth(1), 80);
        QVERIFY(xtszForm->DBGrid4->isColumnHidden(0));
        QCOMPARE(xtszForm->DBGrid4->columnWidth(1), 100);
        QCOMPARE(xtszForm->DBGrid4->columnWidth(2), 160);
    }

    // ---- keyboard and layout --------------------------------------------------------------

    void numericBoxesTakeOnlyWhatTheirKindAllows_data()
    {
        // shown is what remains of typed once the box has dropped the characters it does not take.
        // Nothing is converted.
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("goods quantity") << "spszForm" << "Edit4" << "a1.5-x" << "1.5";
        // The comma is dropped and not read as a decimal point, so "0,8.5" leaves 08.5.
        QTest::newRow("lowest discount") << "spszForm" << "Edit5" << "0,8.5" << "08.5";
        QTest::newRow("commission") << "spszForm" << "Edit6" << "1e2" << "12";
        QTest::newRow("selling price") << "spszForm" << "CurrencyEdit1" << "$12.50" << "12.50";
        QTest::newRow("purchase quantity") << "spjthForm" << "Edit1" << "+3.5" << "3.5";
        // Exchange stock is a whole number, so here the point is dropped as well and 1.5 becomes
        // 15.
        QTest::newRow("exchange stock") << "dhspForm" << "Edit3" << "1.5" << "15";
        QTest::newRow("exchange points") << "dhspForm" << "Edit4" << "-20" << "20";
    }
    void numericBoxesTakeOnlyWhatTheirKindAllows()
    {
        QFETCH(QString, form);
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        TestInstall t;
        QWidget* f = form == "spszForm" ? static_cast<QWidget*>(spszForm)
                   : form == "spjthForm" ? static_cast<QWidget*>(spjthForm) : static_cast<QWidget*>(dhspForm);
        auto* e = f->findChild<QLineEdit*>(edit);
        QVERIFY(e);
        // Some boxes start with a 0, which would otherwise stand before the typed text.
        e->clear();
        // Sends real key events one by one, so the filter sees each character; setText would go
        // around it.
        QTest::keyClicks(e, typed);
        QCOMPARE(e->text(), shown);
    }

    void escapeClosesEveryDialogButTheGoodsDialog_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("closes");
        QTest::newRow("category") << "splbForm" << true;
        // The goods dialog is the exception: Escape must not throw away its many fields.
        QTest::newRow("goods") << "spszForm" << false;
        QTest::newRow("purchase") << "spjthForm" << true;
        QTest::newRow("exchange") << "dhspForm" << true;
    }
    void escapeClosesEveryDialogButTheGoodsDialog()
    {
        QFETCH(QString, form);
        QFETCH(bool, closes);
        TestInstall t;
        QDialog* d = nullptr;
        // The dialogs exist before they are first opened, so they can be found by name among the
        // top-level widgets, hidden or not.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == form) d = qobject_cast<QDialog*>(w);
        QVERIFY(d);
        ModalWatcher w;
        // Starts as true so that, for a dialog expected to close, a handler that never ran makes
        // the test fail.
        bool stillOpen = true;
        w.onWindow(form, [&](QWidget* dlg) {
            // The key goes to the first box, where a user would be typing, and has to reach the
            // dialog from there.
            QTest::keyClick(dlg->findChild<QLineEdit*>("Edit1"), Qt::Key_Escape);
            stillOpen = dlg->isVisible();
        });
        // Opened directly, without the settings window. exec returns when the dialog has been
        // closed, so stillOpen is final by then.
        d->exec();
        QCOMPARE(!stillOpen, closes);
    }

    void enterMovesToTheNextBoxInsteadOfClosingTheDialog_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("category") << "splbForm";
        QTest::newRow("goods") << "spszForm";
        QTest::newRow("purchase") << "spjthForm";
        QTest::newRow("exchange") << "dhspForm";
    }
    void enterMovesToTheNextBoxInsteadOfClosingTheDialog()
    {
        QFETCH(QString, form);
        TestInstall t;
        QDialog* d = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == form) d = qobject_cast<QDialog*>(w);
        QVERIFY(d);
        ModalWatcher w;
        QString focused;
        bool stillOpen = false;
        w.onWindow(form, [&](QWidget* dlg) {
            auto* first = dlg->findChild<QLineEdit*>("Edit1");
            // The code box is locked in an edit, and a disabled box cannot take the focus, so it
            // is enabled here in any case.
            first->setEnabled(true);
            first->setFocus();
            // In a QDialog, Return normally presses the default button, which here would save or
            // complain about empty fields. It must move the focus to Edit2 instead.
            QTest::keyClick(first, Qt::Key_Return);
            focused = dlg->focusWidget() ? dlg->focusWidget()->objectName() : QString();
            stillOpen = dlg->isVisible();
        });
        d->exec();
        QVERIFY(stillOpen);
        QCOMPARE(w.count(), 0);
        QCOMPARE(focused, QStringLiteral("Edit2"));
        // The one category is the 服务类 of a new install. Together with the empty tables below it
        // shows that Return saved nothing.
        QCOMPARE(fx::count("商品类别"), 1);
        QCOMPARE(fx::count("商品信息") + fx::count("兑换商品") + fx::count("商品进退单"), 0);
    }

    void dialogsHaveTheirCaptionsAndSizes_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("size");
        // The size is read from a dialog that has not been shown, so it must be fixed when the
        // form is built. For the goods dialog, 312 is the height with the note closed.
        QTest::newRow("category") << "splbForm" << "商品类别设置" << QSize(224, 154);
        QTest::newRow("goods") << "spszForm" << "商品信息设置" << QSize(394, 312);
        QTest::newRow("purchase") << "spjthForm" << "商品进退货" << QSize(392, 232);
        QTest::newRow("exchange") << "dhspForm" << "兑换商品设置" << QSize(232, 196);
    }
    void dialogsHaveTheirCaptionsAndSizes()
    {
        QFETCH(QString, form);
        QFETCH(QString, caption);
        QFETCH(QSize, size);
        TestInstall t;
        QWidget* d = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == form) d = w;
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), caption);
        QCOMPARE(d->size(), size);
        // All four dialogs share these button names: BitBtn1 confirms and BitBtn2 cancels, which
        // the handlers in the other tests rely on.
        QCOMPARE(child<QPushButton>(d, "BitBtn1")->text(), QStringLiteral("确定"));
        QCOMPARE(child<QPushButton>(d, "BitBtn2")->text(), QStringLiteral("取消"));
    }

    void theCommissionDropDownHoldsExactlyTheThreeKinds()
    {
        TestInstall t;
        QStringList items;
        for (int i = 0; i < spszForm->ComboBox2->count(); ++i) items << spszForm->ComboBox2->itemText(i);
        // The order is part of the data: the index is stored as the commission kind, 0 for none, 1
        // for a percentage and 2 for an amount. Reordering the entries would change the meaning of
        // stored goods.
        QCOMPARE(items, (QStringList{"无提成", "按比例提成", "按金额提成"}));
        QVERIFY(!spszForm->ComboBox2->isEditable());
        QCOMPARE(spszForm->Label11->text(), QStringLiteral("注：0.8即为8折"));
        QCOMPARE(spszForm->GroupBox1->title(), QStringLiteral("员工提成"));
    }
};

// Supplies main with a QApplication, which the widgets need. The moc file is included below
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestGoods)
#include "tst_goods.moc"
