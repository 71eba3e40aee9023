#include "startup/lanxingapp.h"

#include "db/connection.h"
#include "ui/fonts.h"
#include "ui/guard.h"

#include <QGroupBox>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTranslator>
#include <QStyleFactory>

namespace {

// Fusion draws the focus of drop-down lists and tool buttons only after a Tab key; the dialogs
// that move the focus on Enter would leave it unseen. Here the focus always shows.
class LanxingStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p, const QWidget* w) const override
    {
        if (pe == PE_FrameGroupBox) {
            if (const auto* f = qstyleoption_cast<const QStyleOptionFrame*>(opt)) {
                drawGroupBoxFrame(*f, p, w);
                return;
            }
        }
        if (pe == PE_FrameFocusRect && (opt->state & State_HasFocus)) {
            if (const auto* f = qstyleoption_cast<const QStyleOptionFocusRect*>(opt)) {
                QStyleOptionFocusRect o(*f);
                o.state |= State_KeyboardFocusChange;
                QProxyStyle::drawPrimitive(pe, &o, p, w);
                return;
            }
        }
        QProxyStyle::drawPrimitive(pe, opt, p, w);
    }

    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p, const QWidget* w) const override
    {
        if (cc == CC_ComboBox && (opt->state & State_HasFocus)) {
            if (const auto* c = qstyleoption_cast<const QStyleOptionComboBox*>(opt)) {
                QStyleOptionComboBox o(*c);
                o.state |= State_KeyboardFocusChange;
                QProxyStyle::drawComplexControl(cc, &o, p, w);
                // A plain frame on top: the style's own focus line is faint on this palette.
                p->save();
                p->setPen(QPen(kFocusColour, 2));
                p->setBrush(Qt::NoBrush);
                p->drawRoundedRect(QRectF(opt->rect).adjusted(1, 1, -1, -1), 2, 2);
                p->restore();
                return;
            }
        }
        if (cc == CC_ScrollBar) {
            if (const auto* sb = qstyleoption_cast<const QStyleOptionSlider*>(opt)) {
                drawScrollBar(*sb, p, w);
                return;
            }
        }
        QProxyStyle::drawComplexControl(cc, opt, p, w);
    }

    static inline const QColor kFocusColour{31, 95, 191};

private:
    // Fusion stretches a small picture over the whole box on every paint, the costliest part of
    // a dialog's painting. The frame depends only on the box's size and its title line, so it is
    // drawn once per size and copied after.
    void drawGroupBoxFrame(const QStyleOptionFrame& opt, QPainter* p, const QWidget* w) const
    {
        const auto* box = qobject_cast<const QGroupBox*>(w);
        const bool titleLine = !box || box->isCheckable() || !box->title().isEmpty();
        const qreal dpr = p->device() ? p->device()->devicePixelRatio() : 1.0;
        const QSize size = opt.rect.size();
        // A box smaller than the picture's corners and title line is drawn past its edges: as is.
        if (size.width() < 24 || size.height() < 48 || size.width() * size.height() > 4'000'000) {
            QProxyStyle::drawPrimitive(PE_FrameGroupBox, &opt, p, w);
            return;
        }
        const QString key = QStringLiteral("lanxing-groupbox-%1x%2-%3-%4-%5")
                                .arg(size.width()).arg(size.height()).arg(dpr)
                                .arg(titleLine ? opt.fontMetrics.height() : 0).arg(opt.state & State_Enabled ? 1 : 0);
        QPixmap frame;
        if (!QPixmapCache::find(key, &frame)) {
            frame = QPixmap(size * dpr);
            frame.setDevicePixelRatio(dpr);
            frame.fill(Qt::transparent);
            QPainter fp(&frame);
            QStyleOptionFrame o(opt);
            o.rect = QRect(QPoint(0, 0), size);
            QProxyStyle::drawPrimitive(PE_FrameGroupBox, &o, &fp, w);
            fp.end();
            QPixmapCache::insert(key, frame);
        }
        p->drawPixmap(opt.rect.topLeft(), frame);
    }

    // Fusion's scroll bar costs about half a millisecond for every paint, and the grids behind a
    // dialog repaint theirs as it opens and closes. Drawn once per look and copied after: the key
    // holds everything the drawing reads.
    void drawScrollBar(const QStyleOptionSlider& opt, QPainter* p, const QWidget* w) const
    {
        const qreal dpr = p->device() ? p->device()->devicePixelRatio() : 1.0;
        const QSize size = opt.rect.size();
        // Fusion's bar is not the same picture moved when it is drawn away from the origin: a bar
        // drawn elsewhere than in its own widget is drawn as is.
        if (opt.rect.topLeft() != QPoint(0, 0) || size.isEmpty() || size.width() * size.height() > 1'000'000) {
            QProxyStyle::drawComplexControl(CC_ScrollBar, &opt, p, w);
            return;
        }
        const QString key = QStringLiteral("lanxing-scrollbar-%1x%2-%3-%4-%5-%6-%7-%8-%9")
                                .arg(size.width()).arg(size.height()).arg(dpr)
                                .arg(uint(opt.state)).arg(uint(opt.subControls)).arg(uint(opt.activeSubControls))
                                .arg(int(opt.orientation)).arg(int(opt.direction)).arg(opt.palette.cacheKey())
                          + QStringLiteral("-%1-%2-%3-%4-%5-%6-%7")
                                .arg(opt.minimum).arg(opt.maximum).arg(opt.sliderPosition).arg(opt.sliderValue)
                                .arg(opt.pageStep).arg(opt.singleStep).arg(opt.upsideDown ? 1 : 0);
        QPixmap bar;
        if (!QPixmapCache::find(key, &bar)) {
            bar = QPixmap(size * dpr);
            bar.setDevicePixelRatio(dpr);
            bar.fill(Qt::transparent);
            QPainter bp(&bar);
            QProxyStyle::drawComplexControl(CC_ScrollBar, &opt, &bp, w);
            bp.end();
            QPixmapCache::insert(key, bar);
        }
        p->drawPixmap(QPoint(0, 0), bar);
    }
};

} // namespace

QStyle* createLanxingStyle() { return new LanxingStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }

LanxingApplication::LanxingApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool LanxingApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const db::DbError& e) {
        ui::reportUnexpected(activeWindow(), e.message());
    } catch (const std::exception& e) {
        ui::reportUnexpected(activeWindow(), QString::fromUtf8(e.what()));
    }
    return false;
}

bool loadQtTranslations(QCoreApplication& app)
{
    auto* qt = new QTranslator(&app);
    if (!qt->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    QCoreApplication::installTranslator(qt);
    return true;
}

void LanxingApplication::applyLook()
{
    // One look on every platform: Fusion with a calm blue-grey palette, and a few rules for
    // the toolbar, buttons, tabs and grid titles. Edits and combo boxes keep the palette's own
    // drawing, so the focus colours some dialogs give their edits still show.
    setStyle(createLanxingStyle());
    QPalette p;
    p.setColor(QPalette::Window, QColor(238, 243, 250));
    p.setColor(QPalette::WindowText, QColor(20, 20, 20));
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(244, 248, 253));
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::Button, QColor(226, 234, 246));
    p.setColor(QPalette::ButtonText, QColor(20, 20, 20));
    p.setColor(QPalette::Highlight, QColor(58, 110, 165));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(255, 252, 220));
    p.setColor(QPalette::ToolTipText, Qt::black);
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(130, 130, 130));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(130, 130, 130));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(130, 130, 130));
    setPalette(p);
    setFont(fonts::songti(12));
    setStyleSheet(QStringLiteral(
        "QToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfefe, stop:1 #d6e2f2);"
        " border-bottom: 1px solid #9fb4d2; spacing: 1px; padding: 1px; }"
        "QToolBar QToolButton { border: 1px solid transparent; border-radius: 4px; color: #1c3a70; }"
        "QToolBar QToolButton:hover { border-color: #7a9cc6; background: #f4f8ff; }"
        "QToolBar QToolButton:pressed { background: #c9daf0; }"
        "QPushButton { border: 1px solid #7f9cc4; border-radius: 3px; padding: 2px 8px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fbfdff, stop:1 #d9e5f4); }"
        "QPushButton:hover { border-color: #3a6ea5; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #e6f0fb); }"
        "QPushButton:pressed { background: #c4d7ef; }"
        "QPushButton:default { border: 1px solid #2c5a8c; }"
        "QPushButton:focus { border: 2px solid #1f5fbf; }"
        "QPushButton:disabled { color: #8a8a8a; border-color: #b8c6d8; background: #e9eef5; }"
        "QTabBar::tab { border: 1px solid #9fb4d2; border-bottom: none; padding: 3px 14px; margin-right: 2px;"
        " background: #e2eaf6; border-top-left-radius: 3px; border-top-right-radius: 3px; }"
        "QTabBar::tab:selected { background: #ffffff; color: #1c3a70; font-weight: bold; }"
        "QTabBar::tab:hover:!selected { background: #f0f5fc; }"
        "QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f7faff, stop:1 #dbe5f3);"
        " border: none; border-right: 1px solid #a9bcd8; border-bottom: 1px solid #a9bcd8; padding: 2px 4px; }"
        "QMenuBar { background: #eef3fa; }"
        "QMenuBar::item:selected { background: #c9daf0; color: #1c3a70; }"
        "QStatusBar { background: #e2eaf6; }"
        "QStatusBar::item { border: none; }"
        "QGroupBox { color: #1c3a70; }"));
}
