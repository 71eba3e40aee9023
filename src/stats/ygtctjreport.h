#pragma once
// 员工提成统计表: each employee's commission total over a date range, and the grand total.
// Created once at start-up and never shown; "打印" previews it with its date range.
#include "report/report.h"

#include <QDialog>

class TygtctjreportForm : public QDialog {
    Q_OBJECT
public:
    explicit TygtctjreportForm(QWidget* parent = nullptr);

    // On zelvoraDMForm->ADODS_ygtchz: prints the rows the grid shows, in its order and with its filter.
    report::Report QuickRep1;
    // The report with its subtitle line at the left: the date range text.
    report::Report Filled(const QString& dateText) const;
    // Previews the report of that date range; returns when the preview window is closed.
    void Preview(QWidget* parent, const QString& dateText);
};

extern TygtctjreportForm* ygtctjreportForm;
