#pragma once
// 会员充值: the 58 mm recharge receipt, previewed after every recharge.
#include "report/report.h"

#include <QDateTime>
#include <QDialog>

class TMivoPreview;
namespace recharge { struct Result; }

class ThyxfreportForm : public QDialog {
    Q_OBJECT
public:
    explicit ThyxfreportForm(QWidget* parent = nullptr);

    // The receipt: 58 x 67.5 mm, one title band holding QRLabel1 to QRLabel8.
    report::Report QuickRep1;

    // The receipt of one recharge, its labels filled.
    report::Report Filled(const recharge::Result& r, const QString& operatorName, const QDateTime& when) const;
    // Opens a new preview window on that receipt and returns at once.
    TMivoPreview* Preview(const recharge::Result& r, const QString& operatorName, const QDateTime& when);
};

extern ThyxfreportForm* hyxfreportForm;
