/*
 * Collects and checks the data of one goods item or service and stores it as new or changed.
 * openForAdd and openForEdit run the matching Prepare method, which sets AddMode, and then block
 * in exec; the confirm handler uses AddMode to choose between goods::addGoods and
 * goods::updateGoods. The choice in ComboBox2 controls the caption, unit and enabled state of the
 * commission field through showCommissionRow. A help text can be folded out below the buttons by
 * changing the window height.
 */
#include "settings/spsz.h"

#include "app/formregistry.h"
#include "data/zelvoraDM.h"
#include "core/formats.h"
#include "signin/session.h"
#include "ui/fonts.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"
#include "ui/messages.h"
#include "ui/moneyedit.h"
#include "ui/numberinput.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

REGISTER_FORM(TspszForm, spszForm);

namespace {
// The first line is empty.
const char16_t* const kHelpLines[] = {
    u"",
    u"  在商品项目设置中有个属性“最低折扣”这里给大家详细解释一下",
    u"，比如啤酒这个商品我们设置“最低折扣”为8折（即0.8），那么不",
    u"同人消费这个啤酒折扣会有所不同，比如普通会员消费打9折，那么普",
    u"通会员消费啤酒就打9折。高级会员打折属性是7折，那么当他消费这",
    u"个啤酒时，7折小于最低折扣8折，那么还按照8折来走。如果最低折扣",
    u"是1，那么所有会员消费这个商品都不再打折，这样设置适合特价商品",
    u"的情况。如果最低折扣是0，那么此商品的实际折扣按照会员折扣来确",
    u"定。",
};
} // namespace

TspszForm::TspszForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("spszForm"));
    setWindowTitle(QStringLiteral("商品信息设置"));
    setModal(true);
    setFixedSize(394, kHeight);

    const int lx = 14, fx1 = 80, rx = 204, fx2 = 270;
    Label1 = ui::label(this, "Label1", QStringLiteral("所属类别："), {lx, 16, 64, 20});
    ComboBox1 = ui::place(new QComboBox(this), "ComboBox1", {fx1, 14, 110, 24});
    ComboBox1->setEditable(false);
    Label2 = ui::label(this, "Label2", QStringLiteral("商品编号："), {rx, 16, 64, 20});
    Edit1 = ui::edit(this, "Edit1", {fx2, 14, 110, 24});

    Label3 = ui::label(this, "Label3", QStringLiteral("商品名称："), {lx, 48, 64, 20});
    Edit2 = ui::edit(this, "Edit2", {fx1, 46, 110, 24});
    Label4 = ui::label(this, "Label4", QStringLiteral("单    位："), {rx, 48, 64, 20});
    Edit3 = ui::edit(this, "Edit3", {fx2, 46, 110, 24});

    Label5 = ui::label(this, "Label5", QStringLiteral("预售单价："), {lx, 80, 64, 20});
    CurrencyEdit1 = ui::place(new ui::MoneyEdit(this), "CurrencyEdit1", {fx1, 78, 110, 24});
    Label6 = ui::label(this, "Label6", QStringLiteral("进货单价："), {rx, 80, 64, 20});
    CurrencyEdit2 = ui::place(new ui::MoneyEdit(this), "CurrencyEdit2", {fx2, 78, 110, 24});

    Label7 = ui::label(this, "Label7", QStringLiteral("商品数量："), {lx, 112, 64, 20});
    Edit4 = ui::edit(this, "Edit4", {fx1, 110, 110, 24});
    ui::allowDecimals(Edit4);
    Label8 = ui::label(this, "Label8", QStringLiteral("最低折扣："), {rx, 112, 64, 20});
    Edit5 = ui::edit(this, "Edit5", {fx2, 110, 110, 24});
    ui::allowDecimals(Edit5);
    Label11 = ui::label(this, "Label11", QStringLiteral("注：0.8即为8折"), {fx2, 138, 110, 20});
    Label11->setStyleSheet(QStringLiteral("color: red;"));

    GroupBox1 = ui::group(this, "GroupBox1", QStringLiteral("员工提成"), {8, 164, 378, 62});
    Label12 = ui::label(GroupBox1, "Label12", QStringLiteral("提成方式："), {6, 26, 64, 20});
    ComboBox2 = ui::place(new QComboBox(GroupBox1), "ComboBox2", {72, 24, 110, 24});
    ComboBox2->setEditable(false);
    Label9 = ui::label(GroupBox1, "Label9", QStringLiteral("提成比例："), {196, 26, 64, 20});
    Edit6 = ui::edit(GroupBox1, "Edit6", {262, 24, 90, 24});
    ui::allowDecimals(Edit6);
    Label10 = ui::label(GroupBox1, "Label10", QStringLiteral("%"), {356, 26, 18, 20});

    BitBtn3 = ui::button(this, "BitBtn3", QStringLiteral("说明"), {14, 254, 75, 28});
    BitBtn1 = ui::button(this, "BitBtn1", QStringLiteral("确定"), {204, 254, 75, 28});
    BitBtn2 = ui::button(this, "BitBtn2", QStringLiteral("取消"), {300, 254, 75, 28});

    // The box spans 296 to 432 in height, inside the 438 of the unfolded window. Its top 16 pixels
    // would still show at the folded height of 312, so it has to be hidden as well as cut off.
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // The note is written in lines that fit the box; it is not rewrapped.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setFont(fonts::songti(11));
    Memo1->setGeometry(6, 296, 382, 136);
    QStringList lines;
    for (const char16_t* l : kHelpLines) lines << QString::fromUtf16(l);
    Memo1->setPlainText(lines.join(u'\n'));
    Memo1->hide();

    // Fills ComboBox2 before its signal is connected, so the filling does not run ComboBox2Change.
    FormCreate();
    ui::onEvent(ComboBox2, &QComboBox::currentIndexChanged, this, &TspszForm::ComboBox2Change);
    ui::onEvent(BitBtn3, &QPushButton::clicked, this, &TspszForm::BitBtn3Click);
    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TspszForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TspszForm::BitBtn2Click);
    ui::enterMovesFocus(this);
}

void TspszForm::FormCreate()
{
    ComboBox2->clear();
    // The row number is used directly as commissionKind, so the order of these texts must agree
    // with the goods:: commission constants.
    ComboBox2->addItems({QStringLiteral("无提成"), QStringLiteral("按比例提成"), QStringLiteral("按金额提成")});
    AddMode = false;
}

void TspszForm::keyPressEvent(QKeyEvent* e)
{
    // QDialog would turn Escape into reject(). Accepting the event also keeps it from travelling
    // on to a parent widget.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TspszForm::fillCategories()
{
    // Read anew at each opening, so categories added since the last one appear; without the clear
    // the names would be listed twice.
    ComboBox1->clear();
    ComboBox1->addItems(goods::categoryNames(zelvoraDMForm->mainADOC));
}

void TspszForm::showCommissionRow(int kind)
{
    // Only NoCommission locks the value. No selection (-1) leaves the box open and shows the
    // percent wording, as does every kind other than AmountCommission.
    Edit6->setEnabled(kind != goods::NoCommission);
    const bool amount = kind == goods::AmountCommission;
    Label9->setText(amount ? QStringLiteral("提成金额：") : QStringLiteral("提成比例："));
    Label10->setText(amount ? QStringLiteral("元") : QStringLiteral("%"));
}

void TspszForm::hideHelp()
{
    BitBtn3->setText(QStringLiteral("说明"));
    Memo1->hide();
    setFixedSize(width(), kHeight);
}

void TspszForm::PrepareAdd()
{
    fillCategories();
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    Edit4->setText(QStringLiteral("0"));
    Edit5->setText(QStringLiteral("0"));
    Edit6->setText(QStringLiteral("0.00"));
    // With no categories at all nothing is selected, and the confirm handler then refuses to save
    // for want of a category.
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
    {
        // Keeps ComboBox2Change from running while the form is being filled; showCommissionRow is
        // called directly below instead.
        const QSignalBlocker quiet(ComboBox2);
        ComboBox2->setCurrentIndex(goods::NoCommission);
    }
    CurrencyEdit1->setValue(Decimal());
    CurrencyEdit2->setValue(Decimal());
    // PrepareEdit locks the code and the stock, so both have to be released for new goods.
    Edit1->setEnabled(true);
    Edit4->setEnabled(true);
    showCommissionRow(goods::NoCommission);
    hideHelp();
    AddMode = true;
}

void TspszForm::PrepareEdit(const goods::GoodsItem& g)
{
    fillCategories();
    Edit1->setText(g.code);
    Edit2->setText(g.name);
    Edit3->setText(g.unit);
    Edit4->setText(g.stock.toString());
    Edit5->setText(fmt::money(g.lowestDiscount));
    Edit6->setText(fmt::money(g.commission));
    // A category that is no longer in the list gives -1, an empty choice, and saving is refused
    // until the operator picks one.
    ComboBox1->setCurrentIndex(ComboBox1->findText(g.category, Qt::MatchExactly));
    // With the three rows of ComboBox2 a stored kind of 0 to 2 is kept; 5 or a negative number
    // becomes -1, no selection.
    const int kind = g.commissionKind >= 0 && g.commissionKind < ComboBox2->count() ? g.commissionKind : -1;
    {
        // Without the blocker, a change to the row for no commission would run ComboBox2Change and
        // overwrite the stored value just put into Edit6 with 0.00.
        const QSignalBlocker quiet(ComboBox2);
        ComboBox2->setCurrentIndex(kind);
    }
    CurrencyEdit1->setValue(g.salePrice);
    CurrencyEdit2->setValue(g.purchasePrice);
    showCommissionRow(kind);
    // Stock changes only through purchases, returns and checkout.
    Edit1->setEnabled(false);
    Edit4->setEnabled(false);
    hideHelp();
    AddMode = false;
}

void TspszForm::ComboBox2Change()
{
    const int kind = ComboBox2->currentIndex();
    // The old value is dropped, not remembered: going back to a percentage or an amount starts
    // from 0.00.
    if (kind == goods::NoCommission) Edit6->setText(QStringLiteral("0.00"));
    showCommissionRow(kind);
}

void TspszForm::BitBtn3Click()
{
    // isHidden tells whether the box itself was hidden, whatever the state of the window around
    // it, so it works as the toggle's state.
    if (!Memo1->isHidden()) {
        hideHelp();
        return;
    }
    Memo1->show();
    BitBtn3->setText(QStringLiteral("隐藏"));
    setFixedSize(width(), kHeightWithHelp);
}

void TspszForm::BitBtn1Click()
{
    goods::GoodsItem g;
    g.category = ComboBox1->currentText().trimmed();
    g.code = Edit1->text().trimmed();
    g.name = Edit2->text().trimmed();
    g.unit = Edit3->text().trimmed();
    if (g.category.isEmpty()) {
        ui::showError(this, QStringLiteral("所属类别不能为空！"));
        ComboBox1->setFocus();
        return;
    }
    if (g.code.isEmpty()) {
        ui::showError(this, QStringLiteral("商品编号不能为空！"));
        Edit1->setFocus();
        return;
    }
    if (g.name.isEmpty()) {
        ui::showError(this, QStringLiteral("商品名称不能为空！"));
        Edit2->setFocus();
        return;
    }
    // Asked only for new goods: in an edit the code box is locked, and the code naturally exists
    // already.
    if (AddMode && goods::goodsCodeExists(zelvoraDMForm->mainADOC, g.code)) {
        ui::showError(this, QStringLiteral("该商品编号已存在！"));
        Edit1->setFocus();
        return;
    }
    // An empty stock, discount or commission counts as 0. This must come before the reads below,
    // which work on the texts of these boxes.
    for (QLineEdit* e : {Edit4, Edit5, Edit6})
        if (e->text().trimmed().isEmpty()) e->setText(QStringLiteral("0"));
    // The caption without its colon names the field in an error, "提成比例" or "提成金额" according to the
    // chosen kind.
    QString commissionWhat = Label9->text();
    commissionWhat.remove(u'：');
    // The chain stops at the first field that fails, so one message appears and nothing is stored.
    // The stock is read only for new goods; in an edit g.stock keeps its default, so
    // goods::updateGoods must not take it for the real stock.
    if (!ui::readMoney(this, CurrencyEdit1, QStringLiteral("预售单价"), &g.salePrice)
        || !ui::readMoney(this, CurrencyEdit2, QStringLiteral("进货单价"), &g.purchasePrice)
        || (AddMode && !ui::readDecimal(this, Edit4, QStringLiteral("商品数量"), &g.stock))
        || !ui::readDecimal(this, Edit5, QStringLiteral("最低折扣"), &g.lowestDiscount)
        || !ui::readDecimal(this, Edit6, commissionWhat, &g.commission))
        return;
    // A combo box without a selection is stored as no commission, which is how an unknown stored
    // kind ends when the operator leaves it alone.
    g.commissionKind = ComboBox2->currentIndex() < 0 ? goods::NoCommission : ComboBox2->currentIndex();

    // Only a new item is passed on with the operator and the date, since only there does an
    // opening stock come in.
    if (AddMode) goods::addGoods(zelvoraDMForm->mainADOC, g, LoginSession::CurrentOperator, QDate::currentDate());
    else goods::updateGoods(zelvoraDMForm->mainADOC, g);

    // Both lists are reread before accept, so the settings window shows the saved item as soon as
    // exec returns.
    zelvoraDMForm->ADODS_spxx.reopen();
    if (AddMode) {
        // The points page lists goods too.
        zelvoraDMForm->ADODS_spxm.reopen();
    }
    accept();
}

bool TspszForm::openForAdd()
{
    PrepareAdd();
    return exec() == QDialog::Accepted;
}

bool TspszForm::openForEdit(const goods::GoodsItem& g)
{
    PrepareEdit(g);
    return exec() == QDialog::Accepted;
}

void TspszForm::BitBtn2Click() { reject(); }
