#include "visits/gzqd.h"

#include "app/formregistry.h"
#include "core/formats.h"
#include "core/text.h"
#include "data/zelvoraDM.h"
#include "members/memberfields.h"
#include "signin/rights.h"
#include "ui/dbgrid.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/widgets.h"
#include "visits/checkout.h"
#include "visits/gkjz.h"
#include "visits/visitfields.h"

#include <QKeyEvent>
#include <QLabel>
#include <algorithm>

REGISTER_FORM(TgzqdForm, gzqdForm);

namespace {
using text::q;
db::Dataset& bills() { return zelvoraDMForm->ADOQ_gzqd; }
} // namespace

TgzqdForm::TgzqdForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(q("gzqdForm"));
    setWindowTitle(q("挂帐取单"));
    setModal(true);
    setFixedSize(532, 378);

    GroupBox1 = ui::group(this, "GroupBox1", q("挂帐记录"), {8, 6, 516, 318});
    DBGrid1 = ui::place(new ui::DBGrid(GroupBox1), "DBGrid1", {8, 20, 500, 290});
    DBGrid1->setDataset(&bills());
    BitBtn1 = ui::button(this, "BitBtn1", q("取单"), {130, 334, 80, 30});
    BitBtn2 = ui::button(this, "BitBtn2", q("删除"), {226, 334, 80, 30});
    BitBtn3 = ui::button(this, "BitBtn3", q("退出"), {322, 334, 80, 30});

    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TgzqdForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TgzqdForm::BitBtn2Click);
    ui::onEvent(BitBtn3, &QPushButton::clicked, this, &TgzqdForm::BitBtn3Click);
    ui::onEvent(DBGrid1, &ui::DBGrid::cellDoubleClicked, this, &TgzqdForm::BitBtn1Click);
}

void TgzqdForm::layoutGrid()
{
    // 挂单日期 holds a date alone: shown as one, every column stays in sight.
    DBGrid1->setFormatter(1, [](const QVariant& v) { return fmt::listDate(v); });
    DBGrid1->setColumnWidths({80, 65, 65, 65, 65, 120});
}

void TgzqdForm::PrepareForMember(const QString& card)
{
    bills().close();
    bills().setParam(q(":hykh"), card);
    bills().open();
    layoutGrid();
}

void TgzqdForm::ShowForMember(const QString& card)
{
    if (card.isEmpty()) {
        ui::showWarning(this, q("不能挂帐取单，请选择会员！"));
        return;
    }
    PrepareForMember(card);
    exec();
}

void TgzqdForm::BitBtn1Click()
{
    // Settling a bill takes money from the card, as the toolbar's checkout does.
    if (!requireRight(this, q("顾客结帐"))) return;
    if (!bills().isOpen() || bills().isEmpty() || bills().recNo() < 0) return;
    const QString billNo = bills().value(fields::visit::kBillNo).toString();
    const QString card = bills().value(fields::member::kCard).toString();
    const QString remark = bills().value(q("备注")).toString();
    // A settled bill has left the account, and this window with it.
    if (gkjzForm->SettleBill(billNo, card, remark)) BitBtn3Click();
}

void TgzqdForm::BitBtn2Click()
{
    // Deleting a bill writes off what the member owes: the same right as settling it.
    if (!requireRight(this, q("顾客结帐"))) return;
    if (!bills().isOpen() || bills().isEmpty() || bills().recNo() < 0) return;
    if (!ui::confirm(this, q("确定删除该挂帐信息吗？"), q("删除"))) return;
    const QString card = bills().value(fields::member::kCard).toString();
    const int row = bills().recNo();
    // A bill already gone (settled or deleted at another desk) is simply no longer listed.
    checkout::deleteBill(zelvoraDMForm->mainADOC, bills().value(fields::visit::kBillNo).toString(), card);
    PrepareForMember(card);
    if (bills().recordCount() > 0) bills().setRecNo(std::min(row, bills().recordCount() - 1));
}

void TgzqdForm::BitBtn3Click()
{
    bills().close();
    accept();
}

void TgzqdForm::FormClose() { bills().close(); }

void TgzqdForm::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TgzqdForm::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        ui::guarded(this, [this] { BitBtn2Click(); });
        return;
    }
    QDialog::keyPressEvent(e);
}
