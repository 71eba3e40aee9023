#pragma once
// 兑换商品统计表: the points exchanges of a date range with the total quantity.
// Created once at start-up and never shown; "打印" fills its labels and previews it.
#include "report/report.h"

#include <QDialog>

class TdhsptjreportForm : public QDialog {
    Q_OBJECT
public:
    explicit TdhsptjreportForm(QWidget* parent = nullptr);

    // On zelvoraDMForm->ADOQ_dhsptj: prints the rows the grid shows, in its order and with its filter.
    report::Report QuickRep1;
    // The subtitle line at the left (the date range text).
    void SetDateText(const QString& dateText);
    // Previews the report; returns when the preview window is closed.
    void QuickRep1Preview(QWidget* parent);
};

extern TdhsptjreportForm* dhsptjreportForm;
