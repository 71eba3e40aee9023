/*
 * Collects the services and goods of one visit in a work list, prices them at the customer's rate
 * and confirms them into the visit. ShowForVisit runs Prepare and then the modal loop. A click in
 * the goods grid or the tree fills the Sel fields through selectGoods; BitBtn1Click or the custom
 * price dialog turns them into a line, and both end in AddLine, which stores it and may ask
 * ygtcForm for commission shares. BitBtn3Click confirms the work list and notifies the rest of the
 * program. The lists are datasets of zelvoraDMForm, opened by Prepare and closed when the window
 * ends.
 */
#include "visits/xzxfsp.h"

#include "app/formregistry.h"
#include "app/notifier.h"
#include "core/formats.h"
#include "core/text.h"
#include "data/zelvoraDM.h"
#include "settings/goodsfields.h"
#include "settings/settings.h"
#include "signin/session.h"
#include "ui/dbgrid.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"
#include "ui/messages.h"
#include "ui/numberinput.h"
#include "ui/widgets.h"
#include "visits/commission.h"
#include "visits/consumption.h"
#include "visits/pricing.h"
#include "visits/visitfields.h"
#include "visits/ygtc.h"
#include "visits/zdydj.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTabWidget>
#include <QTreeWidget>

REGISTER_FORM(TxzxfspForm, xzxfspForm);

namespace {

using text::q;

// Goods nodes keep their code, name and price whole: either text may hold ":" or blanks.
constexpr int kCodeRole = Qt::UserRole;
constexpr int kNameRole = Qt::UserRole + 1;
// The price is stored as a Decimal inside the QVariant and read back with value<Decimal>(), so it
// never passes through text or floating point.
constexpr int kPriceRole = Qt::UserRole + 2;

// The goods list's names for 商品编号 and 预售单价.
const QString kListCode = QStringLiteral("编号");
const QString kListPrice = QStringLiteral("单价");

// The two pictures of the tree: image 0 normally, image 1 when selected.
QIcon treeIcon()
{
    // Each picture is a filled circle on a transparent square of 15 pixels, the same size the
    // constructor sets as the tree's icon size.
    auto draw = [](const QColor& fill) {
        QPixmap pm(15, 15);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setPen(QColor(40, 80, 140));
        p.setBrush(fill);
        p.drawEllipse(2, 2, 10, 10);
        return pm;
    };
    QIcon icon;
    icon.addPixmap(draw(QColor(200, 220, 255)), QIcon::Normal);
    icon.addPixmap(draw(QColor(255, 200, 60)), QIcon::Selected);
    return icon;
}

} // namespace

TxzxfspForm::TxzxfspForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(q("xzxfspForm"));
    setWindowTitle(q("选择消费商品"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(752, 466);

    GroupBox1 = ui::group(this, "GroupBox1", q("项目清单"), {6, 4, 344, 420});
    PageControl1 = ui::place(new QTabWidget(GroupBox1), "PageControl1", {6, 20, 332, 350});
    TabSheet1 = ui::place(new QWidget, "TabSheet1", {});
    TabSheet2 = ui::place(new QWidget, "TabSheet2", {});
    PageControl1->addTab(TabSheet1, q("消费项目（清单）"));
    PageControl1->addTab(TabSheet2, q("消费项目（列表）"));
    Label2 = ui::label(TabSheet1, "Label2", q("商品编号或名称："), {6, 8, 110, 20});
    Edit1 = ui::edit(TabSheet1, "Edit1", {116, 6, 200, 24});
    DBGrid1 = ui::place(new ui::DBGrid(TabSheet1), "DBGrid1", {4, 36, 320, 280});
    // zelvoraDMForm must exist before this form is built, as the grids are given the addresses of
    // its datasets.
    DBGrid1->setDataset(&zelvoraDMForm->ADODS_xzxfsp);
    TreeView1 = ui::place(new QTreeWidget(TabSheet2), "TreeView1", {4, 4, 320, 312});
    TreeView1->setHeaderHidden(true);
    TreeView1->setIconSize(QSize(15, 15));
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Label3 = ui::label(GroupBox1, "Label3", q("消费数目："), {12, 384, 70, 20});
    Edit2 = ui::edit(GroupBox1, "Edit2", {82, 382, 100, 24});
    // Limits typing only; BitBtn1Click still refuses an empty or zero quantity and text that
    // readDecimal can't read.
    ui::allowDecimals(Edit2);
    BitBtn1 = ui::button(GroupBox1, "BitBtn1", q("增加"), {206, 380, 80, 28});

    // Wide enough that every column of the chosen goods shows at the default font.
    GroupBox2 = ui::group(this, "GroupBox2", q("已选商品"), {356, 4, 390, 420});
    DBGrid2 = ui::place(new ui::DBGrid(GroupBox2), "DBGrid2", {6, 20, 378, 346});
    DBGrid2->setDataset(&zelvoraDMForm->ADODS_tmpxfsp);
    Label4 = ui::label(GroupBox2, "Label4", q("数量合计："), {8, 384, 70, 20});
    Edit3 = ui::edit(GroupBox2, "Edit3", {76, 382, 90, 24});
    Label5 = ui::label(GroupBox2, "Label5", q("金额合计："), {178, 384, 70, 20});
    Edit4 = ui::edit(GroupBox2, "Edit4", {246, 382, 96, 24});
    // Both boxes show sums that showTotals takes from the work list, so they can't be typed into.
    for (QLineEdit* e : {Edit3, Edit4}) {
        e->setReadOnly(true);
        e->setStyleSheet(q("background: rgb(240, 251, 255);"));
    }

    Label1 = ui::label(this, "Label1", q("在商品列表中点击鼠标右键修改单价"), {10, 436, 300, 20});
    Label1->setStyleSheet(q("color: #c00000;"));
    BitBtn2 = ui::button(this, "BitBtn2", q("删除"), {460, 430, 80, 28});
    BitBtn3 = ui::button(this, "BitBtn3", q("确定"), {556, 430, 80, 28});
    BitBtn4 = ui::button(this, "BitBtn4", q("取消"), {652, 430, 80, 28});

    ui::onEvent(Edit1, &QLineEdit::textChanged, this, &TxzxfspForm::Edit1Change);
    ui::onEvent(DBGrid1, &ui::DBGrid::cellClicked, this, &TxzxfspForm::DBGrid1CellClick);
    ui::onEvent(DBGrid1, &ui::DBGrid::cellDoubleClicked, this, &TxzxfspForm::DBGrid1DblClick);
    ui::onEvent(TreeView1, &QTreeWidget::itemDoubleClicked, this, &TxzxfspForm::TreeView1DblClick);
    ui::onEvent(PageControl1, &QTabWidget::currentChanged, this, &TxzxfspForm::showTreeWhenLookedAt);
    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TxzxfspForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TxzxfspForm::BitBtn2Click);
    ui::onEvent(BitBtn3, &QPushButton::clicked, this, &TxzxfspForm::BitBtn3Click);
    ui::onEvent(BitBtn4, &QPushButton::clicked, this, &TxzxfspForm::BitBtn4Click);
    // Mouse events of a scrolling view arrive at its viewport, not at the view itself, so the
    // filter has to be installed there.
    DBGrid1->viewport()->installEventFilter(this);
    TreeView1->viewport()->installEventFilter(this);
    // finished is emitted for accept, reject and the title bar's close button alike. After
    // BitBtn3Click or BitBtn4Click this closes the lists a second time.
    connect(this, &QDialog::finished, this, [this] { ui::guarded(this, [this] { FormClose(); }); });
    FormCreate();
}

void TxzxfspForm::FormCreate()
{
    VisitNo.clear();
    CardNo.clear();
    CustomerName.clear();
    MemberLevel.clear();
    DiscountScheme.clear();
    SelGoodsNo.clear();
    SelGoodsName.clear();
    SelPrice = ServiceRate = ProductRate = SelRate = Decimal();
}

// Turns raw mouse events into selections, including the right button that opens the custom price.
// For the grid, the goods come from the dataset's current record and not from the mouse position.
// For the tree, the filter runs before the tree has handled the press, so currentItem may still be
// the old node; the node is therefore looked up under the pointer, and is null beside the nodes.
bool TxzxfspForm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == DBGrid1->viewport() && e->type() == QEvent::MouseButtonRelease) {
        const Qt::MouseButton b = static_cast<QMouseEvent*>(e)->button();
        ui::guarded(this, [&] { DBGrid1MouseUp(b); });
    } else if (watched == TreeView1->viewport() && e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        QTreeWidgetItem* node = TreeView1->itemAt(me->position().toPoint());
        const Qt::MouseButton b = me->button();
        ui::guarded(this, [&] { TreeView1MouseDown(node, b); });
    }
    // The event is passed on rather than swallowed, so that the grid and the tree still do their
    // own selecting and expanding.
    return QDialog::eventFilter(watched, e);
}

void TxzxfspForm::ShowForVisit(const ShownVisit& visit)
{
    Prepare(visit);
    exec();
}

void TxzxfspForm::Prepare(const ShownVisit& visit)
{
    db::Connection& c = zelvoraDMForm->mainADOC;
    db::Dataset& goods = zelvoraDMForm->ADODS_xzxfsp;
    // A filter left on would hide goods while the search box is empty, because Edit1 is cleared
    // below without running Edit1Change.
    if (goods.filtered()) goods.setFiltered(false);
    goods.reopen();
    DBGrid1->setColumnWidths({40, 90, 35, 40, 50});

    // Has to come before the reopen, so that the grid and the totals below show the fresh work
    // list and not lines left from an earlier visit.
    consumption::prepareWorkLists(c);
    zelvoraDMForm->ADODS_tmpxfsp.reopen();
    setupWorkGrid();
    // The form is reused between visits; dropping the flag makes the tree be read again the first
    // time its page is opened in this showing.
    m_treeRead = false;

    // clear would emit textChanged and so run Edit1Change, which would switch the filter of the
    // goods list just opened.
    Edit1->blockSignals(true);
    Edit1->clear();
    Edit1->blockSignals(false);
    Edit2->setText(q("1.00"));
    showTotals();

    VisitNo = visit.visitNo;
    CardNo = visit.card;
    CustomerName = visit.name;
    MemberLevel = visit.level;
    DiscountScheme = visit.scheme;
    clearSelection();
    // Needs MemberLevel, set just above. The two rates are read once per opening and then serve
    // each goods clicked; a level changed in the catalogue meanwhile takes effect at the next
    // Prepare.
    const pricing::LevelRates level = consumption::levelRates(c, MemberLevel);
    ServiceRate = level.service;
    ProductRate = level.product;
    LevelFound = level.found;
    PageControl1->setCurrentIndex(0);
    showTreeWhenLookedAt();
}

void TxzxfspForm::showTreeWhenLookedAt()
{
    if (m_treeRead || PageControl1->currentWidget() != TabSheet2) return;
    rebuildTree();
    // Set after the rebuild: if reading the goods throws, the flag stays false and the next look
    // at the page tries again.
    m_treeRead = true;
}

// Run after each reopen of the work list. The seven widths cover columns 0 to 6; column 0 is
// hidden as well as given width 0, and column 7 is hidden without a width.
void TxzxfspForm::setupWorkGrid()
{
    DBGrid2->setColumnWidths({0, 105, 45, 45, 45, 45, 50});
    DBGrid2->hideColumnAt(0);
    DBGrid2->hideColumnAt(7);
}

// Builds three levels: one root, the categories, and the goods below them. Only goods nodes carry
// the code, name and price roles, and TreeView1MouseDown relies on that to tell them from
// categories.
void TxzxfspForm::rebuildTree()
{
    TreeView1->clear();
    const QIcon icon = treeIcon();
    auto* root = new QTreeWidgetItem(TreeView1, {q("全部商品")});
    root->setIcon(0, icon);
    for (const settings::TreeCategory& cat : settings::goodsTree(zelvoraDMForm->mainADOC)) {
        auto* catNode = new QTreeWidgetItem(root, {cat.name});
        catNode->setIcon(0, icon);
        for (const settings::TreeGoods& g : cat.goods) {
            auto* node = new QTreeWidgetItem(catNode, {settings::goodsNodeText(g)});
            node->setIcon(0, icon);
            node->setData(0, kCodeRole, g.code);
            node->setData(0, kNameRole, g.name);
            node->setData(0, kPriceRole, QVariant::fromValue(g.price));
        }
    }
    // Only the root is opened, so the categories show at once and their goods stay folded.
    root->setExpanded(true);
}

// The sums are worked out from the stored work list and not kept in the form, so this must be
// called after every added or deleted line.
void TxzxfspForm::showTotals()
{
    const consumption::Totals t = consumption::workTotals(zelvoraDMForm->mainADOC);
    Edit3->setText(fmt::money(t.quantity));
    Edit4->setText(fmt::money(t.amount));
}

void TxzxfspForm::Edit1Change()
{
    db::Dataset& goods = zelvoraDMForm->ADODS_xzxfsp;
    // Switched off before the text is looked at, so that an emptied box, or one holding only
    // blanks, brings back the whole list through the early return.
    goods.setFiltered(false);
    const QString text = Edit1->text().trimmed();
    if (text.isEmpty()) return;
    // The trimmed text is looked for in both the name and the code, under the column names this
    // list uses.
    goods.setContainsFilter({fields::goods::kName, kListCode}, text);
    goods.setFiltered(true);
}

// An empty SelGoodsNo is how BitBtn1Click knows that nothing is selected. The click handlers call
// this first, so that a click on no goods doesn't leave the earlier goods ready to be added.
void TxzxfspForm::clearSelection()
{
    SelGoodsNo.clear();
    SelGoodsName.clear();
    SelPrice = SelRate = Decimal();
    SelFacts = {};
}

bool TxzxfspForm::selectGoods(const QString& code, const QString& name, const Decimal& price)
{
    SelGoodsNo = code;
    SelGoodsName = name;
    SelPrice = price;
    // Read once here: the rate and, when the line is added, its commission rule.
    SelFacts = consumption::goodsFacts(zelvoraDMForm->mainADOC, code);
    // Without a card no level discount applies and the rate is 1, even when the goods' facts
    // weren't found. The facts are still read before this test, because AddLine needs them for the
    // commission of such customers too.
    if (CardNo.isEmpty()) {
        SelRate = Decimal(1);
        return true;
    }
    if (!SelFacts.found) return false;
    // Only a category that reads exactly 服务类 counts as a service; every other one goes in as not a
    // service. LevelFound travels with the rates, so lineRate can tell when the level is gone from
    // the catalogue.
    SelRate = pricing::lineRate(false, SelFacts.category == q("服务类"), {ServiceRate, ProductRate, LevelFound},
                                SelFacts.lowest);
    return true;
}

// Selects the current record just as DBGrid1MouseUp does, but without the step for the right
// button.
void TxzxfspForm::DBGrid1CellClick()
{
    clearSelection();
    db::Dataset& goods = zelvoraDMForm->ADODS_xzxfsp;
    if (!goods.isOpen() || goods.isEmpty() || goods.recNo() < 0) return;
    selectGoods(goods.value(kListCode).toString(), goods.value(fields::goods::kName).toString(),
                Decimal::fromVariant(goods.value(kListPrice)));
}

void TxzxfspForm::DBGrid1MouseUp(Qt::MouseButton button)
{
    clearSelection();
    db::Dataset& goods = zelvoraDMForm->ADODS_xzxfsp;
    if (!goods.isOpen() || goods.isEmpty() || goods.recNo() < 0) return;
    // When a member's goods can't be found there is no rate to offer, so the price dialog isn't
    // opened for it.
    if (!selectGoods(goods.value(kListCode).toString(), goods.value(fields::goods::kName).toString(),
                     Decimal::fromVariant(goods.value(kListPrice))))
        return;
    if (button == Qt::RightButton) openCustomPrice();
}

// Brings no goods of its own: the line is made from the Sel fields filled by the clicks before, at
// the quantity in Edit2.
void TxzxfspForm::DBGrid1DblClick() { BitBtn1Click(); }

void TxzxfspForm::TreeView1MouseDown(QTreeWidgetItem* node, Qt::MouseButton button)
{
    clearSelection();
    // The child count alone isn't enough: a category without goods has no children either, but it
    // has no code role, so the last test stops it.
    if (!node || node->childCount() > 0 || !node->data(0, kCodeRole).isValid()) return;
    if (!selectGoods(node->data(0, kCodeRole).toString(), node->data(0, kNameRole).toString(),
                     node->data(0, kPriceRole).value<Decimal>()))
        return;
    if (button == Qt::RightButton) openCustomPrice();
}

void TxzxfspForm::TreeView1DblClick()
{
    QTreeWidgetItem* node = TreeView1->currentItem();
    // A double-click on a category unfolds or folds it and must not add anything. For a category
    // without goods, BitBtn1Click stops at the empty SelGoodsNo.
    if (!node || node->childCount() > 0) return;
    BitBtn1Click();
}

void TxzxfspForm::openCustomPrice()
{
    // Nothing is added when the dialog gives no line. Otherwise price and quantity are those of
    // the dialog, and Edit2 plays no part.
    if (const auto chosen = zdydjForm->AskLine(SelGoodsNo, SelGoodsName, SelPrice, SelRate))
        AddLine(chosen->line, chosen->quantityText);
}

void TxzxfspForm::BitBtn1Click()
{
    if (SelGoodsNo.isEmpty()) return;
    // Tests the raw text first, so that empty and zero get their own message; readDecimal then
    // deals with what isn't a usable number. Either way no line is added.
    if (pricing::quantityRefused(Edit2->text())) {
        ui::showError(this, q("消费数目不能为空或零！"));
        Edit2->setFocus();
        return;
    }
    Decimal qty;
    if (!ui::readDecimal(this, Edit2, q("消费数目"), &qty)) return;
    const pricing::Amounts a = pricing::lineAmounts(SelPrice, SelRate, qty);
    // The quantity goes along twice: as a Decimal for the line, and as typed, without outer
    // blanks, for commissionFor.
    AddLine({SelGoodsNo, SelGoodsName, SelPrice, qty, SelRate, a.unitPrice, a.total}, Edit2->text().trimmed());
}

void TxzxfspForm::AddLine(const consumption::WorkLine& line, const QString& quantityText)
{
    db::Connection& c = zelvoraDMForm->mainADOC;
    // The mark returned for the new row is handed to commissionFor, which is how the shares are
    // tied to this line and not to another one of the same goods.
    const qint64 mark = consumption::addWorkLine(c, line);
    db::Dataset& work = zelvoraDMForm->ADODS_tmpxfsp;
    work.reopen();
    work.last();
    setupWorkGrid();
    showTotals();

    // The facts read at the click are used again only if they belong to this line's goods;
    // otherwise they are read afresh by the line's code.
    const consumption::GoodsFacts g =
        SelFacts.found && line.goodsCode == SelGoodsNo ? SelFacts : consumption::goodsFacts(c, line.goodsCode);
    // Without a commission rule no window opens. Otherwise SharesFor blocks until the window ends,
    // and only then are the shares written. Closing it without confirming gives no shares, but the
    // line itself stays in the work list.
    if (const auto commissionLine = consumption::commissionFor(g, line, mark, quantityText))
        commission::writeShares(c, *commissionLine, ygtcForm->SharesFor(*commissionLine));
}

void TxzxfspForm::BitBtn2Click()
{
    db::Dataset& work = zelvoraDMForm->ADODS_tmpxfsp;
    if (!work.isOpen() || work.isEmpty() || work.recNo() < 0) return;
    if (!ui::confirm(this, q("确定删除该商品信息吗？"), q("删除"))) return;
    // Taken before the delete. With rows 0 to 4, deleting row 4 selects row 3, while deleting row
    // 1 stays at position 1, now the row that followed.
    const int row = work.recNo();
    consumption::deleteWorkLine(zelvoraDMForm->mainADOC, work.value(fields::visit::kWorkNo).toLongLong());
    work.reopen();
    work.setRecNo(qMin(row, work.recordCount() - 1));
    setupWorkGrid();
    showTotals();
}

void TxzxfspForm::BitBtn3Click()
{
    // The lines aren't passed along: confirm gets the connection and the visit's details, with the
    // operator and the time of this click.
    consumption::Visit v{VisitNo, CardNo, CustomerName, MemberLevel, DiscountScheme, LoginSession::CurrentOperator,
                         QDateTime::currentDateTime()};
    const consumption::Result r = consumption::confirm(zelvoraDMForm->mainADOC, v);
    // The visit may have been settled or cancelled while this window was open. The window then
    // stays up with its lists open.
    if (r.outcome == consumption::Outcome::VisitNotOpen) {
        ui::showWarning(this, q("该顾客已经结帐或退单，不能再增加消费商品！"));
        return;
    }
    // The main window shows this visit's lines and total afresh (when it still shows it).
    app::notifier().visitLinesChanged(VisitNo);
    closeLists();
    accept();
}

void TxzxfspForm::BitBtn4Click()
{
    // No confirm is called here, so the lines remain in the work list only, until the next Prepare
    // sets it up anew.
    closeLists();
    reject();
}

void TxzxfspForm::FormClose() { closeLists(); }

void TxzxfspForm::closeLists()
{
    db::Dataset& goods = zelvoraDMForm->ADODS_xzxfsp;
    // Switching an unfiltered list "off" would lay out all its goods once more before closing.
    if (goods.filtered()) goods.setFiltered(false);
    goods.close();
    zelvoraDMForm->ADODS_tmpxfsp.close();
}
