#include "maintenance/ysgc.h"

#include "app/formregistry.h"
#include "ui/fonts.h"
#include "ui/widgets.h"

#include <QCoreApplication>
#include <QLabel>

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
}

void TysgcForm::Start(const QString& caption, const QString& text)
{
    setWindowTitle(caption);
    Panel1->setText(text);
    show();
    raise();
    // Painted once; the work that follows blocks the interface until it ends.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repaint();
}

void TysgcForm::Finish() { hide(); }
