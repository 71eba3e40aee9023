#pragma once
// The main window's pictures, drawn at run time: toolbar pictures (70 x 40), the lady and
// gentleman of the in-store lists (40 x 59), and the small animation of the left panel.
#include <QPixmap>
#include <QWidget>

class QTimer;

namespace pictures {

enum class Tool { Visit, Checkout, Members, Reports, Settings, Reminders, Password, ShopInfo, ShiftChange, Exit };

QPixmap toolPicture(Tool t);
QPixmap lady();        // image 0 of the lists
QPixmap gentleman();   // image 1 of the lists

} // namespace pictures

// A strip of waves and twinkling stars that moves on a timer; decoration only.
class WaveAnimation : public QWidget {
    Q_OBJECT
public:
    explicit WaveAnimation(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {150, 90}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    QTimer* m_timer;
    int m_phase = 0;
};
