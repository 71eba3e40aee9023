#pragma once
// 硬盘备份路径选择: the folder tree of the backup window; it returns the chosen folder.
#include <QDialog>
#include <QList>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QGroupBox;
class QPushButton;
class QTreeView;

// A place the tree can start from: the home folder, a removable disk, the whole computer.
struct BackupPlace {
    QString title;
    QString path;
};
// The places in the order offered: home, the removable disks among `mounts` (mounted below
// /media, /run/media or /mnt), then the root of the computer.
QList<BackupPlace> backupPlaces(const QString& home, const QStringList& mounts);

class TselctdirectoryForm : public QDialog {
    Q_OBJECT
public:
    explicit TselctdirectoryForm(QWidget* parent = nullptr);
    QGroupBox* GroupBox1;
    QLabel* Label1;
    QComboBox* ComboBox1;  // the places
    QTreeView* ShellTreeView1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    // Selects `folder` in the tree (when it exists) and shows the chooser modally; the folder
    // chosen, empty when cancelled or none was selected.
    QString Open(const QString& folder);
    // Selects a folder of the tree; false when it is no folder.
    bool SelectFolder(const QString& folder);
    // The file-system path of the selected folder (native separators), empty when none.
    QString SelectedPath() const;

public slots:
    void BitBtn1Click();
    void BitBtn2Click();

private:
    void showPlace(int index);
    void fillPlaces();
    QFileSystemModel* m_folders;
    QList<BackupPlace> m_places;
    QString m_chosen;
};

extern TselctdirectoryForm* selctdirectoryForm;
