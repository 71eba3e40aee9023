/*
 * Divides the commission of one line among employees in a modal window and hands the shares back
 * to the caller. SharesFor runs Prepare, which takes over the line's figures and starts an empty
 * share list, and then waits in exec. Giving a share through tcszForm or taking one back changes
 * the stored list, after which reloadLists reads both grids and the remaining share again.
 * SpeedButton3Click copies the stored shares into Confirmed, which SharesFor returns. The datasets
 * belong to zelvoraDMForm and are closed when the window ends.
 */
#include "visits/ygtc.h"

#include "app/formregistry.h"
#include "data/zelvoraDM.h"
#include "core/formats.h"
#include "ui/dbgrid.h"
#include "ui/guard.h"
#include "ui/widgets.h"
#include "visits/commission.h"
#include "visits/tcsz.h"
#include "core/text.h"

#include <QGroupBox>
#include <QToolButton>

REGISTER_FORM(TygtcForm, ygtcForm);

namespace {

using text::q;

QToolButton* speedButton(QWidget* parent, const char* name, const QString& text, const QString& hint, const QRect& r)
{
    auto* b = ui::toolButton(parent, name, text, r);
    b->setToolTip(hint);
    return b;
}

} // namespace

TygtcForm::TygtcForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(q("ygtcForm"));
    setWindowTitle(q("员工提成"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(425, 340);

    GroupBox1 = ui::group(this, "GroupBox1", q("商品信息"), {6, 4, 413, 78});
    Label1 = ui::label(GroupBox1, "Label1", q("商品编号："), {12, 22, 70, 20});
    Label7 = ui::label(GroupBox1, "Label7", {}, {82, 22, 120, 20});
    Label2 = ui::label(GroupBox1, "Label2", q("商品名称："), {210, 22, 70, 20});
    Label8 = ui::label(GroupBox1, "Label8", {}, {280, 22, 128, 20});
    Label3 = ui::label(GroupBox1, "Label3", q("商品售价："), {12, 48, 70, 20});
    Label9 = ui::label(GroupBox1, "Label9", {}, {82, 48, 120, 20});
    Label4 = ui::label(GroupBox1, "Label4", q("消费数量："), {210, 48, 70, 20});
    Label10 = ui::label(GroupBox1, "Label10", {}, {280, 48, 128, 20});
    for (QLabel* l : {Label7, Label8, Label9, Label10}) l->setStyleSheet(q("color: blue;"));

    GroupBox2 = ui::group(this, "GroupBox2", q("提成设置"), {6, 86, 413, 248});
    Label5 = ui::label(GroupBox2, "Label5", q("所有员工"), {12, 20, 150, 18});
    DBGrid1 = ui::place(new ui::DBGrid(GroupBox2), "DBGrid1", {12, 40, 156, 198});
    // The grids take the addresses of zelvoraDMForm's datasets, so that form must be built first.
    DBGrid1->setDataset(&zelvoraDMForm->ADODS_syyg);
    // The shares' grid takes the room the buttons spare: both its columns in sight.
    Label6 = ui::label(GroupBox2, "Label6", q("该商品提成的员工"), {234, 20, 172, 18});
    DBGrid2 = ui::place(new ui::DBGrid(GroupBox2), "DBGrid2", {234, 40, 172, 198});
    DBGrid2->setDataset(&zelvoraDMForm->ADODS_tmptc);
    SpeedButton1 = speedButton(GroupBox2, "SpeedButton1", q("添加 >>"), q("添加提成员工"), {172, 70, 58, 28});
    SpeedButton2 = speedButton(GroupBox2, "SpeedButton2", q("<< 删除"), q("删除提成员工"), {172, 116, 58, 28});
    SpeedButton3 = speedButton(GroupBox2, "SpeedButton3", q("确认退出"), q("确认退出"), {172, 190, 58, 28});

    ui::onEvent(SpeedButton1, &QToolButton::clicked, this, &TygtcForm::SpeedButton1Click);
    ui::onEvent(SpeedButton2, &QToolButton::clicked, this, &TygtcForm::SpeedButton2Click);
    ui::onEvent(SpeedButton3, &QToolButton::clicked, this, &TygtcForm::SpeedButton3Click);
    ui::onEvent(DBGrid1, &ui::DBGrid::cellDoubleClicked, this, &TygtcForm::SpeedButton1Click);
    ui::onEvent(DBGrid2, &ui::DBGrid::cellDoubleClicked, this, &TygtcForm::SpeedButton2Click);
    // Covers the title bar's close button as well as accept; after SpeedButton3Click the datasets
    // are closed a second time.
    connect(this, &QDialog::finished, this, [this] { ui::guarded(this, [this] { FormClose(); }); });
    FormCreate();
}

void TygtcForm::FormCreate()
{
    CommissionKind = 0;
    LineMark = 0;
    ItemShare = RemainingShare = UnitAmount = Decimal();
    Confirmed.clear();
}

commission::Shares TygtcForm::SharesFor(const commission::Line& line)
{
    Prepare(line);
    exec();
    return Confirmed;
}

void TygtcForm::Prepare(const commission::Line& line)
{
    CommissionKind = line.kind;
    // The whole share is still to be given at first. ItemShare stays as it is for the showing,
    // while reloadLists works out RemainingShare from it, so it must be set before that call.
    ItemShare = RemainingShare = line.share;
    UnitAmount = line.unitAmount;
    LineMark = line.lineMark;
    // Otherwise closing the window without confirming would return the shares of the line shown
    // before.
    Confirmed.clear();
    commission::prepareShares(zelvoraDMForm->mainADOC);
    db::Dataset& shares = zelvoraDMForm->ADODS_tmptc;
    // The same stored column holds a percentage or an amount depending on the kind, and only its
    // heading changes. Both queries put the name first, which SpeedButton2Click relies on when it
    // reads column 0. The text must be set before reloadLists opens the dataset.
    shares.setCommandText(line.kind == commission::Percent
                              ? q("select [员工姓名],[提成金额] as [提成比例(%)] from [临时提成]")
                              : q("select [员工姓名],[提成金额] from [临时提成]"));
    reloadLists();
    Label7->setText(line.goodsCode);
    Label8->setText(line.goodsName);
    Label9->setText(line.priceText);
    Label10->setText(line.quantityText);
}

void TygtcForm::reloadLists()
{
    db::Dataset& employees = zelvoraDMForm->ADODS_syyg;
    employees.reopen();
    employees.first();
    // The hidden first column is still needed: SpeedButton1Click passes its number to tcszForm to
    // identify the employee.
    DBGrid1->hideColumnAt(0);
    DBGrid1->setColumn(1, 120);
    db::Dataset& shares = zelvoraDMForm->ADODS_tmptc;
    shares.reopen();
    shares.first();
    DBGrid2->setColumnWidths({70, 70});
    // Worked out anew from the stored shares and the full ItemShare, not adjusted step by step, so
    // giving and taking back need no arithmetic of their own.
    RemainingShare = commission::remainingShare(zelvoraDMForm->mainADOC, ItemShare);
}

void TygtcForm::SpeedButton1Click()
{
    db::Dataset& employees = zelvoraDMForm->ADODS_syyg;
    if (!employees.isOpen() || employees.isEmpty() || employees.recNo() < 0) return;
    // Counts the shares given before this one: with two rows on the right, the third employee's
    // request carries 2.
    const int sharing = zelvoraDMForm->ADODS_tmptc.recordCount();
    const TtcszForm::Request r{CommissionKind, sharing, RemainingShare, employees.value(q("员工姓名")).toString(),
                               employees.value(0).toLongLong()};
    // Both lists are read again only if a share was really given; otherwise the grids and the
    // remaining share stand as they were.
    if (tcszForm->GiveShare(r)) reloadLists();
}

void TygtcForm::SpeedButton2Click()
{
    db::Dataset& shares = zelvoraDMForm->ADODS_tmptc;
    if (!shares.isOpen() || shares.isEmpty() || shares.recNo() < 0) return;
    // The share to remove is identified by the employee's name in the first column, not by a
    // number.
    commission::takeBackShare(zelvoraDMForm->mainADOC, shares.value(0).toString());
    reloadLists();
}

void TygtcForm::SpeedButton3Click()
{
    // The caller writes them with its line: the window keeps nothing past its showing.
    Confirmed = commission::sharesGiven(zelvoraDMForm->mainADOC);
    FormClose();
    // Comes last, because accept ends the exec in SharesFor, which then returns Confirmed.
    accept();
}

void TygtcForm::FormClose()
{
    zelvoraDMForm->ADODS_syyg.close();
    zelvoraDMForm->ADODS_tmptc.close();
}
