#pragma once
// 修改兑换商品: a new quantity for one exchange record; the member pays or gets back the
// difference in points.
#include "visits/exchange.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class TdhslForm : public QDialog {
    Q_OBJECT
public:
    explicit TdhslForm(QWidget* parent = nullptr);

    // The preparation of "修改商品" for one record of the member.
    void Prepare(const exchange::Record& r, qint64 memberPoints, const QString& cardNo);

    qint64 OldQuantity = 0;
    qint64 MemberPoints = 0;
    qint64 OldPoints = 0;
    qint64 OldRemaining = 0;
    QString CardNo;
    exchange::Record OldRecord;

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
