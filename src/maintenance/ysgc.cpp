/*
 * Shows a waiting message during long work on the database. Start shows the text, Follow adds a
 * bar driven by the work, and Finish hides the window. The one form serves several jobs, so Start
 * must undo the size and bar a former Follow left.
 */
#include "maintenance/ysgc.h"

#include "app/formregistry.h"
#include "core/progress.h"
#include "ui/fonts.h"
#include "ui/widgets.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

REGISTER_FORM(TysgcForm, ysgcForm);

TysgcForm::TysgcForm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("ysgcForm"));
    setWindowTitle(QStringLiteral("压缩数据"));
    setModal(false);
    setFixedSize(292, 46);

    Panel1 = ui::place(new QLabel(this), "Panel1", {0, 0, 292, 46});
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFont(fonts::songti(14));
    Panel1->setAutoFillBackground(true);
    QPalette p = Panel1->palette();
    p.setColor(QPalette::Window, QColor(192, 220, 192));  // money green
    Panel1->setPalette(p);
    // The bar lies below the 46 pixel panel and has room only once Follow raises the height to 68.
    ProgressBar1 = ui::place(new QProgressBar(this), "ProgressBar1", {4, 48, 284, 16});
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
}

void TysgcForm::Start(const QString& caption, const QString& text)
{
    ProgressBar1->hide();
    setFixedSize(292, 46);
    setWindowTitle(caption);
    Panel1->setText(text);
    show();
    raise();
    // Painted once; the work that follows blocks the interface until it ends.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repaint();
}

void TysgcForm::Follow(work::Progress& progress)
{
    setFixedSize(292, 68);
    ProgressBar1->setRange(0, 0);
    ProgressBar1->show();
    // The callback touches widgets, so the work must call it on the interface's thread.
    progress.whileWaiting = [this](work::Progress& p) {
        const qint64 total = p.total();
        if (total <= 0) {
            ProgressBar1->setRange(0, 0);  // busy, length unknown
        } else {
            ProgressBar1->setRange(0, 1000);
            // The share is scaled to 1000 steps, so totals beyond int still fit: 300 of 1200 gives
            // 250, and done above total stays at 1000.
            ProgressBar1->setValue(int(qBound(qint64(0), p.done() * 1000 / total, qint64(1000))));
        }
        // Paints the bar but holds back clicks and keys, so no button can start a second job
        // meanwhile.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TysgcForm::Finish() { hide(); }
