#pragma once
// 会员充值统计表: the recharges of a date range with paid and bonus totals.
// Created once at start-up and never shown; "打印" fills its labels and previews it.
#include "report/report.h"

#include <QDialog>

class ThycztjreportForm : public QDialog {
    Q_OBJECT
public:
    explicit ThycztjreportForm(QWidget* parent = nullptr);

    // On zelvoraDMForm->ADOQ_hycz: prints the rows the grid shows, in its order and with its filter.
    report::Report QuickRep1;
    // The subtitle line: the date range text ("充值时间：...") at the left.
    void SetDateText(const QString& dateText);
    // Previews the report; returns when the preview window is closed.
    void QuickRep1Preview(QWidget* parent);
};

extern ThycztjreportForm* hycztjreportForm;
