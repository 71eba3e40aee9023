/*
 * Shows one stored-value level for adding or editing and saves it when the input passes. A caller
 * uses openForAdd or openForEdit, which fill the boxes and set AddMode before the dialog runs;
 * BitBtn1Click then hands the raw text to cards::checkLevel and the checked level to
 * cards::saveLevel. AddMode decides in that handler whether the code is tested for duplicates and
 * whether a row is inserted or updated. The list dataset ADODS_czkdj is both the source of the
 * edited values and what is reopened after saving.
 */
#include "settings/czkdj.h"

#include "app/formregistry.h"
#include "data/zelvoraDM.h"
#include "settings/cardfields.h"
#include "settings/cardforms.h"
#include "settings/cards.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"
#include "ui/moneyedit.h"
#include "ui/widgets.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>

REGISTER_FORM(TczkdjForm, czkdjForm);

TczkdjForm::TczkdjForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("czkdjForm"));
    setWindowTitle(QStringLiteral("储值卡等级设置"));
    setModal(true);
    setFixedSize(355, 266);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);

    // Row n starts at top + n * row, so the amount box in row 5 sits at 22 + 160 = 182 and ends at
    // 204, above the buttons at 222. The second range box ends at 122 + 68 + 52 = 242, level with
    // the wide boxes.
    const int lx = 36, ex = 122, ew = 120, row = 32, top = 22;

    Label1 = ui::label(this, "Label1", QStringLiteral("会员卡编号："), {lx, top + 3, 86, 18});
    Edit1 = ui::edit(this, "Edit1", {ex, top, ew, 22});
    Label2 = ui::label(this, "Label2", QStringLiteral("会员卡级别："), {lx, top + row + 3, 86, 18});
    Edit2 = ui::edit(this, "Edit2", {ex, top + row, ew, 22});
    Label3 = ui::label(this, "Label3", QStringLiteral("服务类折扣："), {lx, top + 2 * row + 3, 86, 18});
    Edit3 = ui::edit(this, "Edit3", {ex, top + 2 * row, ew, 22});
    Label7 = ui::label(this, "Label7", QStringLiteral("（0.8为八折）"), {ex + ew + 4, top + 2 * row + 3, 100, 18});
    Label7->setStyleSheet(QStringLiteral("color: red;"));
    Label4 = ui::label(this, "Label4", QStringLiteral("产品类折扣："), {lx, top + 3 * row + 3, 86, 18});
    Edit4 = ui::edit(this, "Edit4", {ex, top + 3 * row, ew, 22});
    Label5 = ui::label(this, "Label5", QStringLiteral("积分区间："), {lx, top + 4 * row + 3, 86, 18});
    Edit5 = ui::edit(this, "Edit5", {ex, top + 4 * row, 52, 22});
    Label8 = ui::label(this, "Label8", QStringLiteral("至"), {ex + 56, top + 4 * row + 3, 14, 18});
    Edit6 = ui::edit(this, "Edit6", {ex + 68, top + 4 * row, 52, 22});
    Label6 = ui::label(this, "Label6", QStringLiteral("初始金额："), {lx, top + 5 * row + 3, 86, 18});
    CurrencyEdit1 = ui::place(new ui::MoneyEdit(this), "CurrencyEdit1", {ex, top + 5 * row, ew, 22});

    BitBtn1 = ui::button(this, "BitBtn1", QStringLiteral("确定"), {90, 222, 75, 28});
    BitBtn2 = ui::button(this, "BitBtn2", QStringLiteral("取消"), {190, 222, 75, 28});

    // These filters only help while typing; checkLevel still judges the complete text when the
    // dialog is confirmed.
    ui::allowDecimals(Edit3);
    ui::allowDecimals(Edit4);
    ui::allowWholeNumbers(Edit5);
    ui::allowWholeNumbers(Edit6);

    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TczkdjForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TczkdjForm::BitBtn2Click);
    FormCreate();
    ui::enterMovesFocus(this);
}

void TczkdjForm::FormCreate() { AddMode = false; }

void TczkdjForm::prepareAdd()
{
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6}) e->clear();
    CurrencyEdit1->setValue(Decimal());
    // Needed when the same form was used for editing before, since prepareEdit leaves the code box
    // disabled.
    Edit1->setEnabled(true);
    AddMode = true;
}

bool TczkdjForm::prepareEdit()
{
    const db::Dataset& levels = zelvoraDMForm->ADODS_czkdj;
    if (!levels.isOpen() || levels.isEmpty()) return false;
    Edit1->setText(levels.value(fields::level::kCode).toString());
    Edit2->setText(levels.value(fields::level::kName).toString());
    Edit3->setText(cards::rateText(levels.value(fields::level::kServiceRate)));
    Edit4->setText(cards::rateText(levels.value(fields::level::kProductRate)));
    Edit5->setText(QString::number(levels.value(fields::level::kPointsLow).toLongLong()));
    Edit6->setText(QString::number(levels.value(fields::level::kPointsHigh).toLongLong()));
    CurrencyEdit1->setValue(levels.value(fields::level::kInitial));
    // saveLevel updates by code, so a changed code would miss the row being edited.
    Edit1->setEnabled(false);
    AddMode = false;
    return true;
}

void TczkdjForm::BitBtn1Click()
{
    // The values are matched to LevelText by position, and all of them are strings: a swapped pair
    // would still compile.
    const cards::LevelText typed{Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(),
                                 Edit5->text(), Edit6->text(), CurrencyEdit1->text()};
    cards::Level level;
    const cards::Refusal refused = cards::checkLevel(
        typed, AddMode ? cards::levelCodeLookup(zelvoraDMForm->mainADOC) : cards::Lookup(), level);
    // Past the name and rate checks an empty range box reads 0, and shows it.
    static const QSet<QString> early = {QStringLiteral("Edit2"), QStringLiteral("Edit3"), QStringLiteral("Edit4")};
    // The focus name alone cannot tell: Edit1 is named both for an empty code, the first check,
    // and for a duplicate code, the last. The message separates them, so this text must stay equal
    // to the one in checkLevel.
    const bool pastRates = !refused || !(early.contains(refused.focus) || refused.message == QStringLiteral("会员卡编号不能为空！"));
    // level already holds 0 for an empty box; this only makes the box show it, also when a later
    // check such as the amount refused the input.
    if (pastRates)
        for (QLineEdit* e : {Edit5, Edit6})
            if (e->text().trimmed().isEmpty()) e->setText(QStringLiteral("0"));
    if (refused) {
        showRefusal(this, refused);
        return;
    }
    cards::saveLevel(zelvoraDMForm->mainADOC, level, AddMode);
    zelvoraDMForm->ADODS_czkdj.reopen();
    accept();
}

bool TczkdjForm::openForAdd()
{
    prepareAdd();
    return exec() == QDialog::Accepted;
}

// false means either that there was no row to edit, in which case the dialog does not open, or
// that it was cancelled.
bool TczkdjForm::openForEdit() { return prepareEdit() && exec() == QDialog::Accepted; }

void TczkdjForm::BitBtn2Click() { reject(); }

void TczkdjForm::keyPressEvent(QKeyEvent* e)
{
    // Only the cancel button closes this dialog.
    if (e->key() == Qt::Key_Escape) {
        // QDialog's own handler would reject the dialog on Escape, so the event has to end here.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
