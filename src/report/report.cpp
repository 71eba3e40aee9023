/*
 * Turns a report description and its dataset into pages of placed texts, lines and frames,
 * measured in millimetres, and draws those pages with a painter. layout() hands the report to a
 * Layouter, which checks the fields, fixes band heights, sums and column widths, and then fills
 * pages from top to bottom. The finished Document is drawn by paintPage() alone, so the screen
 * preview, image, printer and PDF file share one drawing routine. The small functions in between
 * build the items of a report and the usual texts for values.
 */
#include "report/report.h"

#include "core/decimal.h"
#include "core/formats.h"
#include "ui/dbgrid.h"
#include "ui/fieldformat.h"
#include "ui/fonts.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QtMath>
#include <algorithm>

namespace report {

namespace {

// Text is laid out and drawn in hundredths of a millimetre, so that a font's size can be given
// in whole units whatever the device, and the same layout draws alike on screen and paper.
constexpr double kUnitsPerMm = 100.0;
constexpr double kCellPadding = 1.0;      // mm between a rectangle's edge and its text
constexpr double kPenWidth = 0.2;         // mm
constexpr double kEpsilon = 1e-6;

QString familyOf(const Font& f)
{
    static QHash<QString, QString> cache;
    const QString key = f.families.join(QLatin1Char('|'));
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.insert(key, fonts::resolve(f.families));
    return *it;
}

QFont qfont(const QString& family, double points, bool bold)
{
    QFont f(family);
    // Pixel sizes are hundredths of a millimetre here: 16 points are 16 * 25.4 / 72 = 5.64 mm, so
    // 564 units. Qt needs a size above 0, hence the lower limit of 1.
    f.setPixelSize(std::max(1, qRound(points * 25.4 / 72.0 * kUnitsPerMm)));
    f.setBold(bold);
    // Hinting would fit glyphs to the device's pixels and could change text widths from one device
    // to the next.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Measures text in the font it will be drawn in and gives the answers in millimetres. fm is built
// from family, so family has to stay declared before it.
struct Metrics {
    QString family;
    double points;
    bool bold;
    QFontMetricsF fm;
    explicit Metrics(const Font& f)
        : family(familyOf(f)), points(f.points), bold(f.bold), fm(qfont(family, f.points, f.bold)) {}
    double width(const QString& s) const { return fm.horizontalAdvance(s) / kUnitsPerMm; }
    double lineHeight() const { return fm.height() / kUnitsPerMm; }
};

Decimal sumOf(const db::Dataset* ds, const QString& field)
{
    Decimal total;
    if (!ds) return total;
    for (int row = 0; row < ds->recordCount(); ++row) total += Decimal::fromVariant(ds->valueAt(row, field));
    return total;
}

// Without a formatter, a value reads as its field's kind does in the grids.
QString formatted(const Formatter& f, const QString& field, const QVariant& v)
{
    return f ? f(v) : ui::formatField(field, v);
}

void requireField(const db::Dataset* ds, const QString& field)
{
    // A closed dataset has no fields yet and prints no rows; an open one must hold the field.
    if (ds && ds->isOpen() && ds->fieldIndex(field) < 0)
        throw db::DbError(QStringLiteral("%1: 字段 %2 不存在").arg(ds->objectName(), field));
}

// Does one layout: its state is built up during run(), so each layout needs a fresh object. It
// keeps a reference to the report, which has to outlive it.
class Layouter {
public:
    explicit Layouter(const Report& r) : m_r(r), m_body(bodyFont()) {}

    Document run()
    {
        m_doc.name = m_r.name;
        m_doc.page = m_r.page;
        checkFields();
        const bool table = !m_r.columns.isEmpty();
        // A table gets a summary band when there is a summary caption, a column total or a total's
        // caption. With none of these it ends after its last row, unless the summary has a height
        // of its own.
        bool totals = !m_r.summaryCaption.isEmpty();
        for (const Column& c : m_r.columns) totals = totals || c.total != Total::None || !c.totalCaption.isEmpty();
        // A height given in the report wins. A table without one gets 25 pixels, and a report
        // without columns gets 0, which means the band is not printed.
        m_headerH = m_r.columnHeader.height > 0 ? m_r.columnHeader.height : (table ? px(25) : 0);
        m_detailH = m_r.detail.height > 0 ? m_r.detail.height : (table ? px(25) : 0);
        m_summaryH = m_r.summary.height > 0 ? m_r.summary.height : (table && totals ? px(25) : 0);
        // Sums come before column widths, because sizeColumns() also measures the total texts.
        computeSums();
        if (table) sizeColumns();

        const double usable = m_r.page.printableBottom() - m_r.page.printableTop();
        // There is at least one page, even with no rows: title, header and summary are still
        // placed.
        m_doc.pages.append(Page{});
        m_y = m_r.page.printableTop();
        if (m_r.title.height > 0) place(BandKind::Title, -1, m_r.title.height);
        if (m_headerH > 0) place(BandKind::ColumnHeader, -1, m_headerH);

        const int rows = m_r.dataset ? m_r.dataset->recordCount() : 0;
        if (m_detailH > 0)
            for (int row = 0; row < rows; ++row) placeBody(BandKind::Detail, row, m_detailH, usable);
        if (m_summaryH > 0) placeBody(BandKind::Summary, -1, m_summaryH, usable);
        return m_doc;
    }

private:
    // Computed columns are checked as well, so each column has to name a field that the open
    // dataset holds.
    void checkFields()
    {
        for (const Column& c : m_r.columns) requireField(m_r.dataset, c.field);
        for (const Band* b : {&m_r.title, &m_r.columnHeader, &m_r.detail, &m_r.summary})
            for (const Item& it : b->items)
                if (it.kind == Item::Field || it.kind == Item::Sum) requireField(m_r.dataset, it.text);
    }

    // Sums are kept by field name and worked out once. Columns go first, so a Sum item in the
    // summary that names a totalled column's field shows that column's figure, computed or not.
    void computeSums()
    {
        for (const Column& c : m_r.columns)
            if (c.total == Total::Sum && !m_sums.contains(c.field)) m_sums.insert(c.field, columnSum(c));
        for (const Item& it : m_r.summary.items)
            if (it.kind == Item::Sum && !m_sums.contains(it.text)) m_sums.insert(it.text, sumOf(m_r.dataset, it.text));
    }

    QVariant cellValue(const Column& c, int row) const
    {
        if (c.compute) return QVariant::fromValue(c.compute(*m_r.dataset, row));
        return m_r.dataset->valueAt(row, c.field);
    }

    Decimal columnSum(const Column& c) const
    {
        if (!c.compute) return sumOf(m_r.dataset, c.field);
        Decimal total;
        if (m_r.dataset)
            for (int row = 0; row < m_r.dataset->recordCount(); ++row) total += c.compute(*m_r.dataset, row);
        return total;
    }

    QString columnTotalText(const Column& c) const
    {
        if (c.total == Total::Sum) return formatted(c.format, c.field, QVariant::fromValue(m_sums.value(c.field)));
        if (c.total == Total::Text) return c.totalText;
        return {};
    }

    // Each rectangle as wide as its widest text; the band's free width shared out evenly
    // among the columns without a fixed width, so the table spans the band.
    void sizeColumns()
    {
        const int n = int(m_r.columns.size());
        const int rows = m_r.dataset ? m_r.dataset->recordCount() : 0;
        // The formatted texts are kept because placeColumns() prints them later; each cell is
        // formatted once and printed exactly as it was measured.
        m_cells.resize(rows);
        QVector<double> content(n, 0);
        for (int c = 0; c < n; ++c) {
            const Column& col = m_r.columns.at(c);
            double w = std::max(m_body.width(col.caption), m_body.width(columnTotalText(col)));
            // The next column's total caption is printed in this column's cell, to the left of the
            // total, so it has to fit here.
            if (c + 1 < n) w = std::max(w, m_body.width(m_r.columns.at(c + 1).totalCaption));
            for (int row = 0; row < rows; ++row) {
                if (m_cells[row].isEmpty()) m_cells[row].resize(n);
                m_cells[row][c] = formatted(col.format, col.field, cellValue(col, row));
                w = std::max(w, m_body.width(m_cells[row][c]));
            }
            content[c] = w + 2 * kCellPadding;
        }
        double fixed = 0, flexible = 0;
        int flexCount = 0;
        for (int c = 0; c < n; ++c) {
            if (m_r.columns.at(c).width > 0) fixed += m_r.columns.at(c).width;
            else { flexible += content[c]; ++flexCount; }
        }
        const double band = m_r.page.bandWidth();
        // Example: a 190 mm band with 40 mm fixed leaves 150. Two flexible columns with contents
        // of 30 and 50 need 80; the spare 70 gives each 35 more, so 65 and 85. With only 60 mm of
        // room they shrink in proportion, to 22.5 and 37.5. Both divisions are reached only by a
        // flexible column, so flexCount is at least 1 and flexible is above 0.
        const double room = band - fixed;
        m_widths.resize(n);
        for (int c = 0; c < n; ++c) {
            const double own = m_r.columns.at(c).width;
            if (own > 0) m_widths[c] = own;
            else if (room >= flexible) m_widths[c] = content[c] + (room - flexible) / flexCount;
            else if (room > 0) m_widths[c] = content[c] * room / flexible;   // squeezed: texts are clipped
            else m_widths[c] = content[c];
        }
        double total = 0;
        for (double w : m_widths) total += w;
        // A table narrower than the band, possible when all columns are fixed, is centred: 150 mm
        // in 190 starts 20 mm in. A wider one starts at the left margin.
        m_tableX = m_r.page.margins.left() + std::max(0.0, (band - total) / 2);
    }

    void placeBody(BandKind kind, int row, double h, double usable)
    {
        // A band that does not fit goes to a new page under the column header, unless even a
        // fresh page could not hold it and this page holds no row yet (it is then placed here).
        const bool fits = m_y + h <= m_r.page.printableBottom() + kEpsilon;
        // Example without a title: printable from 10 to 287 mm, header and rows 7 mm each. Rows
        // start at 17, the 38th ends at 283, and the 39th would end at 290, so it opens a new
        // page. kEpsilon keeps rounding in the repeated additions from pushing out a band that
        // fits exactly.
        const bool freshFits = m_headerH + h <= usable + kEpsilon;
        if (!fits && (m_pageHasBody || freshFits)) {
            m_doc.pages.append(Page{});
            m_pageHasBody = false;
            m_y = m_r.page.printableTop();
            if (m_headerH > 0) place(BandKind::ColumnHeader, -1, m_headerH);
        }
        place(kind, row, h);
        // From here on the page counts as used, so an oversized band after this one moves to a new
        // page.
        m_pageHasBody = true;
    }

    const Band& bandOf(BandKind k) const
    {
        switch (k) {
        case BandKind::Title: return m_r.title;
        case BandKind::ColumnHeader: return m_r.columnHeader;
        case BandKind::Detail: return m_r.detail;
        case BandKind::Summary: break;
        }
        return m_r.summary;
    }

    void place(BandKind kind, int row, double h)
    {
        // Nothing below adds a page, so this reference into the list stays valid until the end.
        Page& page = m_doc.pages.last();
        const QRectF bandRect(m_r.page.margins.left(), m_y, m_r.page.bandWidth(), h);
        page.bands.append(PlacedBand{kind, row, bandRect});
        // Free items first, then the table's cells: paintPage() draws in this order, so cells lie
        // on top.
        for (const Item& it : bandOf(kind).items) placeItem(page, kind, row, bandRect, it);
        if (!m_r.columns.isEmpty()) placeColumns(page, kind, row, bandRect);
        m_y += h;
    }

    void placeItem(Page& page, BandKind kind, int row, const QRectF& band, const Item& it)
    {
        Placed p;
        p.band = kind;
        p.row = row;
        p.pen = it.pen;
        p.align = it.align;
        // Width 0 means up to the band's right edge: at x 30 in a 190 mm band that is 160 mm.
        // Centred and right-aligned labels without a width rely on this for the space to align in.
        const double w = it.rect.width() > 0 ? it.rect.width() : band.width() - it.rect.x();
        switch (it.kind) {
        case Item::Rule:
            p.kind = Placed::Rule;
            p.rect = QRectF(band.x() + it.rect.x(), band.y() + it.rect.y(), w, 0);
            page.items.append(p);
            return;
        case Item::Frame:
            p.kind = Placed::Frame;
            p.rect = QRectF(band.x() + it.rect.x(), band.y() + it.rect.y(), w, it.rect.height());
            page.items.append(p);
            return;
        case Item::Label: p.text = it.text; break;
        case Item::Field:
            // Row is -1 outside the detail band, so a field there has no value and prints nothing.
            p.text = row >= 0 && m_r.dataset ? formatted(it.format, it.text, m_r.dataset->valueAt(row, it.text)) : QString();
            break;
        case Item::Sum: p.text = formatted(it.format, it.text, QVariant::fromValue(m_sums.value(it.text))); break;
        }
        // Empty texts are not placed at all, so a subtitle nobody filled in leaves no trace in
        // texts().
        if (p.text.isEmpty()) return;
        const Metrics m(it.font);
        p.kind = Placed::Text;
        p.family = m.family;
        p.points = m.points;
        p.bold = m.bold;
        const double h = it.rect.height() > 0 ? it.rect.height() : m.lineHeight();
        p.rect = QRectF(band.x() + it.rect.x(), band.y() + it.rect.y(), w, h);
        // Like a label that sizes itself, a text without a width of its own is never cut.
        p.clip = it.rect.width() > 0;
        page.items.append(p);
    }

    Placed cellText(BandKind kind, int row, int col, const QRectF& cell, const QString& text, Qt::Alignment align) const
    {
        Placed p;
        p.kind = Placed::Text;
        p.band = kind;
        p.row = row;
        p.column = col;
        p.text = text;
        p.family = m_body.family;
        p.points = m_body.points;
        p.bold = m_body.bold;
        p.align = align;
        // The text stands 8 pixels below the rectangle's top edge.
        p.rect = QRectF(cell.x() + kCellPadding, cell.y() + px(8), std::max(0.0, cell.width() - 2 * kCellPadding),
                        m_body.lineHeight());
        return p;
    }

    void placeColumns(Page& page, BandKind kind, int row, const QRectF& band)
    {
        if (kind == BandKind::Title) return;
        double x = m_tableX;
        const int n = int(m_r.columns.size());
        if (kind == BandKind::Summary) {
            // The caption stands at the table's left, up to the first column with a total.
            int first = 0;
            while (first < n && m_r.columns.at(first).total == Total::None) ++first;
            // Columns of 30, 50 and 40 mm with a total only on the third give the caption 80 mm. A
            // total in the first column leaves just that column's width, and no totals at all the
            // full table.
            double captionW = 0;
            for (int c = 0; c < std::min(first, n); ++c) captionW += m_widths[c];
            if (first == 0 && n > 0) captionW = m_widths[0];
            if (!m_r.summaryCaption.isEmpty())
                page.items.append(cellText(kind, -1, -1, QRectF(x, band.y(), captionW, band.height()), m_r.summaryCaption,
                                           Qt::AlignLeft));
        }
        for (int c = 0; c < n; ++c) {
            const Column& col = m_r.columns.at(c);
            const QRectF cell(x, band.y(), m_widths[c], band.height());
            x += m_widths[c];
            QString text;
            switch (kind) {
            case BandKind::ColumnHeader: text = col.caption; break;
            case BandKind::Detail: text = row >= 0 && row < m_cells.size() ? m_cells[row][c] : QString(); break;
            case BandKind::Summary: text = columnTotalText(col); break;
            case BandKind::Title: break;
            }
            // Summary cells get no frames, which leaves the caption undivided across its columns.
            if (kind != BandKind::Summary) {
                Placed f;
                f.kind = Placed::Frame;
                f.band = kind;
                f.row = row;
                f.column = c;
                f.rect = cell;
                page.items.append(f);
            }
            if (!text.isEmpty()) page.items.append(cellText(kind, row, c, cell, text, col.align));
            // x has already moved on, so the left neighbour's place is worked out from this cell.
            // The first column has no neighbour, and a total caption given there is not printed.
            if (kind == BandKind::Summary && c > 0 && !col.totalCaption.isEmpty())
                page.items.append(cellText(kind, -1, c - 1,
                                           QRectF(cell.x() - m_widths[c - 1], cell.y(), m_widths[c - 1], cell.height()),
                                           col.totalCaption, Qt::AlignRight));
        }
    }

    const Report& m_r;
    Metrics m_body;
    Document m_doc;
    // Top of the next band on the current page, in millimetres from the paper's upper edge.
    double m_y = 0;
    // True once the current page holds a detail or summary band; title and header do not count.
    bool m_pageHasBody = false;
    double m_headerH = 0, m_detailH = 0, m_summaryH = 0;
    QHash<QString, Decimal> m_sums;
    QVector<QVector<QString>> m_cells;
    QVector<double> m_widths;
    double m_tableX = 0;
};

bool isA4(const QSizeF& s) { return qAbs(s.width() - 210) < 0.5 && qAbs(s.height() - 297) < 0.5; }

} // namespace

PageSetup PageSetup::a4(double sideMargin) { return PageSetup{{210, 297}, {sideMargin, 10, sideMargin, 10}}; }

PageSetup PageSetup::custom(double width, double height, const QMarginsF& margins)
{
    return PageSetup{{width, height}, margins};
}

Font bodyFont() { return Font{}; }

Font titleFont()
{
    return Font{{QStringLiteral("华文中宋"), QStringLiteral("STZhongsong")}, 16, true};
}

Font songti(double points, bool bold) { return Font{{QStringLiteral("宋体"), QStringLiteral("SimSun")}, points, bold}; }

QString plainText(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>().toString();
    return ui::DatasetModel::defaultText(v);
}

QString moneyText(const QVariant& v) { return fmt::money(v); }
QString wholeText(const QVariant& v) { return Decimal::fromVariant(v).toString(0); }
QString dateText(const QVariant& v) { return fmt::listDate(v); }
QString shortDateText(const QVariant& v) { return fmt::shortDate(v); }

QString dateTimeText(const QVariant& v)
{
    const QDateTime t = fmt::parseDbDateTime(v);
    // A value that does not parse as a date and time falls back to its plain text.
    return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : plainText(v);
}

// The size of 0 by 0 is filled in by placeItem(): width to the band's edge, height of one line,
// and no clipping.
Item label(double x, double y, const QString& text, const Font& font, const QString& name)
{
    Item it;
    it.rect = QRectF(x, y, 0, 0);
    it.text = text;
    it.font = font;
    it.name = name;
    return it;
}

Item centredLabel(double y, const QString& text, const Font& font, const QString& name)
{
    // x 0 without a width spans the band, so the text is centred on the band, not on a point.
    Item it = label(0, y, text, font, name);
    it.align = Qt::AlignHCenter;
    return it;
}

Item alignedLabel(const QRectF& rect, const QString& text, Qt::Alignment align, const Font& font, const QString& name)
{
    Item it = label(0, 0, text, font, name);
    it.rect = rect;
    it.align = align;
    return it;
}

Item field(double x, double y, const QString& fieldName, Formatter format, const Font& font)
{
    // For a field, text holds the field's name, not a text to print.
    Item it = label(x, y, fieldName, font);
    it.kind = Item::Field;
    it.format = std::move(format);
    return it;
}

Item sum(double x, double y, const QString& fieldName, Formatter format, const Font& font)
{
    Item it = field(x, y, fieldName, std::move(format), font);
    it.kind = Item::Sum;
    return it;
}

Item rule(double x, double y, double width, Qt::PenStyle pen)
{
    Item it;
    it.kind = Item::Rule;
    it.rect = QRectF(x, y, width, 0);
    it.pen = pen;
    return it;
}

Item frame(const QRectF& rect, Qt::PenStyle pen)
{
    Item it;
    it.kind = Item::Frame;
    it.rect = rect;
    it.pen = pen;
    return it;
}

// Changes every label of that name in all four bands and tells whether there was one. Unnamed
// labels are never matched, and neither are fields, whose text is a field name.
bool Report::setText(const QString& itemName, const QString& value)
{
    bool found = false;
    for (Band* b : {&title, &columnHeader, &detail, &summary})
        for (Item& it : b->items)
            if (it.kind == Item::Label && !itemName.isEmpty() && it.name == itemName) {
                it.text = value;
                found = true;
            }
    return found;
}

QString Report::text(const QString& itemName) const
{
    for (const Band* b : {&title, &columnHeader, &detail, &summary})
        for (const Item& it : b->items)
            if (it.kind == Item::Label && it.name == itemName) return it.text;
    return {};
}

Report listReport(const QString& titleText, double sideMargin, db::Dataset* dataset, Subtitle subtitle)
{
    Report r;
    r.name = titleText;
    r.page = PageSetup::a4(sideMargin);
    r.dataset = dataset;
    // The 21-pixel title centred in the first 40 pixels of the band.
    r.title.height = subtitle == Subtitle::None ? px(40) : px(70);
    r.title.items << centredLabel(px(9.5), titleText, titleFont(), kTitle);
    // Placed empty under a fixed name, to be filled with setText(). Both subtitles share one line,
    // the right one aligned to the band's far edge.
    if (subtitle != Subtitle::None) r.title.items << label(0, px(48), QString(), bodyFont(), kSubtitle);
    if (subtitle == Subtitle::LeftAndRight)
        r.title.items << alignedLabel(QRectF(0, px(48), 0, 0), QString(), Qt::AlignRight, bodyFont(), kSubtitleRight);
    r.columnHeader.height = px(25);
    r.detail.height = px(25);
    return r;
}

QStringList Page::texts() const
{
    QStringList out;
    for (const Placed& p : items)
        if (p.kind == Placed::Text) out << p.text;
    return out;
}

QStringList Page::texts(BandKind kind) const
{
    QStringList out;
    for (const Placed& p : items)
        if (p.kind == Placed::Text && p.band == kind) out << p.text;
    return out;
}

int Page::count(BandKind kind) const
{
    return int(std::count_if(bands.cbegin(), bands.cend(), [kind](const PlacedBand& b) { return b.kind == kind; }));
}

// Throws db::DbError when the open dataset lacks a field the report names.
Document layout(const Report& r) { return Layouter(r).run(); }

// Expects a painter already scaled so that one unit is a millimetre and the origin is the paper's
// corner. Draws the items in stored order, leaves the painter as it found it, and does nothing for
// an index out of range.
void paintPage(QPainter& p, const Document& d, int index)
{
    if (index < 0 || index >= d.pageCount()) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setBrush(Qt::NoBrush);
    for (const Placed& it : d.pages.at(index).items) {
        switch (it.kind) {
        case Placed::Rule:
            p.setPen(QPen(Qt::black, kPenWidth, it.pen, Qt::FlatCap));
            p.drawLine(QLineF(it.rect.topLeft(), it.rect.topRight()));
            break;
        case Placed::Frame:
            p.setPen(QPen(Qt::black, kPenWidth, it.pen, Qt::SquareCap, Qt::MiterJoin));
            p.drawRect(it.rect);
            break;
        case Placed::Text: {
            p.save();
            // Text is drawn in units 100 times finer, since pixel sizes are whole numbers: in
            // millimetres, 5.64 could only be 5 or 6. A text at 10 mm goes to unit 1000.
            p.scale(1 / kUnitsPerMm, 1 / kUnitsPerMm);
            p.setPen(Qt::black);
            p.setFont(qfont(it.family, it.points, it.bold));
            const QRectF r(it.rect.x() * kUnitsPerMm, it.rect.y() * kUnitsPerMm, it.rect.width() * kUnitsPerMm,
                           it.rect.height() * kUnitsPerMm);
            Qt::Alignment a = it.align;
            if (!(a & Qt::AlignVertical_Mask)) a |= Qt::AlignTop;
            p.drawText(r, int(a) | Qt::TextSingleLine | (it.clip ? 0 : int(Qt::TextDontClip)), it.text);
            p.restore();
            break;
        }
        }
    }
    p.restore();
}

QImage pageImage(const Document& d, int index, double dotsPerInch)
{
    const double perMm = dotsPerInch / 25.4;
    // A4 at 96 dots per inch is 793.7 by 1122.5, rounded up to 794 by 1123, so no edge is cut.
    QImage img(std::max(1, qCeil(d.page.paper.width() * perMm)), std::max(1, qCeil(d.page.paper.height() * perMm)),
               QImage::Format_ARGB32_Premultiplied);
    img.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
    img.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
    // A new QImage holds undefined pixels. With an index out of range the page stays white.
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(perMm, perMm);
    paintPage(p, d, index);
    return img;
}

// Has to be called before a painter opens the device, since the first page takes its size from
// here.
void preparePaper(QPagedPaintDevice& device, const Document& d)
{
    // ExactMatch keeps Qt from replacing a custom size with a standard one close to it.
    const QPageSize size = isA4(d.page.paper)
                               ? QPageSize(QPageSize::A4)
                               : QPageSize(d.page.paper, QPageSize::Millimeter, d.name, QPageSize::ExactMatch);
    if (auto* printer = dynamic_cast<QPrinter*>(&device)) {
        // The report draws its own margins from the paper's corner.
        printer->setFullPage(true);
        printer->setPageSize(size);
        printer->setPageOrientation(QPageLayout::Portrait);
        return;
    }
    device.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

bool render(QPagedPaintDevice& device, const Document& d, int first, int last)
{
    // Limits out of range mean the document's ends: with 5 pages, 0 and 0 print 1 to 5, and 2 and
    // 9 print 2 to 5.
    if (first < 1) first = 1;
    if (last < 1 || last > d.pageCount()) last = d.pageCount();
    QPainter p;
    // Fails when the device cannot be opened, such as a PDF file that cannot be written.
    if (!p.begin(&device)) return false;
    const double sx = device.logicalDpiX() / 25.4, sy = device.logicalDpiY() / 25.4;
    for (int page = first; page <= last; ++page) {
        // begin() has already opened the first page, so only later ones need newPage().
        if (page > first) device.newPage();
        // Without save and restore the scale would multiply from page to page.
        p.save();
        p.scale(sx, sy);
        paintPage(p, d, page - 1);
        p.restore();
    }
    return p.end();
}

bool savePdf(const Document& d, const QString& fileName, QString* error)
{
    QPdfWriter writer(fileName);
    writer.setTitle(d.name);
    writer.setCreator(QStringLiteral("澜星美容美发管理系统"));
    writer.setResolution(600);
    preparePaper(writer, d);
    if (!render(writer, d)) {
        if (error) *error = QStringLiteral("无法写入文件：") + fileName;
        return false;
    }
    return true;
}

} // namespace report
