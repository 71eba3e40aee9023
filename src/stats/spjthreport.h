#pragma once
// 商品进退货情况表: the purchases and returns (negative) of a date range, with quantity and value totals.
// Created once at start-up and never shown; "打印" fills its labels and previews it.
#include "report/report.h"

#include <QDialog>

class TspjthreportForm : public QDialog {
    Q_OBJECT
public:
    explicit TspjthreportForm(QWidget* parent = nullptr);

    // On zelvoraDMForm->ADOQ_spjth: prints the rows the grid shows, in its order and with its filter.
    report::Report QuickRep1;
    // The subtitle line at the left (the date range text).
    void SetDateText(const QString& dateText);
    // Previews the report; returns when the preview window is closed.
    void QuickRep1Preview(QWidget* parent);
};

extern TspjthreportForm* spjthreportForm;
