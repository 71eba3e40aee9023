#pragma once
// 商品库存情况表: the stock of every goods item with its value at the purchase price.
// Created once at start-up and never shown; "打印" previews it.
#include "report/report.h"

#include <QDialog>

class TspkcreportForm : public QDialog {
    Q_OBJECT
public:
    explicit TspkcreportForm(QWidget* parent = nullptr);

    // On zelvoraDMForm->ADODS_kcsptj: prints the rows the grid shows, in its order and with its filter.
    report::Report QuickRep1;
    // Previews the report; returns when the preview window is closed.
    void Preview(QWidget* parent);
};

extern TspkcreportForm* spkcreportForm;
