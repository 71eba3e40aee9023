#pragma once
// 商品类别设置: add or edit a goods category (code optional, name required).
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TsplbForm : public QDialog {
    Q_OBJECT
public:
    explicit TsplbForm(QWidget* parent = nullptr);

    // What the settings window's add and edit buttons do before showing the dialog.
    void PrepareAdd();
    void PrepareEdit(qint64 rowKey, const QString& code, const QString& name);

    // Opens for a new category, or on the one given; true when it was saved.
    bool openForAdd();
    bool openForEdit(qint64 rowKey, const QString& code, const QString& name);

    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    bool AddMode = false;
    qint64 CategoryKey = 0;   // 编号 of the category being edited

public slots:
    void FormCreate();
    void BitBtn1Click();
    void BitBtn2Click();
};

extern TsplbForm* splbForm;
