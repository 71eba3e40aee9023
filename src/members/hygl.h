#pragma once
// 会员管理: the member list with its search, and the commands done to member cards outside a
// visit. The current row of zelvoraDMForm->ADODS_hyxx is the current member of every command.
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QToolButton;
class QFrame;
namespace ui { class DBGrid; }

class ThyglForm : public QDialog {
    Q_OBJECT
public:
    explicit ThyglForm(QWidget* parent = nullptr);

    // The opening steps of the main window's "会员管理" (after its right): reload the list,
    // empty the search box, show modally.
    void ShowMemberManagement();
    // Reopens the member list (keeping the search in force); called after every operation that
    // may have changed members. The given member (else the current one) stays current; when it
    // is gone, the neighbouring row becomes current.
    // Nothing happens while neither the window nor its list is open.
    void RefreshMemberList(const QString& selectCard = {});
    // A card dialog changed this member: its row is read back, the current row stays (a card
    // the list does not show, such as a new number, reloads the list with it current).
    void ShowMemberChange(const QString& card);
    // The list is read again from its first member (after a level upgrade or a transfer).
    void RestartMemberList();
    // 会员卡号 of the current row of the list; empty when the list is closed or empty.
    QString currentCard() const;
    // Runs a write and reloads the list afterwards, also when the write fails.
    void refreshAfterWrite(const std::function<void()>& operation, const QString& selectCard = {});

    QFrame* Panel1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton6;
    QToolButton* SpeedButton7;
    QToolButton* SpeedButton9;
    QToolButton* SpeedButton8;
    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    ui::DBGrid* DBGrid1;
    QMenu* PopupMenu1;
    QAction* N1;
    QAction* N2;
    QAction* N3;
    QAction* N4;
    QAction* N5;

public slots:
    void SpeedButton2Click();   // 添加会员
    void SpeedButton3Click();   // 修改信息
    void DBGrid1DblClick();
    void SpeedButton4Click();   // 删除会员
    void SpeedButton7Click();   // 查询
    void SpeedButton9Click();   // 导出
    void SpeedButton8Click();   // 打印
    void DBGrid1ContextMenu(const QPoint& pos);

    // Defined in hygl_ops.cpp (recharge and card operations).
    void SpeedButton5Click();   // 会员续费
    void SpeedButton6Click();   // 其它操作
    void N1Click();             // 会员卡挂失
    void N2Click();             // 取消挂失
    void N3Click();             // 会员换卡
    void N4Click();             // 会员卡转帐
    void N5Click();             // 查看会员卡信息

protected:
    void done(int r) override;

private:
    // A deleted member may have been in the shop: the main window drops it from its lists and,
    // when one of its visits was shown, empties the panel.
    void refreshMainWindow(const QStringList& goneVisits);
};

extern ThyglForm* hyglForm;
