/*
 * Shows one picture in a modal window fitted to it. The label is built once in the constructor;
 * each call of ShowPhoto replaces its picture, sizes and places the window, then blocks until it
 * is closed.
 */
#include "members/photo.h"

#include "app/formregistry.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

REGISTER_FORM(TphotoForm, photoForm);

TphotoForm::TphotoForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("photoForm"));
    setWindowTitle(QStringLiteral("会员照片"));
    setModal(true);
    resize(540, 400);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    // Without this the label would claim the picture's full size as its minimum, and the window
    // could not shrink below it.
    Image1->setMinimumSize(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Image1);
}

void TphotoForm::ShowPhoto(const QImage& picture)
{
    Image1->setPixmap(QPixmap::fromImage(picture));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // A photo larger than the screen would put the window's edges out of reach.
    const QSize size = picture.size().boundedTo(area.size());
    resize(size);
    // An 800 pixel wide picture in a 1920 pixel area starts 560 pixels from the area's left edge.
    move(area.left() + std::max(0, (area.width() - size.width()) / 2),
         area.top() + std::max(0, (area.height() - size.height()) / 2));
    exec();
}
