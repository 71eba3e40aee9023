// Input that is not sane, typed into the money, quantity and name edits of the windows that
// write money and catalogue rows: every input either is refused with a message and changes
// no table, or is stored as the box shows it.
#include "app/zelvoraDM.h"
#include "core/formats.h"
#include "fixture.h"
#include "mainwin/main.h"
#include "members/cardops.h"
#include "members/hykzz.h"
#include "members/hyxf.h"
#include "members/hyxx.h"
#include "members/memberlist.h"
#include "modalwatcher.h"
#include "settings/xtsz.h"
#include "signin/session.h"
#include "ui/moneyedit.h"
#include "visits/gkjz.h"
#include "visits/xzxfsp.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <functional>

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

// The whole database as text, to tell whether anything was written.
QString snapshot()
{
    QStringList out;
    db::Dataset tables(&fx::conn(), "tables",
                       "select name from sqlite_master where type='table' and name not like 'sqlite%' order by name");
    tables.open();
    QStringList names;
    for (tables.first(); !tables.eof(); tables.next()) names << tables.value(0).toString();
    for (const QString& t : names) {
        db::Dataset ds(&fx::conn(), "rows", "select * from [" + t + "] order by rowid");
        ds.open();
        out << t;
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList cells;
            for (int i = 0; i < ds.fieldCount(); ++i) cells << ds.value(i).toString();
            out << cells.join(u'|');
        }
    }
    return out.join(u'\n');
}

enum class Kind { Money, Quantity, Text };

// One edit of one window: how to open the window with everything else filled in, the edit
// under test, the button that saves, and where the saved value lands.
struct Target {
    const char* window;
    const char* edit;
    Kind kind;
    std::function<void(int)> prepare;                // rows the window needs, keyed by the case
    std::function<void(QWidget*, int)> fillOthers;   // the other boxes, valid values
    QStringList save;                                // pressed in turn while the window is open
    std::function<void(int)> open;
    std::function<QString(int)> stored;              // the saved value as text, empty when none
};

void selectMember(const QString& card)
{
    zelvoraDMForm->ADODS_hyxx.reopen();
    cardops::selectListCard(card);
}

// Typed key by key, as a keyboard would, so the key filters see every character.
void typeInto(QLineEdit* edit, const QString& text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QString card(int n) { return QStringLiteral("C%1").arg(n, 4, 10, QChar(u'0')); }
QString visitNo(int n) { return QStringLiteral("2026123%1").arg(n, 4, 10, QChar(u'0')); }
QString money(const QString& sql, const db::Params& p) { return Decimal::fromVariant(fx::scalar(sql, p)).toString(2); }

const QList<Target>& targets()
{
    static const QList<Target> all = {
        {"hyxxForm", "Edit3", Kind::Money, [](int) {},
         [](QWidget* d, int n) {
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
             fx::addMember({.card = card(n), .balance = 10});
             selectMember(card(n));
         },
         [](QWidget*, int) {}, {"BitBtn1"}, [](int) { hyxfForm->ShowFor(cardops::currentMemberCard()); },
         [](int n) {
             const Decimal b = Decimal::fromVariant(fx::scalar("select [卡内金额] from [会员信息] where [会员卡号]=:k", {{":k", card(n)}}));
             return (b - Decimal(10)).toString(2);
         }},
        {"hykzzForm", "CurrencyEdit1", Kind::Money,
         [](int n) {
             fx::addMember({.card = card(n), .balance = 500});
             fx::addMember({.card = card(n + 5000), .balance = 0});
             selectMember(card(n));
         },
         [](QWidget*, int n) {
             hykzzForm->Edit1->setText(card(n + 5000));
             hykzzForm->BitBtn1->click();
             auto& ds = zelvoraDMForm->ADODS_zrhy;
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
             fx::addMember({.card = card(n), .name = "会员" + card(n), .balance = 1000});
             fx::openVisit({.no = no, .card = card(n), .name = "会员" + card(n)});
             fx::addLine({.visit = no, .price = 38});
             mainForm->RefreshCustomerLists();
             mainForm->ShowCustomer("会员" + card(n));
         },
         [](QWidget*, int) {}, {"BitBtn2"}, [](int) { gkjzForm->CheckoutVisit(mainForm->shownVisit()); },
         [](int n) {
             return money("select [消费金额/次数] from [顾客消费] where [会员卡号]=:k and [是否结帐]=1", {{":k", card(n)}});
         }},
        {"xzxfspForm", "Edit2", Kind::Quantity,
         [](int n) {
             if (fx::count("商品信息", "[商品编号]='S001'") == 0) fx::addGoods({});
             fx::addMember({.card = card(n), .name = "会员" + card(n)});
             fx::openVisit({.no = visitNo(n), .card = card(n), .name = "会员" + card(n)});
         },
         [](QWidget*, int) {
             db::Dataset& goods = zelvoraDMForm->ADODS_xzxfsp;
             for (int r = 0; r < goods.recordCount(); ++r)
                 if (goods.valueAt(r, 0).toString() == s("S001")) goods.setRecNo(r);
             xzxfspForm->DBGrid1CellClick();
         },
         {"BitBtn1", "BitBtn3"},
         [](int n) { xzxfspForm->ShowForVisit(visitNo(n), card(n), "会员" + card(n), s("普通会员"), s("不优惠")); },
         [](int n) {
             const QVariant v = fx::scalar("select [数量] from [消费商品] where [消费编号]=:v", {{":v", visitNo(n)}});
             return v.isNull() ? QString() : Decimal::fromVariant(v).toString();
         }},
        {"spszForm", "CurrencyEdit1", Kind::Money, [](int) {},
         [](QWidget* d, int n) {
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
    if (kind == Kind::Text) return shown.trimmed();
    // Only what the keys let through is a number: digits and ".".
    for (QChar c : shown.trimmed())
        if (!c.isDigit() && c != u'.') return QStringLiteral("<refused>");
    Decimal v;
    if (fmt::readEntry(shown, kind == Kind::Money, &v) != fmt::Entry::Ok) return QStringLiteral("<refused>");
    return kind == Kind::Money ? v.toString(2) : v.toString();
}

} // namespace

class TestInsaneInput : public QObject {
    Q_OBJECT
    std::unique_ptr<TestInstall> m_install;
    int m_case = 0;

private slots:
    void initTestCase() { m_install = std::make_unique<TestInstall>(); }
    void cleanupTestCase() { m_install.reset(); }
    void init() { LoginSession::CurrentOperator = "超级用户"; }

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
    void everyEditRefusesOrStoresWhatItShows()
    {
        QFETCH(int, target);
        QFETCH(QString, input);
        QFETCH(QString, mode);
        const bool typed = mode != QStringLiteral("set");
        const Target& g = targets()[target];
        const int n = ++m_case;
        g.prepare(n);
        const QString before = snapshot();
        ModalWatcher w;
        w.onWindow("MivoPreview", [](QWidget* p) { p->close(); });
        QString shown;
        bool opened = false;
        w.onWindow(g.window, [&](QWidget* d) {
            opened = true;
            g.fillOthers(d, n);
            auto* edit = d->findChild<QLineEdit*>(g.edit);
            QVERIFY(edit);
            edit->setFocus();
            edit->selectAll();
            if (mode == QStringLiteral("typed")) {
                edit->del();
                typeInto(edit, input);
            } else if (mode == QStringLiteral("pasted")) {
                QApplication::clipboard()->setText(input);
                QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            } else {
                edit->setText(input);
            }
            shown = edit->text();
            for (const QString& b : g.save)
                if (d->isVisible()) d->findChild<QPushButton*>(b)->click();
            if (d->isVisible()) static_cast<QDialog*>(d)->reject();
        });
        g.open(n);
        QVERIFY(opened);
        if (typed) {
            // The key filters keep digits and "." of a numeric box; a name box takes everything.
            QString kept;
            for (QChar c : input)
                if (g.kind == Kind::Text || (c >= u'0' && c <= u'9') || c == u'.') kept += c;
            QCOMPARE(shown, kept);
        }
        if (snapshot() == before) {
            // Nothing written: the operator must have been told why.
            bool told = false;
            for (const SeenMessage& m : w.messages())
                told = told || ((m.icon == QMessageBox::Critical || m.icon == QMessageBox::Warning)
                                && m.caption == s("提示信息") && !m.text.isEmpty());
            QVERIFY2(told, qPrintable("nothing written and nothing said: " + shown.left(40)));
            return;
        }
        const QString want = expected(g.kind, shown);
        QVERIFY2(want != QStringLiteral("<refused>"), qPrintable("written from a box that holds no number: " + shown.left(40)));
        QCOMPARE(g.stored(n).left(60), want.left(60));
        QCOMPARE(g.stored(n), want);
    }
};

QTEST_MAIN(TestInsaneInput)
#include "tst_insaneinput.moc"
