#pragma once
// 员工提成统计表: each employee's commission total over a date range, and the grand total.
// Created once at start-up and never shown; "打印" fills its labels and previews it.
#include "report/report.h"

#include <QDialog>

class TygtctjreportForm : public QDialog {
    Q_OBJECT
public:
    explicit TygtctjreportForm(QWidget* parent = nullptr);

    // On zelvoraDMForm->ADODS_ygtchz: prints the rows the grid shows, in its order and with its filter.
    report::Report QuickRep1;
    // The subtitle line at the left (the date range text).
    void SetDateText(const QString& dateText);
    // Previews the report; returns when the preview window is closed.
    void QuickRep1Preview(QWidget* parent);
};

extern TygtctjreportForm* ygtctjreportForm;
