#pragma once
// 主窗口: the window the front desk works in all day - who is in the shop, the shown
// customer's details and consumption list, the quick search, and every command of the system.
#include "app/shownvisit.h"

#include <QMainWindow>
#include <QString>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
namespace ui { class DBGrid; }

class TmainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TmainForm(QWidget* parent = nullptr);

    // The visit served; its visitNo is empty when none is shown. The panel's labels display it
    // and are written nowhere else than in setShownVisit.
    const ShownVisit& shownVisit() const { return m_shown; }
    void setShownVisit(const ShownVisit& visit);

    // The windows that change the open visits announce it (app::Notifier); these follow.
    void RefreshCustomerLists();
    void ClearCustomerPanel();
    void ShowCustomer(const QString& caption);
    void FormatConsumptionGrid();
    // Reopens the lines of the shown visit, shows their total and lays out the grid
    // (after lines were added, returned or given free).
    void RefreshConsumptionList();
    // A new open visit's icon in "全部" and in its sex's list; selecting a caption in the list
    // of the active page (a visit just opened).
    void AddCustomer(const QString& caption, bool female);
    void SelectCustomer(const QString& caption);

    // Caption and third status panel with the shop's name; second panel with the operator.
    void ShowShopName(const QString& shopName);
    void ShowOperator(const QString& operatorName);

    // The toolbar: each command is a QAction and its QToolButton, both carrying the name.
    QToolBar* ToolBar1;
    QAction* ToolButton1;   // 顾客消费
    QAction* ToolButton2;   // 顾客结帐
    QAction* ToolButton3;   // 会员管理
    QAction* ToolButton4;   // 统计报表
    QAction* ToolButton6;   // 系统设置
    QAction* ToolButton13;  // 每日提醒
    QAction* ToolButton8;   // 更改密码
    QAction* ToolButton9;   // 用户信息
    QAction* ToolButton10;  // 换班登录
    QAction* ToolButton11;  // 退出系统
    QToolButton* toolButton(QAction* action) const;

    // The menu.
    QMenu* N1;     // 日常操作
    QAction* N7;   // 顾客消费
    QAction* N8;   // 顾客结帐
    QAction* N9;   // 顾客退单
    QAction* N10;  // 会员管理
    QAction* N11;  // 事件提醒
    QAction* N25;  // 统计报表
    QMenu* N3;     // 系统维护
    QAction* N17;  // 操作权限
    QAction* N18;  // 数据备份
    QAction* N19;  // 数据恢复
    QAction* N20;  // 数据压缩
    QAction* N21;  // 数据清理
    QAction* N26;  // 资金流水
    QMenu* N4;     // product information
    QAction* N22;  // 版权信息
    QAction* N24;  // 系统介绍
    QAction* N5;   // 设置输入法
    QAction* N2;   // 操作手册
    QAction* N6;   // 退出系统

    // The left panel.
    QFrame* Panel1;
    QLabel* RxClock1;
    QLabel* Label14;  // 会员卡号
    QLabel* Label15;  // 顾客名称
    QLabel* Label16;  // 会员等级
    QLabel* Label17;  // 优惠方式
    QLabel* Label18;  // 卡内余额
    QLabel* Label19;  // 累计消费
    QLabel* Label22;  // 消费次数
    QLabel* Label23;  // 会员积分
    QLabel* Label24;  // 会员状态
    QLabel* Label25;  // 开始时间: date
    QLabel* Label26;  // 开始时间: time of day
    QLabel* Label27;  // 消费金额
    QLineEdit* Edit1; // 快速查找

    // The in-store lists and the consumption list.
    QSplitter* Splitter1;
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet3;
    QListWidget* ListView1;  // 全部
    QListWidget* ListView2;  // 女宾
    QListWidget* ListView3;  // 男宾
    QToolButton* SpeedButton1;  // 加单
    QToolButton* SpeedButton2;  // 退单
    QToolButton* SpeedButton3;  // 赠单
    QToolButton* SpeedButton4;  // 积分换商品
    QToolButton* SpeedButton5;  // 挂帐取单
    ui::DBGrid* DBGrid1;

    QLabel* StatusPanel1;
    QLabel* StatusPanel2;
    QLabel* StatusPanel3;

public slots:
    void FormCreate();
    void ToolButton1Click();
    void ToolButton2Click();
    void ToolButton3Click();
    void ToolButton4Click();
    void ToolButton6Click();
    void ToolButton13Click();
    void ToolButton8Click();
    void ToolButton9Click();
    void ToolButton10Click();
    void ToolButton11Click();
    void N7Click();
    void N8Click();
    void N9Click();
    void N10Click();
    void N11Click();
    void N25Click();
    void N17Click();
    void N18Click();
    void N19Click();
    void N20Click();
    void N21Click();
    void N26Click();
    void N22Click();
    void N24Click();
    void N5Click();
    void N2Click();
    void N6Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void ListView1Click();
    void ListView2Click();
    void ListView3Click();
    void ListView1DblClick();
    void Edit1KeyPress();
    void RxClock1Timer();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildToolBar();
    void buildMenu();
    QWidget* buildPanel();
    QWidget* buildLists();
    QWidget* buildConsumption();
    void buildStatusBar();
    void subscribe();
    void selectFrom(QListWidget* list);
    static void selectItem(QListWidget* list, QListWidgetItem* item);
    QListWidget* activeList() const;
    // The confirmation, the day's backup and the end of the process; false on Cancel.
    bool ExitSystem();

    ShownVisit m_shown;
    QTimer* m_clock = nullptr;
    bool m_exiting = false;
};

extern TmainForm* mainForm;
