/*
 * Builds and runs the system settings window and handles its reminder, data clearing, points and
 * employee pages. prepareAndShow calls prepare, which opens the datasets of zelvoraDMForm and
 * loads the controls, and then blocks in exec; done closes the datasets again through FormClose.
 * The save handlers gather the controls into structs and leave the writing to the settings
 * namespace, while the grids show the shared datasets directly. SelectedGoodsCode and
 * SelectedGoodsName carry the choice made in the goods list or the goods tree to
 * SpeedButton2Click, which adds it to the points goods.
 */
#include "settings/xtsz.h"

#include "app/formregistry.h"
#include "core/formats.h"
#include "core/text.h"
#include "data/zelvoraDM.h"
#include "settings/goodsfields.h"
#include "settings/settings.h"
#include "settings/settingsfields.h"
#include "settings/ygsz.h"
#include "signin/session.h"
#include "ui/dateedit.h"
#include "ui/dbgrid.h"
#include "ui/fonts.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"
#include "ui/messages.h"
#include "ui/moneyedit.h"
#include "ui/numberinput.h"
#include "ui/widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

REGISTER_FORM(TxtszForm, xtszForm);

namespace {

using text::q;

QPushButton* button(QWidget* parent, const char* name, const QString& text, int x, int y, int w = 80)
{
    return ui::button(parent, name, text, {x, y, w, 28});
}

QToolButton* flatButton(QWidget* parent, const char* name, const QString& text, int x, int y, int w = 60)
{
    auto* b = ui::toolButton(parent, name, text, {x, y, w, 24});
    b->setAutoRaise(true);
    return b;
}

// wholeNumber depends on the length limit set here: 999999999 is below the int maximum of
// 2147483647, while a ten-digit text could exceed it and toInt would then answer 0.
QLineEdit* digitEdit(QWidget* parent, const char* name, int x, int y, int w)
{
    auto* e = ui::edit(parent, name, {x, y, w, 22});
    ui::allowWholeNumbers(e);
    // Nine digits always fit the whole-number columns, so no typed count can overflow.
    e->setMaxLength(9);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

// The grid shows a dataset that belongs to the data module. Handlers that move, filter or reopen
// that dataset therefore act on what the grid displays.
ui::DBGrid* grid(QWidget* parent, const char* name, db::Dataset* ds, int x, int y, int w, int h)
{
    auto* g = ui::place(new ui::DBGrid(parent), name, {x, y, w, h});
    g->setDataset(ds);
    return g;
}

QWidget* page(QTabWidget* tabs, const char* name, const QString& caption)
{
    // The empty rectangle is enough because the tab widget sizes its pages itself.
    auto* p = ui::place(new QWidget(tabs), name, {});
    tabs->addTab(p, caption);
    return p;
}

void redLabel(QLabel* l) { l->setStyleSheet(QStringLiteral("color: red;")); }
void blueLabel(QLabel* l) { l->setStyleSheet(QStringLiteral("color: blue;")); }

// The tree's two 15 x 15 images: 0 for a node, 1 for the selected node.
QIcon treeIcon()
{
    auto draw = [](const QColor& fill) {
        QPixmap pm(15, 15);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setPen(QColor(120, 90, 20));
        p.setBrush(fill);
        p.drawRect(2, 3, 10, 9);
        p.drawLine(2, 3, 6, 1);
        return pm;
    };
    // Item views paint a selected row with the Selected picture of an icon, so this one icon gives
    // both looks and no code has to swap pictures when the selection moves.
    QIcon icon;
    icon.addPixmap(draw(QColor(250, 210, 90)), QIcon::Normal);
    icon.addPixmap(draw(QColor(90, 200, 90)), QIcon::Selected);
    return icon;
}

// A whole number from a digit edit: empty counts as 0 (the edits take nine digits at most).
int wholeNumber(const QLineEdit* e) { return e->text().trimmed().toInt(); }

// A money edit the key filter let through with a text that is no number (two points).
bool readMoney(QWidget* parent, ui::MoneyEdit* e, const QString& what, Decimal& out)
{
    // A false answer means that out cannot be used; the callers return at once, before anything is
    // saved.
    return ui::readMoney(parent, e, what, &out);
}

} // namespace

TxtszForm::TxtszForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("xtszForm"));
    setWindowTitle(QStringLiteral("系统设置"));
    setModal(true);
    setFont(fonts::pointFont({fonts::songti()}, 9));
    setFixedSize(632, 506);
    // The grids below take the addresses of datasets inside this object, so the data module must
    // exist before this window is constructed.
    auto* dm = zelvoraDMForm;

    PageControl1 = ui::place(new QTabWidget(this), "PageControl1", {});
    PageControl1->setGeometry(0, 8, 632, 498);
    TabSheet1 = page(PageControl1, "TabSheet1", q("会员卡设置"));
    TabSheet2 = page(PageControl1, "TabSheet2", q("商品设置"));
    TabSheet3 = page(PageControl1, "TabSheet3", q("其它设置"));
    TabSheet4 = page(PageControl1, "TabSheet4", q("积分设置"));
    TabSheet5 = page(PageControl1, "TabSheet5", q("员工设置"));

    // Page 1: levels above, schemes and count cards below.
    GroupBox1 = ui::group(TabSheet1, "GroupBox1", q("储值卡等级设置"), {6, 4, 614, 214});
    DBGrid1 = grid(GroupBox1, "DBGrid1", &dm->ADODS_czkdj, 8, 20, 598, 150);
    BitBtn1 = button(GroupBox1, "BitBtn1", q("添加等级"), 278, 178);
    BitBtn2 = button(GroupBox1, "BitBtn2", q("修改等级"), 386, 178);
    BitBtn3 = button(GroupBox1, "BitBtn3", q("删除等级"), 494, 178);
    GroupBox2 = ui::group(TabSheet1, "GroupBox2", q("优惠方式及计次卡模式设置"), {6, 224, 614, 240});
    PageControl2 = ui::place(new QTabWidget(GroupBox2), "PageControl2", {});
    PageControl2->setGeometry(8, 18, 598, 214);
    TabSheet6 = page(PageControl2, "TabSheet6", q("优惠方式"));
    TabSheet7 = page(PageControl2, "TabSheet7", q("计次卡"));
    DBGrid2 = grid(TabSheet6, "DBGrid2", &dm->ADODS_yhfs, 4, 4, 586, 136);
    BitBtn4 = button(TabSheet6, "BitBtn4", q("添加类型"), 270, 148);
    BitBtn5 = button(TabSheet6, "BitBtn5", q("修改类型"), 378, 148);
    BitBtn6 = button(TabSheet6, "BitBtn6", q("删除类型"), 486, 148);
    DBGrid3 = grid(TabSheet7, "DBGrid3", &dm->ADODS_jck, 4, 4, 586, 136);
    BitBtn7 = button(TabSheet7, "BitBtn7", q("添加类型"), 270, 148);
    BitBtn8 = button(TabSheet7, "BitBtn8", q("修改类型"), 378, 148);
    BitBtn9 = button(TabSheet7, "BitBtn9", q("删除类型"), 486, 148);

    // Page 2: categories and exchange goods side by side, the goods list below.
    GroupBox3 = ui::group(TabSheet2, "GroupBox3", q("商品类型设置"), {6, 4, 300, 200});
    DBGrid4 = grid(GroupBox3, "DBGrid4", &dm->ADODS_splb, 8, 20, 284, 136);
    BitBtn10 = button(GroupBox3, "BitBtn10", q("添加类型"), 20, 164);
    BitBtn11 = button(GroupBox3, "BitBtn11", q("修改类型"), 110, 164);
    BitBtn12 = button(GroupBox3, "BitBtn12", q("删除类型"), 200, 164);
    GroupBox4 = ui::group(TabSheet2, "GroupBox4", q("兑换商品设置"), {314, 4, 306, 200});
    DBGrid5 = grid(GroupBox4, "DBGrid5", &dm->ADODS_dhsp, 8, 20, 290, 136);
    BitBtn13 = button(GroupBox4, "BitBtn13", q("添加商品"), 24, 164);
    BitBtn14 = button(GroupBox4, "BitBtn14", q("修改商品"), 114, 164);
    BitBtn15 = button(GroupBox4, "BitBtn15", q("删除商品"), 204, 164);
    GroupBox5 = ui::group(TabSheet2, "GroupBox5", q("商品名称设置"), {6, 210, 614, 254});
    Label1 = ui::label(GroupBox5, "Label1", q("按类型过滤："), {12, 24, 80, 20});
    ComboBox1 = ui::place(new QComboBox(GroupBox5), "ComboBox1", {});
    ComboBox1->setEditable(false);
    ComboBox1->setGeometry(92, 21, 150, 24);
    DBGrid6 = grid(GroupBox5, "DBGrid6", &dm->ADODS_spxx, 8, 52, 598, 158);
    BitBtn16 = button(GroupBox5, "BitBtn16", q("添加商品"), 190, 218);
    BitBtn17 = button(GroupBox5, "BitBtn17", q("修改商品"), 294, 218);
    BitBtn18 = button(GroupBox5, "BitBtn18", q("删除商品"), 398, 218);
    BitBtn19 = button(GroupBox5, "BitBtn19", q("商品进退货"), 502, 218, 96);

    // Page 3: reminder settings, then data clearing.
    Label3 = ui::label(TabSheet3, "Label3", q("提醒设置："), {16, 14, 120, 20});
    blueLabel(Label3);
    CheckBox1 = ui::check(TabSheet3, "CheckBox1", q("启用生日提前提醒"), {40, 42, 150, 20});
    Label4 = ui::label(TabSheet3, "Label4", q("生日提前"), {200, 42, 56, 20});
    // Takes digits only, so the number of days cannot be negative.
    Edit2 = digitEdit(TabSheet3, "Edit2", 258, 41, 50);
    Label5 = ui::label(TabSheet3, "Label5", q("天提醒"), {312, 42, 50, 20});
    Label6 = ui::label(TabSheet3, "Label6", q("（如果要在生日当天提醒就输入提前0天提醒）"), {200, 66, 400, 20});
    redLabel(Label6);
    CheckBox2 = ui::check(TabSheet3, "CheckBox2", q("会员卡余额不足提醒"), {40, 94, 150, 20});
    Label7 = ui::label(TabSheet3, "Label7", q("可用余额少于"), {200, 94, 80, 20});
    CurrencyEdit1 = ui::place(new ui::MoneyEdit(TabSheet3), "CurrencyEdit1", {282, 93, 80, 22});
    Label8 = ui::label(TabSheet3, "Label8", q("元提醒"), {366, 94, 50, 20});
    Label9 = ui::label(TabSheet3, "Label9", q("（此项设置只适用于储值卡会员）"), {200, 118, 400, 20});
    redLabel(Label9);
    CheckBox3 = ui::check(TabSheet3, "CheckBox3", q("系统运行时显示每日提醒窗口"), {40, 146, 260, 20});
    BitBtn20 = button(TabSheet3, "BitBtn20", q("保存"), 500, 142);

    Label10 = ui::label(TabSheet3, "Label10", q("清除数据："), {16, 200, 120, 20});
    blueLabel(Label10);
    CheckBox4 = ui::check(TabSheet3, "CheckBox4", q("清除会员消费记录"), {40, 230, 170, 20});
    Label11 = ui::label(TabSheet3, "Label11", q("从"), {220, 230, 20, 20});
    DateEdit1 = ui::place(new ui::DateEdit(TabSheet3), "DateEdit1", {242, 229, 110, 22});
    Label12 = ui::label(TabSheet3, "Label12", q("至"), {362, 230, 20, 20});
    DateEdit2 = ui::place(new ui::DateEdit(TabSheet3), "DateEdit2", {384, 229, 110, 22});
    CheckBox5 = ui::check(TabSheet3, "CheckBox5", q("清除会员兑换商品记录"), {40, 262, 170, 20});
    Label13 = ui::label(TabSheet3, "Label13", q("从"), {220, 262, 20, 20});
    DateEdit3 = ui::place(new ui::DateEdit(TabSheet3), "DateEdit3", {242, 261, 110, 22});
    Label14 = ui::label(TabSheet3, "Label14", q("至"), {362, 262, 20, 20});
    DateEdit4 = ui::place(new ui::DateEdit(TabSheet3), "DateEdit4", {384, 261, 110, 22});
    CheckBox6 = ui::check(TabSheet3, "CheckBox6", q("清除会员积分和累计消费金额"), {40, 294, 260, 20});
    Label15 = ui::label(TabSheet3, "Label15", q("（包括折扣卡和储值卡积分累计金额，清除后积分和累计金额为0）"), {60, 318, 540, 20});
    redLabel(Label15);
    Label16 = ui::label(TabSheet3, "Label16", q("此功能只有超级用户才能权限使用"), {40, 356, 300, 20});
    redLabel(Label16);
    BitBtn21 = button(TabSheet3, "BitBtn21", q("确定"), 500, 352);

    // Page 4: the rules of ordinary goods, then the special points goods.
    GroupBox6 = ui::group(TabSheet4, "GroupBox6", q("普通商品积分"), {6, 4, 614, 142});
    CheckBox7 = ui::check(GroupBox6, "CheckBox7", q("启用消费商品积分"), {16, 24, 150, 20});
    Label17 = ui::label(GroupBox6, "Label17", q("每消费"), {200, 24, 44, 20});
    CurrencyEdit2 = ui::place(new ui::MoneyEdit(GroupBox6), "CurrencyEdit2", {246, 23, 80, 22});
    Label18 = ui::label(GroupBox6, "Label18", q("元积一分"), {330, 24, 60, 20});
    CheckBox8 = ui::check(GroupBox6, "CheckBox8", q("每推荐一名会员一次性奖励"), {16, 54, 190, 20});
    Edit3 = digitEdit(GroupBox6, "Edit3", 210, 53, 60);
    Label19 = ui::label(GroupBox6, "Label19", q("分"), {274, 54, 20, 20});
    Label20 = ui::label(GroupBox6, "Label20", q("会员消费商品累计"), {16, 84, 110, 20});
    CurrencyEdit3 = ui::place(new ui::MoneyEdit(GroupBox6), "CurrencyEdit3", {128, 83, 80, 22});
    Label21 = ui::label(GroupBox6, "Label21", q("元开始积分"), {212, 84, 80, 20});
    Label22 = ui::label(GroupBox6, "Label22", q("储值卡积分规则："), {16, 112, 110, 20});
    ComboBox2 = ui::place(new QComboBox(GroupBox6), "ComboBox2", {});
    ComboBox2->setEditable(false);
    ComboBox2->setGeometry(128, 110, 120, 24);
    BitBtn22 = button(GroupBox6, "BitBtn22", q("保存"), 510, 104);

    GroupBox7 = ui::group(TabSheet4, "GroupBox7", q("特殊积分商品（已选的商品按消费的件数积分）"), {6, 150, 614, 314});
    PageControl3 = ui::place(new QTabWidget(GroupBox7), "PageControl3", {});
    PageControl3->setGeometry(8, 18, 300, 256);
    TabSheet8 = page(PageControl3, "TabSheet8", q("商品项目（清单）"));
    TabSheet9 = page(PageControl3, "TabSheet9", q("商品项目（列表）"));
    Label23 = ui::label(TabSheet8, "Label23", q("商品名称或编号："), {4, 6, 104, 20});
    Edit4 = ui::place(new QLineEdit(TabSheet8), "Edit4", {});
    Edit4->setGeometry(108, 5, 120, 22);
    SpeedButton1 = flatButton(TabSheet8, "SpeedButton1", q("查找"), 232, 4, 56);
    DBGrid8 = grid(TabSheet8, "DBGrid8", &dm->ADODS_spxm, 4, 32, 288, 190);
    TreeView1 = ui::place(new QTreeWidget(TabSheet9), "TreeView1", {});
    TreeView1->setGeometry(4, 4, 288, 218);
    TreeView1->setHeaderHidden(true);
    TreeView1->setIconSize(QSize(15, 15));
    // Without this an item made editable could be renamed in place by a double click, which here
    // means adding the goods.
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setExpandsOnDoubleClick(true);
    Label24 = ui::label(GroupBox7, "Label24", q("消费一件积"), {16, 284, 70, 20});
    Edit5 = digitEdit(GroupBox7, "Edit5", 88, 283, 60);
    Label25 = ui::label(GroupBox7, "Label25", q("分"), {152, 284, 20, 20});
    DBGrid7 = grid(GroupBox7, "DBGrid7", &dm->ADODS_jfsp, 316, 22, 290, 252);
    SpeedButton2 = flatButton(GroupBox7, "SpeedButton2", q("增加"), 420, 282);
    SpeedButton3 = flatButton(GroupBox7, "SpeedButton3", q("删除"), 520, 282);

    // Page 5: employees.
    GroupBox8 = ui::group(TabSheet5, "GroupBox8", q("员工信息列表"), {6, 4, 614, 460});
    DBGrid9 = grid(GroupBox8, "DBGrid9", &dm->ADODS_ygxx, 8, 20, 598, 392);
    BitBtn26 = button(GroupBox8, "BitBtn26", q("添加员工"), 290, 422);
    BitBtn27 = button(GroupBox8, "BitBtn27", q("修改信息"), 395, 422);
    BitBtn28 = button(GroupBox8, "BitBtn28", q("删除员工"), 500, 422);

    // Page 1 and 2 buttons; their handlers live with the catalogue dialogs.
    const std::pair<QPushButton*, void (TxtszForm::*)()> catalogue[] = {
        {BitBtn1, &TxtszForm::BitBtn1Click},   {BitBtn2, &TxtszForm::BitBtn2Click},   {BitBtn3, &TxtszForm::BitBtn3Click},
        {BitBtn4, &TxtszForm::BitBtn4Click},   {BitBtn5, &TxtszForm::BitBtn5Click},   {BitBtn6, &TxtszForm::BitBtn6Click},
        {BitBtn7, &TxtszForm::BitBtn7Click},   {BitBtn8, &TxtszForm::BitBtn8Click},   {BitBtn9, &TxtszForm::BitBtn9Click},
        {BitBtn10, &TxtszForm::BitBtn10Click}, {BitBtn11, &TxtszForm::BitBtn11Click}, {BitBtn12, &TxtszForm::BitBtn12Click},
        {BitBtn13, &TxtszForm::BitBtn13Click}, {BitBtn14, &TxtszForm::BitBtn14Click}, {BitBtn15, &TxtszForm::BitBtn15Click},
        {BitBtn16, &TxtszForm::BitBtn16Click}, {BitBtn17, &TxtszForm::BitBtn17Click}, {BitBtn18, &TxtszForm::BitBtn18Click},
        {BitBtn19, &TxtszForm::BitBtn19Click}, {BitBtn20, &TxtszForm::BitBtn20Click}, {BitBtn21, &TxtszForm::BitBtn21Click},
        {BitBtn22, &TxtszForm::BitBtn22Click}, {BitBtn26, &TxtszForm::BitBtn26Click}, {BitBtn27, &TxtszForm::BitBtn27Click},
        {BitBtn28, &TxtszForm::BitBtn28Click},
    };
    // The handlers take no arguments, so one loop can connect them all. A new button needs its
    // pair in the table above, otherwise a click on it does nothing.
    for (const auto& [b, h] : catalogue) ui::onEvent(b, &QPushButton::clicked, this, h);
    // A double click on a list edits its current row.
    const std::pair<ui::DBGrid*, void (TxtszForm::*)()> edits[] = {
        {DBGrid1, &TxtszForm::BitBtn2Click},  {DBGrid2, &TxtszForm::BitBtn5Click},  {DBGrid3, &TxtszForm::BitBtn8Click},
        {DBGrid4, &TxtszForm::BitBtn11Click}, {DBGrid5, &TxtszForm::BitBtn14Click}, {DBGrid6, &TxtszForm::BitBtn17Click},
        {DBGrid9, &TxtszForm::BitBtn27Click},
    };
    // The double click runs the same handler as the edit button, so both go through the same
    // checks. DBGrid8 is connected separately below because its double click adds a points goods.
    for (const auto& [g, h] : edits) ui::onEvent(g, &ui::DBGrid::cellDoubleClicked, this, h);
    // The operator's choice only; filling the list at preparation does not filter.
    ui::onEvent(ComboBox1, &QComboBox::activated, this, &TxtszForm::ComboBox1Change);

    ui::onEvent(SpeedButton1, &QToolButton::clicked, this, &TxtszForm::SpeedButton1Click);
    // Return in the search box does the same as the search button.
    ui::onEvent(Edit4, &QLineEdit::returnPressed, this, &TxtszForm::SpeedButton1Click);
    ui::onEvent(SpeedButton2, &QToolButton::clicked, this, &TxtszForm::SpeedButton2Click);
    ui::onEvent(SpeedButton3, &QToolButton::clicked, this, &TxtszForm::SpeedButton3Click);
    // The click stores the chosen goods and the double click adds them, so the second handler
    // relies on the first having run for that row.
    ui::onEvent(DBGrid8, &ui::DBGrid::cellClicked, this, &TxtszForm::DBGrid8CellClick);
    ui::onEvent(DBGrid8, &ui::DBGrid::cellDoubleClicked, this, &TxtszForm::DBGrid8DblClick);
    // Connected by a lambda because the handler needs the pressed node. The press comes before the
    // double click signal, so the selection is already set when TreeView1DblClick runs.
    connect(TreeView1, &QTreeWidget::itemPressed, this,
            [this](QTreeWidgetItem* node) { ui::guarded(this, [&] { TreeView1MouseDown(node); }); });
    ui::onEvent(TreeView1, &QTreeWidget::itemDoubleClicked, this, &TxtszForm::TreeView1DblClick);

    FormCreate();
}

void TxtszForm::FormCreate()
{
    ComboBox2->clear();
    // The row number is stored as PointsRules::rule: row 0 gives points at recharge, row 1 when
    // consuming. The order must not change.
    ComboBox2->addItems({q("储值时积分"), q("消费时积分")});
    SelectedGoodsCode.clear();
    SelectedGoodsName.clear();
}

int TxtszForm::prepareAndShow()
{
    // Everything is loaded again before each showing, so edits left unsaved the last time do not
    // come back.
    prepare();
    return exec();
}

void TxtszForm::prepare()
{
    auto* dm = zelvoraDMForm;

    // Card pages.
    dm->ADODS_czkdj.reopen();
    setupGrid1();
    dm->ADODS_yhfs.reopen();
    setupGrid2();
    dm->ADODS_jck.reopen();
    setupGrid3();

    // Goods page, with the category filter list.
    dm->ADODS_splb.reopen();
    setupGrid4();
    dm->ADODS_dhsp.reopen();
    setupGrid5();
    dm->ADODS_spxx.reopen();
    setupGrid6();
    {
        const QSignalBlocker quiet(ComboBox1);
        ComboBox1->clear();
        // Row 0 stands for all categories and the category names follow from row 1, so a row here
        // is one higher than the position in the name list.
        ComboBox1->addItem(q("所有类别"));
        ComboBox1->addItems(settings::categoryNames(zelvoraDMForm->mainADOC));
        ComboBox1->setCurrentIndex(0);
    }

    // Reminder settings.
    db::Dataset& txxm = dm->ADODS_txxm;
    txxm.reopen();
    // The switches are stored as numbers; whatever is not 0 counts as on.
    CheckBox1->setChecked(txxm.value(fields::reminder::kBirthday).toLongLong() != 0);
    CheckBox2->setChecked(txxm.value(fields::reminder::kLowBalance).toLongLong() != 0);
    CheckBox3->setChecked(txxm.value(fields::reminder::kDaily).toLongLong() != 0);
    Edit2->setText(QString::number(txxm.value(fields::reminder::kBirthdayDays).toLongLong()));
    CurrencyEdit1->setValue(txxm.value(fields::reminder::kLowBalanceAmount));
    // The controls now hold the values, so the dataset is not needed while the window is open.
    // That is why FormClose does not mention it, nor the points rules closed further down.
    txxm.close();

    // Data clearing.
    CheckBox4->setChecked(false);
    CheckBox5->setChecked(false);
    CheckBox6->setChecked(false);
    // Start and end are both today. As both end days are included, ticking a box without touching
    // its dates covers exactly one day.
    for (ui::DateEdit* d : {DateEdit1, DateEdit2, DateEdit3, DateEdit4}) d->setDate(QDate::currentDate());

    // Points rules.
    db::Dataset& jfsz = dm->ADODS_jfsz;
    jfsz.reopen();
    CheckBox7->setChecked(jfsz.value(fields::points::kOn).toLongLong() != 0);
    CheckBox8->setChecked(jfsz.value(fields::points::kReferralOn).toLongLong() != 0);
    Edit3->setText(QString::number(jfsz.value(fields::points::kReferralPoints).toLongLong()));
    CurrencyEdit2->setValue(jfsz.value(fields::points::kYuanPerPoint));
    // This column holds the consumption from which points start: BitBtn22Click reads the same box
    // back as PointsRules::threshold.
    CurrencyEdit3->setValue(jfsz.value(fields::points::kUpgradePoints));
    ComboBox2->setCurrentIndex(int(jfsz.value(fields::points::kRule).toLongLong()));
    jfsz.close();

    // Special points goods.
    Edit4->clear();
    // One point per piece is offered as the default; SpeedButton2Click refuses 0.
    Edit5->setText(q("1"));
    dm->ADODS_spxm.reopen();
    setupGrid8();
    dm->ADODS_jfsp.reopen();
    setupGrid7();
    rebuildGoodsTree();
    // Forgets the goods chosen in an earlier showing. Otherwise the add button could add them with
    // nothing selected on the page.
    SelectedGoodsCode.clear();
    SelectedGoodsName.clear();

    // Employees.
    dm->ADODS_ygxx.reopen();
    setupGrid9();

    // The window opens on its first page, and the inner tabs on theirs, whatever was shown last.
    PageControl1->setCurrentIndex(0);
    PageControl2->setCurrentIndex(0);
    PageControl3->setCurrentIndex(0);
}

void TxtszForm::FormClose()
{
    auto* dm = zelvoraDMForm;
    dm->ADODS_czkdj.close();
    dm->ADODS_yhfs.close();
    dm->ADODS_jck.close();
    dm->ADODS_splb.close();
    dm->ADODS_dhsp.close();
    // The filter is switched off as well as the list closed, because prepare puts ComboBox1 back
    // to all categories and the goods list must agree with it.
    dm->ADODS_spxx.setFiltered(false);
    dm->ADODS_spxx.close();
    // The same holds for the search list: prepare empties the search box, so no filter may
    // survive.
    dm->ADODS_spxm.setFiltered(false);
    dm->ADODS_spxm.close();
    dm->ADODS_jfsp.close();
    dm->ADODS_ygxx.close();
}

void TxtszForm::done(int r)
{
    // accept, reject and closing the window all end in done, so this one place covers every way
    // out. The datasets are closed before QDialog::done ends the exec loop and prepareAndShow
    // returns.
    FormClose();
    QDialog::done(r);
}

// ---- grid set-up -------------------------------------------------------------------------

void TxtszForm::setupGrid1()
{
    // The widths apply by position, so a change to the columns of the dataset needs a change here.
    // These seven add up to 570 of the grid's 598 pixels.
    DBGrid1->resetColumns();
    DBGrid1->setColumnWidths({80, 100, 60, 60, 100, 100, 70});
}

void TxtszForm::setupGrid2()
{
    // The three widths add up to 565 of 586 pixels; the grid of count cards below has the same
    // size and uses the same split.
    DBGrid2->resetColumns();
    DBGrid2->setColumnWidths({200, 200, 165});
}

void TxtszForm::setupGrid3()
{
    DBGrid3->resetColumns();
    DBGrid3->setColumnWidths({200, 200, 165});
}

void TxtszForm::setupGrid4()
{
    // The row key is internal (like the points goods' key); the two widths go to the code and
    // the name, so the name the operator looks for is not pushed out of the narrow grid.
    DBGrid4->resetColumns();
    DBGrid4->hideColumnAt(0);
    // 100 and 160 make 260 of the grid's 284 pixels, which leaves some room for a scroll bar.
    DBGrid4->setColumn(1, 100);
    DBGrid4->setColumn(2, 160);
}

void TxtszForm::setupGrid5()
{
    DBGrid5->resetColumns();
    DBGrid5->setColumnWidths({60, 80, 60, 60});
}

void TxtszForm::setupGrid6()
{
    DBGrid6->resetColumns();
    // The list covers columns 0 to 5 with 411 pixels. Columns 7 and 8 add 160, which makes 571 of
    // 598, while columns 6 and 9 are hidden and take no room.
    DBGrid6->setColumnWidths({70, 101, 60, 60, 60, 60});
    DBGrid6->hideColumnAt(6);
    DBGrid6->setColumnWidth(7, 90);
    DBGrid6->setColumnWidth(8, 70);
    DBGrid6->hideColumnAt(9);
}

void TxtszForm::setupGrid7()
{
    DBGrid7->resetColumns();
    // The key column is hidden from the operator only; SpeedButton3Click reads the key by its
    // field name from the dataset.
    DBGrid7->hideColumnAt(0);
    DBGrid7->setColumnWidth(1, 65);
    DBGrid7->setColumnWidth(2, 130);
    DBGrid7->setColumnWidth(3, 65);
}

void TxtszForm::setupGrid8()
{
    DBGrid8->resetColumns();
    // 65, 120 and 65 make 250 of the 288 pixels of the narrow search list.
    DBGrid8->setColumnWidths({65, 120, 65});
}

void TxtszForm::setupGrid9()
{
    DBGrid9->resetColumns();
    DBGrid9->setColumnWidths({90, 90, 100, 140, 150});
}

// ---- other settings ----------------------------------------------------------------------

void TxtszForm::BitBtn20Click()
{
    // An empty box is saved as 0 days, a reminder on the birthday itself. The 0 is written into
    // the box so that the operator sees what was stored.
    if (Edit2->text().trimmed().isEmpty()) Edit2->setText(q("0"));
    settings::ReminderSettings s;
    // The amount is the only entry here that can be unreadable, so it is read first and a failure
    // leaves the stored settings untouched.
    if (!readMoney(this, CurrencyEdit1, q("余额提醒金额"), s.lowBalanceAmount)) return;
    s.birthday = CheckBox1->isChecked();
    // The same number also goes into the wording of the birthday reminders: 3 gives "生日前3天".
    s.birthdayDays = wholeNumber(Edit2);
    s.lowBalance = CheckBox2->isChecked();
    s.daily = CheckBox3->isChecked();
    settings::saveReminderSettings(zelvoraDMForm->mainADOC, s);
    ui::showWarning(this, q("设置保存成功！"));
}

void TxtszForm::BitBtn21Click()
{
    // The button stays enabled for every operator; the right is tested on the click, before the
    // question is asked.
    if (!settings::mayClearData(LoginSession::CurrentOperator)) {
        ui::showWarning(this, q("只有超级用户可执行此功能！"));
        return;
    }
    // Asked once for all ticked clearings together; anything but a yes leaves the data as it is.
    if (!ui::confirm(this, q("清除后数据将不能恢复，是否确定要清除？"), q("清除数据"))) return;
    settings::ClearChoice c;
    // The dates are copied even for a box that is not ticked; the flags lines, exchanges and
    // memberTotals say which clearings are meant.
    c.lines = CheckBox4->isChecked();
    c.linesFrom = DateEdit1->date();
    c.linesTo = DateEdit2->date();
    c.exchanges = CheckBox5->isChecked();
    c.exchangesFrom = DateEdit3->date();
    c.exchangesTo = DateEdit4->date();
    c.memberTotals = CheckBox6->isChecked();
    settings::clearData(zelvoraDMForm->mainADOC, c);
    ui::showWarning(this, q("清除数据完成！"));
}

// ---- points ------------------------------------------------------------------------------

void TxtszForm::BitBtn22Click()
{
    settings::PointsRules r;
    if (!readMoney(this, CurrencyEdit2, q("消费积分"), r.base)) return;
    r.enabled = CheckBox7->isChecked();
    // The test needs both the switch and the base, so both are set before it. With points switched
    // off a base of 0 is accepted and saved.
    if (settings::pointsBaseMissing(r)) {
        ui::showWarning(this, q("如果启用会员积分制，则积分基数不能是空或零！"));
        CurrencyEdit2->setFocus();
        return;
    }
    // Read after the base, so two bad entries are reported one at a time; nothing has been written
    // up to this point.
    if (!readMoney(this, CurrencyEdit3, q("累计积分"), r.threshold)) return;
    if (Edit3->text().trimmed().isEmpty()) Edit3->setText(q("0"));
    r.referral = CheckBox8->isChecked();
    r.referralPoints = wholeNumber(Edit3);
    // No selection is -1 and is saved as 0, points at recharge.
    r.rule = std::max(0, ComboBox2->currentIndex());
    settings::savePointsRules(zelvoraDMForm->mainADOC, r);
    ui::showWarning(this, q("信息保存成功！"));
}

void TxtszForm::SpeedButton1Click()
{
    db::Dataset& spxm = zelvoraDMForm->ADODS_spxm;
    // The old filter goes first, so searching with an empty box brings back the whole list.
    spxm.setFiltered(false);
    const QString text = Edit4->text().trimmed();
    if (text.isEmpty()) return;
    // The text may occur in the name or in the code. The filter is described while it is off and
    // takes effect with the next line.
    spxm.setContainsFilter({fields::goods::kName, fields::goods::kCode}, text);
    spxm.setFiltered(true);
}

void TxtszForm::DBGrid8CellClick()
{
    db::Dataset& spxm = zelvoraDMForm->ADODS_spxm;
    // With no current row the earlier choice is kept rather than replaced by empty texts.
    if (!spxm.isOpen() || spxm.isEmpty() || spxm.recNo() < 0) return;
    SelectedGoodsCode = spxm.value(fields::goods::kCode).toString();
    SelectedGoodsName = spxm.value(fields::goods::kName).toString();
}

void TxtszForm::DBGrid8DblClick()
{
    db::Dataset& spxm = zelvoraDMForm->ADODS_spxm;
    if (!spxm.isOpen() || spxm.isEmpty()) return;
    // Adds what SelectedGoodsCode and SelectedGoodsName hold, not the current row as such, so
    // DBGrid8CellClick has to have stored that row before.
    SpeedButton2Click();
}

void TxtszForm::rebuildGoodsTree()
{
    // This deletes all nodes, so no pointer to one may be kept across a rebuild. The selected
    // goods are remembered as texts for that reason too.
    TreeView1->clear();
    const QIcon icon = treeIcon();
    auto* root = new QTreeWidgetItem(TreeView1, {q("全部商品")});
    root->setIcon(0, icon);
    for (const settings::TreeCategory& c : settings::goodsTree(zelvoraDMForm->mainADOC)) {
        // Constructing an item with a parent appends it there and gives the parent ownership. The
        // nodes thus keep the order in which settings::goodsTree delivers them.
        auto* cat = new QTreeWidgetItem(root, {c.name});
        cat->setIcon(0, icon);
        for (const settings::TreeGoods& g : c.goods) {
            auto* node = new QTreeWidgetItem(cat, {settings::goodsNodeText(g)});
            node->setIcon(0, icon);
            // Code and name kept whole here: either may hold ":" or blanks of its own.
            node->setData(0, kCodeRole, g.code);
            node->setData(0, kNameRole, g.name);
        }
    }
    // Only the root is opened, so the categories show and their goods stay folded.
    root->setExpanded(true);
}

void TxtszForm::TreeView1MouseDown(QTreeWidgetItem* node)
{
    // A node with children is only a heading. Pressing it, for instance to unfold a category,
    // leaves the last chosen goods selected.
    if (!node || node->childCount() > 0) return;
    // Only goods nodes are given this role, so its presence tells them from a category that merely
    // has no children. An empty code still counts as present.
    if (node->data(0, kCodeRole).isValid()) {
        SelectedGoodsCode = node->data(0, kCodeRole).toString();
        SelectedGoodsName = node->data(0, kNameRole).toString();
    } else {
        // A category without goods, or the root of an empty catalogue.
        SelectedGoodsCode.clear();
        SelectedGoodsName.clear();
    }
}

void TxtszForm::TreeView1DblClick()
{
    QTreeWidgetItem* node = TreeView1->currentItem();
    // Headings only fold and unfold on a double click. On a category without goods the press has
    // already cleared the selection, so the call below ends in the request to choose goods.
    if (!node || node->childCount() > 0) return;
    SpeedButton2Click();
}

void TxtszForm::SpeedButton2Click()
{
    // Shared by the add button and the double clicks on list and tree, so the checks belong here.
    // The name decides whether something is selected; the code is not tested.
    if (SelectedGoodsName.isEmpty()) {
        ui::showWarning(this, q("请选择积分商品！"));
        return;
    }
    // An empty box counts as 0 too, so both are refused with one message.
    if (wholeNumber(Edit5) == 0) {
        ui::showError(this, q("积分数不能为空或零！"));
        Edit5->setFocus();
        return;
    }
    db::Dataset& jfsp = zelvoraDMForm->ADODS_jfsp;
    settings::addPointsGoods(zelvoraDMForm->mainADOC, SelectedGoodsCode, SelectedGoodsName, wholeNumber(Edit5));
    jfsp.reopen();
    // Moves to the end of the reopened list, where a newly added row is expected, so that the
    // operator sees it.
    jfsp.last();
    setupGrid7();
}

void TxtszForm::SpeedButton3Click()
{
    db::Dataset& jfsp = zelvoraDMForm->ADODS_jfsp;
    if (!jfsp.isOpen() || jfsp.isEmpty() || jfsp.recNo() < 0) return;
    if (!ui::confirm(this, q("确定删除该积分商品吗？"), q("删除"))) return;
    // The row is noted before the delete, since the reopened list no longer has the old position.
    const int row = jfsp.recNo();
    settings::deletePointsGoods(zelvoraDMForm->mainADOC, jfsp.value(q("编号")).toLongLong());
    jfsp.reopen();
    // Deleting row 4 of five leaves rows 0 to 3, and the position becomes 3. Deleting row 1 keeps
    // 1, now the row that followed. An empty list gives -1.
    jfsp.setRecNo(qMin(row, jfsp.recordCount() - 1));
    setupGrid7();
}

// ---- employees ---------------------------------------------------------------------------

void TxtszForm::BitBtn26Click()
{
    // The grid is set up again only when the dialog answers true; otherwise it stays as it was.
    if (ygszForm->openForAdd()) setupGrid9();
}

void TxtszForm::BitBtn27Click()
{
    db::Dataset& ygxx = zelvoraDMForm->ADODS_ygxx;
    if (!ygxx.isOpen() || ygxx.isEmpty() || ygxx.recNo() < 0) return;
    // The values are matched to the members of Employee by order: name, position, phone, address,
    // remark. All are strings, so the compiler would not notice two of them swapped.
    const settings::Employee e{ygxx.value(q("员工姓名")).toString(), ygxx.value(q("职务")).toString(),
                               ygxx.value(q("联系电话")).toString(), ygxx.value(q("联系地址")).toString(),
                               ygxx.value(q("备注")).toString()};
    if (ygszForm->openForEdit(e)) setupGrid9();
}

void TxtszForm::BitBtn28Click()
{
    db::Dataset& ygxx = zelvoraDMForm->ADODS_ygxx;
    if (!ygxx.isOpen() || ygxx.isEmpty() || ygxx.recNo() < 0) return;
    if (!ui::confirm(this, q("确定删除该员工信息吗？"), q("删除"))) return;
    const int row = ygxx.recNo();
    // The name is the key of the row, which works because saveEmployee refuses a second employee
    // of the same name. It has to be read before the reopen moves the dataset.
    settings::deleteEmployee(zelvoraDMForm->mainADOC, ygxx.value(q("员工姓名")).toString());
    ygxx.reopen();
    // The next employee moves into the freed row; after deleting the last one the position steps
    // back by one.
    ygxx.setRecNo(qMin(row, ygxx.recordCount() - 1));
    setupGrid9();
}
