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
    p.fillRect(img.rect(), bg);
    // A few soft stars for the "澜星" (wave and star) name.
    for (int i = 0; i < 40; ++i) {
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
    p.setFont(f);
    p.drawText(QRect(0, 104, 500, 24), Qt::AlignCenter, QStringLiteral("会员 · 消费 · 结帐 · 提成 · 统计"));
    p.drawText(QRect(0, 128, 500, 24), Qt::AlignCenter, QStringLiteral("正在启动，请稍候……"));
    p.end();
    img.save(dir + QStringLiteral("/splash.jpg"), "JPG", 90);
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    splash(dir);
    return 0;
}
