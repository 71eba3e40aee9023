#include "ui/passwordedit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>

namespace ui {

namespace {
// The application's own style with "*" as the mask. A style sheet rule would not do: the
// application's style sheet hides a widget's password-character rule.
class StarMaskStyle : public QProxyStyle {
public:
    explicit StarMaskStyle(QStyle* base) : QProxyStyle(base) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter) return '*';
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

QStyle* starMaskStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new StarMaskStyle(QStyleFactory::create(QApplication::style()->name()));
        style->setParent(qApp);
    }
    return style;
}
} // namespace

void maskWithStars(QLineEdit* edit)
{
    edit->setStyle(starMaskStyle());
    edit->setEchoMode(QLineEdit::Password);
}

} // namespace ui
