/*
 * Takes uses off a count card for one visit. Prepare loads the member's services on the left and
 * an emptied work list on the right; the add and delete handlers then change that work list in the
 * database and reopen its dataset, so the right grid shows what is stored. BitBtn1Click hands the
 * visit's data to countcard::confirm and announces the changed visit lines. Both datasets belong
 * to the shared data module, so they are opened for each visit and closed again whichever way the
 * window ends.
 */
#include "visits/jckxf.h"

#include "app/formregistry.h"
#include "app/notifier.h"
#include "core/text.h"
#include "data/zelvoraDM.h"
#include "signin/session.h"
#include "ui/dbgrid.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"
#include "ui/messages.h"
#include "ui/widgets.h"
#include "visits/visitfields.h"
#include "visits/ygtc.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

REGISTER_FORM(TjckxfForm, jckxfForm);

namespace {
using text::q;
} // namespace

TjckxfForm::TjckxfForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(q("jckxfForm"));
    setWindowTitle(q("计次卡消费"));
    setModal(true);
    setFixedSize(472, 338);
    // setWindowFlags replaces the whole set, so the title bar, system menu and close button have
    // to be named again here.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);

    GroupBox1 = ui::group(this, "GroupBox1", q("会员信息"), {8, 4, 456, 50});
    Label1 = ui::label(GroupBox1, "Label1", q("会员卡号："), {16, 22, 66, 20});
    Label4 = ui::label(GroupBox1, "Label4", {}, {82, 22, 140, 20});
    Label2 = ui::label(GroupBox1, "Label2", q("会员姓名："), {236, 22, 66, 20});
    Label5 = ui::label(GroupBox1, "Label5", {}, {302, 22, 146, 20});
    ui::valueLabels({Label4, Label5});

    GroupBox2 = ui::group(this, "GroupBox2", q("服务项目"), {8, 60, 206, 232});
    DBGrid1 = ui::place(new ui::DBGrid(GroupBox2), "DBGrid1", {8, 20, 190, 166});
    Label3 = ui::label(GroupBox2, "Label3", q("消费次数"), {8, 198, 56, 20});
    Edit1 = ui::edit(GroupBox2, "Edit1", {66, 196, 70, 24});
    ui::allowWholeNumbers(Edit1);

    SpeedButton3 = ui::toolButton(this, "SpeedButton3", q(">>"), {220, 160, 32, 28});
    SpeedButton3->setToolTip(q("添加消费项目"));

    GroupBox3 = ui::group(this, "GroupBox3", q("本次消费"), {258, 60, 206, 232});
    DBGrid2 = ui::place(new ui::DBGrid(GroupBox3), "DBGrid2", {8, 20, 190, 204});

    SpeedButton1 = ui::toolButton(this, "SpeedButton1", q("增加"), {24, 300, 80, 30});
    SpeedButton2 = ui::toolButton(this, "SpeedButton2", q("删除"), {116, 300, 80, 30});
    BitBtn1 = ui::button(this, "BitBtn1", q("确定"), {264, 300, 80, 30});
    BitBtn2 = ui::button(this, "BitBtn2", q("取消"), {364, 300, 80, 30});

    // The grids are bound once; their datasets get their contents later, in Prepare.
    DBGrid1->setDataset(&zelvoraDMForm->ADOQ_fwxm);
    DBGrid2->setDataset(&zelvoraDMForm->ADODS_tmpjckxf);

    // A double click on a service, ">>" and "增加" all run the same handler, so the checks on an
    // addition are the same by each route.
    ui::onEvent(DBGrid1, &ui::DBGrid::cellDoubleClicked, this, &TjckxfForm::SpeedButton1Click);
    ui::onEvent(SpeedButton3, &QToolButton::clicked, this, &TjckxfForm::SpeedButton1Click);
    ui::onEvent(SpeedButton1, &QToolButton::clicked, this, &TjckxfForm::SpeedButton1Click);
    ui::onEvent(SpeedButton2, &QToolButton::clicked, this, &TjckxfForm::SpeedButton2Click);
    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TjckxfForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TjckxfForm::BitBtn2Click);
    FormCreate();
}

void TjckxfForm::FormCreate()
{
    VisitNo.clear();
    MemberLevel.clear();
    DiscountScheme.clear();
    CardNo.clear();
    CustomerName.clear();
}

// Repeated after each opening of the services dataset, as setupGrid2 is for the work list.
void TjckxfForm::setupGrid1() { DBGrid1->setColumnWidths({100, 50}); }

void TjckxfForm::setupGrid2()
{
    DBGrid2->hideColumnAt(0);  // 编号: the line mark, not shown
    DBGrid2->setColumn(1, 100);
    DBGrid2->setColumn(2, 50);
}

// Must run before the window is shown: it binds the labels, both lists and the kept visit fields
// to the same visit. The count starts at 1, so adding a service without typing takes one use.
void TjckxfForm::Prepare(const ShownVisit& visit)
{
    Label4->setText(visit.card);
    Label5->setText(visit.name);
    Edit1->setText(q("1"));

    db::Dataset& services = zelvoraDMForm->ADOQ_fwxm;
    services.close();
    services.setParam(q(":hykh"), visit.card);
    services.open();
    setupGrid1();

    // The work lists are emptied before the dataset is reopened; the other way round the grid
    // would still show lines of an earlier visit.
    countcard::prepareWorkLists(zelvoraDMForm->mainADOC);
    zelvoraDMForm->ADODS_tmpjckxf.reopen();
    setupGrid2();

    // BitBtn1Click reads the visit number, level and scheme from these fields, but takes card and
    // name from Label4 and Label5, which were set from the same visit above.
    VisitNo = visit.visitNo;
    CardNo = visit.card;
    CustomerName = visit.name;
    MemberLevel = visit.level;
    DiscountScheme = visit.scheme;
}

void TjckxfForm::ShowForVisit(const ShownVisit& visit)
{
    Prepare(visit);
    exec();
}

// Adds the selected service with the typed number of uses. Nothing is written until checkAddition
// answers Ok; the other answers show a message and leave the work list as it was.
void TjckxfForm::SpeedButton1Click()
{
    const db::Dataset& services = zelvoraDMForm->ADOQ_fwxm;
    if (!services.isOpen() || services.isEmpty()) return;
    const QString service = services.value(fields::visit::kService).toString();

    db::Dataset& work = zelvoraDMForm->ADODS_tmpjckxf;
    bool listed = false;
    // Services are compared by their text, and the search stops at the first match. An empty work
    // list leaves the flag false.
    for (int i = 0; i < work.recordCount() && !listed; ++i)
        listed = work.valueAt(i, fields::visit::kService).toString() == service;

    // A service can be listed only once, so comparing this single entry with the uses left covers
    // all that the visit takes of it. With 3 uses left, an entry of 4 ends in MoreThanLeft.
    const countcard::Addition a = countcard::checkAddition(listed, Edit1->text(), services.value(fields::visit::kUsesLeft).toLongLong());
    // The focus returns to the count where typing another number can help; for a service already
    // listed it cannot, so there the focus stays.
    switch (a.check) {
    case countcard::AddCheck::Ok:
        break;
    case countcard::AddCheck::AlreadyListed:
        ui::showWarning(this, q("该项目已存在本次消费列表中！"));
        return;
    case countcard::AddCheck::EmptyOrZero:
        ui::showError(this, q("消费次数不能为空或零！"));
        Edit1->setFocus();
        return;
    case countcard::AddCheck::NotANumber:
        ui::showError(this, q("消费次数不是有效的数字！"));
        Edit1->setFocus();
        return;
    case countcard::AddCheck::MoreThanLeft:
        ui::showWarning(this, q("消费次数不能大于剩余次数！"));
        Edit1->setFocus();
        return;
    }

    db::Connection& c = zelvoraDMForm->mainADOC;
    // The mark identifies the new work line and ties the commission shares below to it.
    const qint64 mark = countcard::addWorkLine(c, service, a.uses);
    work.reopen();
    // Puts the cursor on the bottom row, which is the row "删除" would act on next.
    work.last();
    setupGrid2();

    // The work line is already stored when the shares are asked for. If commissionFor gives
    // nothing for this service, ygtcForm is not consulted and no shares are written.
    if (const auto line = countcard::commissionFor(c, service, mark, Edit1->text()))
        commission::writeShares(c, *line, ygtcForm->SharesFor(*line));
}

void TjckxfForm::SpeedButton2Click()
{
    db::Dataset& work = zelvoraDMForm->ADODS_tmpjckxf;
    if (!work.isOpen() || work.isEmpty()) return;
    if (!ui::confirm(this, q("确定删除该商品信息吗？"), q("删除"))) return;
    // Reopening loses the position, so the row is remembered first. Deleting row 2 of rows 0 to 2
    // leaves two rows, and min(2, 1) selects row 1, the new last one.
    const int row = work.recNo();
    countcard::deleteWorkLine(zelvoraDMForm->mainADOC, work.value(fields::visit::kWorkNo).toLongLong());
    work.reopen();
    work.setRecNo(qMin(row, work.recordCount() - 1));
    setupGrid2();
}

// Only the visit's data is passed, not the lines: those were stored through the same connection as
// they were added. Operator and time are those of the confirmation, not of the opening of the
// window.
void TjckxfForm::BitBtn1Click()
{
    countcard::Visit v;
    v.visitNo = VisitNo;
    v.card = Label4->text();
    v.name = Label5->text();
    v.level = MemberLevel;
    v.scheme = DiscountScheme;
    v.operatorName = LoginSession::CurrentOperator;
    v.when = QDateTime::currentDateTime();
    const countcard::Result r = countcard::confirm(zelvoraDMForm->mainADOC, v);
    if (r.outcome == countcard::Outcome::NotEnoughUses) {
        // The card changed since the list was read: show what is left now, write nothing.
        ui::showWarning(this, q("消费次数不能大于剩余次数！"));
        zelvoraDMForm->ADOQ_fwxm.reopen();
        setupGrid1();
        // The window stays open with its work list, so a line can be deleted and added again with
        // fewer uses.
        return;
    }
    app::notifier().visitLinesChanged(VisitNo);
    accept();
}

// The work list is not emptied here; Prepare does that for the next visit.
void TjckxfForm::BitBtn2Click() { reject(); }

void TjckxfForm::FormClose()
{
    zelvoraDMForm->ADOQ_fwxm.close();
    zelvoraDMForm->ADODS_tmpjckxf.close();
}

// accept(), reject() and the title bar's close button all end here, so both datasets are closed on
// every way out.
void TjckxfForm::done(int r)
{
    FormClose();
    QDialog::done(r);
}
