#pragma once
// 修改兑换商品: a new quantity for one exchange record; the member pays or gets back the
// difference in points.
#include "visits/exchange.h"

#include <QDialog>
#include <QString>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class TdhslForm : public QDialog {
    Q_OBJECT
public:
    explicit TdhslForm(QWidget* parent = nullptr);

    // "修改商品" for one record of the member, shown modally: the member's points afterwards
    // when the history changed (the record was changed, or was gone meanwhile).
    std::optional<qint64> ChangeRecord(const exchange::Record& r, qint64 memberPoints, const QString& cardNo);
    // The preparation alone.
    void Prepare(const exchange::Record& r, qint64 memberPoints, const QString& cardNo);

    qint64 OldQuantity = 0;
    qint64 MemberPoints = 0;
    qint64 OldPoints = 0;
    qint64 OldRemaining = 0;
    QString CardNo;
    exchange::Record OldRecord;
    std::optional<qint64> PointsAfter;

    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

public slots:
    void FormCreate();
    void BitBtn1Click();
    void BitBtn2Click();
};

extern TdhslForm* dhslForm;
