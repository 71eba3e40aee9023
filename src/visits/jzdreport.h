#pragma once
// 顾客消费单: the 58 mm checkout receipt over the lines the checkout window shows.
#include "report/report.h"

#include <QDateTime>
#include <QDialog>

class TjzdreportForm : public QDialog {
    Q_OBJECT
public:
    explicit TjzdreportForm(QWidget* parent = nullptr);

    // Title: shop, card and customer; one detail band per line; summary: totals, way, time,
    // cashier and the shop's telephone and address. On ADOQ_xfmx.
    report::Report QuickRep1;

    struct Receipt {
        QString card, customer;
        QString goodsTotal;      // the goods total text, "0.00元"
        QString way;             // payment text
        QString operatorName;
        QDateTime when;
    };
    // The receipt with its labels filled (the shop's name, telephone and address from 用户信息)
    // and its page sized for the lines of ADOQ_xfmx: 74 mm plus 6 mm a line.
    report::Report Filled(const Receipt& r) const;
    // Previews that receipt and returns when the preview is closed.
    void Preview(QWidget* parent, const Receipt& r);
};

extern TjzdreportForm* jzdreportForm;
