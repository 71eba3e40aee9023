/*
 * Builds the shop's main window and keeps three things in step: the lists of customers with an
 * open visit, the panel about the chosen customer, and the grid with that visit's consumption
 * lines. The constructor assembles the widgets, subscribes to the application's notifier, and then
 * loads the lists and an empty panel. A click or a quick search leads to ShowCustomer, which
 * stores the data in m_shown through setShownVisit and reopens the shared consumption query. Menu,
 * toolbar and list commands hand over to other windows, many after a check of the operator's
 * rights and several with m_shown as the visit to work on. Changes made elsewhere come back as
 * notifier signals that refresh or clear what is shown. Closing the window and the exit commands
 * share one path, ExitSystem.
 */
#include "mainwin/main.h"

#include "maintenance/exitcopy.h"
#include "app/formregistry.h"
#include "app/notifier.h"
#include "app/srf.h"
#include "data/zelvoraDM.h"
#include "core/decimal.h"
#include "core/formats.h"
#include "core/paths.h"
#include "mainwin/bqxx.h"
#include "mainwin/instore.h"
#include "mainwin/pictures.h"
#include "mainwin/xtjs.h"
#include "maintenance/databackup.h"
#include "maintenance/datarestore.h"
#include "maintenance/sjql.h"
#include "maintenance/sjys.h"
#include "journal/zjls.h"
#include "members/hygl.h"
#include "visits/gkjz.h"
#include "visits/gkxf.h"
#include "visits/jfhsp.h"
#include "visits/listcommands.h"
#include "reminders/mrtx.h"
#include "reminders/sjtx.h"
#include "settings/xtsz.h"
#include "stats/tjbb.h"
#include "signin/changemm.h"
#include "signin/czysz.h"
#include "signin/session.h"
#include "signin/userinfo.h"
#include "signin/login.h"
#include "signin/relogin.h"
#include "signin/rights.h"
#include "ui/widgets.h"
#include "ui/dbgrid.h"
#include "ui/fonts.h"
#include "ui/guard.h"
#include "ui/messages.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

REGISTER_FORM(TmainForm, mainForm);

namespace {

// Title until the shop's name is announced; ShowShopName then replaces it with kCaptionPrefix plus
// the name.
const QString kInitialCaption = QStringLiteral("澜星美容美发管理系统1.0版");
const QString kCaptionPrefix = QStringLiteral("澜星美容美发管理系统5.1版     用户名称：");
constexpr int kLadyImage = 0;
constexpr int kGentlemanImage = 1;
// Item data role under which AddCustomer records which of the two pictures an entry carries, since
// the icon itself cannot be asked for that.
constexpr int kImageRole = Qt::UserRole;

QLabel* namedLabel(const QString& name, const QString& text, QWidget* parent)
{
    // The parent owns the label, so nobody has to delete it.
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QLabel* heading(const QString& name, const QString& text, QWidget* parent)
{
    QLabel* l = namedLabel(name, text, parent);
    QFont f = fonts::songti(14);
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: #008000;"));
    return l;
}

} // namespace

// The data module zelvoraDMForm must exist before this runs: buildConsumption binds the grid to
// its query, and FormCreate opens that query and reads the open visits.
TmainForm::TmainForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainForm"));
    setWindowTitle(kInitialCaption);
    setFont(fonts::songti(14));

    buildMenu();
    buildToolBar();

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Panel2"));
    auto* h = new QHBoxLayout(central);
    h->setContentsMargins(2, 2, 2, 2);
    h->setSpacing(3);
    h->addWidget(buildPanel());
    Splitter1 = new QSplitter(Qt::Vertical, central);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(buildLists());
    Splitter1->addWidget(buildConsumption());
    // Extra height is shared 3 to 2 in favour of the customer lists; setChildrenCollapsible(false)
    // above keeps the user from dragging either half down to nothing.
    Splitter1->setStretchFactor(0, 3);
    Splitter1->setStretchFactor(1, 2);
    h->addWidget(Splitter1, 1);
    setCentralWidget(central);

    buildStatusBar();
    subscribe();

    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &TmainForm::RxClock1Timer);
    m_clock->start();
    // Sets the time at once; otherwise the clock would stay blank for the first second, until the
    // timer first fires.
    RxClock1Timer();

    // Sets the state without showing the window; showing it is left to the signedIn connection in
    // subscribe.
    setWindowState(Qt::WindowMaximized);
    // Must come last: it touches the search field, the grid, the three lists and the tab widget,
    // which the build functions above have just created.
    FormCreate();
}

void TmainForm::buildMenu()
{
    // Creates one command, names it and connects it to its handler. A null menu puts the action
    // directly on the menu bar, as done below for N5, N2 and N6.
    auto action = [this](QMenu* menu, const char* name, const QString& text, void (TmainForm::*handler)()) {
        QAction* a = menu ? menu->addAction(text) : menuBar()->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        ui::onEvent(a, &QAction::triggered, this, handler);
        return a;
    };
    N1 = menuBar()->addMenu(QStringLiteral("日常操作"));
    N1->setObjectName(QStringLiteral("N1"));
    N7 = action(N1, "N7", QStringLiteral("顾客消费"), &TmainForm::N7Click);
    N8 = action(N1, "N8", QStringLiteral("顾客结帐"), &TmainForm::N8Click);
    N9 = action(N1, "N9", QStringLiteral("顾客退单"), &TmainForm::N9Click);
    N1->addSeparator();
    N10 = action(N1, "N10", QStringLiteral("会员管理"), &TmainForm::N10Click);
    N11 = action(N1, "N11", QStringLiteral("事件提醒"), &TmainForm::N11Click);
    N25 = action(N1, "N25", QStringLiteral("统计报表"), &TmainForm::N25Click);

    N3 = menuBar()->addMenu(QStringLiteral("系统维护"));
    N3->setObjectName(QStringLiteral("N3"));
    N17 = action(N3, "N17", QStringLiteral("操作权限"), &TmainForm::N17Click);
    N3->addSeparator();
    N18 = action(N3, "N18", QStringLiteral("数据备份"), &TmainForm::N18Click);
    N19 = action(N3, "N19", QStringLiteral("数据恢复"), &TmainForm::N19Click);
    N20 = action(N3, "N20", QStringLiteral("数据压缩"), &TmainForm::N20Click);
    N21 = action(N3, "N21", QStringLiteral("数据清理"), &TmainForm::N21Click);
    N3->addSeparator();
    N26 = action(N3, "N26", QStringLiteral("资金流水"), &TmainForm::N26Click);

    N4 = menuBar()->addMenu(QStringLiteral("关于本软件"));
    N4->setObjectName(QStringLiteral("N4"));
    N22 = action(N4, "N22", QStringLiteral("版权信息"), &TmainForm::N22Click);
    N24 = action(N4, "N24", QStringLiteral("系统介绍"), &TmainForm::N24Click);

    N5 = action(nullptr, "N5", QStringLiteral("设置输入法"), &TmainForm::N5Click);
    N2 = action(nullptr, "N2", QStringLiteral("操作手册"), &TmainForm::N2Click);
    N6 = action(nullptr, "N6", QStringLiteral("退出系统"), &TmainForm::N6Click);
}

void TmainForm::buildToolBar()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(70, 40));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Without this a right click would reach the main window's standard popup menu, where the user
    // could hide the toolbar.
    ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, ToolBar1);

    auto tool = [this](const char* name, const QString& text, pictures::Tool picture, void (TmainForm::*handler)()) {
        QAction* a = ToolBar1->addAction(QIcon(pictures::toolPicture(picture)), text);
        a->setObjectName(QString::fromLatin1(name));
        // The toolbar makes its own button for the action. Size and font belong to that button, as
        // a QAction has neither a size nor a place on screen.
        if (QWidget* b = ToolBar1->widgetForAction(a)) {
            b->setObjectName(QString::fromLatin1(name));
            b->setFixedSize(77, 59);
            b->setFont(fonts::songti(12));
        }
        ui::onEvent(a, &QAction::triggered, this, handler);
        return a;
    };
    using pictures::Tool;
    ToolButton1 = tool("ToolButton1", QStringLiteral("顾客消费"), Tool::Visit, &TmainForm::ToolButton1Click);
    ToolButton2 = tool("ToolButton2", QStringLiteral("顾客结帐"), Tool::Checkout, &TmainForm::ToolButton2Click);
    ToolButton3 = tool("ToolButton3", QStringLiteral("会员管理"), Tool::Members, &TmainForm::ToolButton3Click);
    ToolButton4 = tool("ToolButton4", QStringLiteral("统计报表"), Tool::Reports, &TmainForm::ToolButton4Click);
    ToolButton6 = tool("ToolButton6", QStringLiteral("系统设置"), Tool::Settings, &TmainForm::ToolButton6Click);
    ToolButton13 = tool("ToolButton13", QStringLiteral("每日提醒"), Tool::Reminders, &TmainForm::ToolButton13Click);
    ToolBar1->addSeparator();
    ToolButton8 = tool("ToolButton8", QStringLiteral("更改密码"), Tool::Password, &TmainForm::ToolButton8Click);
    ToolButton9 = tool("ToolButton9", QStringLiteral("用户信息"), Tool::ShopInfo, &TmainForm::ToolButton9Click);
    ToolButton10 = tool("ToolButton10", QStringLiteral("换班登录"), Tool::ShiftChange, &TmainForm::ToolButton10Click);
    ToolButton11 = tool("ToolButton11", QStringLiteral("退出系统"), Tool::Exit, &TmainForm::ToolButton11Click);
}

QToolButton* TmainForm::toolButton(QAction* action) const
{
    // Gives null for an action that is not on ToolBar1, so callers must be ready for that.
    return qobject_cast<QToolButton*>(ToolBar1->widgetForAction(action));
}

QWidget* TmainForm::buildPanel()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setFixedWidth(150);
    auto* v = new QVBoxLayout(Panel1);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(4);

    RxClock1 = namedLabel(QStringLiteral("RxClock1"), QString(), Panel1);
    RxClock1->setFixedHeight(32);
    RxClock1->setAlignment(Qt::AlignCenter);
    QFont clockFont = fonts::songti(24);
    clockFont.setBold(true);
    RxClock1->setFont(clockFont);
    RxClock1->setStyleSheet(QStringLiteral("background: #1c3a70; color: #7CFC00; border: 1px solid #0e1f3d;"));
    v->addWidget(RxClock1);

    const QFont small = fonts::songti(12);
    // Lays out caption and value pairs in a grid, one row per pair. The captions are numbered as
    // Label objects from firstCaption on, and a pair with an empty caption uses up no number. The
    // second call below starts at 10 with three pairs, the middle one without caption: it makes
    // Label10 and Label11 and leaves Label12 free for the heading.
    auto rows = [&](const QList<QPair<QString, QLabel**>>& items, int firstCaption) {
        auto* g = new QGridLayout;
        g->setContentsMargins(2, 0, 0, 0);
        g->setHorizontalSpacing(2);
        g->setVerticalSpacing(3);
        int n = firstCaption;
        for (int r = 0; r < items.size(); ++r) {
            if (!items[r].first.isEmpty()) {
                QLabel* c = namedLabel(QStringLiteral("Label%1").arg(n++), items[r].first, Panel1);
                c->setFont(small);
                c->setStyleSheet(QStringLiteral("color: #008000;"));
                g->addWidget(c, r, 0);
            }
            // The pair holds the address of the member pointer, which is read here; the value
            // label must therefore have been created before rows is called.
            QLabel* shown = *items[r].second;
            shown->setFont(small);
            shown->setStyleSheet(QStringLiteral("color: #1c3a70;"));
            shown->setMinimumHeight(16);
            g->addWidget(shown, r, 1);
        }
        g->setColumnStretch(1, 1);
        return g;
    };
    auto value = [this](const char* name) { return namedLabel(QString::fromLatin1(name), QString(), Panel1); };
    // The value labels are created ahead of both rows calls, which dereference these members.
    Label14 = value("Label14");
    Label15 = value("Label15");
    Label16 = value("Label16");
    Label17 = value("Label17");
    Label18 = value("Label18");
    Label19 = value("Label19");
    Label22 = value("Label22");
    Label23 = value("Label23");
    Label24 = value("Label24");
    Label25 = value("Label25");
    Label26 = value("Label26");
    Label27 = value("Label27");

    v->addSpacing(4);
    v->addWidget(heading(QStringLiteral("Label12"), QStringLiteral("顾客信息"), Panel1));
    v->addLayout(rows({{QStringLiteral("会员卡号："), &Label14}, {QStringLiteral("顾客名称："), &Label15},
                       {QStringLiteral("会员等级："), &Label16}, {QStringLiteral("优惠方式："), &Label17},
                       {QStringLiteral("卡内余额："), &Label18}, {QStringLiteral("累计消费："), &Label19},
                       {QStringLiteral("消费次数："), &Label22}, {QStringLiteral("会员积分："), &Label23},
                       {QStringLiteral("会员状态："), &Label24}},
                      1));
    v->addSpacing(6);
    v->addWidget(heading(QStringLiteral("Label13"), QStringLiteral("本次消费"), Panel1));
    v->addLayout(rows({{QStringLiteral("开始时间："), &Label25}, {QString(), &Label26}, {QStringLiteral("消费金额："), &Label27}}, 10));
    v->addSpacing(6);
    v->addWidget(heading(QStringLiteral("Label21"), QStringLiteral("快速查找"), Panel1));
    Edit1 = new QLineEdit(Panel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setPlaceholderText(QStringLiteral("卡号或姓名，回车查找"));
    Edit1->setFont(small);
    ui::onEvent(Edit1, &QLineEdit::returnPressed, this, &TmainForm::Edit1KeyPress);
    v->addWidget(Edit1);
    v->addStretch(1);
    auto* anim = new WaveAnimation(Panel1);
    anim->setMinimumHeight(60);
    anim->setMaximumHeight(110);
    v->addWidget(anim, 2);
    return Panel1;
}

QWidget* TmainForm::buildLists()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(true);
    // Builds one tab with its icon list and stores the list in the member passed by reference. The
    // order of the three calls below fixes the tab indexes that activeList relies on.
    auto page = [this](const char* sheet, const char* listName, const QString& caption, QListWidget*& list) {
        auto* w = new QWidget(PageControl1);
        w->setObjectName(QString::fromLatin1(sheet));
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        list = new QListWidget(w);
        list->setObjectName(QString::fromLatin1(listName));
        list->setViewMode(QListView::IconMode);
        list->setIconSize(QSize(40, 59));
        list->setGridSize(QSize(96, 92));
        list->setMovement(QListView::Static);
        list->setResizeMode(QListView::Adjust);
        list->setWrapping(true);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setDragEnabled(false);
        // Item views receive their mouse events on the viewport, so the filter has to sit there;
        // on the list itself eventFilter would not see the clicks.
        list->viewport()->installEventFilter(this);
        l->addWidget(list);
        PageControl1->addTab(w, caption);
        return w;
    };
    // Becomes tab 0; the lists for women and men follow as tabs 1 and 2.
    TabSheet1 = page("TabSheet1", "ListView1", QStringLiteral("全部"), ListView1);
    TabSheet2 = page("TabSheet2", "ListView2", QStringLiteral("女宾"), ListView2);
    TabSheet3 = page("TabSheet3", "ListView3", QStringLiteral("男宾"), ListView3);
    for (QListWidget* list : {ListView1, ListView2, ListView3})
        ui::onEvent(list, &QListWidget::itemDoubleClicked, this, &TmainForm::ListView1DblClick);
    return PageControl1;
}

QWidget* TmainForm::buildConsumption()
{
    auto* w = new QWidget(this);
    w->setObjectName(QStringLiteral("Panel3"));
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 2, 0, 0);
    v->setSpacing(2);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(4);
    QLabel* title = namedLabel(QStringLiteral("Label28"), QStringLiteral("[消费清单]"), w);
    QFont bold = fonts::songti(14);
    bold.setBold(true);
    title->setFont(bold);
    title->setStyleSheet(QStringLiteral("color: #1c3a70;"));
    bar->addWidget(title);
    bar->addSpacing(12);
    auto speed = [&](const char* name, const QString& text, void (TmainForm::*handler)()) {
        auto* b = ui::toolButton(w, name, text, {});
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumWidth(64);
        ui::onEvent(b, &QToolButton::clicked, this, handler);
        bar->addWidget(b);
        return b;
    };
    SpeedButton1 = speed("SpeedButton1", QStringLiteral("加单"), &TmainForm::SpeedButton1Click);
    SpeedButton2 = speed("SpeedButton2", QStringLiteral("退单"), &TmainForm::SpeedButton2Click);
    SpeedButton3 = speed("SpeedButton3", QStringLiteral("赠单"), &TmainForm::SpeedButton3Click);
    SpeedButton4 = speed("SpeedButton4", QStringLiteral("积分换商品"), &TmainForm::SpeedButton4Click);
    SpeedButton5 = speed("SpeedButton5", QStringLiteral("挂帐取单"), &TmainForm::SpeedButton5Click);
    bar->addStretch(1);
    v->addLayout(bar);

    DBGrid1 = new ui::DBGrid(w);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // This is the same query that ClearCustomerPanel and RefreshConsumptionList close and reopen,
    // so the grid follows the shown visit without being bound again.
    DBGrid1->setDataset(&zelvoraDMForm->ADOQ_xfsp);
    // 单价 and 折后金额 as money; the model keeps these through every reopening.
    DBGrid1->setFormatter(2, [](const QVariant& v) { return fmt::money(v); });
    DBGrid1->setFormatter(5, [](const QVariant& v) { return fmt::money(v); });
    v->addWidget(DBGrid1, 1);
    return w;
}

void TmainForm::buildStatusBar()
{
    // The fixed width keeps the panels in place when their texts change.
    auto panel = [this](const char* name, int width, const QString& text) {
        QLabel* l = namedLabel(QString::fromLatin1(name), text, statusBar());
        l->setFixedWidth(width);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        statusBar()->addWidget(l);
        return l;
    };
    statusBar()->setSizeGripEnabled(false);
    StatusPanel1 = panel("StatusPanel1", 400, QStringLiteral(" 澜星美容美发管理系统——用心服务每一位顾客"));
    // This prefix is repeated in ShowOperator, and the one below in ShowShopName; a change of
    // wording has to be made in both places.
    StatusPanel2 = panel("StatusPanel2", 160, QStringLiteral(" 操作人员："));
    StatusPanel3 = panel("StatusPanel3", 300, QStringLiteral(" 本软件使用单位："));
}

void TmainForm::subscribe()
{
    // Passing this window as context in the connections below ends them when the window is
    // destroyed, so no lambda can run on a dead object.
    app::Notifier& n = app::notifier();
    connect(&n, &app::Notifier::visitsChanged, this, [this](const QStringList& ended) {
        // Rebuilding the lists drops the selection but leaves the panel alone. The panel is
        // cleared only if the shown visit is among the ended ones, so a customer still being
        // served stays on display.
        RefreshCustomerLists();
        if (ended.contains(m_shown.visitNo)) ClearCustomerPanel();
    });
    connect(&n, &app::Notifier::visitOpened, this, [this](const ShownVisit& v, const QString& caption, bool female) {
        // The entry has to be in the lists before SelectCustomer below can find it by its caption.
        AddCustomer(caption, female);
        // The panel shows the new visit with no lines yet.
        ClearCustomerPanel();
        // Must follow the clearing, which resets m_shown. The query is not reopened for the new
        // visit number here; the grid keeps the empty result until visitLinesChanged arrives for
        // this visit.
        setShownVisit(v);
        SelectCustomer(caption);
    });
    connect(&n, &app::Notifier::visitLinesChanged, this, [this](const QString& visitNo) {
        // Changes to other customers' visits are ignored. The test for an empty number keeps an
        // empty announcement from matching a panel that shows nobody.
        if (!m_shown.visitNo.isEmpty() && m_shown.visitNo == visitNo) RefreshConsumptionList();
    });
    // A settled bill changes the shown member's figures: the panel no longer holds.
    connect(&n, &app::Notifier::memberChanged, this, [this](const QString& card) {
        // A walk-in has an empty card, so without the first test an empty announcement would match
        // and clear the panel.
        if (!card.isEmpty() && m_shown.card == card) ClearCustomerPanel();
    });
    connect(&n, &app::Notifier::databaseReopened, this, [this] {
        // The panel's data still holds, so only the column widths and the hidden column are set
        // again.
        if (zelvoraDMForm->connected()) FormatConsumptionGrid();
    });
    // The in-store lists stay as they are: compaction keeps every visit.
    connect(&n, &app::Notifier::databaseCompacted, this, [this] {
        if (zelvoraDMForm->connected()) ClearCustomerPanel();
    });
    connect(&n, &app::Notifier::databaseReplaced, this, [this] {
        // What the panel and the lists show came from the former database, so both are renewed,
        // but only once there is a connection to read from.
        if (!zelvoraDMForm->connected()) return;
        ClearCustomerPanel();
        RefreshCustomerLists();
    });
    connect(&n, &app::Notifier::shopNameChanged, this, &TmainForm::ShowShopName);
    connect(&n, &app::Notifier::operatorChanged, this, &TmainForm::ShowOperator);
    connect(&n, &app::Notifier::signedIn, this, &QWidget::showMaximized);
}

void TmainForm::FormCreate()
{
    // Brings the window to its starting state: no search text, nobody shown, fresh lists and the
    // page with everyone in front.
    Edit1->clear();
    ClearCustomerPanel();
    RefreshCustomerLists();
    PageControl1->setCurrentIndex(0);
}

void TmainForm::ShowShopName(const QString& shopName)
{
    setWindowTitle(kCaptionPrefix + shopName);
    StatusPanel3->setText(QStringLiteral(" 本软件使用单位：") + shopName);
}

void TmainForm::ShowOperator(const QString& operatorName)
{
    StatusPanel2->setText(QStringLiteral(" 操作人员：") + operatorName);
}

// ---- the routines the windows of the visits call ----

void TmainForm::FormatConsumptionGrid()
{
    // The grid rebuilds its columns at every opening, so this follows every reopening.
    DBGrid1->setColumnWidths({100, 150, 100, 100, 100, 100, 150});
    DBGrid1->hideColumnAt(7);  // 标记编号: needed by the return command, not shown
}

void TmainForm::setShownVisit(const ShownVisit& v)
{
    // Replaces the whole record, so a field left empty in v blanks its label. A caller who wants
    // to change one field must start from a copy of m_shown, as RefreshConsumptionList does. The
    // visit number has no label, and the grid is not touched here.
    m_shown = v;
    Label14->setText(v.card);
    Label15->setText(v.name);
    Label16->setText(v.level);
    Label17->setText(v.scheme);
    Label18->setText(v.balance);
    Label19->setText(v.total);
    Label22->setText(v.visits);
    Label23->setText(v.points);
    Label24->setText(v.state);
    Label25->setText(v.startDate);
    Label26->setText(v.startTime);
    Label27->setText(v.amount);
}

void TmainForm::ClearCustomerPanel()
{
    // Resets m_shown as well as the labels, so the commands that take the shown visit no longer
    // carry the previous customer.
    setShownVisit({});
    db::Dataset& q = zelvoraDMForm->ADOQ_xfsp;
    const QString noVisit = QStringLiteral("XXXYYYZZZ");  // no visit has it: columns, no rows
    // Cleared already (a visit opened after a checkout): the grid shows just that.
    if (q.isOpen() && q.param(QStringLiteral(":xfbh")).toString() == noVisit) return;
    // Reached if the query is closed or was last opened for another number. That includes the
    // empty number which RefreshConsumptionList uses for a customer without an open visit: it
    // differs from the marker, so the query is opened again.
    q.close();
    q.setParam(QStringLiteral(":xfbh"), noVisit);
    q.open();
    // Needed after the open above; the early return skips it because the columns were not rebuilt.
    FormatConsumptionGrid();
}

void TmainForm::RefreshCustomerLists()
{
    // AddCustomer just appends, so without the clearing each open visit would be listed again at
    // every refresh. Clearing also deletes the items, so pointers to them must not be kept across
    // this call.
    ListView1->clear();
    ListView2->clear();
    ListView3->clear();
    for (const instore::Customer& c : instore::openVisits()) AddCustomer(c.caption, c.female);
}

void TmainForm::AddCustomer(const QString& caption, bool female)
{
    // Built once, at the first call, and shared by the later entries. As local statics they are
    // not created before the application object exists, which pixmaps need.
    static const QIcon ladyIcon(pictures::lady());
    static const QIcon gentlemanIcon(pictures::gentleman());
    // Each visit gets two entries: a woman in ListView1 and ListView2 with image 0, a man in
    // ListView1 and ListView3 with image 1. Captions are not checked for duplicates.
    for (QListWidget* list : {ListView1, female ? ListView2 : ListView3}) {
        // Passing the list to the constructor appends the item and gives the list ownership of it.
        auto* item = new QListWidgetItem(female ? ladyIcon : gentlemanIcon, caption, list);
        item->setData(kImageRole, female ? kLadyImage : kGentlemanImage);
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
}

void TmainForm::selectItem(QListWidget* list, QListWidgetItem* item)
{
    // Selecting from code does not pass through eventFilter, so this marks the entry without
    // loading the customer. The callers see to the panel themselves. The focus moves to the list
    // as well.
    list->setFocus();
    list->setCurrentItem(item);
    item->setSelected(true);
    list->scrollToItem(item);
}

void TmainForm::SelectCustomer(const QString& caption)
{
    // Looks just at the page in front. If a man's visit is opened while the women's page is
    // active, nothing matches and the selection stays as it was; with equal captions the first one
    // wins.
    QListWidget* list = activeList();
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == caption) {
            selectItem(list, list->item(i));
            return;
        }
}

void TmainForm::ShowCustomer(const QString& caption)
{
    instore::Panel p;
    try {
        p = instore::panelFor(caption);
    } catch (...) {
        // Nobody half shown: the chosen customer's figures could not be read.
        ClearCustomerPanel();
        // Passed on so that the caller learns of the failure; for a click, that is ui::guarded in
        // eventFilter.
        throw;
    }
    // Nothing of the customer shown before carries over.
    ShownVisit v;
    // A member caption whose card does not exist gets no name from here and none from the member
    // block below, so the customer details stay blank.
    if (!instore::cardOfCaption(caption)) v.name = p.walkInName;
    if (p.member) {
        v.card = p.member->card;
        v.name = p.member->name;
        v.level = p.member->level;
        v.scheme = p.member->scheme;
        v.balance = p.member->balance;
        v.total = p.member->total;
        v.visits = p.member->visits;
        v.points = p.member->points;
        v.state = p.member->state;
    }
    // The visit may have ended since the list was filled. The visit number then stays empty, and
    // so do the start date and time.
    if (p.visit) {
        v.visitNo = p.visit->no;
        v.startDate = p.visit->startDate;
        v.startTime = p.visit->startTime;
    }
    // Must come before RefreshConsumptionList, which takes the visit number from m_shown and then
    // writes the record once more with the amount.
    setShownVisit(v);
    RefreshConsumptionList();
}

void TmainForm::RefreshConsumptionList()
{
    db::Dataset& q = zelvoraDMForm->ADOQ_xfsp;
    // The query is closed, given the number and opened again, so the rows are read afresh even if
    // the visit is the same as before.
    q.close();
    q.setParam(QStringLiteral(":xfbh"), m_shown.visitNo);
    q.open();
    Decimal sum;
    // Adds up the discounted amounts of the rows just read: lines of 30 and 25.5 give 55.5.
    // Without rows the loop does not run and the untouched sum is shown.
    for (int r = 0; r < q.recordCount(); ++r) sum += Decimal::fromVariant(q.valueAt(r, QStringLiteral("折后金额")));
    q.first();
    // Works on a copy of the shown record so that the other fields survive; a fresh ShownVisit
    // holding the amount alone would blank the rest of the panel.
    ShownVisit v = m_shown;
    v.amount = fmt::yuan(sum);
    setShownVisit(v);
    FormatConsumptionGrid();
}

// ---- selecting a customer ----

bool TmainForm::eventFilter(QObject* watched, QEvent* e)
{
    // Acts on the release because the list has already changed its selection on the press, so the
    // handlers can read the new choice.
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        for (QListWidget* list : {ListView1, ListView2, ListView3}) {
            if (watched != list->viewport()) continue;
            // A click on empty space leaves nobody selected.
            if (!list->itemAt(static_cast<QMouseEvent*>(e)->position().toPoint())) list->clearSelection();
            void (TmainForm::*handler)() = list == ListView1 ? &TmainForm::ListView1Click
                                         : list == ListView2 ? &TmainForm::ListView2Click
                                                             : &TmainForm::ListView3Click;
            // The handlers can throw, as ShowCustomer passes read errors on, and Qt does not
            // support exceptions leaving an event handler; hence the call through ui::guarded.
            ui::guarded(this, [&] { (this->*handler)(); });
            break;
        }
    }
    // The release is not swallowed: the list still gets it for its own handling.
    return QMainWindow::eventFilter(watched, e);
}

void TmainForm::selectFrom(QListWidget* list)
{
    // The lines are read once: the chosen customer's, or none.
    const QList<QListWidgetItem*> selected = list->selectedItems();
    // The lists allow a single selection, so the first selected item in the other branch is the
    // whole choice.
    if (selected.isEmpty()) ClearCustomerPanel();
    else ShowCustomer(selected.first()->text());
}

void TmainForm::ListView1Click() { selectFrom(ListView1); }
void TmainForm::ListView2Click() { selectFrom(ListView2); }
void TmainForm::ListView3Click() { selectFrom(ListView3); }

// The click before it has already shown the customer.
void TmainForm::ListView1DblClick() { SpeedButton1Click(); }

QListWidget* TmainForm::activeList() const
{
    // The numbers are the tab positions from buildLists. The default covers tab 0 and also -1,
    // which Qt reports when there is no current page.
    switch (PageControl1->currentIndex()) {
    case 1: return ListView2;
    case 2: return ListView3;
    default: return ListView1;
    }
}

void TmainForm::Edit1KeyPress()
{
    // Enter on a blank field changes nothing: the shown customer stays and no warning appears.
    if (Edit1->text().trimmed().isEmpty()) return;
    // The search covers the page in front, so a man is not found while the women's page is open.
    QListWidget* list = activeList();
    QStringList captions;
    // The captions are collected in list order, so the index found is also the item's row. With
    // 会员1001 and 会员1002 listed, typing 1002 gives row 1, while 100 fits both and gives row 0.
    for (int i = 0; i < list->count(); ++i) captions << list->item(i)->text();
    const std::optional<int> hit = instore::findCaption(captions, Edit1->text());
    QString caption;
    if (hit) {
        QListWidgetItem* item = list->item(*hit);
        caption = item->text();
        selectItem(list, item);
        Edit1->clear();
    }
    if (!hit) {
        // Clears the panel on a miss so that the previous customer is not taken for the one
        // searched for. The typed text stays in the field for correction.
        ClearCustomerPanel();
        ui::showWarning(this, QStringLiteral("没有发现该顾客，请确认输入是否正确！"));
        Edit1->setFocus();
        return;
    }
    // selectItem has only marked the entry; this loads the customer's details and consumption
    // lines.
    ShowCustomer(caption);
}

void TmainForm::RxClock1Timer() { RxClock1->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))); }

// ---- commands ----

void TmainForm::ToolButton1Click()
{
    // The right is checked here and not in the menu, because N7Click calls this method; menu and
    // toolbar thus follow the same rule. The other commands that both offer work the same way.
    if (!requireRight(this, QStringLiteral("顾客消费"))) return;
    gkxfForm->ShowNewVisit();
}

void TmainForm::ToolButton2Click()
{
    if (!requireRight(this, QStringLiteral("顾客结帐"))) return;
    // The shown visit is handed over as it stands, with an empty visit number if nobody is shown
    // or the customer has no open visit.
    gkjzForm->CheckoutVisit(m_shown);
}

void TmainForm::ToolButton3Click()
{
    if (!requireRight(this, QStringLiteral("会员管理"))) return;
    hyglForm->ShowMemberManagement();
}

void TmainForm::ToolButton4Click()
{
    if (!requireRight(this, QStringLiteral("统计报表"))) return;
    tjbbForm->Open();
}

void TmainForm::ToolButton6Click()
{
    if (!requireRight(this, QStringLiteral("系统设置"))) return;
    xtszForm->prepareAndShow();
}

void TmainForm::ToolButton13Click()
{
    // no right needed
    mrtxForm->ShowDailyReminders();
}

void TmainForm::ToolButton8Click()
{
    // no right needed
    changemmForm->Open(LoginSession::CurrentOperator);
}

void TmainForm::ToolButton9Click()
{
    // no right needed
    userinfoForm->Open();
}

// Neither the change of shift nor the exit below asks for a right.
void TmainForm::ToolButton10Click() { reloginForm->PrepareAndShow(); }

void TmainForm::ToolButton11Click() { ExitSystem(); }

void TmainForm::N7Click() { ToolButton1Click(); }
void TmainForm::N8Click() { ToolButton2Click(); }

void TmainForm::N9Click()
{
    if (!requireRight(this, QStringLiteral("顾客退单"))) return;
    listcommands::CancelVisit(this, m_shown);
}

void TmainForm::N10Click() { ToolButton3Click(); }

void TmainForm::N11Click()
{
    if (!requireRight(this, QStringLiteral("事件提醒"))) return;
    sjtxForm->ShowEventReminders();
}

void TmainForm::N25Click() { ToolButton4Click(); }

void TmainForm::N17Click()
{
    if (!requireRight(this, QStringLiteral("操作权限"))) return;
    czszForm->Open();
}

void TmainForm::N18Click()
{
    if (!requireRight(this, QStringLiteral("数据备份"))) return;
    backupForm->Open();
}

void TmainForm::N19Click()
{
    if (!requireRight(this, QStringLiteral("数据恢复"))) return;
    restoreForm->Open();
}

void TmainForm::N20Click()
{
    if (!requireRight(this, QStringLiteral("数据压缩"))) return;
    sjysForm->Open();
}

void TmainForm::N21Click()
{
    if (!requireRight(this, QStringLiteral("数据清理"))) return;
    sjqlForm->Open();
}

void TmainForm::N26Click()
{
    if (!requireRight(this, QStringLiteral("资金流水"))) return;
    zjlsForm->Open();
}

// exec keeps the dialog modal: the handler returns once the dialog is closed.
void TmainForm::N22Click() { bqxxForm->exec(); }
void TmainForm::N24Click() { xtjsForm->exec(); }
void TmainForm::N5Click() { srfForm->exec(); }

void TmainForm::N2Click()
{
    const QString manual = paths::manualFile();
    // Tested first so that a missing manual gives a clear message; the result of openUrl below is
    // not looked at.
    if (!QFileInfo::exists(manual)) {
        ui::showError(this, QStringLiteral("操作手册不存在！"));
        return;
    }
    // fromLocalFile treats the text as a path, so a character such as # in a folder name is not
    // read as a part of the URL.
    QDesktopServices::openUrl(QUrl::fromLocalFile(manual));
}

void TmainForm::N6Click() { ExitSystem(); }

void TmainForm::SpeedButton1Click()
{
    // This and the four commands below pass m_shown on without checking here that a visit is
    // shown.
    listcommands::AddItems(m_shown);
}

void TmainForm::SpeedButton2Click()
{
    listcommands::ReturnLine(this, m_shown);
}

void TmainForm::SpeedButton3Click()
{
    listcommands::GiveLineFree(this, m_shown);
}

void TmainForm::SpeedButton4Click()
{
    jfhspForm->ShowForMember(m_shown);
}

void TmainForm::SpeedButton5Click()
{
    listcommands::TakeBillFromAccount(m_shown);
}

// ---- the end of the program ----

bool TmainForm::ExitSystem()
{
    // Once the exit is under way, a further request, such as a close event, gets true at once
    // without a second question or backup.
    if (m_exiting) return true;
    if (!ui::confirm(this, QStringLiteral("您确定退出本系统吗？"))) return false;
    // Set before the backup and the closing of the login window, so that a close event arriving
    // during either takes the short way above.
    m_exiting = true;
    ExitBackup(this);
    // The login window is the application's main window: its closing ends the process.
    if (LoginForm) LoginForm->close();
    return true;
}

void TmainForm::closeEvent(QCloseEvent* e)
{
    // Starts as false so that the window stays open unless ExitSystem has returned true; a refusal
    // or an exception therefore leads to ignore.
    bool leave = false;
    ui::guarded(this, [&] { leave = ExitSystem(); });
    if (leave) e->accept();
    else e->ignore();
}
