#include "ui/numberinput.h"

#include "core/formats.h"
#include "ui/messages.h"

#include <QLineEdit>

namespace ui {

static bool refuse(QWidget* parent, QLineEdit* edit, const QString& what)
{
    showError(parent, what + QStringLiteral("不是有效的数字！"));
    edit->setFocus();
    return false;
}

bool readDecimal(QWidget* parent, QLineEdit* edit, const QString& what, Decimal* out)
{
    bool ok = false;
    const Decimal v = fmt::editNumber(edit->text(), &ok);
    if (!ok) return refuse(parent, edit, what);
    *out = v;
    return true;
}

bool readWholeNumber(QWidget* parent, QLineEdit* edit, const QString& what, int* out)
{
    const QString t = edit->text().trimmed();
    if (t.isEmpty()) {
        *out = 0;
        return true;
    }
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok) return refuse(parent, edit, what);
    *out = v;
    return true;
}

} // namespace ui
