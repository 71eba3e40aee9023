#pragma once
// 兑换商品统计表: the points exchanges of a date range with the total quantity.
// Created once at start-up and never shown; "打印" previews it with its date range.
#include "report/report.h"

#include <QDialog>

class TdhsptjreportForm : public QDialog {
    Q_OBJECT
public:
    explicit TdhsptjreportForm(QWidget* parent = nullptr);

    // On zelvoraDMForm->ADOQ_dhsptj: prints the rows the grid shows, in its order and with its filter.
    report::Report QuickRep1;
    // The report with its subtitle line at the left: the date range text.
    report::Report Filled(const QString& dateText) const;
    // Previews the report of that date range; returns when the preview window is closed.
    void Preview(QWidget* parent, const QString& dateText);
};

extern TdhsptjreportForm* dhsptjreportForm;
