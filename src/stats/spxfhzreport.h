#pragma once
// 商品消费汇总表: the goods consumed over a date range, one row per goods item, with quantity and amount totals.
// Created once at start-up and never shown; "打印" previews it with its date range.
#include "report/report.h"

#include <QDialog>

class TspxfhzreportForm : public QDialog {
    Q_OBJECT
public:
    explicit TspxfhzreportForm(QWidget* parent = nullptr);

    // On zelvoraDMForm->ADOQ_spxfhz: prints the rows the grid shows, in its order and with its filter.
    report::Report QuickRep1;
    // The report with its subtitle line at the left: the date range text.
    report::Report Filled(const QString& dateText) const;
    // Previews the report of that date range; returns when the preview window is closed.
    void Preview(QWidget* parent, const QString& dateText);
};

extern TspxfhzreportForm* spxfhzreportForm;
