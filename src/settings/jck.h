#pragma once
// 计次卡设置: adds or edits one count card with its services and their uses per unit.
#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace ui {
class DBGrid;
class MoneyEdit;
} // namespace ui

class TjckForm : public QDialog {
    Q_OBJECT
public:
    explicit TjckForm(QWidget* parent = nullptr);

    // Add mode: empty keys, every goods name in the left list, the right list empty.
    void prepareAdd();
    // Edit mode on the current row of ADODS_jck, code and name locked, the card's services on
    // the right and the other goods names on the left; false when the list is closed or empty.
    bool prepareEdit();
    // Column set-up of the two lists after they were (re)filled.
    void setupGrids();

    // Opens for a new count card, or on the current row; true when it was saved.
    bool openForAdd();
    bool openForEdit();

    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QLabel* Label3;
    ui::MoneyEdit* CurrencyEdit1;
    QGroupBox* GroupBox1;
    QLabel* Label4;
    ui::DBGrid* DBGrid1;
    QLabel* Label5;
    ui::DBGrid* DBGrid2;
    QToolButton* SpeedButton1;
    QLabel* Label6;
    QLineEdit* Edit3;
    QToolButton* SpeedButton2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    // true: adding a count card; false: editing the card whose code is in Edit1.
    bool AddMode = false;

public slots:
    void FormCreate();
    void FormClose();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void done(int r) override;
};

extern TjckForm* jckForm;
