#pragma once
// 会员消费汇总表: the settled member visits of the summary page with their total.
// Created once at start-up and never shown; "打印" fills its labels and previews it.
#include "report/report.h"

#include <QDialog>

class ThyxfhzreportForm : public QDialog {
    Q_OBJECT
public:
    explicit ThyxfhzreportForm(QWidget* parent = nullptr);

    // On zelvoraDMForm->ADOQ_hyxfhz: prints the rows the grid shows, in its order and with its filter.
    report::Report QuickRep1;
    // The subtitle line: "会员等级：" + the level at the left, the date range text at the right.
    void SetSubtitles(const QString& level, const QString& dateText);
    // Previews the report; returns when the preview window is closed.
    void QuickRep1Preview(QWidget* parent);
};

extern ThyxfhzreportForm* hyxfhzreportForm;
