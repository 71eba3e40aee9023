/*
 * Shows the member list, the member form in its registration, editing and finder states, and the
 * photo window. The form is loaded first and changed afterwards, and the pictures are drawn in
 * code, so no image file is needed.
 */
#include "data/zelvoraDM.h"
#include "members/hygl.h"
#include "members/hyxx.h"
#include "members/photo.h"
#include "shots.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

namespace {
QImage samplePortrait(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(200, 220, 240));
    QPainter p(&img);
    p.setBrush(QColor(240, 200, 170));
    p.setPen(Qt::NoPen);
    // Sizes follow the image: at 104 by 146 the head is centred at (52, 58) with radii 20 and 29.
    // The shoulders are centred on the bottom edge, so just their upper half shows.
    p.drawEllipse(QPoint(w / 2, h * 2 / 5), w / 5, h / 5);
    p.setBrush(QColor(90, 120, 170));
    p.drawEllipse(QPoint(w / 2, h), w * 2 / 5, h * 2 / 5);
    return img;
}
} // namespace

SHOT("hyglForm")
{
    // A filter left on the dataset would hide members from the list.
    zelvoraDMForm->ADODS_hyxx.setFiltered(false);
    zelvoraDMForm->ADODS_hyxx.open();
    hyglForm->RefreshMemberList();
    hyglForm->Edit1->clear();
    return hyglForm;
}

SHOT("hyxxForm")
{
    hyxxForm->LoadForRegistration();
    hyxxForm->Edit1->setText(QStringLiteral("0031"));
    hyxxForm->Edit2->setText(QStringLiteral("林小雨"));
    return hyxxForm;
}

SHOT("hyxxForm-edit")
{
    hyxxForm->LoadForEditing(QStringLiteral("0012"));
    // Set after loading, so that LoadForEditing() cannot replace it.
    hyxxForm->Image1->setPixmap(QPixmap::fromImage(samplePortrait(104, 146)));
    return hyxxForm;
}

SHOT("photoForm")
{
    photoForm->Image1->setPixmap(QPixmap::fromImage(samplePortrait(360, 300)));
    photoForm->resize(360, 300);
    return photoForm;
}

SHOT("hyxxForm-finder")
{
    hyxxForm->LoadForRegistration();
    hyxxForm->SpeedButton1Click();
    return hyxxForm;
}
