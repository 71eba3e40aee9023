/*
 * Drives the main window against a fresh TestInstall and checks what a front-desk operator would
 * see: open visits by sex, the panel and line grid of the chosen customer, quick search, rights
 * checks, the windows behind the commands, and exit with its backup. A typical test puts rows in
 * the database through fx, refreshes the lists, clicks or triggers something, then compares
 * labels, grid rows and shownVisit(). State is shared through the globals mainForm, zelvoraDMForm
 * and LoginSession::CurrentOperator. Database changes made directly stay unseen by the window
 * until a click, a refresh or a notifier call. A ModalWatcher has to exist before any step that
 * may open a dialog.
 */
#include "app/notifier.h"
#include "data/zelvoraDM.h"
#include "core/paths.h"
#include "core/protectedfunctions.h"
#include "fixture.h"
#include "mainwin/main.h"
#include "mainwin/xtjs.h"
#include "modalwatcher.h"
#include "signin/login.h"
#include "ui/dbgrid.h"

#include <QDesktopServices>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QAbstractButton>
#include <QtTest>

namespace {

// Remembers that a widget received a close event, which stays readable even when the widget was
// never visible. It has to be destroyed no earlier than the last moment its answer is wanted, so
// the tests keep it on the stack.
class CloseSpy : public QObject {
public:
    // The spy is given no parent, so the watched widget does not own it; Qt drops the filter by
    // itself when the spy is destroyed.
    explicit CloseSpy(QWidget* w) { w->installEventFilter(this); }
    bool closed = false;
protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Close) closed = true;
        // Returning false lets the event go on to the widget, so watching does not prevent the
        // close.
        return false;
    }
};

// Records what the manual command hands to the desktop instead of starting a program.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Every call is appended, so a command that opened the manual twice would show as two entries.
    QList<QUrl> urls;
public slots:
    // QDesktopServices finds this slot by the name "open" given to setUrlHandler, so the slot
    // needs Q_OBJECT and must keep its name and its QUrl argument.
    void open(const QUrl& u) { urls << u; }
};

// Keeps the row order of the list; callers that do not care about order sort the result
// themselves.
QStringList captions(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// Returns the first item whose whole text matches, or null when there is none. With two equal
// captions the later one cannot be reached through this helper.
QListWidgetItem* itemOf(QListWidget* list, const QString& caption)
{
    const auto found = list->findItems(caption, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

// Clicks with the mouse instead of setting the current row, so the list's own click handling is
// part of the test. The click goes to the viewport because visualItemRect is given in viewport
// coordinates.
void clickItem(QListWidget* list, const QString& caption)
{
    QListWidgetItem* item = itemOf(list, caption);
    // A failed check returns from this helper only; the calling test is marked failed but runs on
    // to its next statement.
    QVERIFY2(item, qPrintable(caption));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// Reads the twelve labels in the order the expected lists use: card, name, level, scheme, balance,
// total, visits, points, status, start date, start time, amount due. A label added or moved here
// shifts the expected list in each test that compares the whole panel.
QStringList panel()
{
    QStringList out;
    for (QLabel* l : {mainForm->Label14, mainForm->Label15, mainForm->Label16, mainForm->Label17, mainForm->Label18,
                      mainForm->Label19, mainForm->Label22, mainForm->Label23, mainForm->Label24, mainForm->Label25,
                      mainForm->Label26, mainForm->Label27})
        out << l->text();
    return out;
}

int gridRows() { return mainForm->DBGrid1->model()->rowCount(); }

// Called again after lines are loaded, cleared or reloaded, because the column widths and the
// hidden column have to survive a refill of the grid. Seven widths are listed for eight columns;
// the last column is the hidden one.
void checkGridLayout()
{
    ui::DBGrid* g = mainForm->DBGrid1;
    QCOMPARE(g->model()->columnCount(), 8);
    const QList<int> widths{100, 150, 100, 100, 100, 100, 150};
    for (int c = 0; c < widths.size(); ++c) {
        QCOMPARE(g->columnWidth(c), widths[c]);
        QVERIFY(!g->isColumnHidden(c));
    }
    // The mark number stays in the model although the operator does not see it, so the column is
    // hidden and not left out.
    QVERIFY(g->isColumnHidden(7));
    QCOMPARE(g->model()->headerData(7, Qt::Horizontal).toString(), QString("标记编号"));
    QCOMPARE(g->model()->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
}

// Lies inside the install's own home folder, so copies made by an exit test do not land in a real
// backup folder.
QString exitFolder() { return paths::home() + "/lxbak"; }

void pointExitBackupAtTemp()
{
    // Appended: on the server the file names the database too.
    QFile f(paths::installFile());
    // Append mode keeps the settings already in the install file, and the file is flushed and
    // closed when f goes out of scope, before the exit code can read it.
    QVERIFY(f.open(QIODevice::Append | QIODevice::Text));
    f.write(("[backup]\nexit_folder=" + exitFolder() + "\n").toUtf8());
}

// An exit folder that was never created gives an empty list, so "no backup was made" can be tested
// without creating it first.
QStringList backups() { return QDir(exitFolder()).entryList({"*.mvb"}, QDir::Files); }

// Every protected function granted except one.
void signInWithAllRightsBut(const QString& missing)
{
    QStringList all;
    // The names are stored as UTF-16 and converted for the comparison. A name that is not in the
    // table would leave nothing out, and the operator would then hold every right.
    for (const auto& f : kProtectedFunctions)
        if (QString::fromUtf16(f.name) != missing) all << QString::fromUtf16(f.name);
    fx::addOperator("王丽", "8888", all);
    // Sets the current operator directly, without going through the login window.
    LoginSession::CurrentOperator = "王丽";
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. Every test builds its own TestInstall before it touches mainForm and keeps it until
// it returns, so tests do not rely on each other's rows.
class TestMainwin : public QObject {
    Q_OBJECT
private slots:
    void startsWithNobodyShownAndEveryCommandInPlace()
    {
        TestInstall t;
        QCOMPARE(mainForm->objectName(), QString("mainForm"));
        QCOMPARE(mainForm->windowTitle(), QString("澜星美容美发管理系统1.0版"));
        QVERIFY(mainForm->shownVisit().visitNo.isEmpty());
        // Blank text is expected here, not zero amounts: with nobody shown even the amount due is
        // empty, while a lookup that finds no lines gives 0.00元.
        for (const QString& s : panel()) QVERIFY(s.isEmpty());
        QCOMPARE(gridRows(), 0);
        checkGridLayout();
        QCOMPARE(mainForm->PageControl1->currentIndex(), 0);
        QCOMPARE(mainForm->PageControl1->tabText(0), QString("全部"));
        QCOMPARE(mainForm->PageControl1->tabText(1), QString("女宾"));
        QCOMPARE(mainForm->PageControl1->tabText(2), QString("男宾"));
        QCOMPARE(mainForm->Panel1->width(), 150);

        // The toolbar in its order, each command an action and a button of the same name.
        const QList<QPair<QString, QString>> tools{
            {"ToolButton1", "顾客消费"}, {"ToolButton2", "顾客结帐"}, {"ToolButton3", "会员管理"}, {"ToolButton4", "统计报表"},
            {"ToolButton6", "系统设置"}, {"ToolButton13", "每日提醒"}, {"", ""}, {"ToolButton8", "更改密码"},
            {"ToolButton9", "用户信息"}, {"ToolButton10", "换班登录"}, {"ToolButton11", "退出系统"}};
        const QList<QAction*> actions = mainForm->ToolBar1->actions();
        // The sizes are compared first because the loop indexes both lists with the same i.
        QCOMPARE(actions.size(), tools.size());
        for (int i = 0; i < tools.size(); ++i) {
            // The empty pair stands for the separator between 每日提醒 and 更改密码.
            if (tools[i].first.isEmpty()) {
                QVERIFY(actions[i]->isSeparator());
                continue;
            }
            QCOMPARE(actions[i]->objectName(), tools[i].first);
            QCOMPARE(actions[i]->text(), tools[i].second);
            // Action and button carry the same object name; the type given to findChild tells them
            // apart.
            auto* b = mainForm->findChild<QToolButton*>(tools[i].first);
            QVERIFY(b);
            // Sharing the action means a click on the button and a trigger of the action run the
            // same command, which is why later tests may trigger the action alone.
            QCOMPARE(b->defaultAction(), actions[i]);
            QCOMPARE(b->size(), QSize(77, 59));
        }
        QCOMPARE(mainForm->ToolBar1->iconSize(), QSize(70, 40));

        // The menu in its order.
        QStringList top;
        for (QAction* a : mainForm->menuBar()->actions()) top << a->text();
        // The third title is compared with itself, so this line fixes the position of that menu
        // but not its wording.
        QCOMPARE(top, (QStringList{"日常操作", "系统维护", mainForm->N4->title(), "设置输入法", "操作手册", "退出系统"}));
        const QList<QPair<QString, QString>> items{
            {"N7", "顾客消费"}, {"N8", "顾客结帐"}, {"N9", "顾客退单"}, {"N10", "会员管理"}, {"N11", "事件提醒"},
            {"N25", "统计报表"}, {"N17", "操作权限"}, {"N18", "数据备份"}, {"N19", "数据恢复"}, {"N20", "数据压缩"},
            {"N21", "数据清理"}, {"N26", "资金流水"}, {"N22", "版权信息"}, {"N24", "系统介绍"}, {"N5", "设置输入法"}, {"N2", "操作手册"},
            {"N6", "退出系统"}};
        for (const auto& [name, text] : items) {
            auto* a = mainForm->findChild<QAction*>(name);
            QVERIFY2(a, qPrintable(name));
            QCOMPARE(a->text(), text);
        }
        QStringList daily;
        // Separators are skipped, so the order of the commands is checked but not where the
        // dividing lines stand.
        for (QAction* a : mainForm->N1->actions())
            if (!a->isSeparator()) daily << a->objectName();
        QCOMPARE(daily, (QStringList{"N7", "N8", "N9", "N10", "N11", "N25"}));
        QStringList upkeep;
        for (QAction* a : mainForm->N3->actions())
            if (!a->isSeparator()) upkeep << a->objectName();
        QCOMPARE(upkeep, (QStringList{"N17", "N18", "N19", "N20", "N21", "N26"}));

        QCOMPARE(mainForm->StatusPanel1->width(), 400);
        QCOMPARE(mainForm->StatusPanel2->width(), 160);
        QCOMPARE(mainForm->StatusPanel3->width(), 300);
        QVERIFY(!mainForm->StatusPanel1->text().trimmed().isEmpty());
        const QStringList speed{"加单", "退单", "赠单", "积分换商品", "挂帐取单"};
        // The buttons are numbered from 1, so speed[0], 加单, belongs to SpeedButton1 and speed[4],
        // 挂帐取单, to SpeedButton5.
        for (int i = 0; i < speed.size(); ++i) {
            auto* b = mainForm->findChild<QToolButton*>(QString("SpeedButton%1").arg(i + 1));
            QVERIFY(b);
            QCOMPARE(b->text(), speed[i]);
        }
    }

    void theListsHoldTheOpenVisitsBySex()
    {
        TestInstall t;
        fx::addMember({.card = "0012", .name = "李晓红", .sex = "女"});
        fx::openVisit({.no = "20261220001", .card = "0012", .name = "李晓红", .sex = "女"});
        fx::openVisit({.no = "20261220002", .card = "", .name = "顾客20002", .sex = "男"});
        // Card 0015 has no member row, yet the visit is still expected as 会员0015: the caption
        // follows the card number stored with the visit.
        fx::openVisit({.no = "20261220003", .card = "0015", .name = "周建国", .sex = "男"});
        // Settled, so it must appear in none of the lists, although its sex would place it with
        // the ladies.
        fx::openVisit({.no = "20261220004", .card = "", .name = "顾客20004", .sex = "女", .settled = 1, .way = 2});
        // A visit with no sex recorded is expected among the men, so that each open visit is on
        // one of the two pages as well as in the whole list.
        fx::openVisit({.no = "20261220005", .card = "", .name = "顾客20005", .sex = ""});
        mainForm->RefreshCustomerLists();
        mainForm->RefreshCustomerLists();  // refilled, not appended to
        QStringList all = captions(mainForm->ListView1);
        // Sorted because this check is about which visits are listed; their order is looked at
        // further down.
        all.sort();
        QCOMPARE(all, (QStringList{"会员0012", "会员0015", "顾客20002", "顾客20005"}));
        QCOMPARE(captions(mainForm->ListView2), QStringList{"会员0012"});
        QStringList men = captions(mainForm->ListView3);
        men.sort();
        QCOMPARE(men, (QStringList{"会员0015", "顾客20002", "顾客20005"}));
        for (QListWidget* list : {mainForm->ListView1, mainForm->ListView2, mainForm->ListView3})
            for (int i = 0; i < list->count(); ++i) {
                const bool lady = list->item(i)->text() == "会员0012";
                // The user role holds 0 for a lady and 1 for everyone else, including 顾客20005,
                // whose sex is blank.
                QCOMPARE(list->item(i)->data(Qt::UserRole).toInt(), lady ? 0 : 1);
                QVERIFY(!list->item(i)->icon().isNull());
            }
        // The men's and ladies' lists keep the order of the whole list.
        QStringList order = captions(mainForm->ListView1);
        // Taking the one lady out of the whole list leaves exactly the sequence the men's list
        // must have.
        order.removeAll("会员0012");
        QCOMPARE(captions(mainForm->ListView3), order);
    }

    void aMembersBalanceIsShownInUsesOnlyForACountCard_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<int>("kind");  // 0: the scheme has no row
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("total");
        // Kind 3 counts uses, so balance and total read 7次 and 3次; the same two labels hold
        // amounts in 元 for the other rows.
        QTest::newRow("count card") << "护理十次卡" << 3 << "7次" << "3次";
        QTest::newRow("deposit bonus") << "充一千送一百" << 1 << "1280.50元" << "3560.00元";
        QTest::newRow("spending to cash") << "消费满千返五十" << 2 << "1280.50元" << "3560.00元";
        QTest::newRow("scheme without a row") << "已删除的方案" << 0 << "1280.50元" << "3560.00元";
    }
    void aMembersBalanceIsShownInUsesOnlyForACountCard()
    {
        QFETCH(QString, scheme);
        QFETCH(int, kind);
        QFETCH(QString, balance);
        QFETCH(QString, total);
        TestInstall t;
        // With kind 0 no scheme row is written, so the member names a scheme that cannot be looked
        // up. The expected figures then fall back to money, 1280.50元 and 3560.00元.
        if (kind) fx::addScheme({.code = "010", .name = scheme, .kind = kind, .factor = 1.1, .step = 1000, .cash = 50});
        const bool count = kind == 3;
        fx::addMember({.card = "0012", .name = "李晓红", .scheme = scheme, .level = "银卡会员", .balance = count ? 7 : 1280.5,
                       .points = 236, .total = count ? 3 : 3560, .visits = 18});
        fx::openVisit({.no = "20261220001", .card = "0012", .name = "李晓红", .time = "2026-12-20 09:30:05"});
        fx::addLine({.visit = "20261220001", .price = 10.10, .qty = 1, .rate = 0.35, .mark = 1});  // 3.535 -> 3.54
        // 68 × 2 × 0.95 = 129.20, and with the 3.54 of the line before the amount due is 132.74元.
        fx::addLine({.visit = "20261220001", .goods = "P001", .name = "洗发水", .price = 68, .qty = 2, .rate = 0.95, .mark = 2});
        // Called with the caption directly, with no refresh of the lists in this test, so the
        // result does not depend on an item being selected.
        mainForm->ShowCustomer("会员0012");
        // The visit's time is split over two labels and its year cut to two digits: 2026-12-20
        // 09:30:05 becomes 26-12-20 and 09:30:05.
        QCOMPARE(panel(), (QStringList{"0012", "李晓红", "银卡会员", scheme, balance, total, "18次", "236分", "可用",
                                       "26-12-20", "09:30:05", "132.74元"}));
        QCOMPARE(mainForm->shownVisit().visitNo, QString("20261220001"));
        QCOMPARE(gridRows(), 2);
        // Besides the number of grid rows, the position of the query itself is fixed: it must read
        // 0 after two lines were loaded.
        QCOMPARE(zelvoraDMForm->ADOQ_xfsp.recNo(), 0);
        checkGridLayout();
    }

    void aWalkInIsShownByName()
    {
        TestInstall t;
        fx::openVisit({.no = "20261220002", .card = "", .name = "顾客20002", .sex = "男", .time = "2026-12-20 10:10:00"});
        fx::addLine({.visit = "20261220002", .price = 38, .qty = 1, .rate = 1});
        mainForm->RefreshCustomerLists();
        mainForm->show();
        clickItem(mainForm->ListView1, "顾客20002");
        // Without a card only the name, the start and the amount are filled; the member figures
        // stay blank instead of showing zeros.
        QCOMPARE(panel(), (QStringList{"", "顾客20002", "", "", "", "", "", "", "", "26-12-20", "10:10:00", "38.00元"}));
        QCOMPARE(mainForm->shownVisit().visitNo, QString("20261220002"));
        QCOMPARE(gridRows(), 1);
        checkGridLayout();
    }

    void aWalkInNamedLikeAMemberShowsNoVisit_data()
    {
        QTest::addColumn<QString>("name");
        // Captions of members are 会员 plus the card number, so this walk-in's name reads like a
        // member with card 张女士.
        QTest::newRow("会员 and more") << "会员张女士";
        // Nothing follows the prefix here, so the card number read from the caption is empty, and
        // walk-in visits are stored with just such an empty card.
        QTest::newRow("bare 会员") << "会员";
    }
    void aWalkInNamedLikeAMemberShowsNoVisit()
    {
        QFETCH(QString, name);
        TestInstall t;
        fx::openVisit({.no = "20261220001", .card = "", .name = name, .sex = "女"});
        fx::addLine({.visit = "20261220001", .mark = 1});
        // Another walk-in whose visit an empty card number would pick up.
        fx::openVisit({.no = "20261220002", .card = "", .name = "顾客20002", .sex = "男"});
        fx::addLine({.visit = "20261220002", .mark = 2});
        mainForm->RefreshCustomerLists();
        mainForm->show();
        clickItem(mainForm->ListView2, name);
        // Showing no visit is the expected outcome, because showing the other walk-in's lines
        // under this name would put them on the wrong bill.
        QVERIFY(mainForm->shownVisit().visitNo.isEmpty());
        QCOMPARE(gridRows(), 0);
        QCOMPARE(panel(), (QStringList{"", "", "", "", "", "", "", "", "", "", "", "0.00元"}));
    }

    void aVisitSettledMeanwhileShowsNoLines()
    {
        TestInstall t;
        fx::addMember({.card = "0012", .name = "李晓红"});
        fx::openVisit({.no = "20261220001", .card = "0012", .name = "李晓红"});
        fx::addLine({.visit = "20261220001"});
        mainForm->RefreshCustomerLists();
        mainForm->show();
        // Settles the visit straight in the database with no notifier call, so the list still
        // offers 会员0012 when it is clicked.
        fx::conn().execute("update [顾客消费] set [是否结帐]=1,[结帐方式]=2 where [消费编号]='20261220001'");
        clickItem(mainForm->ListView1, "会员0012");
        QVERIFY(mainForm->shownVisit().visitNo.isEmpty());
        QCOMPARE(gridRows(), 0);
        // The member's own data still shows, since the card exists; only what belongs to the
        // visit, the start date and the lines, is missing.
        QCOMPARE(mainForm->Label14->text(), QString("0012"));
        QVERIFY(mainForm->Label25->text().isEmpty());
        QCOMPARE(mainForm->Label27->text(), QString("0.00元"));
    }

    void memberAThenMemberBShowsOnlyB()
    {
        TestInstall t;
        fx::addMember({.card = "0012", .name = "李晓红", .level = "银卡会员", .points = 5});
        fx::openVisit({.no = "20261220001", .card = "0012", .name = "李晓红", .time = "2026-12-20 09:00:00"});
        fx::addLine({.visit = "20261220001", .mark = 1});
        fx::addLine({.visit = "20261220001", .mark = 2});
        // B's card is gone from the members; the visit is still open.
        fx::openVisit({.no = "20261220003", .card = "0015", .name = "周建国", .sex = "男", .time = "2026-12-20 11:00:00"});
        fx::addLine({.visit = "20261220003", .price = 99, .mark = 3});
        mainForm->RefreshCustomerLists();
        mainForm->show();
        clickItem(mainForm->ListView1, "会员0012");
        QCOMPARE(mainForm->shownVisit().visitNo, QString("20261220001"));
        QCOMPARE(gridRows(), 2);
        clickItem(mainForm->ListView1, "会员0015");
        QCOMPARE(mainForm->shownVisit().visitNo, QString("20261220003"));
        // Nothing of member A may remain. Even the name label is blank although the visit carries
        // 周建国, because the name comes from the member row, which is gone; start and amount come
        // from the visit.
        QCOMPARE(panel(), (QStringList{"", "", "", "", "", "", "", "", "", "26-12-20", "11:00:00", "99.00元"}));
        QCOMPARE(gridRows(), 1);
        // A click on empty space leaves nobody shown.
        QTest::mouseClick(mainForm->ListView1->viewport(), Qt::LeftButton, {},
                          QPoint(mainForm->ListView1->viewport()->width() - 5, mainForm->ListView1->viewport()->height() - 5));
        // Confirms that the click five pixels in from the lower right corner really missed the
        // items, as the checks after it would mean little otherwise.
        QVERIFY(mainForm->ListView1->selectedItems().isEmpty());
        QVERIFY(mainForm->shownVisit().visitNo.isEmpty());
        for (const QString& s : panel()) QVERIFY(s.isEmpty());
        QCOMPARE(gridRows(), 0);
    }

    // Each choice reads the customer afresh: lines and figures changed meanwhile (at another
    // desk) show, whether the customer was shown just before or another one was.
    void choosingACustomerShowsTheirLinesAsTheyAreNow_data()
    {
        QTest::addColumn<bool>("viaOther");
        QTest::newRow("chosen again") << false;
        QTest::newRow("after another customer") << true;
    }
    void choosingACustomerShowsTheirLinesAsTheyAreNow()
    {
        QFETCH(bool, viaOther);
        TestInstall t;
        fx::addMember({.card = "0012", .name = "李晓红", .balance = 100});
        fx::openVisit({.no = "20261220001", .card = "0012", .name = "李晓红"});
        fx::addLine({.visit = "20261220001", .price = 30, .mark = 1});
        fx::openVisit({.no = "20261220002", .card = "", .name = "顾客20002", .sex = "男"});
        mainForm->RefreshCustomerLists();
        mainForm->show();
        clickItem(mainForm->ListView1, "会员0012");
        QCOMPARE(gridRows(), 1);
        QCOMPARE(mainForm->Label27->text(), QString("30.00元"));

        fx::addLine({.visit = "20261220001", .price = 12.5, .mark = 2});
        // Both changes bypass the notifier, so the window can learn of them only by reading again
        // at the next click.
        fx::conn().execute("update [会员信息] set [卡内金额]=70 where [会员卡号]='0012'");
        if (viaOther) {
            clickItem(mainForm->ListView1, "顾客20002");
            QCOMPARE(gridRows(), 0);
            QCOMPARE(mainForm->Label15->text(), QString("顾客20002"));
            // The walk-in has no card, so the card and balance left by the member before must be
            // gone.
            QVERIFY(mainForm->Label14->text().isEmpty());
            QVERIFY(mainForm->Label18->text().isEmpty());
        }
        // In the "chosen again" row this item is already selected, so the reload has to follow
        // from the click and not from a change of selection.
        clickItem(mainForm->ListView1, "会员0012");
        QCOMPARE(mainForm->shownVisit().visitNo, QString("20261220001"));
        QCOMPARE(gridRows(), 2);
        // 30 + 12.5 = 42.50, which shows that the line added meanwhile is counted in the amount as
        // well as listed in the grid.
        QCOMPARE(mainForm->Label27->text(), QString("42.50元"));
        QCOMPARE(mainForm->Label18->text(), QString("70.00元"));
        checkGridLayout();
    }

    // A visit opened shows no lines, whether the panel was cleared by a checkout before or
    // still showed another visit's; its confirmed lines show afterwards.
    void aVisitOpenedShowsOnlyItsOwnLines_data()
    {
        QTest::addColumn<bool>("checkedOutBefore");
        QTest::newRow("after a checkout") << true;
        QTest::newRow("while another visit is shown") << false;
    }
    void aVisitOpenedShowsOnlyItsOwnLines()
    {
        QFETCH(bool, checkedOutBefore);
        TestInstall t;
        fx::addMember({.card = "0012", .name = "李晓红"});
        fx::openVisit({.no = "20261220001", .card = "0012", .name = "李晓红"});
        fx::addLine({.visit = "20261220001", .mark = 1});
        fx::addLine({.visit = "20261220001", .mark = 2});
        mainForm->RefreshCustomerLists();
        mainForm->ShowCustomer("会员0012");
        QCOMPARE(gridRows(), 2);
        if (checkedOutBefore) {
            fx::conn().execute("update [顾客消费] set [是否结帐]=1,[结帐方式]=2 where [消费编号]='20261220001'");
            // The row is updated before the notifier is called, because the window reacts to the
            // call by reading the database; the other way round it would still find the visit
            // open.
            app::notifier().visitsChanged({"20261220001"});
            QVERIFY(mainForm->shownVisit().visitNo.isEmpty());
            QCOMPARE(gridRows(), 0);
        }
        fx::openVisit({.no = "20261220002", .name = "顾客20002", .sex = "男"});
        ShownVisit opened;
        opened.visitNo = "20261220002";
        opened.name = "顾客20002";
        // Announces the visit as the opening window would. Only the number and the name are set in
        // the ShownVisit, which is why the name is the one label filled below.
        app::notifier().visitOpened(opened, "顾客20002", false);
        QCOMPARE(mainForm->shownVisit().visitNo, QString("20261220002"));
        // In the second data row the grid held two lines of the other visit just before, so zero
        // rows proves that they were dropped.
        QCOMPARE(gridRows(), 0);
        QCOMPARE(panel(), (QStringList{"", "顾客20002", "", "", "", "", "", "", "", "", "", ""}));
        checkGridLayout();

        fx::addLine({.visit = "20261220002", .price = 45, .mark = 3});
        // The line is already stored when the call is made; the window then reloads the grid and
        // fills the amount, which was blank until now.
        app::notifier().visitLinesChanged("20261220002");
        QCOMPARE(gridRows(), 1);
        QCOMPARE(mainForm->Label27->text(), QString("45.00元"));
        checkGridLayout();
    }

    void clearingThePanelEmptiesEverything()
    {
        TestInstall t;
        fx::addMember({.card = "0012", .name = "李晓红"});
        fx::openVisit({.no = "20261220001", .card = "0012", .name = "李晓红"});
        fx::addLine({.visit = "20261220001"});
        mainForm->ShowCustomer("会员0012");
        QCOMPARE(gridRows(), 1);
        mainForm->ClearCustomerPanel();
        QVERIFY(mainForm->shownVisit().visitNo.isEmpty());
        for (const QString& s : panel()) QVERIFY(s.isEmpty());
        QCOMPARE(gridRows(), 0);
        // Clearing leaves the query with a visit number that matches none, so the grid is empty
        // but keeps its columns, which checkGridLayout goes on to test.
        QCOMPARE(zelvoraDMForm->ADOQ_xfsp.param(":xfbh").toString(), QString("XXXYYYZZZ"));
        checkGridLayout();
    }

    void theQuickSearchLooksInTheActivePageBySubstring_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");  // empty: no match
        // Both 顾客15001 and 会员0012 contain 001; the one listed first wins.
        QTest::newRow("first caption containing the text") << 0 << "001" << "顾客15001";
        QTest::newRow("card number, trimmed") << 0 << " 0012 " << "会员0012";
        // The customer is in the shop but not on this page, so the search must fail instead of
        // looking on the other pages.
        QTest::newRow("a man on the ladies' page") << 1 << "0015" << "";
        QTest::newRow("a man on the gentlemen's page") << 2 << "0015" << "会员0015";
        // 1500 is also part of 顾客15004, but he is on the men's page, so on the ladies' page only
        // 顾客15001 can match.
        QTest::newRow("part of a walk-in name") << 1 << "1500" << "顾客15001";
        QTest::newRow("no such customer") << 0 << "9999" << "";
    }
    void theQuickSearchLooksInTheActivePageBySubstring()
    {
        QFETCH(int, page);
        QFETCH(QString, typed);
        QFETCH(QString, found);
        TestInstall t;
        fx::addMember({.card = "0012", .name = "李晓红"});
        fx::addMember({.card = "0015", .name = "周建国", .sex = "男"});
        fx::openVisit({.no = "20261215001", .card = "", .name = "顾客15001", .sex = "女"});
        fx::openVisit({.no = "20261215002", .card = "0012", .name = "李晓红", .sex = "女"});
        fx::openVisit({.no = "20261215003", .card = "0015", .name = "周建国", .sex = "男"});
        fx::openVisit({.no = "20261215004", .card = "", .name = "顾客15004", .sex = "男"});
        // Holds the visits of the customers that some row expects to find; 顾客15004 is not among
        // them.
        const QMap<QString, QString> visitOf{{"顾客15001", "20261215001"}, {"会员0012", "20261215002"}, {"会员0015", "20261215003"}};
        mainForm->RefreshCustomerLists();
        mainForm->show();
        mainForm->PageControl1->setCurrentIndex(page);
        // The lists stand in page order, so the page number picks the list that the search is
        // expected to use.
        QListWidget* list = QList<QListWidget*>{mainForm->ListView1, mainForm->ListView2, mainForm->ListView3}[page];
        // The walk-in is listed before the member whose card also holds "001".
        if (page == 0) QVERIFY(captions(list).indexOf("顾客15001") < captions(list).indexOf("会员0012"));
        mainForm->ShowCustomer("会员0015");  // someone shown before the search
        mainForm->Edit1->setText(typed);
        // Made before the key press, because a message box runs its own event loop inside keyClick
        // and something has to answer it.
        ModalWatcher w;
        QTest::keyClick(mainForm->Edit1, Qt::Key_Return);
        if (found.isEmpty()) {
            QCOMPARE(w.count(), 1);
            QCOMPARE(w.last().text, QString("没有发现该顾客，请确认输入是否正确！"));
            QCOMPARE(w.last().caption, QString("提示信息"));
            QCOMPARE(w.last().icon, QMessageBox::Warning);
            // After a miss the text stays as typed so it can be corrected, while the customer
            // shown before is cleared; after a hit the field is emptied.
            QCOMPARE(mainForm->Edit1->text(), typed);
            QVERIFY(mainForm->shownVisit().visitNo.isEmpty());
            for (const QString& s : panel()) QVERIFY(s.isEmpty());
        } else {
            QCOMPARE(w.count(), 0);
            QCOMPARE(list->selectedItems().size(), 1);
            QCOMPARE(list->selectedItems().first()->text(), found);
            // Selection and current item are separate in a list widget, and both have to move to
            // the found customer.
            QCOMPARE(list->currentItem()->text(), found);
            QVERIFY(mainForm->Edit1->text().isEmpty());
            QCOMPARE(mainForm->shownVisit().visitNo, visitOf.value(found));
        }
    }

    void aBlankQuickSearchChangesNothing()
    {
        TestInstall t;
        fx::addMember({.card = "0012", .name = "李晓红"});
        fx::openVisit({.no = "20261220001", .card = "0012", .name = "李晓红"});
        mainForm->RefreshCustomerLists();
        mainForm->ShowCustomer("会员0012");
        const QStringList before = panel();
        // Blank input is not treated as a failed search: no warning appears and the customer shown
        // stays in place.
        mainForm->Edit1->setText("   ");
        ModalWatcher w;
        QTest::keyClick(mainForm->Edit1, Qt::Key_Return);
        QCOMPARE(w.count(), 0);
        QCOMPARE(panel(), before);
        QCOMPARE(mainForm->shownVisit().visitNo, QString("20261220001"));
    }

    void eachProtectedCommandAsksForItsOwnRight_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("refusal");
        const QList<QStringList> rows{
            {"ToolButton1", "顾客消费", "对不起，您无权进行顾客消费操作！"}, {"N7", "顾客消费", "对不起，您无权进行顾客消费操作！"},
            {"ToolButton2", "顾客结帐", "对不起，您无权进行顾客结帐操作！"}, {"N8", "顾客结帐", "对不起，您无权进行顾客结帐操作！"},
            {"N9", "顾客退单", "对不起，您无权进行顾客退单操作！"},
            {"ToolButton3", "会员管理", "对不起，您无权进行会员管理操作！"}, {"N10", "会员管理", "对不起，您无权进行会员管理操作！"},
            {"N11", "事件提醒", "对不起，您无权进行事件提醒操作！"},
            {"ToolButton4", "统计报表", "对不起，您无权进行统计报表操作！"}, {"N25", "统计报表", "对不起，您无权进行统计报表操作！"},
            {"ToolButton6", "系统设置", "对不起，您无权进行系统设置操作！"},
            {"N17", "操作权限", "对不起，您无权进行操作权限操作！"}, {"N18", "数据备份", "对不起，您无权进行数据备份操作！"},
            {"N19", "数据恢复", "对不起，您无权进行数据恢复操作！"}, {"N20", "数据压缩", "对不起，您无权进行数据压缩操作！"},
            {"N21", "数据清理", "对不起，您无权进行数据清理操作！"}, {"N26", "资金流水", "对不起，您无权进行资金流水操作！"}};
        for (const QStringList& r : rows) QTest::newRow(qPrintable(r[0])) << r[0] << r[1] << r[2];
    }
    void eachProtectedCommandAsksForItsOwnRight()
    {
        QFETCH(QString, command);
        QFETCH(QString, function);
        QFETCH(QString, refusal);
        TestInstall t;
        // Every other right is held, so a command asking for the wrong name would pass.
        signInWithAllRightsBut(function);
        auto* a = mainForm->findChild<QAction*>(command);
        QVERIFY(a);
        ModalWatcher w;
        a->trigger();
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, refusal);
        QCOMPARE(w.last().caption, QString("提示信息"));
        QCOMPARE(w.last().icon, QMessageBox::Critical);
        // The refusal has to come before the window is created, so no window may have been seen at
        // all.
        QVERIFY(w.windowsSeen().isEmpty());
    }

    void theUnprotectedWindowsOpenForAnOperatorWithoutRights_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("window");
        QTest::newRow("设置输入法") << "N5" << "srfForm";
        QTest::newRow("换班登录") << "ToolButton10" << "reloginForm";
        QTest::newRow("版权信息") << "N22" << "bqxxForm";
        QTest::newRow("系统介绍") << "N24" << "xtjsForm";
        QTest::newRow("更改密码") << "ToolButton8" << "changemmForm";
        QTest::newRow("用户信息") << "ToolButton9" << "userinfoForm";
        QTest::newRow("每日提醒") << "ToolButton13" << "mrtxForm";
    }

    void aGrantedCommandOpensItsWindow_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("window");
        QTest::newRow("顾客消费 toolbar") << "ToolButton1" << "顾客消费" << "gkxfForm";
        QTest::newRow("顾客消费 menu") << "N7" << "顾客消费" << "gkxfForm";
        QTest::newRow("会员管理 toolbar") << "ToolButton3" << "会员管理" << "hyglForm";
        QTest::newRow("会员管理 menu") << "N10" << "会员管理" << "hyglForm";
        QTest::newRow("系统设置") << "ToolButton6" << "系统设置" << "xtszForm";
        QTest::newRow("操作权限") << "N17" << "操作权限" << "czszForm";
        QTest::newRow("统计报表 toolbar") << "ToolButton4" << "统计报表" << "tjbbForm";
        QTest::newRow("统计报表 menu") << "N25" << "统计报表" << "tjbbForm";
        QTest::newRow("事件提醒") << "N11" << "事件提醒" << "sjtxForm";
        QTest::newRow("数据备份") << "N18" << "数据备份" << "backupForm";
        QTest::newRow("数据恢复") << "N19" << "数据恢复" << "restoreForm";
        QTest::newRow("数据压缩") << "N20" << "数据压缩" << "sjysForm";
        QTest::newRow("数据清理") << "N21" << "数据清理" << "sjqlForm";
        QTest::newRow("资金流水") << "N26" << "资金流水" << "zjlsForm";
    }
    void aGrantedCommandOpensItsWindow()
    {
        QFETCH(QString, command);
        QFETCH(QString, right);
        QFETCH(QString, window);
        TestInstall t;
        // The operator holds this single right, so a command that asked for a different or a
        // second one would be refused and fail the test.
        fx::addOperator("王丽", "8888", {right});
        LoginSession::CurrentOperator = "王丽";
        ModalWatcher w;
        // The handler does nothing, as it is enough here that the window opens.
        w.onWindow(window, [](QWidget*) {});
        mainForm->findChild<QAction*>(command)->trigger();
        QCOMPARE(w.windowsSeen(), QStringList{window});
        QCOMPARE(w.count(), 0);
    }
    void theUnprotectedWindowsOpenForAnOperatorWithoutRights()
    {
        QFETCH(QString, command);
        QFETCH(QString, window);
        TestInstall t;
        fx::addOperator("王丽", "8888");
        LoginSession::CurrentOperator = "王丽";
        bool closedByItsButton = false;
        ModalWatcher w;
        // Runs while the window is open, before trigger() returns. Only xtjsForm is looked at more
        // closely; for the other windows the handler leaves at once.
        w.onWindow(window, [&](QWidget* d) {
            if (window != "xtjsForm") return;
            QCOMPARE(d->windowTitle(), QString("软件简介"));
            QCOMPARE(xtjsForm->BitBtn1->text(), QString("关闭"));
            xtjsForm->BitBtn1->click();
            // Read straight after the click and kept in a variable, because by the time trigger()
            // returns the window is closed whatever closed it.
            closedByItsButton = !d->isVisible();
        });
        mainForm->findChild<QAction*>(command)->trigger();
        QCOMPARE(w.windowsSeen(), QStringList{window});
        QCOMPARE(w.count(), 0);
        if (window == "xtjsForm") QVERIFY(closedByItsButton);
    }

    void theShownVisitsCommandsOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("window");
        QTest::newRow("顾客结帐") << "ToolButton2" << "gkjzForm";
        QTest::newRow("加单") << "SpeedButton1" << "xzxfspForm";
        QTest::newRow("积分换商品") << "SpeedButton4" << "jfhspForm";
        QTest::newRow("挂帐取单") << "SpeedButton5" << "gzqdForm";
    }
    void theShownVisitsCommandsOpenTheirWindows()
    {
        QFETCH(QString, command);
        QFETCH(QString, window);
        TestInstall t;
        // No operator row or rights are added for this name, and the commands are still expected
        // to open without a refusal.
        LoginSession::CurrentOperator = "超级用户";
        fx::addGoods({});
        fx::addMember({.card = "0012", .name = "李四", .balance = 100, .points = 50});
        fx::openVisit({.no = "20261220001", .card = "0012", .name = "李四", .level = "普通会员", .scheme = "不优惠"});
        fx::addLine({.visit = "20261220001"});
        // The entry is for card 0012, the same card as the shown visit, so the 挂帐取单 window opens
        // for a customer with something on account.
        fx::conn().execute("insert into [挂帐] values('20261201001','2026-12-01 00:00:00','0012','李四',30,'')");
        mainForm->RefreshCustomerLists();
        clickItem(mainForm->ListView1, "会员0012");
        // These commands work on the shown visit, so the test makes sure there is one before it
        // triggers them.
        QCOMPARE(mainForm->shownVisit().visitNo, QString("20261220001"));
        ModalWatcher w;
        w.onWindow(window, [](QWidget*) {});
        // ToolButton2 is found as an action, the speed buttons only as buttons, so the action is
        // tried first and the button clicked otherwise.
        QAction* a = mainForm->findChild<QAction*>(command);
        if (a) a->trigger();
        else mainForm->findChild<QAbstractButton*>(command)->click();
        QCOMPARE(w.windowsSeen(), QStringList{window});
        QCOMPARE(w.count(), 0);
    }

    void theManualOpensWhenItExists()
    {
        TestInstall t;
        {
            // The inner scope ends this watcher before the second one is made, so the message
            // about the missing manual is not counted again below.
            ModalWatcher w;
            mainForm->N2->trigger();
            QCOMPARE(w.count(), 1);
            QCOMPARE(w.last().text, QString("操作手册不存在！"));
            QCOMPARE(w.last().caption, QString("提示信息"));
            QCOMPARE(w.last().icon, QMessageBox::Critical);
        }
        QFile f(paths::manualFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<html></html>");
        f.close();
        UrlCatcher catcher;
        // The handler is set for the whole process and for every file URL, so it has to be in
        // place before the command runs.
        QDesktopServices::setUrlHandler("file", &catcher, "open");
        ModalWatcher w;
        mainForm->N2->trigger();
        // Removed before catcher goes out of scope; otherwise Qt would keep a pointer to a
        // destroyed object.
        QDesktopServices::unsetUrlHandler("file");
        QCOMPARE(w.count(), 0);
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(paths::manualFile())});
    }

    void exitAsksFirstAndBacksUpOnlyWhenConfirmed_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("confirmed");
        // Three ways out with two answers each make six rows; all of them must lead to the same
        // question.
        for (const char* p : {"ToolButton11", "N6", "close box"}) {
            QTest::newRow(qPrintable(QString("%1, OK").arg(p))) << QString(p) << true;
            QTest::newRow(qPrintable(QString("%1, Cancel").arg(p))) << QString(p) << false;
        }
    }
    void exitAsksFirstAndBacksUpOnlyWhenConfirmed()
    {
        QFETCH(QString, path);
        QFETCH(bool, confirmed);
        TestInstall t;
        // Has to come before the exit is confirmed, since the exit reads the folder for its copy
        // from the install file.
        pointExitBackupAtTemp();
        mainForm->show();
        CloseSpy loginClosed(LoginForm);
        ModalWatcher w;
        // The answer is set in advance because the question is asked and answered inside close()
        // or trigger().
        w.answer(confirmed ? QMessageBox::Ok : QMessageBox::Cancel);
        // QWidget::close() returns whether the window accepted the close, so Cancel must give
        // false.
        if (path == "close box") QCOMPARE(mainForm->close(), confirmed);
        else mainForm->findChild<QAction*>(path)->trigger();
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, QString("您确定退出本系统吗？"));
        QCOMPARE(w.last().caption, QString("提示信息"));
        QCOMPARE(w.last().icon, QMessageBox::Question);
        if (confirmed) {
            // The name holds the day only: on 20 December 2026 it is zelva261220.mvb.
            const QString copy = "zelva" + QDate::currentDate().toString("yyMMdd") + ".mvb";
            // A server database has no file to copy: its own backup applies.
            if (fx::onServer()) {
                QVERIFY(backups().isEmpty());
            } else {
                QCOMPARE(backups(), QStringList{copy});
                // The copy is compared with the database by size, not by content.
                QCOMPARE(QFileInfo(exitFolder() + "/" + copy).size(), QFileInfo(paths::databaseFile()).size());
            }
            QVERIFY(!zelvoraDMForm->connected());
            QVERIFY(loginClosed.closed);
        } else {
            // Cancel must leave everything as it was: no copy, the connection still open, the
            // login window untouched and the main window still showing.
            QVERIFY(backups().isEmpty());
            QVERIFY(zelvoraDMForm->connected());
            QVERIFY(!loginClosed.closed);
            QVERIFY(mainForm->isVisible());
        }
    }

    void aConfirmedExitEndsTheProgramAfterOneQuestion_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("ToolButton11") << "ToolButton11";
        QTest::newRow("close box") << "close box";
    }
    void aConfirmedExitEndsTheProgramAfterOneQuestion()
    {
        QFETCH(QString, path);
        TestInstall t;
        pointExitBackupAtTemp();
        mainForm->show();
        ModalWatcher w;
        // Queued with no delay, so it runs only once the event loop below has started. Triggered
        // directly, the exit would come before there was a loop to end. The references it captures
        // stay valid because runEventLoop blocks until then.
        QTimer::singleShot(0, mainForm, [&] {
            if (path == "close box") mainForm->close();
            else mainForm->ToolButton11->trigger();
        });
        QCOMPARE(fx::runEventLoop(), 0);
        // Closing the login window ended the event loop; the windows closing with it did not ask again.
        QCOMPARE(w.count(), 1);
        QVERIFY(!mainForm->isVisible());
        QVERIFY(!zelvoraDMForm->connected());
        // One file confirms that the backup ran; against a server there is no database file to
        // copy, so none is expected.
        QCOMPARE(backups().size(), fx::onServer() ? 0 : 1);
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc file is included after it
// because classes with Q_OBJECT are declared in this source file and not in a header.
QTEST_MAIN(TestMainwin)
#include "tst_mainwin.moc"
