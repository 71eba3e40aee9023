#pragma once
// 商品消费汇总表: the goods consumed over a date range, one row per goods item, with quantity and amount totals.
// Created once at start-up and never shown; "打印" fills its labels and previews it.
#include "report/report.h"

#include <QDialog>

class TspxfhzreportForm : public QDialog {
    Q_OBJECT
public:
    explicit TspxfhzreportForm(QWidget* parent = nullptr);

    // On zelvoraDMForm->ADOQ_spxfhz: prints the rows the grid shows, in its order and with its filter.
    report::Report QuickRep1;
    // The subtitle line at the left (the date range text).
    void SetDateText(const QString& dateText);
    // Previews the report; returns when the preview window is closed.
    void QuickRep1Preview(QWidget* parent);
};

extern TspxfhzreportForm* spxfhzreportForm;
