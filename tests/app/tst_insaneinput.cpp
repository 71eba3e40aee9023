// Input that is not sane, typed into the money, quantity and name edits of the windows that
// write money and catalogue rows: every input either is refused with a message and changes
// no table, or is stored as the box shows it.
#include "data/zelvoraDM.h"
#include "core/formats.h"
#include "fixture.h"
#include "mainwin/main.h"
#include "members/cardops.h"
#include "members/hykzz.h"
#include "members/hygl.h"
#include "members/hyxf.h"
#include "members/hyxx.h"
#include "members/memberlist.h"
#include "modalwatcher.h"
#include "settings/czkdj.h"
#include "settings/xtsz.h"
#include "settings/yhfs.h"
#include "signin/session.h"
#include "ui/moneyedit.h"
#include "visits/commission.h"
#include "visits/gkjz.h"
#include "visits/gkxf.h"
#include "visits/tcsz.h"
#include "visits/xzxfsp.h"
#include "visits/zdydj.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <functional>

namespace {

// The literals in this source are UTF-8 bytes, so Chinese names and SQL values must be decoded as
// such to match what the tables and edits hold.
QString s(const char* t) { return QString::fromUtf8(t); }

// The whole database as text, to tell whether anything was written.
QString snapshot()
{
    QStringList out;
    // SQLite's own tables, whose names begin with sqlite, are left out, so a change in its
    // bookkeeping does not count as a write by the window.
    db::Dataset tables(&fx::conn(), "tables",
                       "select name from sqlite_master where type='table' and name not like 'sqlite%' order by name");
    tables.open();
    QStringList names;
    for (tables.first(); !tables.eof(); tables.next()) names << tables.value(0).toString();
    for (const QString& t : names) {
        // Rows come in rowid order, so two snapshots of an unchanged database are equal text.
        // Every table listed must therefore have a rowid.
        db::Dataset ds(&fx::conn(), "rows", "select * from [" + t + "] order by rowid");
        ds.open();
        out << t;
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList cells;
            // A null cell and an empty one both become empty text, so a change from one to the
            // other does not show in the snapshot.
            for (int i = 0; i < ds.fieldCount(); ++i) cells << ds.value(i).toString();
            out << cells.join(u'|');
        }
    }
    return out.join(u'\n');
}

// The kind settles how a saved value is compared. Money is written with two decimals, Quantity as
// the plain text of its Decimal, and Text as the trimmed string. For the key filter, Money and
// Quantity are the same: digits and points.
enum class Kind { Money, Quantity, Text };

// One edit of one window: how to open the window with everything else filled in, the edit
// under test, the button that saves, and where the saved value lands.
struct Target {
    // The name the watcher waits for; its callback runs when a window of this name comes up. It
    // also starts the name of each data row.
    const char* window;
    const char* edit;
    Kind kind;
    std::function<void(int)> prepare;                // rows the window needs, keyed by the case
    std::function<void(QWidget*, int)> fillOthers;   // the other boxes, valid values
    QStringList save;                                // pressed in turn while the window is open
    // Shows the window. It runs after prepare, so it may rely on the rows made there, and the
    // typing and saving happen inside this call.
    std::function<void(int)> open;
    std::function<QString(int)> stored;              // the saved value as text, empty when none
    // A dialog that answers its value instead of writing it: "written" means it answered one.
    bool answers = false;
    // What the box shows when emptied (a rate box turns empty into "0"); nullptr: empty.
    const char* emptyShows = nullptr;
};

// What the last answering dialog gave, as text; empty when it gave nothing.
QString answered;

void selectMember(const QString& card)
{
    // The fixture puts members straight into the table, so the list is reopened before the card is
    // looked up in it.
    zelvoraDMForm->ADODS_hyxx.reopen();
    cardops::selectListCard(card);
}

// Typed key by key, as a keyboard would, so the key filters see every character.
void typeInto(QLineEdit* edit, const QString& text)
{
    // Each character is sent as a press and a release with an unknown key code, so the event's
    // text alone says what was typed.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Pads the case number to four digits: card(7) is "C0007". The transfer case also uses card(n +
// 5000), "C5007" here, which stays clear of the other cards as long as there are fewer than 5000
// cases.
QString card(int n) { return QStringLiteral("C%1").arg(n, 4, 10, QChar(u'0')); }
// Pads like card(), so each case has its own visit number: visitNo(7) is "20261230007".
QString visitNo(int n) { return QStringLiteral("2026123%1").arg(n, 4, 10, QChar(u'0')); }
// Formats with two decimals because expected() does the same for Money; the two texts are compared
// as strings.
QString money(const QString& sql, const db::Params& p) { return Decimal::fromVariant(fx::scalar(sql, p)).toString(2); }

// The index into this list is what the data rows carry as "target", so the data function and the
// test must see the same list in the same order. A new edit is covered by adding one entry.
const QList<Target>& targets()
{
    // Built once. The lambdas read the form pointers when they are called, not when the list is
    // made.
    static const QList<Target> all = {
        {"hyxxForm", "Edit3", Kind::Money, [](int) {},
         [](QWidget* d, int n) {
             // The card comes from the case number, so a row saved by an earlier case in the same
             // database cannot make this one a duplicate.
             d->findChild<QLineEdit*>("Edit1")->setText(card(n));
             d->findChild<QLineEdit*>("Edit2")->setText(s("王芳"));
         },
         {"BitBtn5"}, [](int) { hyxxForm->openForAdd(); },
         [](int n) { return money("select [卡内金额] from [会员信息] where [会员卡号]=:k", {{":k", card(n)}}); }},
        {"hyxxForm", "Edit2", Kind::Text, [](int) {},
         [](QWidget* d, int n) { d->findChild<QLineEdit*>("Edit1")->setText(card(n)); }, {"BitBtn5"},
         [](int) { hyxxForm->openForAdd(); },
         [](int n) { return fx::scalar("select [会员姓名] from [会员信息] where [会员卡号]=:k", {{":k", card(n)}}).toString(); }},
        {"hyxfForm", "CurrencyEdit1", Kind::Money,
         [](int n) {
             // The opening balance of 10 is taken off again when the stored value is read, so the
             // two numbers must change together.
             fx::addMember({.card = card(n), .balance = 10});
             selectMember(card(n));
         },
         [](QWidget*, int) {}, {"BitBtn1"}, [](int) { hyxfForm->ShowFor(cardops::currentMemberCard()); },
         [](int n) {
             // The amount is added to the balance, so what was stored is the difference: a balance
             // of 15 after the save reads as "5.00", and an untouched one as "0.00".
             const Decimal b = Decimal::fromVariant(fx::scalar("select [卡内金额] from [会员信息] where [会员卡号]=:k", {{":k", card(n)}}));
             return (b - Decimal(10)).toString(2);
         }},
        {"hykzzForm", "CurrencyEdit1", Kind::Money,
         [](int n) {
             fx::addMember({.card = card(n), .balance = 500});
             // The receiver starts at 0, so its balance after the save is the transferred amount
             // itself. The sender's 500 is there to draw on.
             fx::addMember({.card = card(n + 5000), .balance = 0});
             selectMember(card(n));
         },
         [](QWidget*, int n) {
             hykzzForm->Edit1->setText(card(n + 5000));
             hykzzForm->BitBtn1->click();
             auto& ds = zelvoraDMForm->ADODS_zrhy;
             // The search finds every card that contains the text, so the receiver is picked by an
             // exact match before BitBtn4 is pressed.
             for (int i = 0; i < ds.recordCount(); ++i)
                 if (ds.valueAt(i, s("会员卡号")).toString() == card(n + 5000)) ds.setRecNo(i);
             hykzzForm->BitBtn4->click();
             hykzzForm->RadioButton2->click();
         },
         {"BitBtn2"}, [](int) { hykzzForm->ShowFor(cardops::currentMemberCard()); },
         [](int n) { return money("select [卡内金额] from [会员信息] where [会员卡号]=:k", {{":k", card(n + 5000)}}); }},
        {"gkjzForm", "CurrencyEdit1", Kind::Money,
         [](int n) {
             const QString no = visitNo(n);
             // The member's name contains the card and is therefore unique; ShowCustomer below
             // finds the visit by that name.
             fx::addMember({.card = card(n), .name = "会员" + card(n), .balance = 1000});
             fx::openVisit({.no = no, .card = card(n), .name = "会员" + card(n)});
             fx::addLine({.visit = no, .price = 38});
             // The visit was written through the fixture, behind the main window's back, so its
             // lists are refreshed before the customer is picked.
             mainForm->RefreshCustomerLists();
             mainForm->ShowCustomer("会员" + card(n));
         },
         [](QWidget*, int) {}, {"BitBtn2"}, [](int) { gkjzForm->CheckoutVisit(mainForm->shownVisit()); },
         [](int n) {
             // Only a visit marked as settled counts, so a checkout that was refused does not pass
             // for a stored amount.
             return money("select [消费金额/次数] from [顾客消费] where [会员卡号]=:k and [是否结帐]=1", {{":k", card(n)}});
         }},
        {"xzxfspForm", "Edit2", Kind::Quantity,
         [](int n) {
             // All cases share one database, so the goods row is added by the first case that
             // needs it and found by the later ones.
             if (fx::count("商品信息", "[商品编号]='S001'") == 0) fx::addGoods({});
             fx::addMember({.card = card(n), .name = "会员" + card(n)});
             fx::openVisit({.no = visitNo(n), .card = card(n), .name = "会员" + card(n)});
         },
         [](QWidget*, int) {
             db::Dataset& goods = zelvoraDMForm->ADODS_xzxfsp;
             // The dataset is moved to S001 by code, which is no mouse click, so the grid's click
             // handler is called by hand afterwards.
             for (int r = 0; r < goods.recordCount(); ++r)
                 if (goods.valueAt(r, 0).toString() == s("S001")) goods.setRecNo(r);
             xzxfspForm->DBGrid1CellClick();
         },
         {"BitBtn1", "BitBtn3"},
         [](int n) { xzxfspForm->ShowForVisit({.visitNo = visitNo(n), .card = card(n), .name = "会员" + card(n), .level = s("普通会员"), .scheme = s("不优惠")}); },
         [](int n) {
             // No line for this visit gives a null, which is turned into empty text instead of a
             // zero, so "nothing stored" and "0 stored" stay apart.
             const QVariant v = fx::scalar("select [数量] from [消费商品] where [消费编号]=:v", {{":v", visitNo(n)}});
             return v.isNull() ? QString() : Decimal::fromVariant(v).toString();
         }},
        {"spszForm", "CurrencyEdit1", Kind::Money, [](int) {},
         [](QWidget* d, int n) {
             // The goods code borrows the card text only because it is unique for each case; it
             // has nothing to do with a member.
             d->findChild<QLineEdit*>("Edit1")->setText(card(n));
             d->findChild<QLineEdit*>("Edit2")->setText(s("洗发水"));
         },
         {"BitBtn1"}, [](int) { xtszForm->BitBtn16Click(); },
         [](int n) { return money("select [预售单价] from [商品信息] where [商品编号]=:k", {{":k", card(n)}}); }},
        {"spszForm", "Edit4", Kind::Quantity, [](int) {},
         [](QWidget* d, int n) {
             d->findChild<QLineEdit*>("Edit1")->setText(card(n));
             d->findChild<QLineEdit*>("Edit2")->setText(s("洗发水"));
         },
         {"BitBtn1"}, [](int) { xtszForm->BitBtn16Click(); },
         [](int n) {
             const QVariant v = fx::scalar("select [数量] from [商品信息] where [商品编号]=:k", {{":k", card(n)}});
             return v.isNull() ? QString() : Decimal::fromVariant(v).toString();
         }},
        // The level catalogue: its initial amount and a rate.
        {"czkdjForm", "CurrencyEdit1", Kind::Money, [](int) {},
         [](QWidget* d, int n) {
             d->findChild<QLineEdit*>("Edit1")->setText(card(n));
             // The level name carries the case number as well, so neither the code nor the name
             // repeats one from an earlier case.
             d->findChild<QLineEdit*>("Edit2")->setText(s("金卡") + card(n));
             d->findChild<QLineEdit*>("Edit3")->setText(s("0.9"));
             d->findChild<QLineEdit*>("Edit4")->setText(s("0.95"));
         },
         {"BitBtn1"}, [](int) { czkdjForm->openForAdd(); },
         [](int n) { return money("select [初始金额] from [储值卡等级] where [会员卡编号]=:k", {{":k", card(n)}}); }},
        {"czkdjForm", "Edit3", Kind::Quantity, [](int) {},
         [](QWidget* d, int n) {
             // Edit3 is the box under test here, so it is left alone; the other boxes are filled
             // so that a refusal is not due to them.
             d->findChild<QLineEdit*>("Edit1")->setText(card(n));
             d->findChild<QLineEdit*>("Edit2")->setText(s("金卡") + card(n));
             d->findChild<QLineEdit*>("Edit4")->setText(s("0.95"));
         },
         {"BitBtn1"}, [](int) { czkdjForm->openForAdd(); },
         [](int n) {
             const QVariant v = fx::scalar("select [服务折扣] from [储值卡等级] where [会员卡编号]=:k", {{":k", card(n)}});
             return v.isNull() ? QString() : Decimal::fromVariant(v).toString();
         }},
        // The schemes: the deposit factor.
        {"yhfsForm", "Edit3", Kind::Quantity, [](int) {},
         [](QWidget* d, int n) {
             d->findChild<QLineEdit*>("Edit1")->setText(card(n));
             d->findChild<QLineEdit*>("Edit2")->setText(s("存款") + card(n));
         },
         {"BitBtn1"}, [](int) { yhfsForm->openForAdd(); },
         [](int n) {
             const QVariant v = fx::scalar("select [优惠量] from [储值卡] where [会员卡编号]=:k", {{":k", card(n)}});
             return v.isNull() ? QString() : Decimal::fromVariant(v).toString();
         }},
        // A custom rate and quantity of one line, answered to the item window.
        {"zdydjForm", "Edit1", Kind::Quantity, [](int) { answered.clear(); },
         [](QWidget* d, int) { d->findChild<QLineEdit*>("Edit2")->setText(s("1")); }, {"BitBtn1"},
         [](int) {
             // The dialog gives back an optional, so answered is set only when a line came back.
             // Cancelling or refusing leaves it empty, as prepare made it.
             if (const auto l = zdydjForm->AskLine(s("S001"), s("洗剪吹"), Decimal(30), Decimal(1))) answered = l->line.rate.toString();
         },
         [](int) { return answered; }, true, "0"},
        {"zdydjForm", "Edit2", Kind::Quantity, [](int) { answered.clear(); }, [](QWidget*, int) {}, {"BitBtn1"},
         [](int) {
             // The same dialog as above, but the quantity is kept instead of the rate, since Edit2
             // is the box under test.
             if (const auto l = zdydjForm->AskLine(s("S001"), s("洗剪吹"), Decimal(30), Decimal(1))) answered = l->line.quantity.toString();
         },
         [](int) { return answered; }, true},
        // One employee's commission share of a line.
        {"tcszForm", "Edit1", Kind::Quantity,
         [](int) {
             // The variable is shared by all answering dialogs, so the answer of an earlier case
             // must be dropped or a refusal would look like a success.
             answered.clear();
             if (fx::count("员工信息", "[员工姓名]='王丽'") == 0) fx::addEmployee(s("王丽"));
             // Comes after the employee is added, because open looks up that employee's rowid in
             // the share table to use as the key.
             commission::prepareShares(fx::conn());
         },
         [](QWidget*, int) {}, {"BitBtn1"},
         [](int) {
             const qint64 key = fx::scalar("select rowid from [所有员工] where [员工姓名]='王丽'").toLongLong();
             if (const auto v = tcszForm->GiveShare({1, 0, Decimal(50), s("王丽"), key})) answered = v->toString();
         },
         [](int) { return answered; }, true},
        {"spszForm", "Edit2", Kind::Text, [](int) {},
         [](QWidget* d, int n) { d->findChild<QLineEdit*>("Edit1")->setText(card(n)); }, {"BitBtn1"},
         [](int) { xtszForm->BitBtn16Click(); },
         [](int n) { return fx::scalar("select [商品名称] from [商品信息] where [商品编号]=:k", {{":k", card(n)}}).toString(); }},
    };
    return all;
}

// What a stored value must be, read from the box as the operator left it.
QString expected(Kind kind, const QString& shown)
{
    // A name is compared without the blanks around it, so one typed as "  x " counts as stored
    // correctly when the table holds "x".
    if (kind == Kind::Text) return shown.trimmed();
    // Only what the keys let through is a number: digits and ".".
    for (QChar c : shown.trimmed())
        if (!c.isDigit() && c != u'.') return QStringLiteral("<refused>");
    // The character check above turns away "-5", "1e5" and "1,000", which setText can put into a
    // box. "1.2.3" and "." consist of allowed characters and are left for readEntry to judge.
    Decimal v;
    if (fmt::readEntry(shown, kind == Kind::Money, &v) != fmt::Entry::Ok) return QStringLiteral("<refused>");
    // The number of decimals must be the same as in the stored lambdas of the targets, since the
    // results are compared as text.
    return kind == Kind::Money ? v.toString(2) : v.toString();
}

} // namespace

// Runs each edit against each input in one shared installation. The database is not emptied
// between cases; they stay apart through their own case number and a snapshot taken just before
// each window opens.
class TestInsaneInput : public QObject {
    Q_OBJECT
    std::unique_ptr<TestInstall> m_install;
    // Goes up by one for each data row and is never reset, so no two rows share a card or visit
    // number.
    int m_case = 0;

private slots:
    void initTestCase() { m_install = std::make_unique<TestInstall>(); }
    void cleanupTestCase() { m_install.reset(); }
    // Qt Test calls init() before every data row, so each one starts with the same operator signed
    // in, whatever the row before it left.
    void init() { LoginSession::CurrentOperator = "超级用户"; }

    // Fifteen edits by seventeen inputs by two ways of entering them give 510 rows. The second
    // way, "set", puts the text in by code and so past the key filters, which shows whether the
    // save itself checks the box.
    void everyEditRefusesOrStoresWhatItShows_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("mode");
        const QList<QPair<const char*, QString>> inputs = {
            {"letters", "abc"},
            {"negative", "-5"},
            {"twenty digits", "99999999999999999999"},
            {"just above the limit", "100000000"},
            {"exponent", "1e5"},
            {"tiny fraction", "0.0000001"},
            {"three decimals", "12.345"},
            {"thousands comma", "1,000"},
            {"two points", "1.2.3"},
            {"lone point", "."},
            {"sql drop", "'; drop table [会员信息];--"},
            {"double quote", "\""},
            {"sql or", "' or '1'='1"},
            {"long text", QString(10000, u'9')},
            {"empty", ""},
            {"whitespace", "   "},
            {"chinese", s("一百元")},
        };
        for (int t = 0; t < targets().size(); ++t)
            for (const auto& [name, text] : inputs)
                // Ten thousand keys take a minute; the long text is pasted instead (filtered the same way).
                for (const char* mode : {text.size() > 1000 ? "pasted" : "typed", "set"}) {
                    const Target& g = targets()[t];
                    QTest::addRow("%s.%s %s %s", g.window, g.edit, name, mode) << t << text << QString::fromLatin1(mode);
                }
    }
    // One case runs as prepare, snapshot, open, then fill, enter and save inside the watcher's
    // callback, and at last the comparison. A case ends in one of two ways: nothing changed and a
    // message was seen, or the stored value equals the text of the box.
    void everyEditRefusesOrStoresWhatItShows()
    {
        QFETCH(int, target);
        QFETCH(QString, input);
        QFETCH(QString, mode);
        const bool typed = mode != QStringLiteral("set");
        const Target& g = targets()[target];
        const int n = ++m_case;
        g.prepare(n);
        // Taken after prepare, so the rows made for the window are not mistaken for something it
        // wrote.
        const QString before = snapshot();
        ModalWatcher w;
        // Some windows may bring up a print preview after saving. It is closed at once, since it
        // would otherwise wait for a user.
        w.onWindow("MivoPreview", [](QWidget* p) { p->close(); });
        QString shown;
        bool opened = false;
        // The callback runs while open() below has not yet returned; it hands its results out
        // through shown and opened, which are read afterwards.
        w.onWindow(g.window, [&](QWidget* d) {
            opened = true;
            g.fillOthers(d, n);
            auto* edit = d->findChild<QLineEdit*>(g.edit);
            QVERIFY(edit);
            edit->setFocus();
            // With everything selected, the deletion or the paste that follows replaces whatever
            // the window had put into the box.
            edit->selectAll();
            if (mode == QStringLiteral("typed")) {
                edit->del();
                typeInto(edit, input);
            } else if (mode == QStringLiteral("pasted")) {
                // Pasting with Ctrl+V goes through the edit's key handling, so the same characters
                // are expected to remain as after typing.
                QApplication::clipboard()->setText(input);
                QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            } else {
                edit->setText(input);
            }
            // Read before a button is pressed, because saving may clear the box or close the
            // window. This text, not the input, is what the stored value is held against.
            shown = edit->text();
            // A successful save may close the window, so the remaining buttons are pressed only
            // while it is still up.
            for (const QString& b : g.save)
                if (d->isVisible()) d->findChild<QPushButton*>(b)->click();
            // After a refusal the window stays open; rejecting it ends its loop so that open() can
            // return.
            if (d->isVisible()) static_cast<QDialog*>(d)->reject();
        });
        g.open(n);
        // Without this check a window that never came up would leave the database unchanged and
        // look like a refusal.
        QVERIFY(opened);
        if (typed) {
            // The key filters keep digits and "." of a numeric box; a name box takes everything.
            QString kept;
            // Works out what the filter should leave: "-5" becomes "5", "1e5" becomes "15",
            // "1,000" becomes "1000", "1.2.3" stays as it is and "abc" leaves nothing.
            for (QChar c : input)
                if (g.kind == Kind::Text || (c >= u'0' && c <= u'9') || c == u'.') kept += c;
            // A box that fills itself when emptied shows that text instead, so "abc" typed into
            // the rate box is expected to show "0".
            if (kept.isEmpty() && g.emptyShows) kept = QString::fromLatin1(g.emptyShows);
            QCOMPARE(shown, kept);
        }
        // An answering dialog writes no table, so its answer decides; for the other windows a
        // difference in the database does.
        const bool wrote = g.answers ? !g.stored(n).isEmpty() : snapshot() != before;
        if (g.answers && !wrote) QCOMPARE(snapshot(), before);
        if (!wrote) {
            // Nothing written: the operator must have been told why.
            bool told = false;
            // One message is enough, but it must be a warning or an error, carry the usual caption
            // and have some text. A plain information box does not count as a refusal.
            for (const SeenMessage& m : w.messages())
                told = told || ((m.icon == QMessageBox::Critical || m.icon == QMessageBox::Warning)
                                && m.caption == s("提示信息") && !m.text.isEmpty());
            QVERIFY2(told, qPrintable("nothing written and nothing said: " + shown.left(40)));
            return;
        }
        // Taken from what the box showed, so a character that the filter dropped is no error here
        // as long as the rest is stored faithfully.
        const QString want = expected(g.kind, shown);
        QVERIFY2(want != QStringLiteral("<refused>"), qPrintable("written from a box that holds no number: " + shown.left(40)));
        // Compares the first 60 characters on their own, so that a mismatch in the
        // ten-thousand-character input gives a readable failure. The full comparison comes after
        // it.
        QCOMPARE(g.stored(n).left(60), want.left(60));
        QCOMPARE(g.stored(n), want);
    }
};

// The member searches: whatever is typed, the list shows exactly the members whose searched
// fields hold the text literally (no pattern characters, no SQL), and nothing is written.
class TestInsaneSearch : public QObject {
    Q_OBJECT
    std::unique_ptr<TestInstall> m_install;

    struct Search {
        const char* window;
        std::function<void()> open;      // shows the window; the watcher searches inside it
        const char* edit;
        const char* button;
        // The shown rows are read from this dataset and not from the grid, so it must be the one
        // the window's search refills.
        db::Dataset* list;
        // The expected rows are worked out from these fields alone. The transfer window searches
        // the card only, so a name holding the text must not bring a member into its list.
        QStringList fields;              // of 会员信息, searched
    };
    // Made anew on each call because the dataset addresses are taken here and not inside a lambda.
    // Both callers run after initTestCase().
    static QList<Search> searches()
    {
        return {
            {"hyglForm", [] { hyglForm->ShowMemberManagement(); }, "Edit1", "SpeedButton7", &zelvoraDMForm->ADODS_hyxx,
             {s("会员卡号"), s("会员姓名")}},
            {"gkxfForm", [] { gkxfForm->ShowNewVisit(); }, "Edit1", "SpeedButton1", &zelvoraDMForm->ADODS_xfhy,
             {s("会员卡号"), s("会员姓名")}},
            {"hykzzForm", [] { selectMember(s("A%1")); hykzzForm->ShowFor(cardops::currentMemberCard()); }, "Edit1", "BitBtn1",
             &zelvoraDMForm->ADODS_zrhy, {s("会员卡号")}},
        };
    }

private slots:
    void initTestCase()
    {
        m_install = std::make_unique<TestInstall>();
        LoginSession::CurrentOperator = "超级用户";
        // Names and cards that a pattern or a piece of SQL would match wrongly.
        const QList<QPair<const char*, const char*>> members = {
            {"A%1", "百分之百"}, {"A_1", "下划线"}, {"B001", "' or '1'='1"}, {"B002", "张三"}, {"B003", "张三丰"},
            {"C'01", "O'Brien"}, {"C002", "100%"}, {"C003", "[会员信息]"}, {"C004", "一百元"},
        };
        // Each member is a trap for some input: "%1" taken as a pattern would also match B001, but
        // literally only A%1 holds it, and "_" should find A_1 alone.
        for (const auto& [c, n] : members) fx::addMember({.card = s(c), .name = s(n), .balance = 10});
    }
    void cleanupTestCase() { m_install.reset(); }

    // Three windows by eighteen inputs give 54 rows. Searching "%" should show A%1 and C002 where
    // names are searched too, but only A%1 in the transfer window.
    void everySearchShowsExactlyTheMembersHoldingTheText_data()
    {
        QTest::addColumn<int>("search");
        QTest::addColumn<QString>("input");
        const QList<QPair<const char*, QString>> inputs = {
            {"percent", "%"}, {"underscore", "_"}, {"percent one", "%1"}, {"quote", "'"},
            {"sql or", "' or '1'='1"}, {"sql drop", "'; drop table [会员信息];--"}, {"bracket", "[会员信息]"},
            {"star", "*"}, {"question mark", "?"}, {"backslash", "\\"}, {"regex", ".*"}, {"chinese", s("张三")},
            {"chinese part", s("三丰")}, {"blanks around", s("  张三  ")}, {"long text", QString(10000, u'9')},
            {"empty", ""}, {"whitespace", "   "}, {"newline", "B00\n1"},
        };
        for (int i = 0; i < searches().size(); ++i)
            for (const auto& [name, text] : inputs)
                QTest::addRow("%s %s", searches()[i].window, name) << i << text;
    }
    void everySearchShowsExactlyTheMembersHoldingTheText()
    {
        QFETCH(int, search);
        QFETCH(QString, input);
        const Search g = searches()[search];
        const QString before = snapshot();
        // Who holds the text, read from the table itself; an empty search shows everyone.
        const QString text = input.trimmed();
        QStringList want;
        // Sorted by card because the lists are compared in order: a window showing the right
        // members in another order fails as well.
        db::Dataset all(&fx::conn(), "all", "select * from [会员信息] order by [会员卡号]");
        all.open();
        for (int r = 0; r < all.recordCount(); ++r) {
            bool holds = text.isEmpty();
            // A plain substring test, in which no character has a special meaning. Inner
            // characters stay, so "B00\n1" is looked for whole and does not find B001.
            for (const QString& f : g.fields) holds = holds || all.valueAt(r, f).toString().contains(text);
            if (holds) want << all.valueAt(r, s("会员卡号")).toString();
        }
        QStringList shown;
        bool opened = false;
        ModalWatcher w;
        w.onWindow(g.window, [&](QWidget* d) {
            opened = true;
            auto* edit = d->findChild<QLineEdit*>(g.edit);
            QVERIFY(edit);
            edit->setText(input);
            auto* button = d->findChild<QAbstractButton*>(g.button);
            QVERIFY(button);
            button->click();
            // Read while the window is still open, right after the search, before closing it can
            // change the dataset.
            for (int r = 0; r < g.list->recordCount(); ++r) shown << g.list->valueAt(r, s("会员卡号")).toString();
            static_cast<QDialog*>(d)->reject();
        });
        g.open();
        QVERIFY(opened);
        QCOMPARE(shown, want);
        // Holds for every input, including the ones that contain a drop or an always-true
        // condition: searching must leave all rows as they were.
        QCOMPARE(snapshot(), before);
    }
};

// Two test classes share this program, so it has its own main in place of the one QTEST_MAIN would
// make. Each object lives in its own block and is gone before the next class starts.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int failed = 0;
    {
        TestInsaneInput edits;
        // qExec returns the number of failures. Joining the results with "or" keeps the exit code
        // non-zero if either class failed, though it is not the sum.
        failed |= QTest::qExec(&edits, argc, argv);
    }
    {
        TestInsaneSearch searches;
        failed |= QTest::qExec(&searches, argc, argv);
    }
    return failed;
}
#include "tst_insaneinput.moc"
