#pragma once
// 挂帐取单: a member's bills on account; one is taken back to be settled at the checkout, or
// deleted.
#include <QDialog>
#include <QString>

class QGroupBox;
class QPushButton;
namespace ui { class DBGrid; }

class TgzqdForm : public QDialog {
    Q_OBJECT
public:
    explicit TgzqdForm(QWidget* parent = nullptr);

    // "挂帐取单" for the member the main window shows: "不能挂帐取单，请选择会员！" for a walk-in
    // or no customer; otherwise the member's bills, shown modally.
    void ShowForMember(const QString& card);
    // The member's bills opened and laid out, without showing.
    void PrepareForMember(const QString& card);

    QGroupBox* GroupBox1;
    ui::DBGrid* DBGrid1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;

public slots:
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void FormClose();
    void done(int result) override;

protected:
    // Escape asks to delete the chosen bill, as the "删除" button does.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void layoutGrid();
};

extern TgzqdForm* gzqdForm;
