#pragma once
// 兑换商品统计: the points exchanges over a date range, searched by card number or member name.
#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;
namespace ui { class DBGrid; class DateEdit; }

class TdhsptjForm : public QDialog {
    Q_OBJECT
public:
    explicit TdhsptjForm(QWidget* parent = nullptr);

    // The launcher's opening steps (after its right): today's dates, an empty search, today's
    // exchanges, the grid laid out.
    void Prepare();
    // Prepare() and show modally.
    void Open();

    QFrame* Panel1;
    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    ui::DateEdit* DateEdit1;
    QLabel* Label3;
    ui::DateEdit* DateEdit2;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    ui::DBGrid* DBGrid1;

public slots:
    void SpeedButton1Click();   // 查询
    void SpeedButton2Click();   // 打印
    void SpeedButton3Click();   // 导出
    void FormClose();

protected:
    void done(int r) override;

private:
    void layOutGrid();
};

extern TdhsptjForm* dhsptjForm;
