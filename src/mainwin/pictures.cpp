/*
 * Paints small pictures with QPainter instead of loading image files, and runs one animated
 * widget. A picture function takes a transparent canvas, paints it in fixed pixel coordinates and
 * returns it, so the shapes do not scale with another canvas size. WaveAnimation keeps its whole
 * state in m_phase: a timer that runs between the show and hide events advances it and asks for a
 * repaint, and paintEvent computes every star and wave from that number and the widget's size.
 */
#include "mainwin/pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTimer>
#include <QtMath>

namespace pictures {

namespace {

const QColor kInk(40, 70, 120);
const QColor kAccent(214, 96, 150);
const QColor kGold(236, 176, 52);
const QColor kGreen(60, 160, 90);

// The fill is required: a new QPixmap has undefined contents, and the drawing code covers only
// part of it.
QPixmap canvas(int w, int h)
{
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    return pm;
}

// Draws a head and shoulders around c, reaching from 14.5 * s above it to 12 * s below. It leaves
// the painter without a pen and with the body brush, so a caller must set its own pen before
// drawing lines.
void person(QPainter& p, QPointF c, qreal s, const QColor& body)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 214, 180));
    p.drawEllipse(c + QPointF(0, -9 * s), 5.5 * s, 5.5 * s);
    QPainterPath b;
    b.moveTo(c + QPointF(-10 * s, 12 * s));
    b.quadTo(c + QPointF(-10 * s, -2 * s), c + QPointF(0, -2 * s));
    b.quadTo(c + QPointF(10 * s, -2 * s), c + QPointF(10 * s, 12 * s));
    b.closeSubpath();
    p.setBrush(body);
    p.drawPath(b);
}

// Coordinates assume the 70 x 40 canvas of toolPicture, with mid as its centre. Painter state
// carries over from one shape to the next inside a case, so the order of setPen, setBrush and draw
// calls matters.
void drawTool(QPainter& p, Tool t)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF mid(35, 20);
    QPen pen(kInk, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (t) {
    case Tool::Visit: {
        person(p, mid + QPointF(-4, 2), 1.3, kAccent);
        p.setPen(QPen(kGreen, 3.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(50, 8), QPointF(50, 22));
        p.drawLine(QPointF(43, 15), QPointF(57, 15));
        break;
    }
    case Tool::Checkout: {
        p.setPen(QPen(kInk, 1.5));
        for (int i = 0; i < 3; ++i) {
            // A factor of 100 leaves the gold unchanged; the next two discs use 112 and 124. Each
            // disc lies 7 higher and 4 further right than the one before and overlaps it.
            p.setBrush(kGold.darker(100 + i * 12));
            p.drawEllipse(QRectF(18 + i * 4, 24 - i * 7, 26, 10));
        }
        p.setBrush(QColor(120, 190, 120));
        p.drawRoundedRect(QRectF(40, 8, 16, 26), 2, 2);
        p.setPen(QPen(Qt::white, 2));
        // Text takes its colour from the pen, hence the switch to white just before.
        p.drawText(QRectF(40, 8, 16, 26), Qt::AlignCenter, QStringLiteral("¥"));
        break;
    }
    case Tool::Members: {
        QLinearGradient g(18, 6, 52, 34);
        g.setColorAt(0, kAccent.lighter(130));
        g.setColorAt(1, kAccent.darker(120));
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(16, 7, 38, 26), 4, 4);
        p.setBrush(kGold);
        p.drawRect(QRectF(21, 13, 9, 7));
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(21, 26), QPointF(48, 26));
        break;
    }
    case Tool::Reports: {
        p.setPen(pen);
        p.drawLine(QPointF(16, 34), QPointF(56, 34));
        p.drawLine(QPointF(16, 34), QPointF(16, 5));
        const QColor bars[] = {kAccent, kGold, kGreen, QColor(80, 130, 210)};
        const int heights[] = {12, 20, 15, 26};
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 4; ++i) {
            p.setBrush(bars[i]);
            // Every bar ends at y = 33, just above the axis at 34, whatever its height: the 26
            // high bar starts at y = 7. A step of 9 with a width of 7 leaves gaps of 2.
            p.drawRect(QRectF(20 + i * 9, 33 - heights[i], 7, heights[i]));
        }
        break;
    }
    case Tool::Settings: {
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(QColor(150, 160, 180));
        QPainterPath gear;
        for (int i = 0; i < 16; ++i) {
            // Sixteen points, 22.5 degrees apart, alternate between radius 15 and 11, which gives
            // eight teeth. Point 0 is (50, 20); point 1 is about (45.2, 24.2).
            const qreal a = i * M_PI / 8;
            const qreal r = (i % 2 == 0) ? 15 : 11;
            const QPointF pt = mid + QPointF(r * qCos(a), r * qSin(a));
            if (i == 0) gear.moveTo(pt); else gear.lineTo(pt);
        }
        gear.closeSubpath();
        gear.addEllipse(mid, 5, 5);
        // With odd-even filling the circle inside the outline becomes a hole, and the transparent
        // canvas shows through it.
        gear.setFillRule(Qt::OddEvenFill);
        p.drawPath(gear);
        break;
    }
    case Tool::Reminders: {
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(kGold);
        QPainterPath bell;
        bell.moveTo(22, 30);
        bell.quadTo(26, 27, 26, 18);
        bell.quadTo(26, 7, 35, 7);
        bell.quadTo(44, 7, 44, 18);
        bell.quadTo(44, 27, 48, 30);
        bell.closeSubpath();
        p.drawPath(bell);
        p.setBrush(kInk);
        p.drawEllipse(QPointF(35, 33), 3, 3);
        p.setPen(QPen(kAccent, 2, Qt::SolidLine, Qt::RoundCap));
        // drawArc counts in sixteenths of a degree, counter-clockwise from three o'clock. This arc
        // runs from 100 to 260 degrees, a left-hand curve; the next runs from -80 to 80, its
        // mirror image.
        p.drawArc(QRectF(14, 8, 10, 16), 100 * 16, 160 * 16);
        p.drawArc(QRectF(46, 8, 10, 16), -80 * 16, 160 * 16);
        break;
    }
    case Tool::Password: {
        p.setPen(QPen(kInk, 1.8));
        p.setBrush(kGold);
        p.drawEllipse(QPointF(24, 20), 9, 9);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(22, 20), 3, 3);
        p.setBrush(kGold);
        QPainterPath shaft;
        shaft.addRect(QRectF(32, 17, 24, 6));
        shaft.addRect(QRectF(46, 23, 4, 6));
        shaft.addRect(QRectF(52, 23, 4, 8));
        // Merging the three rectangles removes the edges they share, so the pen outlines one shape
        // without lines across it.
        p.drawPath(shaft.simplified());
        break;
    }
    case Tool::ShopInfo: {
        p.setPen(QPen(kInk, 1.6));
        p.setBrush(kAccent);
        QPolygonF roof;
        roof << QPointF(14, 17) << QPointF(35, 4) << QPointF(56, 17);
        p.drawPolygon(roof);
        p.setBrush(QColor(250, 246, 236));
        p.drawRect(QRectF(19, 17, 32, 18));
        p.setBrush(QColor(120, 170, 220));
        p.drawRect(QRectF(23, 21, 9, 8));
        p.setBrush(kGold.darker(130));
        p.drawRect(QRectF(38, 22, 8, 13));
        break;
    }
    case Tool::ShiftChange: {
        person(p, QPointF(24, 22), 1.0, kAccent);
        person(p, QPointF(46, 22), 1.0, QColor(80, 130, 210));
        p.setPen(QPen(kGreen, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // At scale 1.0 the figures span y = 7.5 to 34, so this arrow passes above their heads and
        // the one at y = 37 below them.
        p.drawLine(QPointF(28, 4), QPointF(42, 4));
        p.drawLine(QPointF(38, 1), QPointF(42, 4));
        p.drawLine(QPointF(38, 7), QPointF(42, 4));
        p.drawLine(QPointF(28, 37), QPointF(42, 37));
        p.drawLine(QPointF(32, 34), QPointF(28, 37));
        p.drawLine(QPointF(32, 40), QPointF(28, 37));
        break;
    }
    case Tool::Exit: {
        p.setPen(QPen(QColor(200, 50, 50), 3.2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Starting at 120 degrees and sweeping 300 ends at 60, which leaves a 60 degree gap
        // centred on the top, where the vertical bar goes.
        p.drawArc(QRectF(21, 7, 28, 28), 120 * 16, 300 * 16);
        p.drawLine(QPointF(35, 4), QPointF(35, 20));
        break;
    }
    }
}

// A standing figure 40 x 59: head, hair, body and legs.
QPixmap figure(bool female)
{
    // Parts are painted from back to front, since later shapes cover earlier ones: the long hair
    // must come before the face, and the fringe and tie after what they lie on.
    QPixmap pm = canvas(40, 59);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor skin(250, 214, 180);
    const QColor hair = female ? QColor(90, 50, 30) : QColor(40, 40, 40);
    const QColor cloth = female ? kAccent : QColor(70, 110, 190);
    p.setPen(Qt::NoPen);
    if (female) {  // long hair behind the head
        p.setBrush(hair);
        p.drawRoundedRect(QRectF(11, 4, 18, 20), 8, 8);
    }
    p.setBrush(skin);
    p.drawEllipse(QPointF(20, 12), 7, 8);
    p.setBrush(hair);
    QPainterPath fringe;
    fringe.moveTo(13, 11);
    fringe.quadTo(14, 2, 20, 3);
    fringe.quadTo(27, 2, 27, 11);
    fringe.quadTo(21, 6, 13, 11);
    p.drawPath(fringe);
    p.setBrush(cloth);
    QPainterPath body;
    if (female) {  // a dress
        // The dress widens from 12 at the shoulders to 26 at the hem, and the hem at y = 46 is
        // where the legs begin.
        body.moveTo(14, 22);
        body.lineTo(26, 22);
        body.lineTo(33, 46);
        body.lineTo(7, 46);
        body.closeSubpath();
    } else {       // a jacket
        body.addRoundedRect(QRectF(10, 21, 20, 22), 4, 4);
    }
    p.drawPath(body);
    p.setBrush(skin);
    p.drawRect(QRectF(6, 23, 4, 14));
    p.drawRect(QRectF(30, 23, 4, 14));
    p.setBrush(female ? skin : QColor(50, 60, 80));
    p.drawRect(QRectF(14, 46, 4, 11));
    p.drawRect(QRectF(22, 46, 4, 11));
    if (!female) {  // a tie
        p.setBrush(QColor(200, 50, 50));
        QPolygonF tie;
        tie << QPointF(20, 22) << QPointF(22, 26) << QPointF(20, 36) << QPointF(18, 26);
        p.drawPolygon(tie);
    }
    return pm;
}

} // namespace

QPixmap toolPicture(Tool t)
{
    QPixmap pm = canvas(70, 40);
    QPainter p(&pm);
    drawTool(p, t);
    return pm;
}

// Nothing is cached: each call paints a new pixmap.
QPixmap lady() { return figure(true); }
QPixmap gentleman() { return figure(false); }

} // namespace pictures

// The timer is a child of the widget and is deleted with it. It is only configured here; showEvent
// starts it.
WaveAnimation::WaveAnimation(QWidget* parent) : QWidget(parent), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("Animate1"));
    m_timer->setInterval(120);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // One round takes 360 ticks of 120 ms, about 43 seconds. The sines in paintEvent multiply
        // the phase by whole numbers of degrees, so they continue smoothly when it returns to 0.
        m_phase = (m_phase + 1) % 360;
        update();
    });
}

void WaveAnimation::showEvent(QShowEvent*) { m_timer->start(); }
// Stopping the timer spares a hidden widget its ticks; m_phase is kept, so the motion resumes
// where it stopped.
void WaveAnimation::hideEvent(QHideEvent*) { m_timer->stop(); }

void WaveAnimation::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(28, 58, 112));
    sky.setColorAt(1, QColor(120, 40, 110));
    p.fillRect(r, sky);
    for (int i = 0; i < 9; ++i) {
        // Stars start 37 pixels apart and wrap at the right edge: at width 150 and phase 0, star 5
        // would be at 185 and lands at 35.
        const qreal x = std::fmod(i * 37.0 + m_phase * 0.2, r.width());
        // The lower limit of 12 keeps the divisor above zero in a very low widget. At height 90
        // the divisor is 40, so star 2 gets 6 + 46 % 40 = 12.
        const qreal y = 6 + (i * 23) % int(std::max(12.0, r.height() * 0.45));
        // The value swings between 0.5 and 3.5. At 8 degrees a tick a star pulses once in 45
        // ticks, about 5.4 seconds, and the 40 degree offsets keep the nine stars out of step.
        const qreal glow = 2.0 + 1.5 * qSin((m_phase * 8 + i * 40) * M_PI / 180);
        QRadialGradient g(QPointF(x, y), glow * 2);
        g.setColorAt(0, QColor(255, 255, 255, 220));
        g.setColorAt(1, QColor(255, 255, 255, 0));
        // The waves below also rely on this: they set a brush but no pen, so their outlines stay
        // undrawn.
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(QPointF(x, y), glow * 2, glow * 2);
    }
    // Each further wave lies 10 pixels lower, moves faster (6, 8, then 10 degrees a tick) and is
    // less transparent. Four degrees per pixel makes a crest every 90 pixels.
    for (int k = 0; k < 3; ++k) {
        QPainterPath w;
        const qreal base = r.height() * 0.62 + k * 10;
        w.moveTo(0, base);
        for (int x = 0; x <= int(r.width()); x += 4)
            w.lineTo(x, base + 4 * qSin((x * 4 + m_phase * (6 + 2 * k) + k * 60) * M_PI / 180));
        // The path goes down to the bottom corners so that the fill covers everything under the
        // crest line.
        w.lineTo(r.width(), r.height());
        w.lineTo(0, r.height());
        w.closeSubpath();
        p.setBrush(QColor(255, 255, 255, 40 + k * 25));
        p.drawPath(w);
    }
}
