/*
 * Shows the day's reminders in a modal window with a blinking bell. Both ways in first generate
 * the reminders through the main connection, then PrepareList reopens the shared dataset behind
 * the grid, and exec runs the window until done closes that dataset again. The two differ in the
 * check box alone: ticked after login, read from the stored setting otherwise.
 */
#include "reminders/mrtx.h"

#include "app/formregistry.h"
#include "data/zelvoraDM.h"
#include "reminders/dailyreminders.h"
#include "ui/dbgrid.h"
#include "ui/guard.h"
#include "ui/widgets.h"

#include <QCheckBox>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

REGISTER_FORM(TmrtxForm, mrtxForm);

namespace {

// A small golden bell with a red ribbon: the picture that blinks beside the list.
QPixmap bellPicture()
{
    QPixmap pm(43, 63);
    // A new pixmap holds undefined pixels, so it is cleared before painting; the grey panel then
    // shows through around the bell.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(150, 100, 0), 1.5));
    p.setBrush(QColor(255, 200, 40));
    QPainterPath bell;
    bell.moveTo(21.5, 12);
    bell.cubicTo(8, 12, 9, 30, 6, 42);
    bell.lineTo(37, 42);
    bell.cubicTo(34, 30, 35, 12, 21.5, 12);
    p.drawPath(bell);
    p.drawRoundedRect(QRectF(4, 41, 35, 5), 2, 2);
    p.setBrush(QColor(120, 80, 0));
    p.drawEllipse(QPointF(21.5, 50), 4, 4);
    p.setPen(QPen(QColor(220, 30, 30), 3));
    p.drawLine(QPointF(21.5, 4), QPointF(21.5, 12));
    p.setPen(QPen(QColor(255, 240, 160), 2));
    p.drawLine(QPointF(15, 18), QPointF(12, 36));
    return pm;
}

} // namespace

TmrtxForm::TmrtxForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("mrtxForm"));
    setWindowTitle(QStringLiteral("每日提醒"));
    setModal(true);
    setFixedSize(442, 304);

    Panel1 = ui::panel(this, "Panel1", {0, 0, 62, 304}, QFrame::Plain);
    Panel1->setFrameShape(QFrame::NoFrame);
    Panel1->setAutoFillBackground(true);
    Panel1->setStyleSheet(QStringLiteral("background-color: rgb(192, 192, 192);"));
    Image1 = ui::label(Panel1, "Image1", {}, {10, 24, 43, 63});
    Image1->setPixmap(bellPicture());
    Image1->setStyleSheet(QStringLiteral("background: transparent;"));

    DBGrid1 = ui::place(new ui::DBGrid(this), "DBGrid1", {70, 8, 364, 240});
    DBGrid1->setDataset(&zelvoraDMForm->ADODS_mrtx);

    CheckBox1 = ui::check(this, "CheckBox1", QStringLiteral("软件每次启动显示本窗口"), {72, 264, 220, 24});
    BitBtn1 = ui::button(this, "BitBtn1", QStringLiteral("关闭"), {352, 262, 75, 28});

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(600);
    connect(Timer1, &QTimer::timeout, this, &TmrtxForm::Timer1Timer);
    Timer1->start();

    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TmrtxForm::BitBtn1Click);
}

void TmrtxForm::PrepareList(bool boxTicked)
{
    db::Dataset& ds = zelvoraDMForm->ADODS_mrtx;
    // A filter left on the shared dataset would hide rows of the fresh list.
    ds.setFiltered(false);
    ds.reopen();
    DBGrid1->resetColumns();
    DBGrid1->setColumnWidths({60, 60, 70, 110});
    CheckBox1->setChecked(boxTicked);
}

void TmrtxForm::ShowAfterLogin()
{
    GenerateDailyReminders(zelvoraDMForm->mainADOC);
    // The tick is set without reading the setting, so 关闭 stores "on" unless the user clears the
    // box first.
    PrepareList(true);
    exec();
}

void TmrtxForm::ShowDailyReminders()
{
    GenerateDailyReminders(zelvoraDMForm->mainADOC);
    PrepareList(reminders::readSettings(zelvoraDMForm->mainADOC).daily);
    exec();
}

void TmrtxForm::BitBtn1Click()
{
    reminders::saveDailySetting(zelvoraDMForm->mainADOC, CheckBox1->isChecked());
    accept();
}

// isHidden reads the label's own flag, so the toggle also works while the dialog is closed and the
// timer keeps running; isVisible would then be false either way.
void TmrtxForm::Timer1Timer() { Image1->setHidden(!Image1->isHidden()); }

// accept, Escape and the close box all end here, so the dataset is closed on each way out.
void TmrtxForm::done(int r)
{
    // The close box only closes the list; the box is saved by "关闭" alone.
    zelvoraDMForm->ADODS_mrtx.close();
    QDialog::done(r);
}
