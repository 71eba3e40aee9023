/*
 * Checks the report engine and its preview window end to end against known data. A test sets up a
 * fresh installation, fills the member table or builds a numbered query, describes a report on
 * that dataset and lays it out into pages of placed items. Those pages are then compared by text,
 * band and millimetre position, or passed on to a PDF, an image or a preview window. The helpers
 * at the top supply the two standard reports and pick items out of a laid-out page. Datasets use
 * the shared data module's connection, so the installation object has to be created before them
 * and outlive them.
 */
#include "data/zelvoraDM.h"
#include "fixture.h"
#include "modalwatcher.h"
#include "report/mypreview.h"
#include "report/report.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using report::BandKind;
using report::Total;

namespace {

// Tolerance for positions in millimetres. They are sums of doubles such as 5 + 19.05 + 5.29, so
// comparing them exactly could fail on rounding alone.
constexpr double kEps = 1e-6;

// Builds the four-column member list on A4 with 10 mm margins. The dataset is only pointed to, so
// it has to outlive the report and each layout made from it.
report::Report memberList(db::Dataset* ds, report::Subtitle sub = report::Subtitle::None)
{
    report::Report r = report::listReport(QStringLiteral("会员情况统计报表"), 10, ds, sub);
    // Tests address these columns by index: 1 is the name, 2 the balance and 3 the points.
    // Reordering them breaks those checks. The points column has a total but no formatter, so its
    // empty sum prints as "0" where the balance prints "0.00".
    r.columns = {
        {.caption = QStringLiteral("会员卡号"), .field = QStringLiteral("会员卡号")},
        {.caption = QStringLiteral("会员姓名"), .field = QStringLiteral("姓名")},
        {.caption = QStringLiteral("卡内余额"), .field = QStringLiteral("卡内余额/次数"), .format = report::moneyText,
         .total = Total::Sum},
        {.caption = QStringLiteral("会员积分"), .field = QStringLiteral("会员积分"), .total = Total::Sum},
    };
    r.summaryCaption = QStringLiteral("合计：");
    return r;
}

// A dataset of n numbered rows: 会员卡号 "C001".., 金额 = i / 10.
std::unique_ptr<db::Dataset> numberedRows(int n)
{
    // The rows come from a recursive query instead of a table, so no members are needed. Adding
    // 1000 and dropping the first digit pads the number: i = 7 gives 1007, then "007", then
    // "C007". That holds up to 999; row 1000 would give "C000". The starting select yields a row
    // by itself, so n below 1 still gives one row.
    auto ds = std::make_unique<db::Dataset>(
        &zelvoraDMForm->mainADOC, QStringLiteral("numbered"),
        QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                       "select 'C' || substr(cast(1000 + i as text), 2) as [会员卡号], round(i * 0.1, 2) as [金额] from n")
            .arg(n));
    ds->open();
    return ds;
}

// Builds the two-column list used for paging, printing and preview tests. Its 12 mm margins and
// row height decide that 100 rows fill three pages, a number the paging tests rely on.
report::Report numberedList(db::Dataset* ds)
{
    report::Report r = report::listReport(QStringLiteral("会员消费汇总表"), 12, ds, report::Subtitle::LeftAndRight);
    // Both setText calls find their labels only because the report was made with LeftAndRight;
    // with a smaller subtitle choice the right-hand one would return false and change nothing.
    r.setText(report::kSubtitle, QStringLiteral("会员等级：所有等级"));
    r.setText(report::kSubtitleRight, QStringLiteral("消费时间：2026-12-01 至 2026-12-20"));
    r.columns = {{.caption = QStringLiteral("会员卡号"), .field = QStringLiteral("会员卡号")},
                 {.caption = QStringLiteral("消费金额/次数"), .field = QStringLiteral("金额"), .format = report::moneyText,
                  .total = Total::Sum}};
    r.summaryCaption = QStringLiteral("合计：");
    return r;
}

// Texts of one table column in a band kind, over all pages in order.
QStringList columnTexts(const report::Document& d, BandKind kind, int col)
{
    // Frames are skipped, so for the detail band the list has one entry per printed row. Comparing
    // it with an expected list therefore checks row count, order and duplicates at once.
    QStringList out;
    for (const report::Page& p : d.pages)
        for (const report::Placed& it : p.items)
            if (it.kind == report::Placed::Text && it.band == kind && it.column == col) out << it.text;
    return out;
}

// Returns the cell rectangles of one band kind in the order they were placed. With several detail
// rows on the page the frames of all rows follow each other, so the first entries belong to the
// first row.
QList<report::Placed> framesOf(const report::Page& p, BandKind kind)
{
    QList<report::Placed> out;
    for (const report::Placed& it : p.items)
        if (it.kind == report::Placed::Frame && it.band == kind) out << it;
    return out;
}

// Finds the first text item with exactly this text, or nullptr. The pointer leads into the page's
// own item list, so the page has to stay alive and unchanged while it is used; callers keep a
// named page for that reason.
const report::Placed* textItem(const report::Page& p, const QString& text)
{
    for (const report::Placed& it : p.items)
        if (it.kind == report::Placed::Text && it.text == text) return &it;
    return nullptr;
}

// Four members whose totals the tests quote: 1280.5 + 300 + 0.1 + 0.2 = 1580.80 for the balance
// and 236 + 820 + 5 + 1 = 1062 for the points. The cards 0012 and 0120 both contain "12", which
// the filter test uses.
void addMembers()
{
    fx::addMember({.card = "0012", .name = "李晓红", .balance = 1280.5, .points = 236});
    fx::addMember({.card = "0015", .name = "周建国", .balance = 300, .points = 820});
    fx::addMember({.card = "0120", .name = "张三", .balance = 0.1, .points = 5});
    fx::addMember({.card = "0200", .name = "王小二", .balance = 0.2, .points = 1});
}

// Extracts a PDF's text through the external pdftotext program; the final "-" sends the result to
// standard output. An empty string comes back if the program cannot start or takes longer than 20
// seconds. Pages are separated by form feeds, on which callers split.
QString pdfText(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!p.waitForFinished(20000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Searches the PATH. Tests that read a PDF back skip themselves when this is false, since pdfText
// would give them an empty string.
bool havePdfToText() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

// The action and its button share one object name, so the search is limited to QToolButton
// children of the tool bar. Gives nullptr for an unknown name.
QAbstractButton* toolButton(TMivoPreview* w, const QString& name)
{
    return w->ToolBar1->findChild<QToolButton*>(name);
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with the suffix _data feeds its rows to the
// test of the same name. Tests share no members, so they can run alone or in any order.
class TestReport : public QObject {
    Q_OBJECT
private slots:
    // ---------------------------------------------------------------- layout

    void anEmptyDatasetGivesOnePageWithTitleHeadersAndZeroTotals_data()
    {
        QTest::addColumn<bool>("opened");
        QTest::newRow("opened, no rows") << true;
        QTest::newRow("never opened") << false;
    }
    // A dataset without rows, whether open or closed, has to give a complete page: title, headers
    // and a totals band, with no detail band between them.
    void anEmptyDatasetGivesOnePageWithTitleHeadersAndZeroTotals()
    {
        QFETCH(bool, opened);
        TestInstall t;
        db::Dataset& ds = zelvoraDMForm->ADODS_hyxx;
        // Closing explicitly makes the second case independent of the state the installation left
        // the dataset in.
        if (opened) ds.reopen();
        else ds.close();
        const report::Document d = report::layout(memberList(&ds));
        QCOMPARE(d.pageCount(), 1);
        const report::Page& p = d.pages.first();
        QCOMPARE(p.texts(BandKind::Title), QStringList{"会员情况统计报表"});
        QCOMPARE(p.texts(BandKind::ColumnHeader), (QStringList{"会员卡号", "会员姓名", "卡内余额", "会员积分"}));
        QCOMPARE(p.count(BandKind::Detail), 0);
        // Only columns with a total add a text here, so four columns give the caption and two
        // sums.
        QCOMPARE(p.texts(BandKind::Summary), (QStringList{"合计：", "0.00", "0"}));
        // The headers keep their boxes even when there are no rows beneath them.
        QCOMPARE(framesOf(p, BandKind::ColumnHeader).size(), 4);
    }

    // Walks all pages of a 100-row report and checks the rules of paging: which bands appear
    // where, that they stack without gaps, and that no row is lost or printed twice at a page
    // break.
    void aLongReportRepeatsHeadersAndPrintsTitleAndTotalsOnce()
    {
        TestInstall t;
        auto ds = numberedRows(100);
        const report::Report r = numberedList(ds.get());
        const report::Document d = report::layout(r);
        QVERIFY(d.pageCount() >= 3);

        const double top = r.page.printableTop(), bottom = r.page.printableBottom();
        for (int i = 0; i < d.pageCount(); ++i) {
            const report::Page& p = d.pages.at(i);
            QCOMPARE(p.count(BandKind::ColumnHeader), 1);
            QCOMPARE(p.count(BandKind::Title), i == 0 ? 1 : 0);
            // The title comes first on page one with the headers directly below it; every later
            // page opens with the headers.
            QCOMPARE(p.bands.first().kind, i == 0 ? BandKind::Title : BandKind::ColumnHeader);
            if (i == 0) QCOMPARE(p.bands.at(1).kind, BandKind::ColumnHeader);
            QCOMPARE(p.texts(BandKind::ColumnHeader), (QStringList{"会员卡号", "消费金额/次数"}));
            QCOMPARE(p.texts().contains("会员等级：所有等级"), i == 0);
            QCOMPARE(p.texts().contains("消费时间：2026-12-01 至 2026-12-20"), i == 0);
            // Bands follow each other from the top margin and stay inside the printable area.
            double y = top;
            for (const report::PlacedBand& b : p.bands) {
                QVERIFY(qAbs(b.rect.top() - y) < kEps);
                y = b.rect.bottom();
            }
            QVERIFY(y <= bottom + kEps);
            // A page ends only when the next row would not fit.
            if (i + 1 < d.pageCount()) QVERIFY(y + r.detail.height > bottom);
            QCOMPARE(p.count(BandKind::Summary), i + 1 == d.pageCount() ? 1 : 0);
        }
        // Every row once, in order.
        QStringList expected;
        // Matches the card numbers made by the query in numberedRows, both padded to three digits.
        for (int i = 1; i <= 100; ++i) expected << QString::asprintf("C%03d", i);
        QCOMPARE(columnTexts(d, BandKind::Detail, 0), expected);
        // The totals after the last row: 0.1 + 0.2 + ... + 10.0.
        const report::Page& last = d.pages.last();
        QCOMPARE(last.bands.last().kind, BandKind::Summary);
        // The row numbers 1 to 100 add up to 5050, and each row holds a tenth of its number, hence
        // 505.00.
        QCOMPARE(last.texts(BandKind::Summary), (QStringList{"合计：", "505.00"}));
        QVERIFY(!ds->isEmpty());
    }

    void aFilteredDatasetPrintsOnlyItsRowsAndTotals_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("cards");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("points");
        // An empty filter text means that no filter is set at all, so this row covers the
        // unfiltered dataset.
        QTest::newRow("no filter") << "" << QStringList{"0012", "0015", "0120", "0200"} << "1580.80" << "1062";
        // "12" is searched in both card and name: 0012 and 0120 match, giving 1280.5 + 0.1 =
        // 1280.60 and 236 + 5 = 241.
        QTest::newRow("card or name holds 12") << "12" << QStringList{"0012", "0120"} << "1280.60" << "241";
        // Only 王小二 contains this character; 李晓红 has a different one with the same sound.
        QTest::newRow("by name") << "小" << QStringList{"0200"} << "0.20" << "1";
        QTest::newRow("nothing matches") << "9999" << QStringList{} << "0.00" << "0";
    }
    // The totals have to be summed over the visible rows only, and the layout must leave the
    // dataset's cursor where it found it, since the same dataset can stand behind a grid on
    // screen.
    void aFilteredDatasetPrintsOnlyItsRowsAndTotals()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, cards);
        QFETCH(QString, balance);
        QFETCH(QString, points);
        TestInstall t;
        addMembers();
        db::Dataset& ds = zelvoraDMForm->ADODS_hyxx;
        ds.reopen();
        if (!filter.isEmpty()) {
            ds.setContainsFilter({QStringLiteral("会员卡号"), QStringLiteral("姓名")}, filter);
            ds.setFiltered(true);
        }
        // Moves the cursor before the layout walks the rows. With four records this asks for
        // position 3, with none for -1, so the resulting position is read back and compared
        // instead of being assumed.
        ds.setRecNo(ds.recordCount() - 1);
        const int current = ds.recNo();
        const report::Document d = report::layout(memberList(&ds));
        QCOMPARE(columnTexts(d, BandKind::Detail, 0), cards);
        QCOMPARE(columnTexts(d, BandKind::Summary, 2), QStringList{balance});
        QCOMPARE(columnTexts(d, BandKind::Summary, 3), QStringList{points});
        QCOMPARE(ds.recNo(), current);
    }

    // A column with a formatter prints what the formatter returns; one without prints the
    // dataset's own display text. The balance appears once each way, as columns 2 and 5, and both
    // give two decimals.
    void cellsUseTheColumnFormatterOrTheGridText()
    {
        TestInstall t;
        addMembers();
        db::Dataset& ds = zelvoraDMForm->ADODS_hyxx;
        ds.reopen();
        report::Report r = memberList(&ds);
        // Appended after the four standard columns, so the date becomes column 4 and the
        // unformatted balance column 5.
        r.columns << report::Column{.caption = QStringLiteral("加入日期"), .field = QStringLiteral("加入日期"),
                                    .format = report::dateText};
        r.columns << report::Column{.caption = QStringLiteral("余额原样"), .field = QStringLiteral("卡内余额/次数")};
        const report::Document d = report::layout(r);
        QCOMPARE(columnTexts(d, BandKind::Detail, 2).first(), QStringLiteral("1280.50"));
        QCOMPARE(columnTexts(d, BandKind::Detail, 5), (QStringList{"1280.50", "300.00", "0.10", "0.20"}));
        QCOMPARE(columnTexts(d, BandKind::Detail, 4), QStringList(4, QStringLiteral("2026-01-01")));
    }

    // Columns without a fixed width are sized by their content and then share the whole band, so
    // neighbouring cells touch and the outer edges meet the margins.
    void columnsStandEdgeToEdgeAcrossTheBandSizedToTheirContent()
    {
        TestInstall t;
        // A single member keeps the detail frames at four, one per column, as the size check below
        // expects.
        fx::addMember({.card = "0012", .name = "欧阳李晓红玲玲玲玲玲", .balance = 1, .points = 2});
        db::Dataset& ds = zelvoraDMForm->ADODS_hyxx;
        ds.reopen();
        report::Report r = memberList(&ds);
        // Margins of 30 mm on paper 210 mm wide leave a band from 30 to 180 mm, the two edges
        // checked below.
        r.page = report::PageSetup::a4(30);
        const report::Document d = report::layout(r);
        const report::Page& p = d.pages.first();
        for (BandKind k : {BandKind::ColumnHeader, BandKind::Detail}) {
            const QList<report::Placed> f = framesOf(p, k);
            QCOMPARE(f.size(), 4);
            QVERIFY(qAbs(f.first().rect.left() - 30) < kEps);
            QVERIFY(qAbs(f.last().rect.right() - 180) < kEps);
            for (int i = 1; i < f.size(); ++i) QVERIFY(qAbs(f.at(i).rect.left() - f.at(i - 1).rect.right()) < kEps);
        }
        // The long name widens its own column beyond the card number's.
        const QList<report::Placed> f = framesOf(p, BandKind::Detail);
        QVERIFY(f.at(1).rect.width() > f.at(0).rect.width() + 10);
        // Each total stands under its column; the caption at the table's left.
        for (int c : {2, 3}) {
            const report::Placed* s = nullptr;
            for (const report::Placed& it : p.items)
                if (it.band == BandKind::Summary && it.column == c) s = &it;
            QVERIFY(s);
            QVERIFY(s->rect.left() >= f.at(c).rect.left() - kEps && s->rect.right() <= f.at(c).rect.right() + kEps);
        }
        const report::Placed* caption = textItem(p, QStringLiteral("合计："));
        QVERIFY(caption);
        // The caption may use the space of the first two columns, which have no totals, but has to
        // end before the balance column begins.
        QVERIFY(caption->rect.left() >= 30 - kEps && caption->rect.right() <= f.at(2).rect.left() + kEps);
    }

    // A caption that belongs to one total is placed in the column to the left of it, next to the
    // number, unlike the summary caption at the table's left edge.
    void aTotalCaptionStandsRightAlignedJustBeforeItsTotal()
    {
        TestInstall t;
        auto ds = numberedRows(4);
        report::Report r = numberedList(ds.get());
        // Without this the summary caption would add a third text to the band.
        r.summaryCaption.clear();
        r.columns[1].totalCaption = QStringLiteral("金额合计：");
        // The page is copied out of the temporary document, because textItem returns a pointer
        // into it that is used further down.
        const report::Page p = report::layout(r).pages.first();
        // The total is placed before its caption, so it comes first in the list although it stands
        // to the right. The sum is 0.1 + 0.2 + 0.3 + 0.4 = 1.00.
        QCOMPARE(p.texts(BandKind::Summary), (QStringList{"1.00", "金额合计："}));
        const QList<report::Placed> f = framesOf(p, BandKind::Detail);
        const report::Placed* caption = textItem(p, QStringLiteral("金额合计："));
        QCOMPARE(caption->column, 0);
        QCOMPARE(caption->align & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QVERIFY(caption->rect.left() >= f.at(0).rect.left() - kEps);
        // The text ends 1 mm inside the cell's right edge, which keeps it off the frame.
        QVERIFY(qAbs(caption->rect.right() - (f.at(0).rect.right() - 1)) < 0.01);
    }

    // Given widths are taken as they are: the table is not stretched to fill the band, and the
    // space left over is split evenly on both sides.
    void fixedWidthsAreKeptAndTheTableIsCentred()
    {
        TestInstall t;
        auto ds = numberedRows(2);
        report::Report r = numberedList(ds.get());
        // 210 - 2 × 51.5 leaves 107 mm, more than the 70 mm the two columns need, so there is free
        // space to divide.
        r.page = report::PageSetup::a4(51.5);
        r.columns[0].width = 40;
        r.columns[1].width = 30;
        const QList<report::Placed> f = framesOf(report::layout(r).pages.first(), BandKind::ColumnHeader);
        QCOMPARE(f.size(), 2);
        QVERIFY(qAbs(f.at(0).rect.width() - 40) < kEps);
        QVERIFY(qAbs(f.at(1).rect.width() - 30) < kEps);
        // Band 107 mm wide, table 70 mm: 18.5 mm free on each side.
        QVERIFY(qAbs(f.at(0).rect.left() - (51.5 + 18.5)) < kEps);
    }

    void theTitleBandHasItsHeightAndTheSubtitleLine_data()
    {
        // The enum travels through the data table as an int and is cast back in the test.
        QTest::addColumn<int>("subtitle");
        QTest::addColumn<double>("heightPx");
        QTest::addColumn<QStringList>("texts");
        // Heights are given in pixels at 96 per inch: 40 px is 40 × 25.4 / 96 = 10.58 mm and 70 px
        // is 18.52 mm. The subtitle line thus adds 30 px, whether it holds one label or two.
        QTest::newRow("title only") << int(report::Subtitle::None) << 40.0 << QStringList{"T"};
        QTest::newRow("left subtitle") << int(report::Subtitle::Left) << 70.0 << QStringList{"T", "L"};
        QTest::newRow("left and right") << int(report::Subtitle::LeftAndRight) << 70.0 << QStringList{"T", "L", "R"};
    }
    // The chosen subtitle decides which labels exist in the title band, and through them the
    // band's height and what setText can reach.
    void theTitleBandHasItsHeightAndTheSubtitleLine()
    {
        QFETCH(int, subtitle);
        QFETCH(double, heightPx);
        QFETCH(QStringList, texts);
        TestInstall t;
        auto ds = numberedRows(1);
        report::Report r = report::listReport(QStringLiteral("T"), 10, ds.get(), report::Subtitle(subtitle));
        // setText returns false when the report has no label of that name, so its result shows
        // which labels were created. With Left the first call succeeds and the second fails.
        QCOMPARE(r.setText(report::kSubtitle, QStringLiteral("L")), subtitle != int(report::Subtitle::None));
        QCOMPARE(r.setText(report::kSubtitleRight, QStringLiteral("R")), subtitle == int(report::Subtitle::LeftAndRight));
        const report::Page p = report::layout(r).pages.first();
        QCOMPARE(p.bands.first().kind, BandKind::Title);
        QVERIFY(qAbs(p.bands.first().rect.height() - heightPx * 25.4 / 96) < kEps);
        QCOMPARE(p.texts(BandKind::Title), texts);
        // The title is centred on the band; the right label ends at the band's right edge.
        const report::Placed* title = textItem(p, QStringLiteral("T"));
        QCOMPARE(title->align & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        // The title's rectangle spans the full band, from the 10 mm margin to 210 - 10 = 200 mm;
        // the alignment then centres the text within it.
        QVERIFY(qAbs(title->rect.left() - 10) < kEps && qAbs(title->rect.right() - 200) < kEps);
        QVERIFY(title->bold);
        QCOMPARE(title->points, 16.0);
        if (const report::Placed* right = textItem(p, QStringLiteral("R"))) {
            QCOMPARE(right->align & Qt::AlignHorizontal_Mask, Qt::AlignRight);
            QVERIFY(qAbs(right->rect.right() - 200) < kEps);
            // The label sits 48 px into the band: 10 + 48 × 25.4 / 96 = 22.7 mm from the top of
            // the paper.
            QVERIFY(qAbs(right->rect.top() - (10 + 48 * 25.4 / 96)) < kEps);
        }
    }

    // Builds a narrow till receipt from single labels and fields instead of table columns. Their
    // positions are millimetres from the band's top left corner, so margins and the heights of the
    // bands above are added on the page.
    void freeLabelsStandAtTheirMillimetrePositionsInsideTheMargins()
    {
        TestInstall t;
        addMembers();
        db::Dataset& ds = zelvoraDMForm->ADODS_hyxx;
        ds.reopen();
        report::Report r;
        // The paper grows with the number of rows, so the dataset has to be open before this. Four
        // members give 74 + 6 × 4 = 98 mm. The bands need 19.05 + 5.29 + 4 × 5.29 + 38.1 = 83.6 mm
        // of the 88 mm between the margins, so one page is enough.
        r.page = report::PageSetup::custom(58, 74 + 6 * ds.recordCount(), QMarginsF(8, 5, 5, 5));
        r.dataset = &ds;
        r.title.height = 19.05;
        r.title.items << report::centredLabel(2.1, QStringLiteral("顾客消费单"), report::songti(12, true), "QRLabel1")
                      << report::label(0, 8.5, QStringLiteral("会员卡号：")) << report::label(16.9, 8.5, {}, report::bodyFont(), "QRLabel11")
                      << report::rule(0, 18.0, 43.9, Qt::DashDotDotLine);
        r.columnHeader.height = 5.29;
        r.columnHeader.items << report::label(0, 1.1, QStringLiteral("商品名称")) << report::label(35.5, 1.1, QStringLiteral("金额"));
        r.detail.height = 5.29;
        r.detail.items << report::field(0, 1.3, QStringLiteral("姓名")) << report::field(35.5, 1.3, QStringLiteral("卡内余额/次数"), report::moneyText);
        r.summary.height = 38.1;
        r.summary.items << report::label(0, 2.1, QStringLiteral("金额合计：")) << report::sum(16.9, 2.1, QStringLiteral("卡内余额/次数"), report::moneyText);

        // Named labels can be given a new text after the report is built, even one that began
        // empty; an unknown name is refused and changes nothing. Position and font stay as they
        // were, which the checks on the shop name below confirm.
        QVERIFY(r.setText("QRLabel1", QStringLiteral("澜星美发")));
        QVERIFY(r.setText("QRLabel11", QStringLiteral("0012")));
        QVERIFY(!r.setText("QRLabel99", QStringLiteral("x")));
        QCOMPARE(r.text("QRLabel11"), QStringLiteral("0012"));

        const report::Document d = report::layout(r);
        QCOMPARE(d.pageCount(), 1);
        QCOMPARE(d.page.paper, QSizeF(58, 98));
        const report::Page& p = d.pages.first();
        const report::Placed* card = textItem(p, QStringLiteral("0012"));
        QVERIFY(card);
        QVERIFY(qAbs(card->rect.left() - (8 + 16.9)) < kEps && qAbs(card->rect.top() - (5 + 8.5)) < kEps);
        const report::Placed* shop = textItem(p, QStringLiteral("澜星美发"));
        QVERIFY(shop->bold && shop->points == 12);
        // The centred label is as wide as the band: 58 - 8 - 5 = 45 mm.
        QVERIFY(qAbs(shop->rect.left() - 8) < kEps && qAbs(shop->rect.width() - 45) < kEps);
        // The second detail band starts 19.05 + 5.29 + 5.29 mm below the top margin.
        const report::Placed* second = textItem(p, QStringLiteral("周建国"));
        QVERIFY(qAbs(second->rect.top() - (5 + 19.05 + 5.29 + 5.29 + 1.3)) < kEps);
        QVERIFY(qAbs(second->rect.left() - 8) < kEps);
        QCOMPARE(p.texts(BandKind::Summary), (QStringList{"金额合计：", "1580.80"}));
        bool ruleFound = false;
        for (const report::Placed& it : p.items)
            if (it.kind == report::Placed::Rule) {
                // The report holds a single rule, so this assignment runs once. Its top is the 5
                // mm margin plus 18 mm into the title band.
                ruleFound = it.pen == Qt::DashDotDotLine && qAbs(it.rect.width() - 43.9) < kEps &&
                            qAbs(it.rect.top() - 23) < kEps;
            }
        QVERIFY(ruleFound);
    }

    // Field names are checked before any row is read. No members are added here, so a wrong name
    // in a column or in a free sum still shows up while the table is empty.
    void aFieldTheDatasetLacksIsReportedEvenWithoutRows()
    {
        TestInstall t;
        db::Dataset& ds = zelvoraDMForm->ADODS_hyxx;
        ds.reopen();
        report::Report r = memberList(&ds);
        r.columns[1].field = QStringLiteral("会员姓名");   // the dataset calls it 姓名
        QVERIFY_THROWS_EXCEPTION(db::DbError, report::layout(r));
        // A second report without columns leaves the sum as the only item that names a missing
        // field, so the exception has to come from the summary band.
        report::Report s = memberList(&ds);
        s.columns.clear();
        s.summary.height = 5;
        s.summary.items << report::sum(0, 0, QStringLiteral("金额"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, report::layout(s));
    }

    // A row of 400 mm fits on no A4 page. The layout has to place it anyway once the page can
    // offer no more room; moving it to a new page each time would never end.
    void aBandTallerThanThePageStillEndsTheLayout()
    {
        TestInstall t;
        auto ds = numberedRows(3);
        report::Report r = numberedList(ds.get());
        r.detail.height = 400;
        const report::Document d = report::layout(r);
        // Each row alone on its page (the first under the title), the totals on a page of their own.
        QCOMPARE(d.pageCount(), 4);
        for (int i = 0; i < 3; ++i) QCOMPARE(d.pages.at(i).count(BandKind::Detail), 1);
        QCOMPARE(d.pages.at(3).count(BandKind::Summary), 1);
    }

    // Looks at the font family stored with each placed text, which has to be one the system really
    // has and which covers simplified Chinese. With any other family the glyphs shown would depend
    // on font substitution.
    void textsUseAnInstalledFontThatShowsChinese()
    {
        TestInstall t;
        auto ds = numberedRows(1);
        const report::Document d = report::layout(numberedList(ds.get()));
        for (const report::Placed& it : d.pages.first().items) {
            if (it.kind != report::Placed::Text) continue;
            QVERIFY2(QFontDatabase::families().contains(it.family), qPrintable(it.family));
            QVERIFY(QFontDatabase::writingSystems(it.family).contains(QFontDatabase::SimplifiedChinese));
        }
    }

    // Reads the saved file back as text to see that characters are stored as text and that each
    // laid-out page became one PDF page.
    void thePdfHoldsTheChineseTextPageByPage()
    {
        if (!havePdfToText()) QSKIP("pdftotext is not installed");
        TestInstall t;
        auto ds = numberedRows(100);
        const report::Document d = report::layout(numberedList(ds.get()));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("汇总.pdf"));
        QString error;
        QVERIFY(report::savePdf(d, file, &error));
        // pdftotext ends each page with a form feed, which leaves an empty piece after the last
        // one; skipping empty parts keeps the count equal to the number of pages.
        const QStringList pages = pdfText(file).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), d.pageCount());
        QVERIFY(pages.first().contains(QStringLiteral("会员消费汇总表")));
        QVERIFY(pages.first().contains(QStringLiteral("会员等级：所有等级")));
        QVERIFY(pages.at(1).contains(QStringLiteral("消费金额/次数")));
        QVERIFY(!pages.at(1).contains(QStringLiteral("会员消费汇总表")));
        QVERIFY(pages.last().contains(QStringLiteral("合计：")));
        QVERIFY(pages.last().contains(QStringLiteral("505.00")));
        QVERIFY(pages.last().contains(QStringLiteral("C100")));
    }

    // The folder in the path does not exist and is not created, so saving fails. The message has
    // to name the file, so the user can tell which path was refused.
    void aPdfThatCannotBeWrittenIsReported()
    {
        TestInstall t;
        auto ds = numberedRows(1);
        const report::Document d = report::layout(numberedList(ds.get()));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("no/such/folder/x.pdf"));
        QString error;
        QVERIFY(!report::savePdf(d, file, &error));
        QVERIFY(error.contains(file));
    }

    // Renders a page to an image and looks for dark pixels where the layout says text stands.
    void aPageImageShowsItsTexts()
    {
        TestInstall t;
        auto ds = numberedRows(1);
        const report::Document d = report::layout(numberedList(ds.get()));
        const QImage img = report::pageImage(d, 0, 96);
        // Partial pixels are rounded up: at 96 dpi A4 is 793.7 × 1122.5 pixels, which becomes 794
        // × 1123.
        QCOMPARE(img.size(), QSize(qCeil(210 * 96 / 25.4), qCeil(297 * 96 / 25.4)));
        // Ink within the title's line, none in the bottom margin.
        auto inkIn = [&](const QRectF& mm) {
            // Turns millimetres into pixels, rounding the position down and the size up so that
            // the area covers the whole rectangle.
            const QRect r(qFloor(mm.left() * 96 / 25.4), qFloor(mm.top() * 96 / 25.4), qCeil(mm.width() * 96 / 25.4),
                          qCeil(mm.height() * 96 / 25.4));
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if (qGray(img.pixel(x, y)) < 128) return true;
            return false;
        };
        QVERIFY(inkIn(textItem(d.pages.first(), QStringLiteral("会员消费汇总表"))->rect));
        // The bottom margin starts at 297 - 12 = 285 mm. The strip from 288 to 296 mm lies within
        // it and stops short of the image's edges, so no pixel outside the image is read.
        QVERIFY(!inkIn(QRectF(0, 288, 209, 8)));
    }

    // Free labels have no width limit, while a cell clips its text to protect the neighbouring
    // column. Both texts here are made too long for their space on purpose.
    void aFreeLabelRunsOnWhileATableCellIsCutAtItsRectangle()
    {
        TestInstall t;
        fx::addMember({.card = "0012", .name = "欧阳李晓红玲玲玲玲玲玲玲玲玲"});
        db::Dataset& ds = zelvoraDMForm->ADODS_hyxx;
        ds.reopen();
        report::Report r;
        // Margins of 10 mm leave a band from 10 to 90 mm. The 20 mm column is centred in it, (80 -
        // 20) / 2 = 30 mm from the band's left edge, so its cell runs from 40 to 60 mm.
        r.page = report::PageSetup::custom(100, 60, QMarginsF(10, 5, 10, 5));
        r.dataset = &ds;
        r.title.height = 10;
        r.title.items << report::label(60, 2, QStringLiteral("一二三四五六七八九十"));
        r.columns = {{.caption = QStringLiteral("会员姓名"), .field = QStringLiteral("姓名"), .width = 20}};
        const report::Document d = report::layout(r);
        const QImage img = report::pageImage(d, 0, 300);
        auto inkIn = [&](const QRectF& mm) {
            // Pixels per millimetre at 300 dpi, about 11.8. This resolution lets areas half a
            // millimetre away from a frame line be tested without touching the line.
            const double k = 300 / 25.4;
            for (int y = qFloor(mm.top() * k); y <= qCeil(mm.bottom() * k); ++y)
                for (int x = qFloor(mm.left() * k); x <= qCeil(mm.right() * k); ++x)
                    if (qGray(img.pixel(x, y)) < 160) return true;
            return false;
        };
        // The label starts 70 mm from the paper's edge and goes on past the 90 mm band edge.
        QVERIFY(inkIn(QRectF(91, 5, 8, 5)));
        // The cell (40..60 mm) keeps its text inside.
        const report::PlacedBand detail = d.pages.first().bands.at(2);
        // The bands on the page are title, column header and detail in that order, so index 2 is
        // the first row.
        QCOMPARE(detail.kind, BandKind::Detail);
        // Both areas keep a distance from the cell's border, because the frame itself is ink and
        // would be taken for text.
        QVERIFY(inkIn(QRectF(41, detail.rect.top() + 1, 18, detail.rect.height() - 2)));
        QVERIFY(!inkIn(QRectF(60.5, detail.rect.top() + 0.5, 25, detail.rect.height() - 1)));
    }

    // ---------------------------------------------------------------- preview window

    void thePreviewWindowHasItsControlsAndHints_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("hint");
        QTest::newRow("fit height") << "ToolButton1" << "按页面高度显示";
        QTest::newRow("fit width") << "ToolButton2" << "按页面宽度显示";
        QTest::newRow("actual size") << "ToolButton3" << "按实际大小显示";
        QTest::newRow("first") << "ToolButton5" << "第一页";
        QTest::newRow("previous") << "ToolButton6" << "前一页";
        QTest::newRow("next") << "ToolButton7" << "后一页";
        QTest::newRow("last") << "ToolButton8" << "最后一页";
        QTest::newRow("set-up") << "ToolButton10" << "打印机和页面设置";
        QTest::newRow("print") << "ToolButton11" << "打印";
    }
    // Checks the preview window that exists once the program is set up, without opening a report.
    // Each command has to exist both as an action, which carries the hint, and as a button on the
    // tool bar.
    void thePreviewWindowHasItsControlsAndHints()
    {
        QFETCH(QString, name);
        QFETCH(QString, hint);
        TestInstall t;
        QVERIFY(MivoPreview);
        QCOMPARE(MivoPreview->objectName(), QStringLiteral("MivoPreview"));
        QCOMPARE(MivoPreview->windowTitle(), QStringLiteral("打印预览"));
        auto* action = MivoPreview->findChild<QAction*>(name);
        QVERIFY(action);
        QCOMPARE(action->toolTip(), hint);
        QVERIFY(toolButton(MivoPreview, name));
        QCOMPARE(MivoPreview->TrackBar1->toolTip(), QStringLiteral("任意比例调节"));
        QCOMPARE(MivoPreview->TrackBar1->minimum(), 0);
        QCOMPARE(MivoPreview->TrackBar1->maximum(), 100);
        QCOMPARE(MivoPreview->BitBtn1->text(), QStringLiteral("关闭"));
        QCOMPARE(MivoPreview->QRPreview1->objectName(), QStringLiteral("QRPreview1"));
    }

    // The starting zoom of 66 percent is twice the track bar's starting position of 33.
    void aPreviewStartsOnPageOneAt66Percent()
    {
        TestInstall t;
        auto ds = numberedRows(100);
        QPointer<TMivoPreview> w = new TMivoPreview(report::layout(numberedList(ds.get())));
        QCOMPARE(w->TrackBar1->value(), 33);
        QCOMPARE(w->QRPreview1->zoom(), 66);
        QCOMPARE(w->QRPreview1->pageNumber(), 1);
        QVERIFY(w->QRPreview1->pageCount() >= 3);
        // The window frees itself when closed, so it is held by a QPointer here. Tests that own
        // the window through a unique_ptr do not close it, as it would then be deleted twice.
        QVERIFY(w->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(w->windowState() & Qt::WindowMaximized);
        QVERIFY(w->windowFlags() & Qt::WindowMaximizeButtonHint);
        w->close();
        // Deletion on close is only posted as an event. No event loop runs in the test, so the
        // event is delivered by hand before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
    }

    void theTrackBarZoomsToTwiceItsPosition_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("zoom");
        QTest::newRow("50 is actual size") << 50 << 100;
        QTest::newRow("1 is the smallest zoom") << 1 << 2;
        QTest::newRow("100 is the largest") << 100 << 200;
        // Position 0 would mean zoom 0, below the smallest allowed value of 2, so the view keeps
        // its 66 percent.
        QTest::newRow("0 changes nothing") << 0 << 66;
        QTest::newRow("odd position") << 7 << 14;
    }
    // Moving the track bar sets the zoom to position × 2, and the drawn page has to follow that
    // zoom.
    void theTrackBarZoomsToTwiceItsPosition()
    {
        QFETCH(int, position);
        QFETCH(int, zoom);
        TestInstall t;
        auto ds = numberedRows(3);
        std::unique_ptr<TMivoPreview> w(new TMivoPreview(report::layout(numberedList(ds.get()))));
        w->TrackBar1->setValue(position);
        QCOMPARE(w->QRPreview1->zoom(), zoom);
        // The page is drawn at that size.
        const double mm = 210 * w->QRPreview1->logicalDpiX() / 25.4;
        QCOMPARE(w->QRPreview1->pageSizePixels().width(), qRound(mm * zoom / 100));
    }

    void zoomsOutsideTwoToTwoThousandPercentAreIgnored_data()
    {
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("zoom");
        QTest::newRow("1") << 1 << 66;
        QTest::newRow("2") << 2 << 2;
        QTest::newRow("2000") << 2000 << 2000;
        QTest::newRow("2001") << 2001 << 66;
        QTest::newRow("negative") << -50 << 66;
    }
    // Requests out of range are dropped, not moved to the nearest limit: 2001 leaves 66 in place
    // and does not become 2000. The view is called directly because the track bar reaches no
    // further than 200.
    void zoomsOutsideTwoToTwoThousandPercentAreIgnored()
    {
        QFETCH(int, requested);
        QFETCH(int, zoom);
        TestInstall t;
        auto ds = numberedRows(3);
        std::unique_ptr<TMivoPreview> w(new TMivoPreview(report::layout(numberedList(ds.get()))));
        w->QRPreview1->setZoom(requested);
        QCOMPARE(w->QRPreview1->zoom(), zoom);
    }

    void pagingStaysWithinTheDocument_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("page");
        QTest::newRow("previous on page 1") << 1 << "ToolButton6" << 1;
        QTest::newRow("next on the last page") << 3 << "ToolButton7" << 3;
        QTest::newRow("next") << 1 << "ToolButton7" << 2;
        QTest::newRow("previous") << 3 << "ToolButton6" << 2;
        QTest::newRow("last") << 1 << "ToolButton8" << 3;
        QTest::newRow("first") << 3 << "ToolButton5" << 1;
    }
    // At either end of the document the previous and next buttons do nothing; they neither wrap
    // around nor leave the valid range of 1 to 3.
    void pagingStaysWithinTheDocument()
    {
        QFETCH(int, start);
        QFETCH(QString, button);
        QFETCH(int, page);
        TestInstall t;
        auto ds = numberedRows(100);
        std::unique_ptr<TMivoPreview> w(new TMivoPreview(report::layout(numberedList(ds.get()))));
        // The page numbers in the data rows assume exactly three pages. A change to the list's
        // margins or row height shows up here first.
        QCOMPARE(w->QRPreview1->pageCount(), 3);
        w->QRPreview1->setPageNumber(start);
        QCOMPARE(w->QRPreview1->pageNumber(), start);
        toolButton(w.get(), button)->click();
        QCOMPARE(w->QRPreview1->pageNumber(), page);
    }

    void pageNumbersOutsideTheDocumentAreIgnored()
    {
        TestInstall t;
        auto ds = numberedRows(100);
        std::unique_ptr<TMivoPreview> w(new TMivoPreview(report::layout(numberedList(ds.get()))));
        // Starting in the middle makes a clamped number visible: 0 would end on page 1 and 4 on
        // page 3, while ignoring them leaves 2.
        w->QRPreview1->setPageNumber(2);
        for (int n : {0, -1, 4, 100}) {
            w->QRPreview1->setPageNumber(n);
            QCOMPARE(w->QRPreview1->pageNumber(), 2);
        }
    }

    // After a page change reading starts at the top left again, wherever the previous page was
    // scrolled to.
    void anotherPageScrollsBackToTheTopLeft()
    {
        TestInstall t;
        auto ds = numberedRows(100);
        std::unique_ptr<TMivoPreview> w(new TMivoPreview(report::layout(numberedList(ds.get()))));
        // The preview opens maximised, where the page might fit without scrolling. A small normal
        // window and a zoom of 300 percent make sure that both scroll bars have a range.
        w->setWindowState(Qt::WindowNoState);
        w->resize(700, 480);
        w->show();
        w->QRPreview1->setZoom(300);
        // The window has to handle its pending show and resize events before the scroll bar ranges
        // can be relied on.
        QCoreApplication::processEvents();
        QScrollBar* h = w->QRPreview1->horizontalScrollBar();
        QScrollBar* v = w->QRPreview1->verticalScrollBar();
        QVERIFY(h->maximum() > 0 && v->maximum() > 0);
        h->setValue(h->maximum());
        v->setValue(v->maximum() / 2);
        toolButton(w.get(), "ToolButton7")->click();
        QCOMPARE(w->QRPreview1->pageNumber(), 2);
        QCOMPARE(h->value(), 0);
        QCOMPARE(v->value(), 0);
    }

    // Checks the two fit commands by the size of the drawn page, since the zoom they pick depends
    // on the screen's resolution and the window's size.
    void theFitButtonsFitThePageToTheView()
    {
        TestInstall t;
        auto ds = numberedRows(3);
        std::unique_ptr<TMivoPreview> w(new TMivoPreview(report::layout(numberedList(ds.get()))));
        w->setWindowState(Qt::WindowNoState);
        w->resize(700, 480);
        w->show();
        QCoreApplication::processEvents();
        TQRPreview* v = w->QRPreview1;
        // The viewport's size without scroll bars, measured once so that bars appearing at a
        // larger zoom do not change the reference.
        const QSize room = v->maximumViewportSize();

        toolButton(w.get(), "ToolButton1")->click();
        const int fit = v->zoom();
        QVERIFY(v->pageSizePixels().height() <= room.height());
        QVERIFY(v->pageSizePixels().width() <= room.width());
        // Shows that the fitted zoom is not needlessly small: two percent more, with 24 pixels
        // allowed around the page, already exceeds the height.
        v->setZoom(fit + 2);
        QVERIFY(v->pageSizePixels().height() + 24 > room.height());

        toolButton(w.get(), "ToolButton2")->click();
        QVERIFY(v->zoom() > fit);
        // At full width the page is taller than the view, so room for the vertical scroll bar has
        // to be left. The lower limit of 85 percent below rules out a page that fits but wastes
        // the width.
        QVERIFY(v->pageSizePixels().width() <= room.width() - v->verticalScrollBar()->sizeHint().width());
        QVERIFY(v->pageSizePixels().width() > room.width() * 0.85);

        toolButton(w.get(), "ToolButton3")->click();
        QCOMPARE(v->zoom(), 100);
    }

    // previewReport returns only after its window is closed. The watcher's handler therefore has
    // to be registered before the call; it inspects the window while the call is still waiting and
    // then presses the close button.
    void printingWaitsUntilThePreviewIsClosed()
    {
        TestInstall t;
        addMembers();
        db::Dataset& ds = zelvoraDMForm->ADODS_hyxx;
        ds.reopen();
        bool returned = false;
        bool seen = false;
        QPointer<QWidget> window;
        ModalWatcher watch;
        watch.onWindow(QStringLiteral("MivoPreview"), [&](QWidget* d) {
            auto* w = qobject_cast<TMivoPreview*>(d);
            QVERIFY(w);
            // returned is still false here only if the call has not come back yet, which proves
            // that it waits.
            seen = !returned && w->isVisible() && w->windowTitle() == QStringLiteral("打印预览");
            QCOMPARE(w->QRPreview1->zoom(), 66);
            QCOMPARE(w->QRPreview1->pageNumber(), 1);
            QVERIFY(w->document().pages.first().texts().contains(QStringLiteral("李晓红")));
            window = w;
            w->BitBtn1->click();
        });
        previewReport(memberList(&ds));
        returned = true;
        QVERIFY(seen);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window.isNull());
        QVERIFY(MivoPreview);   // the window created at start-up is another one
    }

    // openReportPreview returns at once with the window still open. It is modal all the same, and
    // since nobody waits for it, Escape has to close it and closing has to free it.
    void aPreviewThatDoesNotWaitFreesItselfWhenClosed()
    {
        TestInstall t;
        auto ds = numberedRows(3);
        QPointer<TMivoPreview> w = openReportPreview(numberedList(ds.get()));
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), w.data());
        QTest::keyClick(w.data(), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
    }

    // Goes the whole way from the button through the file dialog to the file. The watcher answers
    // the dialog, found by its object name, while the click is still being handled.
    void thePdfButtonSavesTheReport()
    {
        if (!havePdfToText()) QSKIP("pdftotext is not installed");
        TestInstall t;
        addMembers();
        db::Dataset& ds = zelvoraDMForm->ADODS_hyxx;
        ds.reopen();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("会员.pdf"));
        std::unique_ptr<TMivoPreview> w(new TMivoPreview(report::layout(memberList(&ds))));
        QCOMPARE(w->ToolButton13->toolTip(), QStringLiteral("保存为PDF文件"));
        ModalWatcher watch;
        watch.onWindow(QStringLiteral("PdfFileDialog"), [&](QWidget* d) {
            auto* fd = qobject_cast<QFileDialog*>(d);
            QVERIFY(fd);
            fd->selectFile(file);
            // QFileDialog makes accept protected, so it is called through the base class; the
            // virtual call still reaches the file dialog's own version.
            static_cast<QDialog*>(fd)->accept();
        });
        toolButton(w.get(), "ToolButton13")->click();
        QCOMPARE(watch.windowsSeen(), QStringList{"PdfFileDialog"});
        const QString text = pdfText(file);
        QVERIFY(text.contains(QStringLiteral("会员情况统计报表")));
        QVERIFY(text.contains(QStringLiteral("周建国")));
        QVERIFY(text.contains(QStringLiteral("1580.80")));
        // Message boxes are counted apart from the named windows, so zero means that saving
        // reported no problem.
        QCOMPARE(watch.count(), 0);
    }

    // Calls saveAsPdf directly, without the file dialog. The failure has to reach both the caller,
    // as false, and the user, as a single error box. The watcher is created first because it deals
    // with that modal box.
    void aPdfThatCannotBeSavedShowsAnError()
    {
        TestInstall t;
        auto ds = numberedRows(1);
        std::unique_ptr<TMivoPreview> w(new TMivoPreview(report::layout(numberedList(ds.get()))));
        QTemporaryDir dir;
        ModalWatcher watch;
        QVERIFY(!w->saveAsPdf(dir.filePath(QStringLiteral("missing/x.pdf"))));
        QCOMPARE(watch.count(), 1);
        QCOMPARE(watch.last().icon, QMessageBox::Critical);
        QCOMPARE(watch.last().caption, QStringLiteral("提示信息"));
    }

    void theSetUpDialogChoosesThePrinterOnlyWhenAccepted_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("cancelled") << false;
    }
    // Both ways of closing the dialog are tried. Cancelling must not count as choosing a printer,
    // or a later print would go out without the user having picked one.
    void theSetUpDialogChoosesThePrinterOnlyWhenAccepted()
    {
        QFETCH(bool, accept);
        TestInstall t;
        auto ds = numberedRows(3);
        std::unique_ptr<TMivoPreview> w(new TMivoPreview(report::layout(numberedList(ds.get()))));
        ModalWatcher watch;
        watch.onWindow(QStringLiteral("PrintDialog"), [&](QWidget* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("打印机和页面设置"));
            static_cast<QDialog*>(d)->done(accept ? QDialog::Accepted : QDialog::Rejected);
        });
        toolButton(w.get(), "ToolButton10")->click();
        QCOMPARE(watch.windowsSeen(), QStringList{"PrintDialog"});
        QCOMPARE(w->printerChosen(), accept);
        // The report's paper goes to the printer.
        QCOMPARE(w->printer()->pageLayout().pageSize().id(), QPageSize::A4);
    }

    // The print button falls back to the set-up dialog when there is neither a chosen nor a
    // default printer. Cancelling it ends the command quietly, with no message. A machine with a
    // default printer cannot show this case, hence the skip.
    void printWithoutAnyPrinterAsksForOneFirst()
    {
        if (!QPrinterInfo::defaultPrinter().isNull()) QSKIP("a default printer is installed here");
        TestInstall t;
        auto ds = numberedRows(3);
        std::unique_ptr<TMivoPreview> w(new TMivoPreview(report::layout(numberedList(ds.get()))));
        ModalWatcher watch;
        watch.onWindow(QStringLiteral("PrintDialog"), [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
        toolButton(w.get(), "ToolButton11")->click();
        QCOMPARE(watch.windowsSeen(), QStringList{"PrintDialog"});
        QCOMPARE(watch.count(), 0);
        QVERIFY(!w->printerChosen());
    }

    // Directs the preview's printer into a PDF file, so the printed pages can be read back without
    // any device.
    void printPrintsTheChosenPagesOnTheChosenPrinter()
    {
        if (!havePdfToText()) QSKIP("pdftotext is not installed");
        TestInstall t;
        auto ds = numberedRows(100);
        std::unique_ptr<TMivoPreview> w(new TMivoPreview(report::layout(numberedList(ds.get()))));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("printed.pdf"));
        QPrinter* p = w->printer();
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(file);
        p->setPrintRange(QPrinter::PageRange);
        p->setFromTo(2, 3);
        // Takes the place of accepting the set-up dialog, so that the button prints straight away
        // with the settings made above.
        w->setPrinterChosen(true);
        ModalWatcher watch;
        toolButton(w.get(), "ToolButton11")->click();
        QCOMPARE(watch.count(), 0);
        const QStringList pages = pdfText(file).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        // Pages 2 and 3 were asked for. The first printed page is therefore a continuation page
        // with headers but no title, the last one carries the total, and C001 from page 1 is
        // absent.
        QCOMPARE(pages.size(), 2);
        QVERIFY(!pages.first().contains(QStringLiteral("会员消费汇总表")));
        QVERIFY(pages.first().contains(QStringLiteral("消费金额/次数")));
        QVERIFY(pages.last().contains(QStringLiteral("505.00")));
        QVERIFY(!pages.join(QString()).contains(QStringLiteral("C001")));
    }
};

// Generates main with an application object and runs the class above. The moc output is included
// below because a class with Q_OBJECT defined in a source file needs its meta-object code in that
// same file.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
