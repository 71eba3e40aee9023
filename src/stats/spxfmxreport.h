#pragma once
// 商品消费明细表: every consumed item line of a date range, with quantity and amount totals.
// Created once at start-up and never shown; "打印" previews it with its date range.
#include "report/report.h"

#include <QDialog>

class TspxfmxreportForm : public QDialog {
    Q_OBJECT
public:
    explicit TspxfmxreportForm(QWidget* parent = nullptr);

    // On zelvoraDMForm->ADOQ_spxfmx: prints the rows the grid shows, in its order and with its filter.
    report::Report QuickRep1;
    // The report with its subtitle line at the left: the date range text.
    report::Report Filled(const QString& dateText) const;
    // Previews the report of that date range; returns when the preview window is closed.
    void Preview(QWidget* parent, const QString& dateText);
};

extern TspxfmxreportForm* spxfmxreportForm;
