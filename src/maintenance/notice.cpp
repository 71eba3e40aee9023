/*
 * Builds the notice box, which belongs to the parent widget the caller passes.
 */
#include "maintenance/notice.h"

#include "ui/fonts.h"
#include "ui/widgets.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace maintenance {

QPlainTextEdit* noticeMemo(QWidget* parent, const QRect& geometry, const QStringList& lines)
{
    auto* memo = ui::place(new QPlainTextEdit(parent), "Memo1", geometry);
    memo->setReadOnly(true);
    memo->setFont(fonts::songti(12));
    // Without wrapping or scroll bars, text beyond the geometry is cut off, so callers must break
    // their lines to fit.
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->document()->setDocumentMargin(2);
    // The palette is copied, changed and set back, so other widgets keep theirs.
    QPalette p = memo->palette();
    p.setColor(QPalette::Base, QColor(255, 255, 225));  // the information colour
    p.setColor(QPalette::Text, Qt::black);
    memo->setPalette(p);
    memo->setPlainText(QStringLiteral("\n") + lines.join(QLatin1Char('\n')));
    return memo;
}

} // namespace maintenance
