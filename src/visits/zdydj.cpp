/*
 * Turns a rate and a quantity typed for one goods line into a priced work line. AskLine fills the
 * widgets through Prepare, shows the dialog modally and returns Confirmed, which BitBtn1Click sets
 * just before it accepts. While the rate is typed, Edit1Change keeps the shown unit price in step
 * with it. ListPrice and Confirmed carry the state between these calls, so Prepare has to run
 * before each showing.
 */
#include "visits/zdydj.h"

#include "app/formregistry.h"
#include "core/formats.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"
#include "ui/messages.h"
#include "ui/moneyedit.h"
#include "ui/numberinput.h"
#include "ui/widgets.h"
#include "visits/consumption.h"
#include "visits/pricing.h"
#include "core/text.h"

REGISTER_FORM(TzdydjForm, zdydjForm);

namespace {
using text::q;
}

TzdydjForm::TzdydjForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(q("zdydjForm"));
    setWindowTitle(q("自定义单价"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(495, 162);

    Label1 = ui::label(this, "Label1", q("商品编号："), {16, 16, 70, 20});
    Label7 = ui::label(this, "Label7", {}, {86, 16, 150, 20});
    Label2 = ui::label(this, "Label2", q("商品名称："), {250, 16, 70, 20});
    Label8 = ui::label(this, "Label8", {}, {320, 16, 160, 20});
    Label3 = ui::label(this, "Label3", q("商品原价："), {16, 48, 70, 20});
    Label9 = ui::label(this, "Label9", {}, {86, 48, 150, 20});
    for (QLabel* l : {Label7, Label8, Label9}) l->setStyleSheet(q("color: blue;"));
    Label4 = ui::label(this, "Label4", q("折 扣 率："), {250, 48, 70, 20});
    Edit1 = ui::edit(this, "Edit1", {320, 46, 150, 24});
    Label5 = ui::label(this, "Label5", q("消费数量："), {16, 82, 70, 20});
    Edit2 = ui::edit(this, "Edit2", {86, 80, 150, 24});
    Label6 = ui::label(this, "Label6", q("折后单价："), {250, 82, 70, 20});
    CurrencyEdit1 = ui::place(new ui::MoneyEdit(this), "CurrencyEdit1", {320, 80, 150, 24});
    ui::allowDecimals(Edit1);
    ui::allowDecimals(Edit2);
    BitBtn1 = ui::button(this, "BitBtn1", q("确定"), {150, 120, 80, 30});
    BitBtn2 = ui::button(this, "BitBtn2", q("取消"), {266, 120, 80, 30});

    ui::onEvent(Edit1, &QLineEdit::textChanged, this, &TzdydjForm::Edit1Change);
    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TzdydjForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TzdydjForm::BitBtn2Click);
    FormCreate();
    ui::enterMovesFocus(this);
}

void TzdydjForm::FormCreate() { ListPrice = Decimal(); }

std::optional<TzdydjForm::Line> TzdydjForm::AskLine(const QString& code, const QString& name, const Decimal& listPrice,
                                                   const Decimal& rate)
{
    Prepare(code, name, listPrice, rate);
    exec();
    return Confirmed;
}

void TzdydjForm::Prepare(const QString& code, const QString& name, const Decimal& listPrice, const Decimal& rate)
{
    Label7->setText(code);
    Label8->setText(name);
    Label9->setText(fmt::yuan(listPrice));
    // Set before the rate text: setText runs Edit1Change, which multiplies by ListPrice and would
    // otherwise use the previous goods' price.
    ListPrice = listPrice;
    // A cancelled dialog leaves this empty, so AskLine cannot return the line of an earlier
    // showing.
    Confirmed.reset();
    Edit1->setText(rate.toString(2));
    Edit2->setText(q("1"));
    // textChanged is emitted only when the text differs, so a second showing at the same rate
    // needs the price set here. A list price of 80 at rate 0.8 shows 64.
    CurrencyEdit1->setValue(listPrice * rate);
    Edit1->setFocus();
    Edit1->selectAll();
}

void TzdydjForm::Edit1Change()
{
    if (Edit1->text().isEmpty()) {
        Edit1->setText(q("0"));
        Edit1->selectAll();
        return;  // setText ran this handler again for "0"
    }
    bool ok = false;
    const Decimal rate = fmt::editNumber(Edit1->text(), &ok);
    // A text that does not parse leaves the last price standing instead of clearing it while the
    // user is still typing.
    if (ok) CurrencyEdit1->setValue(rate * ListPrice);
}

void TzdydjForm::BitBtn1Click()
{
    if (pricing::quantityRefused(Edit2->text())) {
        ui::showError(this, q("消费数量不能为空或零！"));
        Edit2->setFocus();
        return;
    }
    if (Edit1->text().isEmpty()) Edit1->setText(q("0"));
    Decimal rate, qty, shownPrice;
    // Each failed read returns with the dialog still open and Confirmed still empty.
    if (!ui::readDecimal(this, Edit1, q("折扣率"), &rate)) return;
    if (!ui::readDecimal(this, Edit2, q("消费数量"), &qty)) return;
    if (!ui::readDecimal(this, CurrencyEdit1, q("折后单价"), &shownPrice)) return;
    // The line amount follows the rate; the unit price typed here is only shown in the list.
    const pricing::Amounts a = pricing::lineAmounts(ListPrice, rate, qty);
    // With a list price of 100, rate 0.8, quantity 2 and a unit price overtyped to 70, the line
    // carries 70 as its shown price while its total is worked out from 100, 0.8 and 2.
    const consumption::WorkLine line{Label7->text(), Label8->text(), ListPrice, qty, rate, shownPrice.roundedToCents(), a.total};
    Confirmed = Line{line, Edit2->text().trimmed()};
    accept();
}

void TzdydjForm::BitBtn2Click() { reject(); }
