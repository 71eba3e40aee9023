/*
 * Builds the printed journal from a template made once and a summary made anew for each print. The
 * constructor fixes page, columns and dataset in QuickRep1; Filled() copies it, sets the filter
 * line and stacks the totals, the desk's sum and the chain head from top to bottom; Preview()
 * shows that copy. The rows come from the dataset the window has opened, so it must still be open
 * at printing.
 */
#include "journal/zjlsreport.h"

#include "app/formregistry.h"
#include "data/zelvoraDM.h"
#include "core/formats.h"
#include "report/mypreview.h"

#include <QDateTime>

REGISTER_FORM(TzjlsreportForm, zjlsreportForm);

using report::Column;

namespace {
constexpr double kLine = 5;   // mm per line of the summary
// The summary's table: left edge and width of each column, in mm from the band's left.
constexpr double kX[] = {0, 50, 70, 105, 130, 155};
// Widths stop short of the next left edge to keep figures apart: column 1 ends at 70 - 2 = 68 mm.
// The last one ends at 155 + 33 = 188 mm.
constexpr double kW[] = {50, 18, 33, 23, 23, 33};
} // namespace

TzjlsreportForm::TzjlsreportForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("zjlsreportForm"));
    setWindowTitle(QStringLiteral("资金流水表"));
    QuickRep1 = report::listReport(QStringLiteral("资金流水表"), 10, &zelvoraDMForm->ADOQ_zjls, report::Subtitle::Left);
    // Landscape: the journal has more columns than a portrait page holds.
    QuickRep1.page = report::PageSetup::custom(297, 210, QMarginsF(10, 10, 10, 10));
    // A column given no formatter carries an empty one; only the time column passes its own.
    auto col = [](const char16_t* caption, const char16_t* field, report::Formatter f = {}) {
        return Column{.caption = QString::fromUtf16(caption), .field = QString::fromUtf16(field), .format = std::move(f)};
    };
    QuickRep1.columns = {
        col(u"编号", u"编号"),
        col(u"时间", u"时间", report::dateTimeText),
        col(u"操作员", u"操作员"),
        col(u"类别", u"类别"),
        col(u"会员卡号", u"会员卡号"),
        col(u"会员姓名", u"会员姓名"),
        col(u"单号", u"单号"),
        col(u"金额变动", u"金额变动"),
        col(u"积分变动", u"积分变动"),
        col(u"次数变动", u"次数变动"),
        col(u"余额", u"余额"),
        col(u"收款金额", u"收款金额"),
        col(u"收款方式", u"收款方式"),
        col(u"备注", u"备注"),
    };
}

report::Report TzjlsreportForm::Filled(const QString& filterText, const journal::CashUp& totals, const journal::Head& head) const
{
    // Working on a copy keeps one print's subtitle and summary out of the next.
    report::Report r = QuickRep1;
    r.setText(report::kSubtitle, filterText);
    using report::alignedLabel;
    QList<report::Item> items;
    // Running top edge in mm, moved on by both helpers. With two kinds and one way it goes from 3
    // to 18 after the kinds, 20 after the gap, 30 after the ways, 32 after the gap and 47 after
    // the three closing lines, giving a band 49 mm high.
    double y = 3;
    auto row = [&](const QStringList& texts, bool bold = false) {
        report::Font f = report::bodyFont();
        f.bold = bold;
        // The limit of 6 is the length of kX and kW; further texts would index past them.
        for (int c = 0; c < texts.size() && c < 6; ++c)
            items << alignedLabel(QRectF(kX[c], y, kW[c], kLine), texts[c], c == 0 ? Qt::AlignLeft : Qt::AlignRight, f);
        y += kLine;
    };
    auto line = [&](const QString& text, bool bold = false) {
        report::Font f = report::bodyFont();
        f.bold = bold;
        items << report::label(0, y, text, f);
        y += kLine;
    };
    items << report::rule(0, 1, 0);
    row({QStringLiteral("类别"), QStringLiteral("笔数"), QStringLiteral("卡内金额变动"), QStringLiteral("积分变动"),
         QStringLiteral("次数变动"), QStringLiteral("收款金额")},
        true);
    for (const auto& k : totals.kinds)
        row({k.kind, QString::number(k.rows), fmt::money(k.balanceChange), QString::number(k.pointsChange),
             QString::number(k.usesChange), fmt::money(k.received)});
    y += 2;
    row({QStringLiteral("收款方式"), QStringLiteral("笔数"), QString(), QString(), QString(), QStringLiteral("收款金额")}, true);
    for (const auto& w : totals.ways) row({w.way, QString::number(w.rows), QString(), QString(), QString(), fmt::money(w.received)});
    y += 2;
    line(QStringLiteral("柜台应有：") + journal::heldText(totals), true);
    line(QStringLiteral("资金流水链头：") + journal::headText(head), true);
    line(QStringLiteral("打印时间：") + fmt::dbDateTime(QDateTime::currentDateTime()) +
         QStringLiteral("        核对人签字：____________"));
    // Set last, as the height is known only after every line has been placed.
    r.summary.items = items;
    r.summary.height = y + 2;
    return r;
}

void TzjlsreportForm::Preview(QWidget* parent, const QString& filterText, const journal::CashUp& totals,
                              const journal::Head& head)
{
    previewReport(Filled(filterText, totals, head), parent);
}
