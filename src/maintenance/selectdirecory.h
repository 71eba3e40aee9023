#pragma once
// 硬盘备份路径选择: the folder tree of the backup window; the chosen folder goes into its edit.
#include <QDialog>

class QFileSystemModel;
class QGroupBox;
class QPushButton;
class QTreeView;

class TselctdirectoryForm : public QDialog {
    Q_OBJECT
public:
    explicit TselctdirectoryForm(QWidget* parent = nullptr);
    QGroupBox* GroupBox1;
    QTreeView* ShellTreeView1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    // Selects `folder` in the tree (when it exists) and shows the chooser modally.
    int Open(const QString& folder);
    // Selects a folder of the tree; false when it is no folder.
    bool SelectFolder(const QString& folder);
    // The file-system path of the selected folder (native separators), empty when none.
    QString SelectedPath() const;

public slots:
    void BitBtn1Click();
    void BitBtn2Click();

private:
    QFileSystemModel* m_folders;
};

extern TselctdirectoryForm* selctdirectoryForm;
