/*
 * Exercises the journal window, its cash-up, print, CSV export and check, and the schema upgrade
 * that brings the journal into an old database. Most of it rests on one scripted day:
 * aDayAtTheDesk() changes cards and writes journal rows through move(), and showDay() queries that
 * day in the window. The tests then read the dataset behind the grid, the totals, the labels, the
 * printed document or the exported file, and compare them with sums worked out from the script.
 * The window is reached through a global, so the slots that open it also close it with reject().
 */
#include "data/zelvoraDM.h"
#include "db/journal.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "fixture.h"
#include "journal/cashup.h"
#include "journal/zjls.h"
#include "mainwin/main.h"
#include "modalwatcher.h"
#include "printed.h"
#include "report/mypreview.h"
#include "signin/session.h"
#include "ui/dateedit.h"
#include "ui/dbgrid.h"
#include "ui/gridexport.h"
#include "ui/progressstrip.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QTemporaryDir>
#include <QtTest>

using report::BandKind;

namespace {
// The literals hold Chinese text as UTF-8, so they are decoded explicitly before they reach SQL,
// widgets or comparisons.
QString s(const char* t) { return QString::fromUtf8(t); }
// Amounts are parsed from text so that 120.35 is exactly 120.35; a double would bring its binary
// rounding into the expected sums.
Decimal d(const char* t) { return Decimal::parse(QString::fromUtf8(t)); }

// The bill numbers, row times and printed titles below spell this date out, so changing it means
// changing them as well.
const QDate kDay(2026, 12, 20);

// A movement as its operation makes it: the card changes, then its journal row is written.
void move(const journal::Entry& e, const char* time)
{
    // A walk-in has no card, so there is no balance to move and just the journal row is written.
    // For a card both sides must move by the same amounts, because the check compares the stored
    // balance with the journal.
    if (!e.card.isEmpty())
        fx::conn().execute(s("update [会员信息] set [卡内金额]=[卡内金额]+:a,[会员积分]=[会员积分]+:p where [会员卡号]=:k"),
                           {{s(":a"), e.balanceChange.toDouble()}, {s(":p"), e.pointsChange}, {s(":k"), e.card}});
    journal::Entry row = e;
    // The scripted time replaces the moment of the test run, so that the row falls on the wanted
    // day. The text has to match the pattern exactly, or the result is an invalid QDateTime.
    row.when = QDateTime::fromString(s(time), s("yyyy-MM-dd hh:mm:ss"));
    journal::append(fx::conn(), row);
}

// One day at the desk: a recharge in cash, a checkout by card, one in cash (a walk-in) and one
// by credit card; the day before, a cash recharge that is not that day's.
void aDayAtTheDesk()
{
    fx::addMember({.card = s("0001"), .name = s("张三"), .balance = 100});
    fx::addMember({.card = s("0002"), .name = s("李四,\"小李\"")});
    // Both cards exist before the journal starts, so it opens with a row for each, numbers 1 and
    // 2, and the moves below get 3 to 7 in the order written. The tests name rows by these
    // numbers, so a further move belongs at the end.
    fx::startJournal();
    move({.kind = journal::kind::Recharge, .card = s("0002"), .name = s("李四,\"小李\""), .balanceChange = d("300"),
          .received = d("300"), .payment = journal::way::Cash, .remark = s("交费300.00元"), .operatorName = s("小王")},
         "2026-12-19 18:00:00");
    // The card gains 550 but 500 is paid; the other 50 is the gift named in the remark. With the
    // checkout below, card 0001 ends at 100 + 550 - 120.35 = 529.65.
    move({.kind = journal::kind::Recharge, .card = s("0001"), .name = s("张三"), .balanceChange = d("550"),
          .received = d("500"), .payment = journal::way::Cash, .remark = s("赠送50.00元"), .operatorName = s("小王")},
         "2026-12-20 09:10:00");
    move({.kind = journal::kind::Checkout, .card = s("0001"), .name = s("张三"), .billNo = s("20261220001"),
          .balanceChange = d("-120.35"), .pointsChange = 12, .received = d("120.35"),
          .payment = journal::way::Card, .operatorName = s("小王")},
         "2026-12-20 10:30:00");
    move({.kind = journal::kind::Checkout, .name = s("顾客20002"), .billNo = s("20261220002"), .received = d("80"),
          .payment = journal::way::Cash, .operatorName = s("小赵")},
         "2026-12-20 11:00:00");
    move({.kind = journal::kind::Checkout, .card = s("0002"), .name = s("李四,\"小李\""), .billNo = s("20261220003"),
          .pointsChange = 20, .received = d("200.50"), .payment = journal::way::CreditCard, .operatorName = s("小赵")},
         "2026-12-20 15:45:00");
}

// Prepare() comes first because it already opens the dataset with a range of its own; the dates
// are set after it and SpeedButton1Click() queries again with them.
void showDay(const QDate& from, const QDate& to)
{
    zjlsForm->Prepare();
    zjlsForm->DateEdit1->setDate(from);
    zjlsForm->DateEdit2->setDate(to);
    zjlsForm->SpeedButton1Click();
}

// Reads the dataset in its own row order, so comparing with a list checks the sorting too. No rows
// give an empty list.
QStringList shownNumbers()
{
    QStringList out;
    const auto& q = zelvoraDMForm->ADOQ_zjls;
    for (int r = 0; r < q.recordCount(); ++r) out << q.valueAt(r, s("编号")).toString();
    return out;
}

// The fields of one CSV line (quotes doubled inside quoted fields).
QStringList csvFields(const QString& line)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            // A quote inside a quoted field ends it unless another quote follows; then the pair
            // stands for one and ++i skips the second. So "李四,""小李""" gives the single field
            // 李四,"小李", its comma kept because quoted is still true there.
            if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) cur += c, ++i;
            else if (c == QLatin1Char('"')) quoted = false;
            else cur += c;
        } else if (c == QLatin1Char('"')) quoted = true;
        else if (c == QLatin1Char(',')) out << cur, cur.clear();
        else cur += c;
    }
    // The last field has no comma after it and is added here, so an empty line gives one empty
    // field.
    out << cur;
    return out;
}

// Makes the installation look like a file made before the journal: no journal, no right for it.
void makeItOld()
{
    auto& c = fx::conn();
    c.execute(s("drop table [资金流水]"));
    c.execute(s("delete from [工作人员操作权限] where [系统功能名称]='资金流水'"));
    c.execute(s("delete from [操作权限集合表] where [系统功能名称]='资金流水'"));
    // On a server the version is kept in the table 数据库版本, in a database file in SQLite's
    // user_version, so each is reset in its own way.
    if (fx::onServer()) c.execute(s("delete from [数据库版本]"));
    else c.executeScript(s("PRAGMA user_version=0"));
    // Makes sure that upgradeSchema() will meet version 0; otherwise the upgrade tests could pass
    // without an upgrade having run.
    QCOMPARE(db::schemaVersion(c), 0);
}
} // namespace

class TestJournalWindow : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() before each test function and each data row, so a test that signs in
    // someone else does not pass that operator on to the next.
    void init() { LoginSession::CurrentOperator = s("超级用户"); }

    void theWindowListsEveryKindAndTheOperatorsOfTheJournal()
    {
        TestInstall t;
        aDayAtTheDesk();
        zjlsForm->Prepare();
        QCOMPARE(zjlsForm->windowTitle(), s("资金流水"));
        QStringList kinds, ops;
        for (int i = 0; i < zjlsForm->ComboBox2->count(); ++i) kinds << zjlsForm->ComboBox2->itemText(i);
        for (int i = 0; i < zjlsForm->ComboBox1->count(); ++i) ops << zjlsForm->ComboBox1->itemText(i);
        QCOMPARE(kinds, QStringList{s("全部")} + journal::kind::all());
        // 小王 and 小赵 wrote rows; the opening rows were written in the desk's name.
        QVERIFY(ops.startsWith(s("全部")));
        QVERIFY(ops.contains(s("小王")) && ops.contains(s("小赵")));
        // 小王 wrote three rows of the script and is still offered once: the list holds distinct
        // names.
        QCOMPARE(ops.count(s("小王")), 1);
        // Today (no rows) until a range is asked for.
        QCOMPARE(zelvoraDMForm->ADOQ_zjls.isOpen(), true);
        zjlsForm->reject();
        QVERIFY(!zelvoraDMForm->ADOQ_zjls.isOpen());
    }

    void filtersJoinWithAnd_data()
    {
        // The value who is looked for in the card number and in the name; 全部 in op or kind sets no
        // condition.
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("numbers");
        // Rows 1 and 2 are the opening rows (written today, outside the range of the 20th).
        const QString all = s("全部");
        QTest::newRow("the day") << kDay << kDay << all << s("") << all << QStringList{"4", "5", "6", "7"};
        QTest::newRow("two days") << kDay.addDays(-1) << kDay << all << s("") << all << QStringList{"3", "4", "5", "6", "7"};
        QTest::newRow("operator") << kDay << kDay << s("小赵") << s("") << all << QStringList{"6", "7"};
        QTest::newRow("card fragment") << kDay << kDay << all << s("0001") << all << QStringList{"4", "5"};
        QTest::newRow("name fragment") << kDay << kDay << all << s("小李") << all << QStringList{"7"};
        // 顾客2 is the beginning of 顾客20002, who has no card, so this row can be found by its name
        // alone.
        QTest::newRow("walk-in name") << kDay << kDay << all << s("顾客2") << all << QStringList{"6"};
        QTest::newRow("kind") << kDay << kDay << all << s("") << s("充值") << QStringList{"4"};
        // On this day 小王 alone gives rows 4 and 5 and 结帐 alone gives 5, 6 and 7; joined with
        // "and", row 5 is left.
        QTest::newRow("kind and operator") << kDay << kDay << s("小王") << s("") << s("结帐") << QStringList{"5"};
        QTest::newRow("nothing") << kDay << kDay << s("小赵") << s("") << s("充值") << QStringList{};
    }
    void filtersJoinWithAnd()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, op);
        QFETCH(QString, who);
        QFETCH(QString, kind);
        QFETCH(QStringList, numbers);
        TestInstall t;
        aDayAtTheDesk();
        zjlsForm->Prepare();
        zjlsForm->DateEdit1->setDate(from);
        zjlsForm->DateEdit2->setDate(to);
        zjlsForm->ComboBox1->setCurrentText(op);
        zjlsForm->Edit1->setText(who);
        zjlsForm->ComboBox2->setCurrentText(kind);
        zjlsForm->SpeedButton1Click();
        QCOMPARE(shownNumbers(), numbers);
        QCOMPARE(zjlsForm->DBGrid1->model()->rowCount(), numbers.size());
        // A second query with no conditions shows the whole range again: nothing accumulates.
        zjlsForm->ComboBox1->setCurrentIndex(0);
        zjlsForm->Edit1->clear();
        zjlsForm->ComboBox2->setCurrentIndex(0);
        zjlsForm->SpeedButton1Click();
        // The dates stay as they were, so one day gives rows 4 to 7 and the two-day case has row 3
        // as well.
        QCOMPARE(zelvoraDMForm->ADOQ_zjls.recordCount(), from == to ? 4 : 5);
        zjlsForm->reject();
    }

    void theDaysCashUpCountsWhatTheDeskTookPerWay()
    {
        TestInstall t;
        aDayAtTheDesk();
        showDay(kDay, kDay);
        const journal::CashUp& c = zjlsForm->shownTotals();
        // Cash: the recharge's 500 paid (not the 550 credited) and the walk-in's 80; the day
        // before's recharge is not the day's.
        QCOMPARE(c.cash, d("580"));
        QCOMPARE(c.creditCard, d("200.50"));
        // What the desk holds is cash plus credit card slips, 580 + 200.50. The 120.35 paid from a
        // member card is left out.
        QCOMPARE(c.held(), d("780.50"));
        QCOMPARE(c.ways.size(), 3);
        QCOMPARE(c.ways[0].way, journal::way::Cash);
        QCOMPARE(c.ways[0].rows, 2);
        QCOMPARE(c.ways[1].way, journal::way::CreditCard);
        QCOMPARE(c.ways[2].way, journal::way::Card);
        QCOMPARE(c.ways[2].received, d("120.35"));
        QCOMPARE(c.kinds.size(), 2);
        QCOMPARE(c.kinds[0].kind, journal::kind::Recharge);
        QCOMPARE(c.kinds[0].balanceChange, d("550"));
        QCOMPARE(c.kinds[1].kind, journal::kind::Checkout);
        QCOMPARE(c.kinds[1].rows, 3);
        QCOMPARE(c.kinds[1].balanceChange, d("-120.35"));
        QCOMPARE(c.kinds[1].pointsChange, 32);
        // The three checkouts received 120.35 + 80 + 200.50 = 400.85 and gave 12 + 0 + 20 = 32
        // points; the balance moves by -120.35 alone, since the other two were not paid from a
        // member card.
        QCOMPARE(c.kinds[1].received, d("400.85"));

        // What the window shows of them.
        QTableWidget* g = zjlsForm->StringGrid1;
        // The two kinds fill rows 0 and 1 and the three ways rows 2 to 4, so 结帐 is row 1 and cash
        // row 2; column 5 holds the amount received.
        QCOMPARE(g->rowCount(), 5);
        QCOMPARE(g->item(1, 0)->text(), s("结帐"));
        QCOMPARE(g->item(1, 5)->text(), s("400.85"));
        QCOMPARE(g->item(2, 0)->text(), s("收款方式：现金"));
        QCOMPARE(g->item(2, 5)->text(), s("580.00"));
        QCOMPARE(zjlsForm->Label7->text(), s("柜台应有：现金 580.00元，信用卡 200.50元，合计 780.50元"));
        const journal::Head h = journal::head(fx::conn());
        // Two opening rows and five moves make seven. The head belongs to the whole journal, so it
        // also counts the rows outside the queried day.
        QCOMPARE(h.number, 7);
        QCOMPARE(zjlsForm->Label8->text(), s("资金流水链头：第 7 行，校验码 ") + h.hash);

        // The totals follow the filter: one operator's rows only.
        zjlsForm->ComboBox1->setCurrentText(s("小赵"));
        zjlsForm->SpeedButton1Click();
        QCOMPARE(zjlsForm->shownTotals().cash, d("80"));
        QCOMPARE(zjlsForm->shownTotals().held(), d("280.50"));
        zjlsForm->reject();
    }

    void cashUpOrdersKindsAndWaysAndKeepsUnknownOnes()
    {
        // The fields run kind, way, balance change, points, uses, received. The rows are given out
        // of order, 其它 and its cheque first, so the order expected below has to come from cashUp()
        // itself.
        const QList<journal::Movement> rows{
            {s("其它"), s("支票"), {}, 0, 0, d("10")},
            {journal::kind::Checkout, journal::way::Card, d("-1.10"), 0, 0, d("1.10")},
            {journal::kind::Loss, QString(), {}, 0, 0, {}},
            {journal::kind::Recharge, journal::way::Cash, d("0.1"), 0, 0, d("0.1")},
            {journal::kind::Recharge, journal::way::Cash, d("0.2"), 0, 0, d("0.2")},
            {journal::kind::CountUse, journal::way::CountCard, d("-2"), 0, -2, {}},
        };
        const journal::CashUp c = journal::cashUp(rows);
        QStringList kinds, ways;
        for (const auto& k : c.kinds) kinds << k.kind;
        for (const auto& w : c.ways) ways << w.way;
        QCOMPARE(kinds, (QStringList{journal::kind::Recharge, journal::kind::Checkout, journal::kind::CountUse,
                                     journal::kind::Loss, s("其它")}));
        // The Loss row names no way of payment and adds no entry, while CountCard is listed
        // although nothing was received by it.
        QCOMPARE(ways, (QStringList{journal::way::Cash, journal::way::Card, journal::way::CountCard, s("支票")}));
        // Exact: 0.1 + 0.2 is 0.30, not a binary 0.30000000000000004.
        QCOMPARE(c.kinds[0].received, d("0.30"));
        QCOMPARE(c.cash, d("0.3"));
        QCOMPARE(c.kinds[2].usesChange, -2);
        // A cheque is money taken, but not what the desk holds in cash or slips.
        QCOMPARE(c.held(), d("0.3"));
    }

    void thePrintShowsTheRowsTheTotalsAndTheChainsHead()
    {
        TestInstall t;
        aDayAtTheDesk();
        showDay(kDay, kDay);
        const report::Document doc = printed([] { zjlsForm->SpeedButton2Click(); });
        QVERIFY(doc.pageCount() >= 1);
        QCOMPARE(doc.page.paper, QSizeF(297, 210));
        int details = 0;
        QStringList summary, title;
        // The bands are gathered over all pages, so the counts hold wherever the page breaks fall.
        for (const report::Page& p : doc.pages) {
            details += p.count(BandKind::Detail);
            summary += p.texts(BandKind::Summary);
            title += p.texts(BandKind::Title);
        }
        QCOMPARE(details, 4);
        QCOMPARE(title.value(0), s("资金流水表"));
        QCOMPARE(title.value(1), s("日期：2026-12-20 至 2026-12-20    操作员：全部    卡号/姓名：全部    类别：全部"));
        const journal::Head h = journal::head(fx::conn());
        QVERIFY2(summary.contains(s("资金流水链头：第 7 行，校验码 ") + h.hash), qPrintable(summary.join('|')));
        QVERIFY(summary.contains(s("柜台应有：现金 580.00元，信用卡 200.50元，合计 780.50元")));
        QVERIFY(summary.contains(s("400.85")));
        QVERIFY(summary.contains(s("信用卡")));

        // Printed again after a new row: the paper shows the head as it is then.
        move({.kind = journal::kind::Loss, .card = s("0001"), .name = s("张三"), .remark = s("挂失")}, "2026-12-20 16:00:00");
        // No query runs between the two prints, so row 8 can appear on paper only if the head is
        // read when printing.
        const report::Document again = printed([] { zjlsForm->SpeedButton2Click(); });
        QStringList summary2;
        for (const report::Page& p : again.pages) summary2 += p.texts(BandKind::Summary);
        QVERIFY(summary2.contains(s("资金流水链头：第 8 行，校验码 ") + journal::head(fx::conn()).hash));
        zjlsForm->reject();
    }

    void csvExportKeepsChineseTextAndMoneyToTheCent()
    {
        TestInstall t;
        aDayAtTheDesk();
        showDay(kDay, kDay);
        QTemporaryDir dir;
        const QString file = dir.filePath(s("资金流水.csv"));
        QString error;
        QVERIFY2(ui::writeGridCsv(*zjlsForm->DBGrid1, file, &error), qPrintable(error));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // These three bytes are the UTF-8 byte order mark, by which spreadsheet programs recognise
        // the encoding; mid(3) takes them off before the header is parsed.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QRegularExpression(s("\r?\n")), Qt::SkipEmptyParts);
        // One header line and rows 4 to 7: lines[1] is the recharge, lines[2] the checkout by
        // member card, lines[4] the one by credit card.
        QCOMPARE(lines.size(), 5);
        const QStringList head = csvFields(lines[0]);
        QCOMPARE(head.mid(0, 4), (QStringList{s("编号"), s("时间"), s("操作员"), s("类别")}));
        const int amount = head.indexOf(s("金额变动")), received = head.indexOf(s("收款金额")), name = head.indexOf(s("会员姓名")),
                  way = head.indexOf(s("收款方式")), remark = head.indexOf(s("备注"));
        // indexOf() gives -1 for a column that is not there and 编号 stands at 0, so "> 0" proves
        // each column found before it serves as an index.
        QVERIFY(amount > 0 && received > 0 && name > 0 && way > 0 && remark > 0);
        const QStringList recharge = csvFields(lines[1]), card = csvFields(lines[2]), credit = csvFields(lines[4]);
        QCOMPARE(recharge[remark], s("赠送50.00元"));
        QCOMPARE(recharge[amount], s("550.00"));
        QCOMPARE(card[amount], s("-120.35"));
        QCOMPARE(card[received], s("120.35"));
        QCOMPARE(credit[name], s("李四,\"小李\""));
        QCOMPARE(credit[received], s("200.50"));
        QCOMPARE(credit[way], s("信用卡"));
        zjlsForm->reject();
    }

    void theCheckButtonShowsAgreementOrEveryDifference()
    {
        TestInstall t;
        aDayAtTheDesk();
        showDay(kDay, kDay);
        {
            ModalWatcher w;
            zjlsForm->SpeedButton4->click();
            QCOMPARE(w.count(), 1);
            QVERIFY2(w.lastText().contains(s("全部相符")), qPrintable(w.lastText()));
            QCOMPARE(w.last().icon, QMessageBox::Warning);
        }
        // A balance changed behind the program's back.
        fx::conn().execute(s("update [会员信息] set [卡内金额]=[卡内金额]+1 where [会员卡号]='0001'"));
        {
            ModalWatcher w;
            zjlsForm->SpeedButton4->click();
            QCOMPARE(w.count(), 1);
            QCOMPARE(w.last().icon, QMessageBox::Critical);
            QVERIFY2(w.lastText().startsWith(s("资金流水校验发现以下不符：")), qPrintable(w.lastText()));
            // The script leaves card 0001 at 529.65; the 1 added without a journal row makes it
            // 530.65.
            QVERIFY2(w.lastText().contains(s("会员卡 0001 的卡内金额是 530.65")), qPrintable(w.lastText()));
        }
        zjlsForm->reject();
    }

    // Years of rows: the check runs behind the panel with "停止" while the window answers, and
    // closing the window stops it and closes it once the check has ended, with no verdict.
    void theCheckRunsBehindItsPanelAndClosingTheWindowStopsIt()
    {
        TestInstall t;
        aDayAtTheDesk();
        {
            // One transaction around the 6000 appends avoids a commit per row, which would make
            // the preparation slow.
            db::Transaction tx(fx::conn());
            for (int i = 0; i < 6000; ++i) journal::append(fx::conn(), {.kind = journal::kind::Login, .remark = s("登录")});
            tx.commit();
        }
        showDay(kDay, kDay);
        bool panelShown = false, buttonsPaused = false;
        QTimer poll;
        // A zero timer fires whenever the event loop comes round, so this lambda running during
        // the check shows that events are still handled. The flag panelShown lets it call reject()
        // once.
        connect(&poll, &QTimer::timeout, [&] {
            if (zjlsForm->Strip->isHidden() || panelShown) return;
            panelShown = true;
            buttonsPaused = !zjlsForm->Panel1->isEnabled() && zjlsForm->Strip->BitBtn1->text() == s("停止");
            zjlsForm->reject();
        });
        ModalWatcher w;
        zjlsForm->show();
        poll.start(0);
        zjlsForm->SpeedButton4->click();
        poll.stop();
        QVERIFY(panelShown);
        QVERIFY(buttonsPaused);
        QCOMPARE(w.count(), 0);
        // The window may hide a little after click() has returned, so QTRY_VERIFY keeps handling
        // events until it does or its time limit is reached.
        QTRY_VERIFY(zjlsForm->isHidden());
        QVERIFY(!zjlsForm->Strip->busy());
        QVERIFY(zjlsForm->Panel1->isEnabled());
        QVERIFY(!zelvoraDMForm->ADOQ_zjls.isOpen());
    }

    void anOldDatabaseGivesItsOperatorsTheNewRightNotGranted()
    {
        TestInstall t;
        fx::addOperator(s("小王"), s("1"), {s("顾客消费")});
        fx::addOperator(s("小赵"), s("2"));
        fx::addMember({.card = s("0001"), .name = s("张三"), .balance = 88.8});
        makeItOld();
        QVERIFY(db::upgradeSchema(fx::conn()));
        QCOMPARE(db::schemaVersion(fx::conn()), db::kSchemaVersion);
        QCOMPARE(fx::count(s("操作权限集合表"), s("[系统功能名称]='资金流水' and [系统功能类别]='系统维护'")), 1);
        // The full list has 26 rights with 资金流水 among them, so each operator ends with 26 rows: 25
        // from before and the new one with 操作权限 0.
        QCOMPARE(fx::count(s("操作权限集合表")), 26);
        for (const char* op : {"小王", "小赵"}) {
            QCOMPARE(fx::count(s("工作人员操作权限"), s("[操作人员]=:o"), {{s(":o"), s(op)}}), 26);
            QCOMPARE(fx::count(s("工作人员操作权限"), s("[操作人员]=:o and [系统功能名称]='资金流水' and [系统功能类别]='系统维护' "
                                                         "and [操作权限]=0"),
                               {{s(":o"), s(op)}}),
                     1);
        }
        QCOMPARE(fx::count(s("工作人员操作权限"), s("[操作人员]='超级用户'")), 0);
        // The rights held before are kept; the new one is refused until ticked.
        LoginSession::CurrentOperator = s("小王");
        ModalWatcher w;
        mainForm->N26->trigger();
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.lastText(), s("对不起，您无权进行资金流水操作！"));
        QCOMPARE(fx::count(s("工作人员操作权限"), s("[操作人员]='小王' and [系统功能名称]='顾客消费' and [操作权限]<>0")), 1);
        // The journal begins with the card as it was.
        QCOMPARE(fx::count(s("资金流水"), s("[类别]='期初' and [会员卡号]='0001'")), 1);
        QVERIFY(journal::verify(fx::conn()).ok());
        // Opened once more, nothing is added twice.
        QVERIFY(!db::upgradeSchema(fx::conn()));
        QCOMPARE(fx::count(s("工作人员操作权限"), s("[系统功能名称]='资金流水'")), 2);
    }

    void anUpgradeThatCannotGiveTheRightChangesNothing()
    {
        TestInstall t;
        fx::addOperator(s("小王"), s("1"));
        makeItOld();
        // The upgrade is stopped at the operators' rights rows. The new table, the entry in
        // 操作权限集合表 and the version must all go back with it, or a later start would take a
        // half-done upgrade for a finished one.
        fx::refuseWrites(s("norights"), s("insert on [工作人员操作权限]"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::upgradeSchema(fx::conn()));
        QCOMPARE(db::schemaVersion(fx::conn()), 0);
        QVERIFY(!fx::conn().tables().contains(s("资金流水")));
        QCOMPARE(fx::count(s("操作权限集合表"), s("[系统功能名称]='资金流水'")), 0);
    }
};

// The Q_OBJECT class is declared in this .cpp, so moc's output has to be included below it for the
// program to link.
QTEST_MAIN(TestJournalWindow)
#include "tst_journalwindow.moc"
