#pragma once
// 会员消费排行表: the members ranked by consumption, with visit and amount totals.
// Created once at start-up and never shown; "打印" previews it with its level and date range.
#include "report/report.h"

#include <QDialog>

class ThyxfphreportForm : public QDialog {
    Q_OBJECT
public:
    explicit ThyxfphreportForm(QWidget* parent = nullptr);

    // On zelvoraDMForm->ADOQ_hyxfph: prints the rows the grid shows, in its order and with its filter.
    report::Report QuickRep1;
    // The report with its subtitle line: "会员等级：" + the level at the left, the date range
    // text at the right.
    report::Report Filled(const QString& level, const QString& dateText) const;
    // Previews the report of that level and date range; returns when the preview window is closed.
    void Preview(QWidget* parent, const QString& level, const QString& dateText);
};

extern ThyxfphreportForm* hyxfphreportForm;
