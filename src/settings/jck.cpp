/*
 * Lets the user add or edit one count card: its code, name and amount, and the services it covers.
 * The constructor builds the window and ties the two grids to the data module's datasets;
 * prepareAdd or prepareEdit must then fill fields and lists before exec, as openForAdd and
 * openForEdit do. Moving a service between the lists is written at once and both lists are read
 * again, while the card itself is saved only by BitBtn1Click. Closing the dialog closes both
 * datasets, so each opening has to prepare them anew.
 */
#include "settings/jck.h"

#include "app/formregistry.h"
#include "data/zelvoraDM.h"
#include "settings/cardfields.h"
#include "settings/cardforms.h"
#include "settings/cards.h"
#include "settings/servicelists.h"
#include "ui/dbgrid.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"
#include "ui/moneyedit.h"
#include "ui/widgets.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

REGISTER_FORM(TjckForm, jckForm);

TjckForm::TjckForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("jckForm"));
    setWindowTitle(QStringLiteral("计次卡设置"));
    setModal(true);
    setFixedSize(475, 424);
    // setWindowFlags replaces the whole set, so every wanted part of the frame is listed; minimize
    // and maximize buttons are left out, in keeping with the fixed size.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);

    Label1 = ui::label(this, "Label1", QStringLiteral("编    号："), {24, 19, 80, 18});
    Edit1 = ui::edit(this, "Edit1", {104, 16, 150, 22});
    Label2 = ui::label(this, "Label2", QStringLiteral("计次卡名称："), {24, 49, 80, 18});
    Edit2 = ui::edit(this, "Edit2", {104, 46, 150, 22});
    Label3 = ui::label(this, "Label3", QStringLiteral("服务金额："), {24, 79, 80, 18});
    CurrencyEdit1 = ui::place(new ui::MoneyEdit(this), "CurrencyEdit1", {104, 76, 150, 22});

    GroupBox1 = ui::group(this, "GroupBox1", QStringLiteral("计次卡服务设置"), {10, 110, 455, 262});
    Label4 = ui::label(GroupBox1, "Label4", QStringLiteral("所有服务项目"), {12, 22, 170, 18});
    DBGrid1 = ui::place(new ui::DBGrid(GroupBox1), "DBGrid1", {12, 42, 180, 208});
    Label5 = ui::label(GroupBox1, "Label5", QStringLiteral("选中的服务项目"), {263, 22, 180, 18});
    DBGrid2 = ui::place(new ui::DBGrid(GroupBox1), "DBGrid2", {263, 42, 180, 208});

    SpeedButton1 = ui::toolButton(GroupBox1, "SpeedButton1", QStringLiteral(">>"), {202, 80, 51, 26});
    SpeedButton1->setToolTip(QStringLiteral("添加消费项目"));
    SpeedButton1->setAutoRaise(true);
    Label6 = ui::label(GroupBox1, "Label6", QStringLiteral("次数："), {202, 120, 51, 18});
    Edit3 = ui::edit(GroupBox1, "Edit3", {202, 140, 51, 22});
    SpeedButton2 = ui::toolButton(GroupBox1, "SpeedButton2", QStringLiteral("<<"), {202, 182, 51, 26});
    SpeedButton2->setToolTip(QStringLiteral("删除消费项目"));
    SpeedButton2->setAutoRaise(true);

    BitBtn1 = ui::button(this, "BitBtn1", QStringLiteral("确定"), {140, 384, 75, 28});
    BitBtn2 = ui::button(this, "BitBtn2", QStringLiteral("取消"), {260, 384, 75, 28});

    // The grids are given the addresses of the data module's own datasets, so zelvoraDMForm has to
    // exist before this form is constructed.
    DBGrid1->setDataset(&zelvoraDMForm->ADODS_syxm);
    DBGrid2->setDataset(&zelvoraDMForm->ADODS_xzxm);
    ui::allowWholeNumbers(Edit3);

    ui::onEvent(SpeedButton1, &QToolButton::clicked, this, &TjckForm::SpeedButton1Click);
    ui::onEvent(SpeedButton2, &QToolButton::clicked, this, &TjckForm::SpeedButton2Click);
    // A double click runs the same slot as the button, so the slot's checks for a closed or empty
    // list cover both ways in.
    ui::onEvent(DBGrid1, &ui::DBGrid::cellDoubleClicked, this, &TjckForm::SpeedButton1Click);
    ui::onEvent(DBGrid2, &ui::DBGrid::cellDoubleClicked, this, &TjckForm::SpeedButton2Click);
    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TjckForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TjckForm::BitBtn2Click);
    FormCreate();
    ui::enterMovesFocus(this);
}

void TjckForm::FormCreate() { AddMode = false; }

void TjckForm::setupGrids()
{
    // The left list has one column and the right list two; 150 and 100 + 50 both fit the grids'
    // width of 180. Called again after each refill, because the lists have then been reopened.
    DBGrid1->setColumnWidths({150});
    DBGrid2->setColumnWidths({100, 50});
}

void TjckForm::prepareAdd()
{
    Edit1->clear();
    Edit2->clear();
    Edit3->setText(QStringLiteral("1"));
    CurrencyEdit1->setValue(Decimal());
    // An empty name means that no card exists yet. The lists must be filled before setupGrids sets
    // the column widths.
    cards::prepareServiceLists(QString());
    setupGrids();
    // The same dialog object may have been used for an edit before, which leaves both fields
    // disabled.
    Edit1->setEnabled(true);
    Edit2->setEnabled(true);
    AddMode = true;
}

// Fills the dialog from the current row of ADODS_jck. On a closed or empty list it returns before
// touching a field, so the caller must not show the dialog then.
bool TjckForm::prepareEdit()
{
    const db::Dataset& counted = zelvoraDMForm->ADODS_jck;
    if (!counted.isOpen() || counted.isEmpty()) return false;
    const QString name = counted.value(fields::scheme::kCountCardName).toString();
    Edit1->setText(counted.value(fields::scheme::kCountCardCode).toString());
    Edit2->setText(name);
    Edit3->setText(QStringLiteral("1"));
    CurrencyEdit1->setValue(counted.value(fields::scheme::kUnitPrice));
    cards::prepareServiceLists(name);
    setupGrids();
    // BitBtn1Click looks for duplicates only when adding, so in an edit the code and name must
    // stay as they were loaded.
    Edit1->setEnabled(false);
    Edit2->setEnabled(false);
    AddMode = false;
    return true;
}

void TjckForm::SpeedButton1Click()
{
    const db::Dataset& all = zelvoraDMForm->ADODS_syxm;
    if (!all.isOpen() || all.isEmpty()) return;
    // An empty field is shown and handled as 0, so it takes the same path through usesPerUnit as a
    // typed 0.
    if (Edit3->text().isEmpty()) Edit3->setText(QStringLiteral("0"));
    // The text is parsed before anything moves; a refusal names Edit3 and leaves both lists as
    // they are.
    const auto uses = cards::usesPerUnit(Edit3->text());
    if (!uses) {
        showRefusal(this, {QStringLiteral("次数不是有效的数字！"), QStringLiteral("Edit3")});
        return;
    }
    cards::moveToCard(*uses);
    // moveToCard has reopened both datasets, so the widths are set again.
    setupGrids();
}

void TjckForm::SpeedButton2Click()
{
    const db::Dataset& chosen = zelvoraDMForm->ADODS_xzxm;
    // Without a current row on the right there is no service to move back.
    if (!chosen.isOpen() || chosen.isEmpty()) return;
    cards::moveBack();
    setupGrids();
}

void TjckForm::BitBtn1Click()
{
    // The services are read through the connection, not from the grid, because each move has
    // already been stored there.
    const cards::CountCardText typed{Edit1->text(), Edit2->text(), CurrencyEdit1->text(), cards::chosenServices(zelvoraDMForm->mainADOC)};
    cards::CountCard card;
    // When adding, the code and name are checked against existing cards. An edit passes empty
    // lookups, since the card being edited would otherwise be found as its own duplicate.
    const cards::Refusal refused = AddMode
        ? cards::checkCountCard(typed, cards::cardCodeLookup(zelvoraDMForm->mainADOC), cards::cardNameLookup(zelvoraDMForm->mainADOC), card)
        : cards::checkCountCard(typed, {}, {}, card);
    if (refused) {
        showRefusal(this, refused);
        return;
    }
    // Save first, then refresh the card list, then close: an exception from saving skips accept(),
    // so the dialog is not closed as if it had succeeded.
    cards::saveCountCard(zelvoraDMForm->mainADOC, card, AddMode);
    zelvoraDMForm->ADODS_jck.reopen();
    accept();
}

bool TjckForm::openForAdd()
{
    prepareAdd();
    return exec() == QDialog::Accepted;
}

// The && matters: when prepareEdit answers false, exec is not run and the result is false, as
// after a cancel.
bool TjckForm::openForEdit() { return prepareEdit() && exec() == QDialog::Accepted; }

// reject() goes through done(), as accept() does, so cancelling closes the two lists as well.
void TjckForm::BitBtn2Click() { reject(); }

void TjckForm::FormClose()
{
    zelvoraDMForm->ADODS_syxm.close();
    zelvoraDMForm->ADODS_xzxm.close();
}

void TjckForm::done(int r)
{
    // However the dialog closes, its two work lists are closed with it.
    FormClose();
    // The base call sets the result and ends exec(); without it the dialog would stay open with
    // its lists closed.
    QDialog::done(r);
}
