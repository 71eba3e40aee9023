#pragma once
// 储值卡等级设置: adds or edits one stored-value card level.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QKeyEvent;

namespace ui {
class MoneyEdit;
}

class TczkdjForm : public QDialog {
    Q_OBJECT
public:
    explicit TczkdjForm(QWidget* parent = nullptr);

    // Add mode: every box cleared, the code box open.
    void prepareAdd();
    // Edit mode on the current row of ADODS_czkdj, the code locked; false when the list is
    // closed or empty.
    bool prepareEdit();

    // Opens for a new level, or on the current row; true when it was saved.
    bool openForAdd();
    bool openForEdit();

    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QLabel* Label3;
    QLineEdit* Edit3;
    QLabel* Label7;
    QLabel* Label4;
    QLineEdit* Edit4;
    QLabel* Label5;
    QLineEdit* Edit5;
    QLabel* Label8;
    QLineEdit* Edit6;
    QLabel* Label6;
    ui::MoneyEdit* CurrencyEdit1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    // true: adding a level; false: editing the level whose code is in Edit1.
    bool AddMode = false;

public slots:
    void FormCreate();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

extern TczkdjForm* czkdjForm;
