#pragma once
// 顾客消费: a customer comes in - a member chosen from the member list, or a walk-in with a
// generated name - and the visit is opened, shown in the main window and taken on to item entry.
#include "app/shownvisit.h"

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
namespace ui { class DBGrid; }

class TgkxfForm : public QDialog {
    Q_OBJECT
public:
    explicit TgkxfForm(QWidget* parent = nullptr);

    // What "顾客消费" does once its right is granted: prepares the window and shows it modally;
    // a visit opened there goes straight on to item entry.
    void ShowNewVisit();
    // The preparation alone: a fresh walk-in name, nothing chosen, the chooser hidden.
    void PrepareNewVisit();

    // Item entry of a count-card member, set by the count-card window; while unset such a
    // member's visit is opened without item entry.
    std::function<void(const ShownVisit&)> CountCardEntry;

    QFrame* Panel1;
    QLabel* Label1;
    QLineEdit* Edit1;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QLabel* Label2;
    QLineEdit* Edit2;
    QLabel* Label3;
    QLineEdit* Edit3;
    QLabel* Label4;
    QComboBox* ComboBox1;
    QToolButton* SpeedButton4;
    QFrame* Panel2;
    QList<QLabel*> DetailCaptions;   // Label6 .. Label17
    QLabel* Label18;  // 会员卡号 (non-empty: a member is chosen)
    QLabel* Label19;  // 会员姓名
    QLabel* Label20;  // 会员等级
    QLabel* Label21;  // 优惠方式
    QLabel* Label22;  // 卡内余额
    QLabel* Label23;  // 累计消费
    QLabel* Label24;  // 消费次数
    QLabel* Label25;  // 会员积分
    QLabel* Label26;  // 会员状态
    QLabel* Label27;  // 联系电话
    QLabel* Label28;  // 联系地址
    QLabel* Label29;  // 其它信息
    QLabel* Image1;
    QPushButton* BitBtn5;
    QPushButton* BitBtn6;
    QFrame* Panel5;
    ui::DBGrid* DBGrid1;
    QPushButton* BitBtn7;
    QPushButton* BitBtn8;

public slots:
    void FormCreate();
    void FormClose();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void BitBtn7Click();
    void BitBtn8Click();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QList<QLabel*> details() const;
    void showMembers(const QString& filterText);
    void hideChooser();
    void clearCustomer();
    void showPhoto(const QString& path);
    // The visit as the main window shows it from now on.
    ShownVisit shownFor(const QString& visitNo, const QString& caption, const QDateTime& when) const;
    bool m_walkInNamesUsedUp = false;
    QString m_proposedName;   // the walk-in name shown when the window was prepared
};

extern TgkxfForm* gkxfForm;
