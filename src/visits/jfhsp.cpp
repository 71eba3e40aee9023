/*
 * Shows a member's points and past exchanges, and lets exchanges be added, changed or deleted.
 * PrepareForMember fills the labels and opens the history; each action is then carried out by
 * another dialog or by exchange::deleteRecord, which hands back the member's new points, and
 * showHistory rereads the list and displays them. Label7 and Label10 are more than display: the
 * handlers take the card number and the current points from them, so both must be filled before a
 * button is used.
 */
#include "visits/jfhsp.h"

#include "app/formregistry.h"
#include "core/formats.h"
#include "core/text.h"
#include "data/zelvoraDM.h"
#include "settings/goodsfields.h"
#include "ui/dbgrid.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/widgets.h"
#include "visits/dhsl.h"
#include "visits/visitfields.h"
#include "visits/xzdhsp.h"

#include <QLabel>
#include <QPushButton>

REGISTER_FORM(TjfhspForm, jfhspForm);

namespace {
using text::q;
} // namespace

TjfhspForm::TjfhspForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(q("jfhspForm"));
    setWindowTitle(q("积分换商品"));
    setModal(true);
    setFixedSize(549, 381);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);

    Panel1 = ui::panel(this, "Panel1", {8, 8, 533, 66});
    // Each row holds the addresses of two label members, so the loop can create the caption and
    // its value together and store them in the right fields. The order of the rows decides the
    // place in the panel.
    const struct { QLabel** caption; QLabel** value; const char* captionName; const char* valueName; const char* text; } rows[] = {
        {&Label1, &Label7, "Label1", "Label7", "会员卡号："},  {&Label2, &Label8, "Label2", "Label8", "会员姓名："},
        {&Label3, &Label9, "Label3", "Label9", "会员等级："},  {&Label4, &Label10, "Label4", "Label10", "会员积分："},
        {&Label5, &Label11, "Label5", "Label11", "累计消费："}, {&Label6, &Label12, "Label6", "Label12", "消费次数："},
    };
    for (int i = 0; i < 6; ++i) {
        // Three pairs to a line. For i = 4, Label5 lands at x = 12 + 1 * 174 = 186 and y = 10 + 1
        // * 26 = 36, with its value Label11 66 further right at 252.
        const int x = 12 + (i % 3) * 174, y = 10 + (i / 3) * 26;
        *rows[i].caption = ui::label(Panel1, rows[i].captionName, q(rows[i].text), {x, y, 66, 20});
        *rows[i].value = ui::label(Panel1, rows[i].valueName, {}, {x + 66, y, 104, 20});
    }
    ui::valueLabels({Label7, Label8, Label9, Label10, Label11, Label12});

    DBGrid1 = ui::place(new ui::DBGrid(this), "DBGrid1", {8, 82, 533, 248});
    DBGrid1->setDataset(&zelvoraDMForm->ADOQ_jfhsp);
    // Changes only what the grid shows; currentRecord reads the date from the dataset itself.
    DBGrid1->setFormatter(0, [](const QVariant& v) { return fmt::listDate(v); });

    BitBtn1 = ui::button(this, "BitBtn1", q("增加商品"), {40, 340, 96, 30});
    BitBtn3 = ui::button(this, "BitBtn3", q("删除商品"), {164, 340, 96, 30});
    BitBtn2 = ui::button(this, "BitBtn2", q("修改商品"), {288, 340, 96, 30});
    BitBtn4 = ui::button(this, "BitBtn4", q("确定返回"), {412, 340, 96, 30});

    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TjfhspForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TjfhspForm::BitBtn2Click);
    ui::onEvent(BitBtn3, &QPushButton::clicked, this, &TjfhspForm::BitBtn3Click);
    ui::onEvent(BitBtn4, &QPushButton::clicked, this, &TjfhspForm::BitBtn4Click);
}

void TjfhspForm::setupGrid() { DBGrid1->setColumnWidths({90, 70, 120, 60, 70, 70}); }

// Without a card it returns before any label or the dataset is touched, and ShowForMember then
// does not open the window.
bool TjfhspForm::PrepareForMember(const ShownVisit& shown)
{
    if (shown.card.isEmpty()) {
        ui::showWarning(this, q("不能兑换商品，请选择会员！"));
        return false;
    }
    const QString card = shown.card;
    Label7->setText(card);
    Label8->setText(shown.name);
    Label9->setText(shown.level);
    // The points are read from the database, while the other values are taken over as the main
    // window shows them.
    Label10->setText(fmt::points(exchange::memberPoints(zelvoraDMForm->mainADOC, card)));
    Label11->setText(shown.total);
    Label12->setText(shown.visits);

    db::Dataset& history = zelvoraDMForm->ADOQ_jfhsp;
    // The parameter is set while the query is closed, so that opening it fetches this member's
    // rows.
    history.close();
    history.setParam(q(":hykh"), card);
    history.open();
    setupGrid();
    return true;
}

void TjfhspForm::ShowForMember(const ShownVisit& shown)
{
    if (PrepareForMember(shown)) exec();
}

// Called after a change with the points that the change returned; they are displayed as given, not
// read again.
void TjfhspForm::showHistory(qint64 points)
{
    db::Dataset& history = zelvoraDMForm->ADOQ_jfhsp;
    const int row = history.recNo();
    history.close();
    history.setParam(q(":hykh"), Label7->text());
    history.open();
    // The remembered row is limited to the new list. If row 4 of rows 0 to 4 was deleted, min(4,
    // 3) selects row 3. With no row before, or an empty list now, nothing is positioned.
    if (row >= 0 && !history.isEmpty()) history.setRecNo(std::min(row, history.recordCount() - 1));
    setupGrid();
    Label10->setText(fmt::points(QVariant(points)));
}

// Needs an open history with a current row; both callers check for an open, non-empty list first.
// The date is passed on as read, without turning it into text.
exchange::Record TjfhspForm::currentRecord() const
{
    const db::Dataset& h = zelvoraDMForm->ADOQ_jfhsp;
    exchange::Record r;
    r.date = h.value(fields::exchange::kDate);
    r.code = h.value(fields::goods::kCode).toString();
    r.name = h.value(fields::goods::kName).toString();
    r.quantity = h.value(fields::exchange::kQuantity).toLongLong();
    r.points = h.value(fields::exchange::kPoints).toLongLong();
    r.remaining = h.value(fields::exchange::kPointsLeft).toLongLong();
    return r;
}

void TjfhspForm::BitBtn1Click()
{
    // Label10 holds formatted text such as "120分", which is turned back into the number 120 for
    // the dialog. As showHistory rewrites the label after each change, the next exchange starts
    // from the new points.
    const auto points = xzdhspForm->ExchangeFor(fmt::readBack(Label10->text()).truncatedToInt(), Label7->text(), Label8->text());
    // Without a result the list and the points stay as they are.
    if (points) showHistory(*points);
}

void TjfhspForm::BitBtn3Click()
{
    const db::Dataset& history = zelvoraDMForm->ADOQ_jfhsp;
    if (!history.isOpen() || history.isEmpty()) return;
    if (!ui::confirm(this, q("确定删除该商品信息吗？"), q("删除"))) return;
    // The record is read after the question is answered and before the history is reopened, while
    // the cursor is still on the chosen row.
    const exchange::Result r = exchange::deleteRecord(zelvoraDMForm->mainADOC, Label7->text(), currentRecord());
    // With no member there are no points to show, so the window is left unchanged.
    if (r.outcome == exchange::Outcome::MemberMissing) return;
    // A record already gone gives nothing back; the list shows what is stored.
    showHistory(r.points);
}

void TjfhspForm::BitBtn2Click()
{
    const db::Dataset& history = zelvoraDMForm->ADOQ_jfhsp;
    if (!history.isOpen() || history.isEmpty()) return;
    // The chosen record goes along with the points and the card, since the change concerns an
    // existing exchange; "增加商品" passes the customer's name instead.
    const auto points = dhslForm->ChangeRecord(currentRecord(), fmt::readBack(Label10->text()).truncatedToInt(), Label7->text());
    if (points) showHistory(*points);
}

void TjfhspForm::BitBtn4Click() { accept(); }

void TjfhspForm::FormClose() { zelvoraDMForm->ADOQ_jfhsp.close(); }

// The common exit of accept(), reject() and the close button, so the history is closed each time.
void TjfhspForm::done(int r)
{
    FormClose();
    QDialog::done(r);
}
