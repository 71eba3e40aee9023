/*
 * Runs the dialog that books one purchase or one return of a goods item and refreshes the goods
 * list behind it. openForGoods fills the fields through Prepare and then blocks in exec; the
 * confirm handler reads the quantity, passes it to goods::recordStockEntry and accepts. No goods
 * object is kept between the two: the code shown in Label8 says which goods the entry is for, and
 * RadioButton2 decides its direction. The caption of Label6 follows the radio buttons and also
 * names the quantity in error messages.
 */
#include "settings/spjth.h"

#include "app/formregistry.h"
#include "core/formats.h"
#include "data/zelvoraDM.h"
#include "settings/goodsfields.h"
#include "signin/session.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"
#include "ui/messages.h"
#include "ui/numberinput.h"
#include "ui/widgets.h"

#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

REGISTER_FORM(TspjthForm, spjthForm);

TspjthForm::TspjthForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("spjthForm"));
    setWindowTitle(QStringLiteral("商品进退货"));
    setModal(true);
    setFixedSize(392, 232);

    RadioButton1 = ui::radio(this, "RadioButton1", QStringLiteral("商品进货"), {80, 10, 100, 22});
    RadioButton2 = ui::radio(this, "RadioButton2", QStringLiteral("商品退货"), {220, 10, 100, 22});
    RadioButton1->setChecked(true);

    GroupBox1 = ui::group(this, "GroupBox1", QStringLiteral("商品信息"), {8, 38, 376, 92});
    Label1 = ui::label(GroupBox1, "Label1", QStringLiteral("商品编号："), {10, 20, 64, 20});
    Label8 = ui::label(GroupBox1, "Label8", {}, {74, 20, 110, 20});
    Label2 = ui::label(GroupBox1, "Label2", QStringLiteral("商品名称："), {194, 20, 64, 20});
    Label9 = ui::label(GroupBox1, "Label9", {}, {258, 20, 112, 20});
    for (QLabel* l : {Label8, Label9}) l->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    Label3 = ui::label(GroupBox1, "Label3", QStringLiteral("进货单价："), {10, 44, 64, 20});
    Label10 = ui::label(GroupBox1, "Label10", QString(), {74, 44, 110, 20});
    Label4 = ui::label(GroupBox1, "Label4", QStringLiteral("预售单价："), {194, 44, 64, 20});
    Label11 = ui::label(GroupBox1, "Label11", QString(), {258, 44, 112, 20});
    Label5 = ui::label(GroupBox1, "Label5", QStringLiteral("库存数量："), {10, 66, 64, 20});
    Label12 = ui::label(GroupBox1, "Label12", QString(), {74, 66, 110, 20});

    Label6 = ui::label(this, "Label6", QStringLiteral("进货数量："), {18, 142, 64, 20});
    Edit1 = ui::edit(this, "Edit1", {82, 140, 110, 24});
    // This only limits what can be typed; the text is still parsed by ui::readDecimal when the
    // entry is confirmed.
    ui::allowDecimals(Edit1);
    Label7 = ui::label(this, "Label7", QStringLiteral("备注："), {202, 142, 40, 20});
    Edit2 = ui::edit(this, "Edit2", {242, 140, 138, 24});

    BitBtn1 = ui::button(this, "BitBtn1", QStringLiteral("确定"), {110, 188, 75, 28});
    BitBtn2 = ui::button(this, "BitBtn2", QStringLiteral("取消"), {210, 188, 75, 28});

    ui::onEvent(RadioButton1, &QRadioButton::clicked, this, &TspjthForm::RadioButton1Click);
    ui::onEvent(RadioButton2, &QRadioButton::clicked, this, &TspjthForm::RadioButton2Click);
    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TspjthForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TspjthForm::BitBtn2Click);
    ui::enterMovesFocus(this);
}

void TspjthForm::Prepare(const goods::GoodsItem& g)
{
    Edit1->clear();
    Edit2->clear();
    // setChecked does not emit clicked, so RadioButton1Click does not run here. The caption of
    // Label6 therefore has to be reset by hand below, or it would still speak of a return after an
    // earlier one.
    RadioButton1->setChecked(true);
    RadioButton2->setChecked(false);
    Label6->setText(QStringLiteral("进货数量："));
    Label8->setText(g.code);
    Label9->setText(g.name);
    Label10->setText(fmt::yuan(g.purchasePrice));
    Label11->setText(fmt::yuan(g.salePrice));
    Label12->setText(g.stock.toString());
}

void TspjthForm::RadioButton1Click() { Label6->setText(QStringLiteral("进货数量：")); }

void TspjthForm::RadioButton2Click() { Label6->setText(QStringLiteral("退货数量：")); }

void TspjthForm::BitBtn1Click()
{
    // An empty quantity is an entry of 0: journaled, stock unchanged.
    if (Edit1->text().trimmed().isEmpty()) Edit1->setText(QStringLiteral("0"));
    const bool isReturn = RadioButton2->isChecked();
    // The caption without its full-width colon serves as the field name, so "退货数量：" gives "退货数量"
    // and a message always fits the chosen direction.
    QString what = Label6->text();
    what.remove(u'：');
    Decimal quantity;
    // A quantity that cannot be read ends the handler before anything is written, and the dialog
    // stays open.
    if (!ui::readDecimal(this, Edit1, what, &quantity)) return;
    const QString code = Label8->text();
    const Decimal stock = goods::recordStockEntry(zelvoraDMForm->mainADOC, code, quantity, isReturn, Edit2->text().trimmed(),
                                                  LoginSession::CurrentOperator, QDate::currentDate());
    Label12->setText(stock.toString());

    // The goods list shows the new stock at once, on the same goods.
    db::Dataset& list = zelvoraDMForm->ADODS_spxx;
    // The position is taken before the reopen, as the fallback for a list that no longer shows
    // this goods.
    const int row = list.recNo();
    list.reopen();
    int found = -1;
    for (int r = 0; r < list.recordCount() && found < 0; ++r)
        if (list.valueAt(r, fields::goods::kCode).toString() == code) found = r;
    // Without a match the old position is kept, limited to the last row: row 4 in a list that now
    // has 4 rows becomes 3, and an empty list gives -1.
    list.setRecNo(found >= 0 ? found : std::min(row, list.recordCount() - 1));
    // Reached only after the entry is booked, which is what lets openForGoods answer true for a
    // recorded entry.
    accept();
}

bool TspjthForm::openForGoods(const goods::GoodsItem& g)
{
    Prepare(g);
    return exec() == QDialog::Accepted;
}

void TspjthForm::BitBtn2Click() { reject(); }
