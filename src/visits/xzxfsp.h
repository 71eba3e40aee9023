#pragma once
// 选择消费商品: services and goods chosen for an open visit at the customer's discount, each
// chargeable line given its employees' commission, and confirmed into the visit's lines.
#include "app/shownvisit.h"
#include "core/decimal.h"
#include "visits/consumption.h"

#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
namespace ui { class DBGrid; }

class TxzxfspForm : public QDialog {
    Q_OBJECT
public:
    explicit TxzxfspForm(QWidget* parent = nullptr);

    // Item entry for a visit (opening a visit, and "加单" on the shown visit of a customer who
    // is not a count-card member): prepares the window and shows it modally.
    // Its visit number, card, customer name, level and scheme are what the lines are written with.
    void ShowForVisit(const ShownVisit& visit);
    // The preparation alone: goods list and tree, an empty work list, the level's rates.
    void Prepare(const ShownVisit& visit);

    // Appends a work line (from "增加" or the custom price dialog), refreshes the work list and
    // the totals, and opens the commission window when the goods carries a commission rule.
    void AddLine(const consumption::WorkLine& line, const QString& quantityText);

    QString VisitNo, CardNo, CustomerName, MemberLevel, DiscountScheme;
    QString SelGoodsNo, SelGoodsName;
    Decimal SelPrice, ServiceRate, ProductRate, SelRate;
    bool LevelFound = false;   // the member's level is still in the catalogue
    consumption::GoodsFacts SelFacts;   // the selected goods as read when it was clicked

    QGroupBox* GroupBox1;
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QLabel* Label2;
    QLineEdit* Edit1;
    ui::DBGrid* DBGrid1;
    QTreeWidget* TreeView1;
    QLabel* Label3;
    QLineEdit* Edit2;
    QPushButton* BitBtn1;
    QGroupBox* GroupBox2;
    ui::DBGrid* DBGrid2;
    QLabel* Label4;
    QLineEdit* Edit3;
    QLabel* Label5;
    QLineEdit* Edit4;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QPushButton* BitBtn4;
    QLabel* Label1;

public slots:
    void FormCreate();
    void FormClose();
    void Edit1Change();
    void DBGrid1CellClick();
    void DBGrid1MouseUp(Qt::MouseButton button);
    void DBGrid1DblClick();
    void TreeView1MouseDown(QTreeWidgetItem* node, Qt::MouseButton button);
    void TreeView1DblClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void clearSelection();
    // Takes the goods as selected and works out its rate; false when a member's goods is gone.
    bool selectGoods(const QString& code, const QString& name, const Decimal& price);
    void openCustomPrice();
    void rebuildTree();
    // The tree's page is read when it is first looked at in an opening, not at every opening.
    void showTreeWhenLookedAt();
    bool m_treeRead = false;
    void setupWorkGrid();
    void showTotals();
    void closeLists();
};

extern TxzxfspForm* xzxfspForm;
