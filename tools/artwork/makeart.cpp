// Draws the program's pictures (splash, icons) into resources/images. Run by hand when a
// picture changes; the pictures are committed.
//   g++ -std=c++20 -fPIC makeart.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/makeart && /tmp/makeart ../../resources/images
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

// Paints two pictures in memory with one shared colour gradient and writes each into the folder
// that main passes on. The two drawing functions share no state, so either can run first. Inside
// each, order matters: later shapes are blended over earlier ones. The banner's text takes its
// font from the lookup below, which needs the application object main creates first.
static QString cjkFamily()
{
    for (const QString& f : QFontDatabase::families())
        if (f.contains(QStringLiteral("WenQuanYi"), Qt::CaseInsensitive)) return f;
    return QStringLiteral("sans");
}

static void splash(const QString& dir)
{
    QImage img(500, 228, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 500, 228);
    bg.setColorAt(0, QColor(28, 58, 112));
    bg.setColorAt(1, QColor(120, 40, 110));
    // A new QImage holds undefined pixels, so this fill has to cover all of it before anything is
    // blended on top.
    p.fillRect(img.rect(), bg);
    // A few soft stars for the "澜星" (wave and star) name.
    for (int i = 0; i < 40; ++i) {
        // The remainders scatter the stars the same way on every run and keep them in the upper
        // 140 rows: i = 6 gives x = 582 % 500 = 82, y = 318 % 140 = 38.
        const int x = (i * 97) % 500, y = (i * 53) % 140;
        QRadialGradient g(x, y, 6);
        g.setColorAt(0, QColor(255, 255, 255, 200));
        g.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(x, y), 6, 6);
    }
    // Waves.
    for (int k = 0; k < 3; ++k) {
        QPainterPath w;
        w.moveTo(0, 170 + k * 18);
        // The last arc starts at x = 500 and ends at 550, past the right edge, where the image
        // cuts it off.
        for (int x = 0; x <= 500; x += 50) w.quadTo(x + 25, 155 + k * 18, x + 50, 170 + k * 18);
        w.lineTo(500, 228);
        w.lineTo(0, 228);
        p.setBrush(QColor(255, 255, 255, 40 + k * 25));
        p.drawPath(w);
    }
    p.setPen(Qt::white);
    QFont f(cjkFamily());
    f.setPixelSize(34);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 50, 500, 50), Qt::AlignCenter, QStringLiteral("澜星美容美发管理系统"));
    f.setPixelSize(14);
    f.setBold(false);
    // The painter keeps its own copy of the font, so the smaller size needs setting again.
    p.setFont(f);
    p.drawText(QRect(0, 104, 500, 24), Qt::AlignCenter, QStringLiteral("会员 · 消费 · 结帐 · 提成 · 统计"));
    p.drawText(QRect(0, 128, 500, 24), Qt::AlignCenter, QStringLiteral("正在启动，请稍候……"));
    p.end();
    img.save(dir + QStringLiteral("/splash.jpg"), "JPG", 90);
}

// The program's icon: a star over waves, for the menu entry and the window frames.
static void icon(const QString& dir)
{
    QImage img(256, 256, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 256, 256);
    bg.setColorAt(0, QColor(28, 58, 112));
    bg.setColorAt(1, QColor(120, 40, 110));
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        // Starts straight up, since y grows downwards, and turns 36 degrees a step; even steps are
        // tips, odd ones notches. i = 0 gives (128, 28).
        const double a = -M_PI / 2 + i * M_PI / 5, r = (i % 2) ? 30 : 72;
        const QPointF pt(128 + r * std::cos(a), 100 + r * std::sin(a));
        if (i == 0) star.moveTo(pt);
        else star.lineTo(pt);
    }
    star.closeSubpath();
    p.setBrush(QColor(255, 226, 120));
    p.drawPath(star);
    p.setClipRect(QRectF(8, 8, 240, 240));
    for (int k = 0; k < 3; ++k) {
        QPainterPath w;
        w.moveTo(8, 176 + k * 20);
        for (int x = 8; x < 248; x += 60) w.quadTo(x + 30, 160 + k * 20, x + 60, 176 + k * 20);
        w.lineTo(248, 248);
        w.lineTo(8, 248);
        p.setBrush(QColor(255, 255, 255, 60 + k * 40));
        p.drawPath(w);
    }
    p.end();
    img.save(dir + QStringLiteral("/lanxing.png"));
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    splash(dir);
    icon(dir);
    return 0;
}
