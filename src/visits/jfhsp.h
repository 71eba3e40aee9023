#pragma once
// 积分换商品: the exchange history of the member shown in the main window; exchanges are added,
// taken back or changed here, and each change rewrites the member's points at once.
#include "app/shownvisit.h"

#include "visits/exchange.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
namespace ui { class DBGrid; }

class TjfhspForm : public QDialog {
    Q_OBJECT
public:
    explicit TjfhspForm(QWidget* parent = nullptr);

    // "积分换商品" of the main window for the member shown in its panel. PrepareForMember() fills
    // the labels and the history without showing (false, after its message, for a walk-in or
    // when no customer is shown); ShowForMember() also shows the window modally.
    bool PrepareForMember(const ShownVisit& shown);
    void ShowForMember(const ShownVisit& shown);
    // The history grid's set-up, redone after every reopening of ADOQ_jfhsp.
    void setupGrid();
    // Reopens the history on the same row and shows the member's points.
    void showHistory(qint64 points);
    // The current history row as a record.
    exchange::Record currentRecord() const;

    QFrame* Panel1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;   // 会员卡号
    QLabel* Label8;   // 会员姓名
    QLabel* Label9;   // 会员等级
    QLabel* Label10;  // 会员积分, "<n>分"
    QLabel* Label11;  // 累计消费
    QLabel* Label12;  // 消费次数
    ui::DBGrid* DBGrid1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn3;
    QPushButton* BitBtn2;
    QPushButton* BitBtn4;

public slots:
    void FormClose();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();

protected:
    void done(int r) override;
};

extern TjfhspForm* jfhspForm;
