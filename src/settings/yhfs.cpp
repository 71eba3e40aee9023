/*
 * Runs the dialog for one discount scheme, which is either a deposit bonus with a factor or a
 * conversion of spending into cash with a step and an amount. openForAdd() and openForEdit() first
 * fill the widgets and set AddMode and Kind, then run the dialog modally. The two kinds share one
 * line of the window, and showKind() decides which widgets of it are visible. Confirming collects
 * the texts, has them checked, saves the scheme through the main connection and reopens the shared
 * list ADODS_yhfs. A refusal leaves the dialog open with the input intact.
 */
#include "settings/yhfs.h"

#include "app/formregistry.h"
#include "data/zelvoraDM.h"
#include "settings/cardfields.h"
#include "settings/cardforms.h"
#include "settings/cards.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"
#include "ui/moneyedit.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

REGISTER_FORM(TyhfsForm, yhfsForm);

TyhfsForm::TyhfsForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("yhfsForm"));
    setWindowTitle(QStringLiteral("优惠方式设置"));
    setModal(true);
    setFixedSize(264, 216);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);

    const int lx = 16, ex = 96, ew = 150;
    Label1 = ui::label(this, "Label1", QStringLiteral("会员卡编号："), {lx, 23, 80, 18});
    Edit1 = ui::edit(this, "Edit1", {ex, 20, ew, 22});
    Label2 = ui::label(this, "Label2", QStringLiteral("会员卡名称："), {lx, 53, 80, 18});
    Edit2 = ui::edit(this, "Edit2", {ex, 50, ew, 22});
    Label3 = ui::label(this, "Label3", QStringLiteral("优惠的种类："), {lx, 83, 80, 18});
    ComboBox1 = ui::dropDown(this, "ComboBox1", {ex, 80, ew, 22});
    ComboBox1->setEditable(false);

    // The two kind rows share one line: labels at top 116, edits at top 112.
    Label4 = ui::label(this, "Label4", QStringLiteral("实际存款 = 所付金额 X"), {lx, 116, 140, 18});
    Edit3 = ui::edit(this, "Edit3", {158, 112, 88, 22});
    Label5 = ui::label(this, "Label5", QStringLiteral("累计消费"), {lx, 116, 50, 18});
    CurrencyEdit1 = ui::place(new ui::MoneyEdit(this), "CurrencyEdit1", {66, 112, 60, 22});
    Label6 = ui::label(this, "Label6", QStringLiteral("转换现金"), {136, 116, 50, 18});
    CurrencyEdit2 = ui::place(new ui::MoneyEdit(this), "CurrencyEdit2", {186, 112, 60, 22});

    BitBtn1 = ui::button(this, "BitBtn1", QStringLiteral("确定"), {42, 166, 75, 28});
    BitBtn2 = ui::button(this, "BitBtn2", QStringLiteral("取消"), {146, 166, 75, 28});

    ui::allowDecimals(Edit3);

    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TyhfsForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TyhfsForm::BitBtn2Click);
    // Fills the combo box before its change signal is connected below, so clearing it and adding
    // items does not run ComboBox1Change() and Kind stays 0 until a prepare method sets it.
    FormCreate();
    ui::onEvent(ComboBox1, &QComboBox::currentIndexChanged, this, &TyhfsForm::ComboBox1Change);
    ui::enterMovesFocus(this);
}

void TyhfsForm::FormCreate()
{
    ComboBox1->clear();
    ComboBox1->addItems({QStringLiteral("1:存款优惠"), QStringLiteral("2:消费金额转现金")});
    AddMode = false;
    Kind = 0;
}

void TyhfsForm::showKind(int kind)
{
    // Every value except KindConversion becomes KindDeposit, so Kind is one of the two after this
    // call. For example, showKind(0) stores KindDeposit and shows Label4 and Edit3 while the four
    // conversion widgets are hidden.
    Kind = kind == cards::KindConversion ? cards::KindConversion : cards::KindDeposit;
    const bool bonus = Kind == cards::KindDeposit;
    Label4->setVisible(bonus);
    Edit3->setVisible(bonus);
    Label5->setVisible(!bonus);
    CurrencyEdit1->setVisible(!bonus);
    Label6->setVisible(!bonus);
    CurrencyEdit2->setVisible(!bonus);
}

void TyhfsForm::ComboBox1Change() { showKind(ComboBox1->currentIndex() == 0 ? cards::KindDeposit : cards::KindConversion); }

void TyhfsForm::prepareAdd()
{
    Edit1->clear();
    Edit2->clear();
    Edit3->setText(QStringLiteral("1"));
    CurrencyEdit1->setValue(Decimal());
    CurrencyEdit2->setValue(Decimal());
    ComboBox1->setCurrentIndex(0);
    // Called directly because setCurrentIndex(0) emits no change signal when the index is already
    // 0; without this call Kind and the visible row could be left from before.
    showKind(cards::KindDeposit);
    Edit1->setEnabled(true);
    Edit2->setEnabled(true);
    AddMode = true;
}

bool TyhfsForm::prepareEdit()
{
    const db::Dataset& schemes = zelvoraDMForm->ADODS_yhfs;
    if (!schemes.isOpen() || schemes.isEmpty()) return false;
    const QString code = schemes.value(fields::scheme::kCode).toString();
    Edit1->setText(code);
    Edit2->setText(schemes.value(fields::scheme::kName).toString());
    Edit3->setText(QStringLiteral("1"));
    CurrencyEdit1->setValue(Decimal());
    CurrencyEdit2->setValue(Decimal());
    // The list row supplies only code and name; the kind and its numbers are read from the
    // database by code. If the scheme is gone, the edits are already filled, but openForEdit()
    // then never shows them.
    const auto stored = cards::loadScheme(zelvoraDMForm->mainADOC, code);
    if (!stored) return false;
    // The kind comes from the stored code alone, afresh for every showing.
    if (stored->kind == cards::KindConversion) {
        CurrencyEdit1->setValue(stored->step);
        CurrencyEdit2->setValue(stored->cash);
        ComboBox1->setCurrentIndex(1);
        showKind(cards::KindConversion);
    } else {
        // A stored kind that is neither of the two opens as a deposit bonus with the factor left
        // at the "1" set above.
        if (stored->kind == cards::KindDeposit) Edit3->setText(cards::rateText(QVariant::fromValue(stored->factor)));
        ComboBox1->setCurrentIndex(0);
        showKind(cards::KindDeposit);
    }
    // The code identifies the stored scheme when saving, so it must not change during an edit.
    Edit1->setEnabled(false);
    Edit2->setEnabled(false);
    AddMode = false;
    return true;
}

void TyhfsForm::BitBtn1Click()
{
    // Takes the texts of both rows, the hidden one too; Kind tells the check which of them count.
    const cards::SchemeText typed{Edit1->text(), Edit2->text(), Kind, Edit3->text(), CurrencyEdit1->text(),
                                  CurrencyEdit2->text()};
    cards::Scheme scheme;
    // The lookups for an existing code and name are passed only when adding. In an edit both are
    // locked and already stored, so looking them up would find the scheme itself.
    const cards::Refusal refused = AddMode
        ? cards::checkScheme(typed, cards::cardCodeLookup(zelvoraDMForm->mainADOC), cards::cardNameLookup(zelvoraDMForm->mainADOC), scheme)
        : cards::checkScheme(typed, {}, {}, scheme);
    if (refused) {
        showRefusal(this, refused);
        return;
    }
    cards::saveScheme(zelvoraDMForm->mainADOC, scheme, AddMode);
    // The list is reopened after the save so that it shows the new values, and accept() comes
    // last, so true reaches the caller only after both.
    zelvoraDMForm->ADODS_yhfs.reopen();
    accept();
}

bool TyhfsForm::openForAdd()
{
    prepareAdd();
    return exec() == QDialog::Accepted;
}

// When prepareEdit() fails, exec() is skipped and the result is false, the same as for a cancelled
// dialog.
bool TyhfsForm::openForEdit() { return prepareEdit() && exec() == QDialog::Accepted; }

void TyhfsForm::BitBtn2Click() { reject(); }
