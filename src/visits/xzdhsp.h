#pragma once
// 选择兑换商品: exchange goods are chosen with their quantities; "确定" books them against the
// member's points.
#include <QDialog>
#include <QString>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui { class DBGrid; }

class TxzdhspForm : public QDialog {
    Q_OBJECT
public:
    explicit TxzdhspForm(QWidget* parent = nullptr);

    // "增加商品" for the member, shown modally: the member's points afterwards when goods were
    // exchanged.
    std::optional<qint64> ExchangeFor(qint64 memberPoints, const QString& cardNo, const QString& memberName);
    // The preparation alone: the exchange goods, an empty chosen list, quantity 1.
    void Prepare(qint64 memberPoints, const QString& cardNo, const QString& memberName);
    void setupGrids();

    qint64 MemberPoints = 0;
    qint64 SelectedPoints = 0;
    QString CardNo;
    QString MemberName;
    std::optional<qint64> PointsAfter;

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
