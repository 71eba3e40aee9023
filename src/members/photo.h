#pragma once
// 会员照片: the enlarged member photo.
#include <QDialog>

class QLabel;
class QImage;

class TphotoForm : public QDialog {
    Q_OBJECT
public:
    explicit TphotoForm(QWidget* parent = nullptr);
    // The picture at its own size in pixels (no larger than the screen), placed centred.
    void ShowPhoto(const QImage& picture);

    QLabel* Image1;
};

extern TphotoForm* photoForm;
