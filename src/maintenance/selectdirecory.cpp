/*
 * Lets the operator pick a folder from a tree whose starting point is one of several places. Open
 * fills m_places, shows the place that holds the given folder and selects it, then waits for the
 * answer. The rows of ComboBox1 and the entries of m_places share their index, so both must be
 * filled together. The tree's current index is the record of the selection; 确定 turns it into
 * m_chosen, which Open returns.
 */
#include "maintenance/selectdirecory.h"

#include "app/formregistry.h"
#include "ui/guard.h"
#include "ui/widgets.h"

#include <QDir>
#include <QFileInfo>
#include <QComboBox>
#include <QFileSystemModel>
#include <QLabel>
#include <QStorageInfo>
#include <QHeaderView>
#include <QTreeView>

REGISTER_FORM(TselctdirectoryForm, selctdirectoryForm);

// Mount points are cleaned before the test, so /media/usb/ becomes /media/usb with the title
// “可移动磁盘 usb”. /mnt itself is not taken as a removable disk, since the prefixes end in a slash;
// /mnt/disk is.
QList<BackupPlace> backupPlaces(const QString& home, const QStringList& mounts)
{
    QList<BackupPlace> places{{QStringLiteral("主文件夹"), QDir::cleanPath(home)}};
    for (const QString& m : mounts) {
        const QString path = QDir::cleanPath(m);
        const bool removable = path.startsWith(QStringLiteral("/media/")) || path.startsWith(QStringLiteral("/run/media/"))
                            || path.startsWith(QStringLiteral("/mnt/"));
        if (removable) places.append({QStringLiteral("可移动磁盘 ") + QFileInfo(path).fileName(), path});
    }
#ifdef Q_OS_WIN
    for (const QFileInfo& d : QDir::drives()) places.append({QStringLiteral("磁盘 ") + QDir::toNativeSeparators(d.absolutePath()), d.absolutePath()});
#else
    places.append({QStringLiteral("计算机"), QStringLiteral("/")});
#endif
    return places;
}

TselctdirectoryForm::TselctdirectoryForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("selctdirectoryForm"));
    setWindowTitle(QStringLiteral("硬盘备份路径选择"));
    setModal(true);
    setFixedSize(392, 316);

    GroupBox1 = ui::group(this, "GroupBox1", QStringLiteral("选择路径"), {8, 6, 376, 256});
    Label1 = ui::label(GroupBox1, "Label1", QStringLiteral("位置："), {8, 22, 44, 22});
    ComboBox1 = ui::dropDown(GroupBox1, "ComboBox1", {52, 20, 316, 24});

    // Folders only, with the system's folder icons; the tree is read when it is opened and
    // not refreshed by itself.
    m_folders = new QFileSystemModel(this);
    m_folders->setOption(QFileSystemModel::DontWatchForChanges);
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_folders->setReadOnly(true);
    m_folders->setRootPath(QString());

    ShellTreeView1 = ui::place(new QTreeView(GroupBox1), "ShellTreeView1", {8, 50, 360, 198});
    ShellTreeView1->setModel(m_folders);
    // Column 0 is the name; size, type and date are hidden.
    for (int c = 1; c < m_folders->columnCount(); ++c) ShellTreeView1->hideColumn(c);
    ShellTreeView1->header()->hide();
    ShellTreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ShellTreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A right click selects the folder under the mouse.
    ShellTreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ShellTreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex i = ShellTreeView1->indexAt(pos);
        if (i.isValid()) ShellTreeView1->setCurrentIndex(i);
    });

    BitBtn1 = ui::button(this, "BitBtn1", QStringLiteral("确定"), {96, 274, 80, 30});
    BitBtn2 = ui::button(this, "BitBtn2", QStringLiteral("取消"), {216, 274, 80, 30});

    // activated fires only when the operator chooses, so the setCurrentIndex inside showPlace does
    // not come back here.
    connect(ComboBox1, &QComboBox::activated, this, [this](int i) {
        showPlace(i);
        // The place's own folder becomes the selection, so 确定 straight after choosing a removable
        // disk returns that disk.
        ShellTreeView1->setCurrentIndex(ShellTreeView1->rootIndex());
    });
    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TselctdirectoryForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TselctdirectoryForm::BitBtn2Click);
}

void TselctdirectoryForm::fillPlaces()
{
    QStringList mounts;
    // Volumes that are not ready cannot be browsed and are not offered.
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady()) mounts << v.rootPath();
    m_places = backupPlaces(QDir::homePath(), mounts);
    ComboBox1->clear();
    for (const BackupPlace& p : m_places) ComboBox1->addItem(p.title + QStringLiteral("（") + QDir::toNativeSeparators(p.path) + QStringLiteral("）"));
}

void TselctdirectoryForm::showPlace(int index)
{
    if (index < 0 || index >= m_places.size()) return;
    ComboBox1->setCurrentIndex(index);
    const QString path = m_places.at(index).path;
    // The whole computer is the model's own root, so that every folder is reachable.
    ShellTreeView1->setRootIndex(path == QStringLiteral("/") ? m_folders->index(path).parent() : m_folders->index(path));
}

bool TselctdirectoryForm::SelectFolder(const QString& folder)
{
    const QString path = QDir::cleanPath(QDir::fromNativeSeparators(folder.trimmed()));
    if (path.isEmpty() || !QFileInfo(path).isDir()) return false;
    // The tree starts at the innermost place that holds the folder.
    int best = -1;
    // The longest matching root wins: /home/user/backup lies in both / and /home/user, and the
    // tree starts at /home/user.
    for (int p = 0; p < m_places.size(); ++p) {
        const QString root = m_places.at(p).path;
        // The added slash keeps /home/user2 from counting as inside /home/user; a root that
        // already ends in one, such as /, gets no second.
        const bool inside = path == root || path.startsWith(root.endsWith(u'/') ? root : root + u'/');
        if (inside && (best < 0 || root.size() > m_places.at(best).path.size())) best = p;
    }
    // When no place holds the folder, the last one listed is shown.
    showPlace(best < 0 ? int(m_places.size()) - 1 : best);
    const QModelIndex i = m_folders->index(path);
    if (!i.isValid()) return false;
    ShellTreeView1->setCurrentIndex(i);
    ShellTreeView1->scrollTo(i);
    return true;
}

QString TselctdirectoryForm::SelectedPath() const
{
    const QModelIndex i = ShellTreeView1->currentIndex();
    return i.isValid() ? QDir::toNativeSeparators(m_folders->filePath(i)) : QString();
}

QString TselctdirectoryForm::Open(const QString& folder)
{
    m_chosen.clear();
    fillPlaces();
    ShellTreeView1->clearSelection();
    // SelectedPath reads the current index, not the highlighted rows, so clearing the selection
    // alone would let the folder of the last call be returned.
    ShellTreeView1->setCurrentIndex({});
    // A folder not yet made falls back one level: for /home/user/backup the tree selects
    // /home/user.
    if (!SelectFolder(folder)) SelectFolder(QFileInfo(folder.trimmed()).absolutePath());
    ShellTreeView1->setFocus();
    // Closing the window or pressing Esc counts as rejected, as 取消 does, and gives an empty
    // string.
    return exec() == QDialog::Accepted ? m_chosen : QString();
}

void TselctdirectoryForm::BitBtn1Click()
{
    m_chosen = SelectedPath();
    accept();
}

void TselctdirectoryForm::BitBtn2Click() { reject(); }
