#pragma once
// 会员情况统计报表: the printed member situation list, the rows of the table page as filtered.
// Created once at start-up and never shown; "打印" previews it.
#include "report/report.h"

#include <QDialog>

class ThyqktjreportForm : public QDialog {
    Q_OBJECT
public:
    explicit ThyqktjreportForm(QWidget* parent = nullptr);

    // On zelvoraDMForm->ADODS_hyxx: prints the rows the grid shows, in its order and with its filter.
    report::Report QuickRep1;
    // Previews the report; returns when the preview window is closed.
    void Preview(QWidget* parent);
};

extern ThyqktjreportForm* hyqktjreportForm;
