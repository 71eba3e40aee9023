#pragma once
// 资金流水表: the journal rows the window shows, its filter, the totals per kind and per way of
// payment, what the desk must hold, and the chain's head - the number and hash of the last
// row, written on the paper so that a journal rewritten later is found against it.
// Created once at start-up and never shown; "打印" fills it and previews it.
#include "journal/cashup.h"
#include "report/report.h"

#include <QDialog>

class TzjlsreportForm : public QDialog {
    Q_OBJECT
public:
    explicit TzjlsreportForm(QWidget* parent = nullptr);

    // On zelvoraDMForm->ADOQ_zjls: the rows the grid shows, in its order and with its filter.
    report::Report QuickRep1;
    // The report with the filter as its subtitle line, and in its summary band the totals and
    // the head as they stand at printing.
    report::Report Filled(const QString& filterText, const journal::CashUp& totals, const journal::Head& head) const;
    // Previews that report; returns when the preview window is closed.
    void Preview(QWidget* parent, const QString& filterText, const journal::CashUp& totals, const journal::Head& head);
};

extern TzjlsreportForm* zjlsreportForm;
