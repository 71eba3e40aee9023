#pragma once
// 操作人员权限设置: the ordinary operators and their rights to the protected functions.
#include <QDialog>

class QFrame;
class QPushButton;
namespace ui { class DBGrid; }

class TczszForm : public QDialog {
    Q_OBJECT
public:
    explicit TczszForm(QWidget* parent = nullptr);
    QFrame* Panel1;
    ui::DBGrid* DBGrid1;   // operators (ADODS_gzry)
    QPushButton* BitBtn1;  // 增加
    QPushButton* BitBtn2;  // 删除
    QFrame* Panel2;
    ui::DBGrid* DBGrid2;   // rights of the operator picked (ADOQ_czqx)

    // The opening command's steps after its rights check: the operator list, the rights of its
    // first operator, both grids laid out.
    void Prepare();
    // Prepare() and show modally.
    int Open();

    void done(int r) override;  // FormClose on every way out

public slots:
    void DBGrid1CellClick();
    void DBGrid2CellClick(int column);
    void BitBtn1Click();
    void BitBtn2Click();
    void FormClose();

private:
    // Opens ADOQ_czqx for the current operator of the list and lays out both grids.
    void showRightsOfCurrent();
    void layoutGrids();
};

extern TczszForm* czszForm;
