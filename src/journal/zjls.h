#pragma once
// 资金流水: the owner's window on the journal of every movement of money, points and uses -
// filtered by day range, operator, card or name and kind, with the totals of the shown rows
// per kind and per way of payment (the day's cash-up), its print with the chain's head, CSV
// export and the check of the whole journal.
#include "journal/cashup.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;
namespace ui { class DBGrid; class DateEdit; class ProgressStrip; }

class TzjlsForm : public QDialog {
    Q_OBJECT
public:
    explicit TzjlsForm(QWidget* parent = nullptr);

    // The menu's opening steps (after its right): today's rows of every operator and kind,
    // the filters' lists filled afresh; Open() then shows the window modally.
    void Prepare();
    void Open();

    // The totals of the rows the grid shows now.
    const journal::CashUp& shownTotals() const { return m_totals; }

    QFrame* Panel1;
    QLabel* Label1;
    ui::DateEdit* DateEdit1;
    QLabel* Label2;
    ui::DateEdit* DateEdit2;
    QLabel* Label3;
    QComboBox* ComboBox1;      // 操作员, first item "全部"
    QLabel* Label4;
    QLineEdit* Edit1;          // a fragment of a card number or a name
    QLabel* Label5;
    QComboBox* ComboBox2;      // 类别, first item "全部"
    QToolButton* SpeedButton1; // 查询
    QToolButton* SpeedButton2; // 打印
    QToolButton* SpeedButton3; // 导出
    QToolButton* SpeedButton4; // 校验
    ui::DBGrid* DBGrid1;
    QLabel* Label6;            // "合计："
    QTableWidget* StringGrid1; // totals per kind, then per way of payment
    QLabel* Label7;            // what the desk must hold
    QLabel* Label8;            // the chain's head
    ui::ProgressStrip* Strip;  // over the window while the check runs

public slots:
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();

protected:
    void done(int r) override;

private:
    void layOutGrid();
    void showTotals();
    QString filterText() const;
    journal::CashUp m_totals;
};

extern TzjlsForm* zjlsForm;
