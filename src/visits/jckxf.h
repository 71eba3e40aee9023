#pragma once
// 计次卡消费: a count-card member's services with their uses left; the uses this visit
// consumes are listed and, on "确定", taken off the card and written as the visit's lines.
#include "app/shownvisit.h"
#include "visits/countcard.h"

#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
namespace ui { class DBGrid; }

class TjckxfForm : public QDialog {
    Q_OBJECT
public:
    explicit TjckxfForm(QWidget* parent = nullptr);

    // The preparation for a visit of a count-card member: member labels, the member's services,
    // empty work lists. Prepare() does it without showing; ShowForVisit() also shows the window
    // modally (opening a visit, and "加单" for a count-card member).
    // Its visit number, card, customer name, level and scheme are what the lines are written with.
    void Prepare(const ShownVisit& visit);
    void ShowForVisit(const ShownVisit& visit);

    QString VisitNo;
    QString MemberLevel;
    QString DiscountScheme;
    QString CardNo;
    QString CustomerName;

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLabel* Label4;
    QLabel* Label2;
    QLabel* Label5;
    QGroupBox* GroupBox2;
    ui::DBGrid* DBGrid1;
    QLabel* Label3;
    QLineEdit* Edit1;
    QToolButton* SpeedButton3;
    QGroupBox* GroupBox3;
    ui::DBGrid* DBGrid2;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

public slots:
    void FormCreate();
    void FormClose();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void done(int r) override;

private:
    void setupGrid1();
    void setupGrid2();
};

extern TjckxfForm* jckxfForm;
