/*
 * Shows a fixed-size launcher of eight buttons over a painted background. The constructor wires
 * all eight clicks; the slots of the first three are below, the others in tjbb_others.cpp. Each
 * slot asks for its right first and opens its statistics window only when requireRight agrees,
 * while the launcher itself stays open beneath.
 */
#include "stats/tjbb.h"

#include "app/formregistry.h"
#include "signin/rights.h"
#include "stats/hycztj.h"
#include "stats/hyqktj.h"
#include "stats/hyxftj.h"
#include "ui/guard.h"
#include "ui/widgets.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QRadialGradient>

REGISTER_FORM(TtjbbForm, tjbbForm);

namespace {

// The launcher's background: a soft blue-to-lilac wash with a few light rings, drawn once.
QPixmap launcherBackground(const QSize& size)
{
    // A new pixmap has undefined content; the wash fills the whole rectangle before anything is
    // blended over it.
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wash(0, 0, size.width(), size.height());
    wash.setColorAt(0.0, QColor(198, 222, 246));
    wash.setColorAt(0.55, QColor(226, 216, 244));
    wash.setColorAt(1.0, QColor(246, 226, 236));
    p.fillRect(pm.rect(), wash);
    // Centres and radii pair up by index, so both arrays and the loop's 4 must change together.
    // Circles may run over the edge and are clipped: the first spans x from 60 - 90 = -30 to 150.
    const QPointF centres[] = {{60, 40}, {300, 200}, {250, 30}, {40, 210}};
    const qreal radii[] = {90, 110, 50, 60};
    for (int i = 0; i < 4; ++i) {
        QRadialGradient glow(centres[i], radii[i]);
        // White fades from alpha 110 in the middle to 0 at the rim, and no pen is set, so the
        // circles show no hard outline.
        glow.setColorAt(0.0, QColor(255, 255, 255, 110));
        glow.setColorAt(1.0, QColor(255, 255, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(centres[i], radii[i], radii[i]);
    }
    return pm;
}

// Rounded, raised button with highlight shading; the caption stays centred.
const char* const kShapeButtonStyle =
    "QPushButton {"
    " border: 1px solid #4a6a9a; border-radius: 15px;"
    " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:0.45 #dbe8fb, stop:1 #9db8e6);"
    " color: #1c2f57; font-weight: bold; }"
    "QPushButton:hover {"
    " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:0.45 #fff1c9, stop:1 #f2c66b); }"
    "QPushButton:pressed {"
    " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #9db8e6, stop:1 #ffffff);"
    " padding-top: 2px; padding-left: 2px; }"
    "QPushButton:focus { border: 2px solid #c0392b; }";

} // namespace

TtjbbForm::TtjbbForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("tjbbForm"));
    setWindowTitle(QStringLiteral("统计报表"));
    setModal(true);
    setFixedSize(342, 234);
    // setWindowFlags replaces the whole set, which is why Qt::Dialog is named again beside the
    // hints.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    // Created before the buttons, because later siblings are stacked on top; created after them it
    // would cover them.
    fcImager1 = ui::label(this, "fcImager1", QString(), {0, 0, 342, 234});
    fcImager1->setPixmap(launcherBackground(QSize(342, 234)));

    // Gives every button the same size, style and cursor. The style's corner radius of 15 stays
    // below half the height of 40.
    auto shape = [this](const char* name, const QString& caption, int x, int y) {
        QPushButton* b = ui::button(this, name, caption, {x, y, 130, 40});
        b->setStyleSheet(QString::fromLatin1(kShapeButtonStyle));
        b->setCursor(Qt::PointingHandCursor);
        return b;
    };
    fcShapeBtn1 = shape("fcShapeBtn1", QStringLiteral("会员情况统计"), 26, 16);
    fcShapeBtn2 = shape("fcShapeBtn2", QStringLiteral("会员消费统计"), 186, 16);
    fcShapeBtn3 = shape("fcShapeBtn3", QStringLiteral("会员充值统计"), 26, 70);
    fcShapeBtn4 = shape("fcShapeBtn4", QStringLiteral("兑换商品统计"), 186, 70);
    fcShapeBtn5 = shape("fcShapeBtn5", QStringLiteral("库存商品统计"), 26, 124);
    fcShapeBtn6 = shape("fcShapeBtn6", QStringLiteral("商品消费统计"), 186, 124);
    fcShapeBtn7 = shape("fcShapeBtn7", QStringLiteral("综合统计"), 186, 178);
    fcShapeBtn8 = shape("fcShapeBtn8", QStringLiteral("员工提成统计"), 26, 178);

    // Tab walks the buttons as they are read, row by row (7 sits right of 8).
    setTabOrder(fcShapeBtn6, fcShapeBtn8);
    // Creation order would give 6, 7, 8. The call above puts 8 behind 6, and this one puts 7
    // behind 8.
    setTabOrder(fcShapeBtn8, fcShapeBtn7);
    // Set once at construction and not again in Open.
    fcShapeBtn1->setFocus();

    ui::onEvent(fcShapeBtn1, &QPushButton::clicked, this, &TtjbbForm::fcShapeBtn1Click);
    ui::onEvent(fcShapeBtn2, &QPushButton::clicked, this, &TtjbbForm::fcShapeBtn2Click);
    ui::onEvent(fcShapeBtn3, &QPushButton::clicked, this, &TtjbbForm::fcShapeBtn3Click);
    ui::onEvent(fcShapeBtn4, &QPushButton::clicked, this, &TtjbbForm::fcShapeBtn4Click);
    ui::onEvent(fcShapeBtn5, &QPushButton::clicked, this, &TtjbbForm::fcShapeBtn5Click);
    ui::onEvent(fcShapeBtn6, &QPushButton::clicked, this, &TtjbbForm::fcShapeBtn6Click);
    ui::onEvent(fcShapeBtn7, &QPushButton::clicked, this, &TtjbbForm::fcShapeBtn7Click);
    ui::onEvent(fcShapeBtn8, &QPushButton::clicked, this, &TtjbbForm::fcShapeBtn8Click);
}

// Needs no preparation, unlike the statistics windows with a Prepare, since the launcher holds no
// data.
void TtjbbForm::Open() { exec(); }

void TtjbbForm::fcShapeBtn1Click()
{
    // The right is asked for by this text, a literal separate from the button's caption, so
    // rewording the caption does not change which right is checked.
    if (!requireRight(this, QStringLiteral("会员情况统计"))) return;
    hyqktjForm->Open();
}

void TtjbbForm::fcShapeBtn2Click()
{
    if (!requireRight(this, QStringLiteral("会员消费统计"))) return;
    hyxftjForm->Open();
}

void TtjbbForm::fcShapeBtn3Click()
{
    // A refusal returns before the form is touched, so its opening steps do not run.
    if (!requireRight(this, QStringLiteral("会员充值统计"))) return;
    hycztjForm->Open();
}
