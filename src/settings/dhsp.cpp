/*
 * Adds or edits one exchange item with its code, name, stock and points. openForAdd and
 * openForEdit fill the boxes and set AddMode, then run the dialog; BitBtn1Click checks the boxes,
 * writes through the goods functions, reopens ADODS_dhsp and accepts. Unlike the level dialog it
 * gets the values to edit from its caller, not from the dataset.
 */
#include "settings/dhsp.h"

#include "app/formregistry.h"
#include "data/zelvoraDM.h"
#include "settings/goods.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"
#include "ui/messages.h"
#include "ui/numberinput.h"
#include "ui/widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

REGISTER_FORM(TdhspForm, dhspForm);

TdhspForm::TdhspForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dhspForm"));
    setWindowTitle(QStringLiteral("兑换商品设置"));
    setModal(true);
    setFixedSize(232, 196);

    // The table holds the addresses of the member pointers, so the loop sets Label1 to Edit4
    // themselves. They are valid only after it has run, which is why the key filters come later.
    const struct { QLabel** label; QLineEdit** edit; const char* labelName; const char* editName; const char16_t* text; } rows[] = {
        {&Label1, &Edit1, "Label1", "Edit1", u"商品编号："},
        {&Label2, &Edit2, "Label2", "Edit2", u"商品名称："},
        {&Label3, &Edit3, "Label3", "Edit3", u"库存数量："},
        {&Label4, &Edit4, "Label4", "Edit4", u"兑换积分："},
    };
    int y = 16;
    for (const auto& r : rows) {
        *r.label = new QLabel(QString::fromUtf16(r.text), this);
        (*r.label)->setObjectName(QString::fromLatin1(r.labelName));
        (*r.label)->setGeometry(18, y + 2, 64, 20);
        *r.edit = new QLineEdit(this);
        (*r.edit)->setObjectName(QString::fromLatin1(r.editName));
        (*r.edit)->setGeometry(84, y, 128, 24);
        // The rows start at 16, 48, 80 and 112; the last ends at 136, above the buttons at 152. A
        // fifth row would need the buttons and the fixed height moved.
        y += 32;
    }
    ui::allowWholeNumbers(Edit3);
    ui::allowWholeNumbers(Edit4);

    BitBtn1 = ui::button(this, "BitBtn1", QStringLiteral("确定"), {30, 152, 75, 28});
    BitBtn2 = ui::button(this, "BitBtn2", QStringLiteral("取消"), {127, 152, 75, 28});

    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TdhspForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TdhspForm::BitBtn2Click);
    FormCreate();
    ui::enterMovesFocus(this);
}

void TdhspForm::FormCreate() { AddMode = false; }

void TdhspForm::PrepareAdd()
{
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4}) e->clear();
    // Undoes the lock that PrepareEdit leaves on the code box.
    Edit1->setEnabled(true);
    AddMode = true;
}

void TdhspForm::PrepareEdit(const QString& code, const QString& name, qint64 stock, qint64 points)
{
    Edit1->setText(code);
    Edit2->setText(name);
    Edit3->setText(QString::number(stock));
    Edit4->setText(QString::number(points));
    Edit1->setEnabled(false);
    AddMode = false;
}

void TdhspForm::BitBtn1Click()
{
    goods::ExchangeItem e;
    e.code = Edit1->text().trimmed();
    e.name = Edit2->text().trimmed();
    if (e.code.isEmpty()) {
        ui::showError(this, QStringLiteral("商品编号不能为空！"));
        Edit1->setFocus();
        return;
    }
    if (e.name.isEmpty()) {
        ui::showError(this, QStringLiteral("商品名称不能为空！"));
        Edit2->setFocus();
        return;
    }
    // Asked only when adding: an edited item's own code is already stored and would be refused as
    // a duplicate.
    if (AddMode && goods::exchangeCodeExists(zelvoraDMForm->mainADOC, e.code)) {
        ui::showError(this, QStringLiteral("重复的商品编号！"));
        Edit1->setFocus();
        return;
    }
    // Runs before the numbers are read, so an empty box counts as 0 and shows it.
    for (QLineEdit* ed : {Edit3, Edit4})
        if (ed->text().trimmed().isEmpty()) ed->setText(QStringLiteral("0"));
    // The points box is read only if the stock box was accepted. Either failure returns before
    // anything is written and leaves the dialog open.
    if (!ui::readWholeNumber(this, Edit3, QStringLiteral("库存数量"), &e.stock)
        || !ui::readWholeNumber(this, Edit4, QStringLiteral("兑换积分"), &e.points))
        return;

    if (AddMode) goods::addExchangeGoods(zelvoraDMForm->mainADOC, e);
    else goods::updateExchangeGoods(zelvoraDMForm->mainADOC, e);
    zelvoraDMForm->ADODS_dhsp.reopen();
    accept();
}

bool TdhspForm::openForAdd()
{
    PrepareAdd();
    return exec() == QDialog::Accepted;
}

bool TdhspForm::openForEdit(const QString& code, const QString& name, qint64 stock, qint64 points)
{
    PrepareEdit(code, name, stock, points);
    return exec() == QDialog::Accepted;
}

void TdhspForm::BitBtn2Click() { reject(); }
