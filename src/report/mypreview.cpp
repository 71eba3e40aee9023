/*
 * Shows the laid-out pages of a report on screen and sends the same pages to a printer or a PDF
 * file. The window owns the document; its page view borrows a pointer to it, keeps the page number
 * and zoom, and sizes a canvas that draws one page through report::paintPage. Toolbar buttons and
 * the track bar change the view's state, and the view then resizes or repaints the canvas.
 * Printing and saving work from the document itself, so zoom and current page have no effect on
 * them.
 */
#include "report/mypreview.h"

#include "app/formregistry.h"
#include "ui/widgets.h"
#include "ui/guard.h"
#include "ui/messages.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QPainter>
#include <QPainterPath>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSlider>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>

REGISTER_FORM(TMivoPreview, MivoPreview);

namespace {

constexpr int kBorder = 12;              // green around the page, in pixels
const QColor kBackground(0, 128, 0);     // the page view's green

// The canvas inside the scroll area: the current page, white, on green.
class PageCanvas : public QWidget {
public:
    explicit PageCanvas(TQRPreview* view) : QWidget(view), m_view(view)
    {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, kBackground);
        setPalette(pal);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const report::Document* d = m_view->document();
        // Without a page the automatically filled green background is all that shows.
        if (!d || d->pageCount() == 0) return;
        QPainter p(this);
        const QSize page = m_view->pageSizePixels();
        const QRect paper(kBorder, kBorder, page.width(), page.height());
        // A shadow 3 pixels right and down; it has to go first, or it would cover the page.
        p.fillRect(paper.translated(3, 3), QColor(0, 60, 0));
        p.fillRect(paper, Qt::white);
        // The clip is set while coordinates are still widget pixels. After the translation and
        // scaling, one unit is a millimetre from the paper's corner, which is what paintPage draws
        // in.
        p.setClipRect(paper);
        p.translate(paper.topLeft());
        const double perMm = m_view->pixelsPerMm();
        p.scale(perMm, perMm);
        report::paintPage(p, *d, m_view->pageNumber() - 1);
    }

private:
    TQRPreview* m_view;
};

// Toolbar pictures, drawn here so the window needs no image files.
QIcon drawnIcon(const std::function<void(QPainter&)>& draw)
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.2));
    draw(p);
    p.end();
    return QIcon(pm);
}

void sheet(QPainter& p, const QRectF& r)
{
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setPen(QPen(QColor(120, 120, 120), 1));
    for (double y = r.top() + 4; y < r.bottom() - 2; y += 3) p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
    // Puts back drawnIcon's pen, since callers go on drawing with it.
    p.setPen(QPen(QColor(40, 40, 40), 1.2));
}

// (dx, dy) is a unit vector pointing the way of the arrow. The base lies 4 pixels behind the tip
// and 3 to each side: tip (3, 3) with direction (0, -1) gives base corners (6, 7) and (0, 7).
void arrowHead(QPainter& p, QPointF tip, double dx, double dy)
{
    QPainterPath a;
    a.moveTo(tip);
    a.lineTo(tip.x() - dx * 4 - dy * 3, tip.y() - dy * 4 - dx * 3);
    a.lineTo(tip.x() - dx * 4 + dy * 3, tip.y() - dy * 4 + dx * 3);
    a.closeSubpath();
    p.fillPath(a, QColor(20, 90, 170));
}

QIcon pagingIcon(bool forward, bool toEnd)
{
    return drawnIcon([=](QPainter& p) {
        QPainterPath t;
        const double x0 = forward ? 7 : 17, x1 = forward ? 17 : 7;
        t.moveTo(x0, 5);
        t.lineTo(x1, 12);
        t.lineTo(x0, 19);
        t.closeSubpath();
        p.fillPath(t, QColor(20, 90, 170));
        if (toEnd) p.fillRect(QRectF(forward ? 18 : 4, 5, 2.5, 14), QColor(20, 90, 170));
    });
}

QIcon printerIcon(bool setup)
{
    return drawnIcon([=](QPainter& p) {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 3, 10, 7));
        p.setBrush(QColor(170, 170, 170));
        p.drawRoundedRect(QRectF(3, 9, 18, 8), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 14, 10, 7));
        if (setup) {
            p.setBrush(QColor(230, 160, 30));
            p.drawEllipse(QPointF(18, 18), 4, 4);
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(18, 18), 1.5, 1.5);
        }
    });
}

} // namespace

// ---------------------------------------------------------------- page view

TQRPreview::TQRPreview(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("QRPreview1"));
    setAlignment(Qt::AlignCenter);
    // The canvas keeps the size resizeCanvas() gives it, and the scroll bars appear once that
    // exceeds the view.
    setWidgetResizable(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBackground);
    setPalette(pal);
    viewport()->setAutoFillBackground(true);
    viewport()->setPalette(pal);
    m_canvas = new PageCanvas(this);
    setWidget(m_canvas);
    resizeCanvas();
}

void TQRPreview::setDocument(const report::Document* d)
{
    // The view does not own the document: whoever sets it must keep it alive, or call this again
    // with nullptr before it goes. The zoom is kept; the page starts over at 1.
    m_doc = d;
    m_page = 1;
    resizeCanvas();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

int TQRPreview::pageCount() const { return m_doc ? m_doc->pageCount() : 0; }

void TQRPreview::setZoom(int percent)
{
    // The track bar's left end asks for 0 % and so leaves the zoom as it was.
    if (percent < 2 || percent > 2000) return;
    m_zoom = percent;
    resizeCanvas();
}

void TQRPreview::setPageNumber(int n)
{
    // This check stops the previous and next buttons at the ends, and the last-page button when
    // there are no pages.
    if (n < 1 || n > pageCount()) return;
    if (n != m_page) {
        m_page = n;
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
    }
    // Going to the page already shown keeps the scroll position and only repaints.
    m_canvas->update();
}

// Example: at 96 dpi and 66 % this is 96 / 25.4 * 0.66, about 2.49 pixels, so an A4 page of 210 by
// 297 mm becomes 524 by 741 pixels.
double TQRPreview::pixelsPerMm() const { return logicalDpiX() / 25.4 * m_zoom / 100.0; }

QSize TQRPreview::pageSizePixels() const
{
    // A default QSize is -1 by -1, so resizeCanvas() then makes a bare green canvas of 23 by 23
    // pixels.
    if (!m_doc) return {};
    const double perMm = pixelsPerMm();
    return QSize(qRound(m_doc->page.paper.width() * perMm), qRound(m_doc->page.paper.height() * perMm));
}

void TQRPreview::resizeCanvas()
{
    const QSize page = pageSizePixels();
    m_canvas->resize(page.width() + 2 * kBorder, page.height() + 2 * kBorder);
    // A resize to the same size brings no repaint by itself, and a new document may have the same
    // paper.
    m_canvas->update();
}

void TQRPreview::zoomToFit()
{
    if (!m_doc) return;
    // maximumViewportSize() is the room without scroll bars, so the result does not depend on
    // whether bars show now.
    const QSize room = maximumViewportSize() - QSize(2 * kBorder, 2 * kBorder);
    const double perMm100 = logicalDpiX() / 25.4;
    // The tighter direction decides. With room for 976 by 676 pixels and A4 at 96 dpi (793.7 by
    // 1122.5 pixels at 100 %), the width allows about 123 % and the height 60.2 %, so the zoom
    // becomes 60. Rounding down keeps the page inside the view.
    const double z = 100.0 * std::min(room.width() / (m_doc->page.paper.width() * perMm100),
                                      room.height() / (m_doc->page.paper.height() * perMm100));
    setZoom(qFloor(z));
}

void TQRPreview::zoomToWidth()
{
    if (!m_doc) return;
    const double perMm100 = logicalDpiX() / 25.4;
    // A page taller than the view brings the vertical scroll bar, which takes its width.
    const int bar = verticalScrollBar()->sizeHint().width();
    // Example: a 1000-pixel view with a 17-pixel bar leaves 959, and A4 at 96 dpi gets 959 /
    // 793.7, rounded down to 120 %.
    const int room = maximumViewportSize().width() - 2 * kBorder - bar;
    setZoom(qFloor(100.0 * room / (m_doc->page.paper.width() * perMm100)));
}

// ---------------------------------------------------------------- window

TMivoPreview::TMivoPreview(QWidget* parent) : QDialog(parent)
{
    build();
    FormCreate();
}

// The document is moved into the window first, so the view can point at m_doc for as long as the
// window lives. build() has to come before setDocument() and FormCreate(), because it creates the
// controls they use. Closing deletes the window, so it has to be created with new.
TMivoPreview::TMivoPreview(report::Document document, QWidget* parent) : QDialog(parent), m_doc(std::move(document))
{
    build();
    QRPreview1->setDocument(&m_doc);
    FormCreate();
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowState(windowState() | Qt::WindowMaximized);
}

TMivoPreview::~TMivoPreview()
{
    // The global pointer is cleared only by the window it points to; closing another preview
    // leaves it alone.
    if (MivoPreview == this) MivoPreview = nullptr;
}

QAction* TMivoPreview::addButton(const QString& name, const QString& hint, const QIcon& icon, void (TMivoPreview::*handler)())
{
    auto* a = new QAction(icon, hint, this);
    a->setObjectName(name);
    a->setToolTip(hint);
    ToolBar1->addAction(a);
    if (QWidget* b = ToolBar1->widgetForAction(a)) b->setObjectName(name);
    ui::onEvent(a, &QAction::triggered, this, handler);
    return a;
}

void TMivoPreview::build()
{
    setObjectName(QStringLiteral("MivoPreview"));
    setWindowTitle(QStringLiteral("打印预览"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    resize(700, 480);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(24, 24));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    layout->addWidget(ToolBar1);

    ToolButton1 = addButton(QStringLiteral("ToolButton1"), QStringLiteral("按页面高度显示"), drawnIcon([](QPainter& p) {
                                sheet(p, QRectF(7, 4, 10, 16));
                                p.drawLine(QPointF(3, 4), QPointF(3, 20));
                                arrowHead(p, QPointF(3, 3), 0, -1);
                                arrowHead(p, QPointF(3, 21), 0, 1);
                            }), &TMivoPreview::ToolButton1Click);
    ToolButton2 = addButton(QStringLiteral("ToolButton2"), QStringLiteral("按页面宽度显示"), drawnIcon([](QPainter& p) {
                                sheet(p, QRectF(5, 7, 14, 14));
                                p.drawLine(QPointF(4, 3), QPointF(20, 3));
                                arrowHead(p, QPointF(3, 3), -1, 0);
                                arrowHead(p, QPointF(21, 3), 1, 0);
                            }), &TMivoPreview::ToolButton2Click);
    ToolButton3 = addButton(QStringLiteral("ToolButton3"), QStringLiteral("按实际大小显示"), drawnIcon([](QPainter& p) {
                                sheet(p, QRectF(4, 3, 16, 18));
                                QFont f = p.font();
                                f.setPixelSize(9);
                                f.setBold(true);
                                p.setFont(f);
                                p.setPen(QColor(20, 90, 170));
                                p.drawText(QRectF(4, 7, 16, 10), Qt::AlignCenter, QStringLiteral("1:1"));
                            }), &TMivoPreview::ToolButton3Click);

    TrackBar1 = new QSlider(Qt::Horizontal, ToolBar1);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setToolTip(QStringLiteral("任意比例调节"));
    TrackBar1->setRange(0, 100);
    TrackBar1->setSingleStep(1);
    TrackBar1->setPageStep(10);
    TrackBar1->setFixedWidth(150);
    ToolBar1->addWidget(TrackBar1);
    // The handler uses QRPreview1, which is created at the end of build(), so nothing may move the
    // slider between this line and that one.
    ui::onEvent(TrackBar1, &QSlider::valueChanged, this, &TMivoPreview::TrackBar1Change);
    ToolBar1->addSeparator();

    ToolButton5 = addButton(QStringLiteral("ToolButton5"), QStringLiteral("第一页"), pagingIcon(false, true),
                            &TMivoPreview::ToolButton5Click);
    ToolButton6 = addButton(QStringLiteral("ToolButton6"), QStringLiteral("前一页"), pagingIcon(false, false),
                            &TMivoPreview::ToolButton6Click);
    ToolButton7 = addButton(QStringLiteral("ToolButton7"), QStringLiteral("后一页"), pagingIcon(true, false),
                            &TMivoPreview::ToolButton7Click);
    ToolButton8 = addButton(QStringLiteral("ToolButton8"), QStringLiteral("最后一页"), pagingIcon(true, true),
                            &TMivoPreview::ToolButton8Click);
    ToolBar1->addSeparator();

    ToolButton10 = addButton(QStringLiteral("ToolButton10"), QStringLiteral("打印机和页面设置"), printerIcon(true),
                             &TMivoPreview::ToolButton10Click);
    ToolButton11 = addButton(QStringLiteral("ToolButton11"), QStringLiteral("打印"), printerIcon(false),
                             &TMivoPreview::ToolButton11Click);
    ToolButton13 = addButton(QStringLiteral("ToolButton13"), QStringLiteral("保存为PDF文件"), drawnIcon([](QPainter& p) {
                                 sheet(p, QRectF(4, 2, 16, 20));
                                 p.fillRect(QRectF(2, 11, 20, 8), QColor(200, 30, 30));
                                 QFont f = p.font();
                                 f.setPixelSize(8);
                                 f.setBold(true);
                                 p.setFont(f);
                                 p.setPen(Qt::white);
                                 p.drawText(QRectF(2, 11, 20, 8), Qt::AlignCenter, QStringLiteral("PDF"));
                             }), &TMivoPreview::ToolButton13Click);
    ToolBar1->addSeparator();

    BitBtn1 = ui::button(ToolBar1, "BitBtn1", QStringLiteral("关闭"), {});
    ToolBar1->addWidget(BitBtn1);
    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TMivoPreview::BitBtn1Click);

    QRPreview1 = new TQRPreview(this);
    layout->addWidget(QRPreview1, 1);
}

void TMivoPreview::FormCreate()
{
    // One third of the track bar: 66 %.
    TrackBar1->setValue(TrackBar1->maximum() / 3);
    // Sets the zoom even when the slider already stood at 33 and so reported no change.
    TrackBar1Change();
}

void TMivoPreview::ToolButton1Click() { QRPreview1->zoomToFit(); }
void TMivoPreview::ToolButton2Click() { QRPreview1->zoomToWidth(); }
void TMivoPreview::ToolButton3Click() { QRPreview1->setZoom(100); }
// Slider positions 0 to 100 stand for 0 to 200 %: 33 gives 66 %. The zoom buttons go straight to
// the view and do not move the slider.
void TMivoPreview::TrackBar1Change() { QRPreview1->setZoom(TrackBar1->value() * 2); }
void TMivoPreview::ToolButton5Click() { QRPreview1->setPageNumber(1); }
void TMivoPreview::ToolButton6Click() { QRPreview1->setPageNumber(QRPreview1->pageNumber() - 1); }
void TMivoPreview::ToolButton7Click() { QRPreview1->setPageNumber(QRPreview1->pageNumber() + 1); }
void TMivoPreview::ToolButton8Click() { QRPreview1->setPageNumber(QRPreview1->pageCount()); }

// Made on first use and then kept, so the choices made in the set-up dialog are still there when
// the report is printed. The paper is set from the document once, at creation, and does not
// overwrite later choices.
QPrinter* TMivoPreview::printer()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setDocName(m_doc.name);
        report::preparePaper(*m_printer, m_doc);
    }
    return m_printer.get();
}

void TMivoPreview::ToolButton10Click()
{
    QPrintDialog dlg(printer(), this);
    dlg.setObjectName(QStringLiteral("PrintDialog"));
    dlg.setWindowTitle(QStringLiteral("打印机和页面设置"));
    dlg.setMinMax(1, std::max(1, m_doc.pageCount()));
    dlg.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                   QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies);
    // Cancelling does not take back an earlier choice.
    if (dlg.exec() == QDialog::Accepted) m_printerChosen = true;
}

void TMivoPreview::ToolButton11Click()
{
    // Without a chosen printer and without a default one there is nothing to print on: the
    // set-up dialog lets the operator pick one (or a file).
    if (!m_printerChosen && QPrinterInfo::defaultPrinter().isNull()) {
        ToolButton10Click();
        if (!m_printerChosen) return;
    }
    QPrinter* p = printer();
    const bool range = p->printRange() == QPrinter::PageRange;
    // 0 and 0 make render() print all pages; a chosen range of 2 to 3 is passed on as those
    // numbers.
    if (!report::render(*p, m_doc, range ? p->fromPage() : 0, range ? p->toPage() : 0))
        ui::showError(this, QStringLiteral("打印机无法打印，请检查打印机设置！"));
}

bool TMivoPreview::saveAsPdf(const QString& fileName)
{
    QString error;
    if (report::savePdf(m_doc, fileName, &error)) return true;
    ui::showError(this, error);
    return false;
}

void TMivoPreview::ToolButton13Click()
{
    QString name = m_doc.name.isEmpty() ? QStringLiteral("报表") : m_doc.name;
    // Characters that Windows forbids in file names become underscores: a name like a/b:c is
    // offered as a_b_c.pdf.
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    QFileDialog dlg(this, QStringLiteral("保存为PDF文件"), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                    QStringLiteral("PDF 文件 (*.pdf)"));
    dlg.setObjectName(QStringLiteral("PdfFileDialog"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(QStringLiteral("pdf"));
    dlg.selectFile(name + QStringLiteral(".pdf"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    saveAsPdf(dlg.selectedFiles().constFirst());
}

void TMivoPreview::BitBtn1Click() { close(); }

void TMivoPreview::closeEvent(QCloseEvent* e)
{
    // m_doc is destroyed before the child widgets are, so the view has to drop its pointer while
    // the document still exists.
    QRPreview1->setDocument(nullptr);
    QDialog::closeEvent(e);
}

void previewReport(const report::Report& r, QWidget* parent)
{
    // The report is laid out into finished texts first, so the preview does not read the dataset
    // again. The window is gone once exec() returns, and w must not be used after it.
    auto* w = new TMivoPreview(report::layout(r), parent);
    w->exec();   // frees the window when it closes
}

TMivoPreview* openReportPreview(const report::Report& r)
{
    // Without a parent and deleted on closing: the returned pointer is valid only while the window
    // is open. Application modality still blocks the other windows, although show() returns at
    // once.
    auto* w = new TMivoPreview(report::layout(r));
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    return w;
}
