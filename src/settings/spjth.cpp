#include "settings/spjth.h"

#include "app/formregistry.h"
#include "app/zelvoraDM.h"
#include "core/formats.h"
#include "signin/session.h"
#include "settings/xtsz.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"
#include "ui/messages.h"
#include "ui/numberinput.h"

#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

REGISTER_FORM(TspjthForm, spjthForm);

namespace {
QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, int w)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(x, y, w, 20);
    return l;
}
QLabel* value(QWidget* parent, const char* name, int x, int y, int w)
{
    QLabel* l = label(parent, name, QString(), x, y, w);
    l->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    return l;
}
} // namespace

TspjthForm::TspjthForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("spjthForm"));
    setWindowTitle(QStringLiteral("商品进退货"));
    setModal(true);
    setFixedSize(392, 232);

    RadioButton1 = new QRadioButton(QStringLiteral("商品进货"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setGeometry(80, 10, 100, 22);
    RadioButton2 = new QRadioButton(QStringLiteral("商品退货"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setGeometry(220, 10, 100, 22);
    RadioButton1->setChecked(true);

    GroupBox1 = new QGroupBox(QStringLiteral("商品信息"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 38, 376, 92);
    Label1 = label(GroupBox1, "Label1", QStringLiteral("商品编号："), 10, 20, 64);
    Label8 = value(GroupBox1, "Label8", 74, 20, 110);
    Label2 = label(GroupBox1, "Label2", QStringLiteral("商品名称："), 194, 20, 64);
    Label9 = value(GroupBox1, "Label9", 258, 20, 112);
    Label3 = label(GroupBox1, "Label3", QStringLiteral("进货单价："), 10, 44, 64);
    Label10 = label(GroupBox1, "Label10", QString(), 74, 44, 110);
    Label4 = label(GroupBox1, "Label4", QStringLiteral("预售单价："), 194, 44, 64);
    Label11 = label(GroupBox1, "Label11", QString(), 258, 44, 112);
    Label5 = label(GroupBox1, "Label5", QStringLiteral("库存数量："), 10, 66, 64);
    Label12 = label(GroupBox1, "Label12", QString(), 74, 66, 110);

    Label6 = label(this, "Label6", QStringLiteral("进货数量："), 18, 142, 64);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(82, 140, 110, 24);
    ui::allowDecimals(Edit1);
    Label7 = label(this, "Label7", QStringLiteral("备注："), 202, 142, 40);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(242, 140, 138, 24);

    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(110, 188, 75, 28);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(210, 188, 75, 28);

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
    QString what = Label6->text();
    what.remove(u'：');
    Decimal quantity;
    if (!ui::readDecimal(this, Edit1, what, &quantity)) return;
    const QString code = Label8->text();
    const Decimal stock = goods::recordStockEntry(code, quantity, isReturn, Edit2->text().trimmed(),
                                                  LoginSession::CurrentOperator, QDate::currentDate());
    Label12->setText(stock.toString());

    // The goods list shows the new stock at once, on the same goods.
    db::Dataset& list = zelvoraDMForm->ADODS_spxx;
    const int row = list.recNo();
    list.reopen();
    int found = -1;
    for (int r = 0; r < list.recordCount() && found < 0; ++r)
        if (list.valueAt(r, QStringLiteral("商品编号")).toString() == code) found = r;
    list.setRecNo(found >= 0 ? found : std::min(row, list.recordCount() - 1));
    if (xtszForm) xtszForm->setupGrid6();
    accept();
}

void TspjthForm::BitBtn2Click() { reject(); }
