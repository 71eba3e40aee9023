#pragma once
// 会员信息: the member dialog, registering a new member or editing an existing one's details.
#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QToolButton;
namespace ui { class DBGrid; class DateEdit; }
namespace members { struct MemberDetails; }

class ThyxxForm : public QDialog {
    Q_OBJECT
public:
    explicit ThyxxForm(QWidget* parent = nullptr);

    // What the member list reloads after the dialog closed: set once the members were written
    // to, or a write was tried, with the card to select (empty after a failed write); nothing
    // when no write was tried.
    using ListReload = std::optional<QString>;
    // "添加会员" after its right: every control reset, then shown modally.
    ListReload openForAdd();
    // "修改信息" after its right: the member's details loaded, balance, points, scheme and level
    // locked, then shown modally. Nothing happens when the card is not found.
    ListReload openForEdit(const QString& card);
    // The same preparations without showing the dialog; false when the card is not found.
    void LoadForRegistration();
    bool LoadForEditing(const QString& card);

    bool registering() const { return m_adding; }
    QString photoPath() const { return m_photoPath; }
    QString introducerCard() const { return m_introducerCard; }

    QGroupBox* GroupBox1;
    QLabel* Label6;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QComboBox* ComboBox3;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QLineEdit* Edit5;
    QLineEdit* Edit6;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    ui::DateEdit* DateEdit1;
    QLineEdit* Edit7;

    QGroupBox* GroupBox2;
    QComboBox* ComboBox4;
    ui::DateEdit* DateEdit2;
    QLineEdit* Edit8;
    QLineEdit* Edit9;
    QLineEdit* Edit10;
    QLineEdit* Edit11;
    QComboBox* ComboBox5;
    QLineEdit* Edit12;
    QLineEdit* Edit13;
    QLineEdit* Edit14;
    ui::DateEdit* DateEdit3;
    QLineEdit* Edit15;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QFrame* Panel1;
    QLabel* Image1;
    QMenu* PopupMenu1;
    QAction* N1;
    QAction* N2;
    QAction* N3;

    QFrame* Panel2;
    ui::DBGrid* DBGrid1;
    QPushButton* BitBtn7;
    QPushButton* BitBtn8;

    QPushButton* BitBtn5;
    QPushButton* BitBtn6;

public slots:
    void ComboBox3Change();
    void CheckBox2Click();
    void SpeedButton1Click();   // 查找
    void SpeedButton2Click();   // 清除
    void BitBtn7Click();
    void DBGrid1DblClick();
    void BitBtn8Click();
    void N1Click();             // 选择照片
    void N2Click();             // 放大照片
    void N3Click();             // 清除照片
    void Image1DblClick();
    void BitBtn5Click();        // 确定
    void BitBtn6Click();        // 取消

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    void FormCreate();
    void fillCatalogueLists();
    void applyLevelDefaults(const QString& level);
    void showPhoto(const QString& path);
    void clearPhoto();
    void closeFinder();
    members::MemberDetails readDetails() const;
    // Runs a write and notes what the list reloads afterwards, whichever way it ends.
    void write(const std::function<void()>& operation, const QString& card);

    bool m_adding = false;
    QString m_photoPath;
    QString m_introducerCard;
    ListReload m_reload;
};

extern ThyxxForm* hyxxForm;
