#pragma once
// Banded reports. A report is described by values: its page, four bands (title once at the top
// of the first page, column header at the top of every page, detail once per dataset row,
// summary once after the last row), the table columns bound to dataset fields, and free items
// placed in millimetres inside a band. layout() turns the description and the dataset's
// visible rows into pages of placed texts and rules; the preview, the printer and PDF files all
// draw those same pages.
//
// A typical list:
//     report::Report r = report::listReport(QStringLiteral("会员情况统计报表"), 10,
//                                            &zelvoraDMForm->ADODS_hyxx);
//     r.columns = {{.caption = QStringLiteral("会员卡号"), .field = QStringLiteral("会员卡号")},
//                  {.caption = QStringLiteral("卡内余额"), .field = QStringLiteral("卡内余额/次数"),
//                   .format = report::moneyText, .total = report::Total::Sum}};
//     r.summaryCaption = QStringLiteral("合计：");
//     previewReport(r, this);                        // src/report/mypreview.h
#include "core/decimal.h"
#include "db/dataset.h"

#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QImage;
class QPainter;
class QPagedPaintDevice;

namespace report {

// All lengths are millimetres. Sizes given in screen pixels are taken at 96 pixels per inch.
constexpr double px(double pixels) { return pixels * 25.4 / 96.0; }

struct PageSetup {
    QSizeF paper{210, 297};               // portrait: width, height
    QMarginsF margins{10, 10, 10, 10};    // left, top, right, bottom

    // A4 portrait, equal left and right margins, top and bottom 10 mm.
    static PageSetup a4(double sideMargin);
    static PageSetup custom(double width, double height, const QMarginsF& margins);
    double bandWidth() const { return paper.width() - margins.left() - margins.right(); }
    double printableTop() const { return margins.top(); }
    double printableBottom() const { return paper.height() - margins.bottom(); }
};

// A font by its preferred families; the first installed one wins, else an installed family
// that shows Chinese.
struct Font {
    QStringList families{QStringLiteral("宋体"), QStringLiteral("SimSun")};
    double points = 9;
    bool bold = false;
};
Font bodyFont();                                   // 宋体 9 pt
Font titleFont();                                  // 华文中宋 bold 16 pt
Font songti(double points, bool bold = false);     // 宋体 of another size

// The text of a value, as a grid shows it when no formatter is given.
using Formatter = std::function<QString(const QVariant&)>;
QString plainText(const QVariant& v);   // the grid's text: 10.5, 3, text as stored
QString moneyText(const QVariant& v);   // "0.00"
QString wholeText(const QVariant& v);   // "3"
QString dateText(const QVariant& v);    // "yyyy-mm-dd"
QString shortDateText(const QVariant& v);   // "yy-mm-dd"
QString dateTimeText(const QVariant& v);    // "yyyy-mm-dd hh:mm:ss"

// Something placed freely in a band.
struct Item {
    enum Kind { Label, Field, Sum, Rule, Frame };
    Kind kind = Label;
    // Position in the band. A width of 0 reaches to the band's right edge; a height of 0 is
    // one line of the font.
    QRectF rect;
    QString text;                 // Label: its text; Field and Sum: the dataset field
    Formatter format;             // Field and Sum: the value's text (its field's kind, ui::formatField, when empty)
    Qt::Alignment align = Qt::AlignLeft;
    Font font = bodyFont();
    Qt::PenStyle pen = Qt::SolidLine;   // Rule and Frame
    QString name;                 // set, the label's text can be changed by name (setText)
};

Item label(double x, double y, const QString& text, const Font& font = bodyFont(), const QString& name = {});
// Centred across the whole band.
Item centredLabel(double y, const QString& text, const Font& font = bodyFont(), const QString& name = {});
Item alignedLabel(const QRectF& rect, const QString& text, Qt::Alignment align, const Font& font = bodyFont(),
                  const QString& name = {});
// The value of a field of the current row (detail band).
Item field(double x, double y, const QString& fieldName, Formatter format = {}, const Font& font = bodyFont());
// The sum of a field over all printed rows (summary band).
Item sum(double x, double y, const QString& fieldName, Formatter format = {}, const Font& font = bodyFont());
// A horizontal rule.
Item rule(double x, double y, double width, Qt::PenStyle pen = Qt::SolidLine);
Item frame(const QRectF& rect, Qt::PenStyle pen = Qt::SolidLine);

struct Band {
    double height = 0;            // 0: the band is not printed
    QList<Item> items;
};

enum class Total { None, Sum, Text };

// A column of the table: a rectangle in the header band with its caption, the same rectangle
// in every detail band with the row's value, and in the summary band its total, if any.
struct Column {
    QString caption;
    QString field;
    Formatter format;             // the value's text (its field's kind, ui::formatField, when empty); also the sum's
    // Set: the cell's value worked out from its row (an exact price x quantity, say) instead of
    // the field's stored value; the column's sum adds these values.
    std::function<Decimal(const db::Dataset&, int row)> compute;
    Total total = Total::None;
    QString totalText;            // Total::Text: shown under the column in the summary
    QString totalCaption;         // "数量合计：": right-aligned in the rectangle left of the total
    double width = 0;             // 0: sized to the content, sharing the band's free width
    Qt::Alignment align = Qt::AlignHCenter;
};

struct Report {
    QString name;                 // print job and PDF title
    PageSetup page;
    db::Dataset* dataset = nullptr;   // its visible rows, in order; the current row never moves
    Band title, columnHeader, detail, summary;
    QList<Column> columns;
    QString summaryCaption;       // "合计：" at the left of the summary band

    // The text of a named label in any band (subtitles, receipt fields). False when no label
    // has that name.
    bool setText(const QString& itemName, const QString& text);
    QString text(const QString& itemName) const;
};

// Names of the labels of listReport's title band.
inline const QString kTitle = QStringLiteral("title");
inline const QString kSubtitle = QStringLiteral("subtitle");
inline const QString kSubtitleRight = QStringLiteral("subtitleRight");

enum class Subtitle { None, Left, LeftAndRight };
// The A4 list of the statistics: the title centred (40 px band, 70 px with a subtitle line at
// 48 px holding a left label and optionally a right-aligned one), column header, detail and
// summary bands of 25 px (the summary printed when a column has a total or a caption is set).
Report listReport(const QString& title, double sideMargin, db::Dataset* dataset, Subtitle subtitle = Subtitle::None);

// ---- The laid-out pages ----

enum class BandKind { Title, ColumnHeader, Detail, Summary };

struct Placed {
    enum Kind { Text, Rule, Frame };
    Kind kind = Text;
    BandKind band = BandKind::Detail;
    int row = -1;                 // the dataset row of a detail band
    int column = -1;              // the table column it belongs to
    QRectF rect;                  // millimetres from the paper's top-left corner
    QString text;
    QString family;               // the installed family chosen for the font
    double points = 9;
    bool bold = false;
    Qt::Alignment align = Qt::AlignLeft;
    Qt::PenStyle pen = Qt::SolidLine;
    bool clip = true;             // cut at the rectangle; a free label without a width runs on
};

struct PlacedBand {
    BandKind kind;
    int row = -1;
    QRectF rect;
};

struct Page {
    QList<PlacedBand> bands;
    QList<Placed> items;
    QStringList texts() const;                     // every text in placing order
    QStringList texts(BandKind kind) const;
    int count(BandKind kind) const;                // number of bands of that kind
};

struct Document {
    QString name;
    PageSetup page;
    QList<Page> pages;            // never empty
    int pageCount() const { return int(pages.size()); }
};

// Reads the dataset's visible rows (recordCount/valueAt) and places the bands page by page.
// A field the dataset lacks throws db::DbError. An empty dataset still gives one page.
Document layout(const Report& r);

// Draws one page. The painter's unit must be one millimetre with the origin at the paper's
// top-left corner.
void paintPage(QPainter& p, const Document& d, int index);
// One page as a picture at the given resolution (white paper).
QImage pageImage(const Document& d, int index, double dotsPerInch);
// Sets the device's paper to the document's size, no device margins (the report has its own).
void preparePaper(QPagedPaintDevice& device, const Document& d);
// Draws pages first..last (1-based, inclusive; 0 for all) on a printer or PDF writer.
// False when the device cannot be painted on (a printer that failed to start).
bool render(QPagedPaintDevice& device, const Document& d, int first = 0, int last = 0);
// Writes the document as a PDF file; false (with the reason) when the file cannot be written.
bool savePdf(const Document& d, const QString& fileName, QString* error = nullptr);

} // namespace report
