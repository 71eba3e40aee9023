#pragma once
// 打印预览: the one preview window of every printout. It shows the laid-out pages of a report,
// zooms, pages, sets up the printer, prints, and saves the report as a PDF file.
//
// Every "打印" of the system calls previewReport(report, this): the report is laid out from
// its dataset, a new preview window opens on page 1 at 66 %, and the call returns when the
// window is closed. openReportPreview() shows it without waiting (the recharge receipt).
#include "report/report.h"

#include <QDialog>
#include <QScrollArea>
#include <memory>

class QAction;
class QIcon;
class QPrinter;
class QPushButton;
class QSlider;
class QToolBar;
class QToolButton;

// The page view: one page on a green background, zoomed in percent.
class TQRPreview : public QScrollArea {
    Q_OBJECT
public:
    explicit TQRPreview(QWidget* parent = nullptr);
    void setDocument(const report::Document* d);
    const report::Document* document() const { return m_doc; }

    int zoom() const { return m_zoom; }
    // A zoom below 2 % or above 2000 % is ignored.
    void setZoom(int percent);
    int pageNumber() const { return m_page; }        // 1-based
    int pageCount() const;
    // A page number below 1 or beyond the last page is ignored; another page scrolls the view
    // back to its top-left corner.
    void setPageNumber(int n);
    void zoomToFit();         // the whole page in the view
    void zoomToWidth();       // the page's width in the view

    double pixelsPerMm() const;
    QSize pageSizePixels() const;

private:
    friend class PageCanvas;
    const report::Document* m_doc = nullptr;
    int m_zoom = 100;
    int m_page = 1;
    QWidget* m_canvas;
    void resizeCanvas();
};

class TMivoPreview : public QDialog {
    Q_OBJECT
public:
    explicit TMivoPreview(QWidget* parent = nullptr);
    TMivoPreview(report::Document document, QWidget* parent = nullptr);
    ~TMivoPreview() override;

    const report::Document& document() const { return m_doc; }
    // The printer "打印" prints on: the one chosen in the set-up dialog, else the default.
    QPrinter* printer();
    // Whether a printer was chosen (set-up dialog or a caller).
    bool printerChosen() const { return m_printerChosen; }
    void setPrinterChosen(bool chosen) { m_printerChosen = chosen; }
    // Writes the report as a PDF file; shows an error and answers false when it cannot.
    bool saveAsPdf(const QString& fileName);

    QToolBar* ToolBar1;
    QAction* ToolButton1;
    QAction* ToolButton2;
    QAction* ToolButton3;
    QSlider* TrackBar1;
    QAction* ToolButton5;
    QAction* ToolButton6;
    QAction* ToolButton7;
    QAction* ToolButton8;
    QAction* ToolButton10;
    QAction* ToolButton11;
    QAction* ToolButton13;    // save as PDF
    QPushButton* BitBtn1;
    TQRPreview* QRPreview1;

public slots:
    void FormCreate();
    void ToolButton1Click();
    void ToolButton2Click();
    void ToolButton3Click();
    void TrackBar1Change();
    void ToolButton5Click();
    void ToolButton6Click();
    void ToolButton7Click();
    void ToolButton8Click();
    void ToolButton10Click();
    void ToolButton11Click();
    void ToolButton13Click();
    void BitBtn1Click();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void build();
    QAction* addButton(const QString& name, const QString& hint, const QIcon& icon, void (TMivoPreview::*handler)());
    report::Document m_doc;
    std::unique_ptr<QPrinter> m_printer;
    bool m_printerChosen = false;
};

extern TMivoPreview* MivoPreview;

// Lays the report out and previews it; returns when the preview window is closed.
void previewReport(const report::Report& r, QWidget* parent = nullptr);
// The same, returning at once (the caller goes on while it is open); the window belongs to the
// application and frees itself when closed.
TMivoPreview* openReportPreview(const report::Report& r);
