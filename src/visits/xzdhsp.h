#pragma once
// 选择兑换商品: exchange goods are chosen with their quantities; "确定" books them against the
// member's points.
#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui { class DBGrid; }

class TxzdhspForm : public QDialog {
    Q_OBJECT
public:
    explicit TxzdhspForm(QWidget* parent = nullptr);

    // The preparation of "增加商品": the exchange goods, an empty chosen list, quantity 1.
    void Prepare(qint64 memberPoints, const QString& cardNo, const QString& memberName);
    void setupGrids();

    qint64 MemberPoints = 0;
    qint64 SelectedPoints = 0;
    QString CardNo;
    QString MemberName;

    QGroupBox* GroupBox1;
    ui::DBGrid* DBGrid1;
    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* BitBtn1;
    QGroupBox* GroupBox2;
    ui::DBGrid* DBGrid2;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QPushButton* BitBtn4;

public slots:
    void FormCreate();
    void FormClose();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();

protected:
    void done(int r) override;
};

extern TxzdhspForm* xzdhspForm;
