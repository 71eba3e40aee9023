#include "maintenance/selectdirecory.h"

#include "app/formregistry.h"
#include "maintenance/databackup.h"
#include "ui/guard.h"
#include "ui/widgets.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeView>

REGISTER_FORM(TselctdirectoryForm, selctdirectoryForm);

TselctdirectoryForm::TselctdirectoryForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("selctdirectoryForm"));
    setWindowTitle(QStringLiteral("硬盘备份路径选择"));
    setModal(true);
    setFixedSize(392, 316);

    GroupBox1 = ui::group(this, "GroupBox1", QStringLiteral("选择路径"), {8, 6, 376, 256});

    // Folders only, with the system's folder icons; the tree is read when it is opened and
    // not refreshed by itself.
    m_folders = new QFileSystemModel(this);
    m_folders->setOption(QFileSystemModel::DontWatchForChanges);
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_folders->setReadOnly(true);
    m_folders->setRootPath(QString());

    ShellTreeView1 = ui::place(new QTreeView(GroupBox1), "ShellTreeView1", {8, 20, 360, 228});
    ShellTreeView1->setModel(m_folders);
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

    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TselctdirectoryForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TselctdirectoryForm::BitBtn2Click);
}

bool TselctdirectoryForm::SelectFolder(const QString& folder)
{
    const QString path = folder.trimmed();
    if (path.isEmpty() || !QFileInfo(path).isDir()) return false;
    const QModelIndex i = m_folders->index(QDir::cleanPath(QDir::fromNativeSeparators(path)));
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

int TselctdirectoryForm::Open(const QString& folder)
{
    ShellTreeView1->clearSelection();
    ShellTreeView1->setCurrentIndex({});
    if (!SelectFolder(folder)) SelectFolder(QFileInfo(folder.trimmed()).absolutePath());
    ShellTreeView1->setFocus();
    return exec();
}

void TselctdirectoryForm::BitBtn1Click()
{
    const QString path = SelectedPath();
    if (!path.isEmpty()) backupForm->Edit1->setText(path);
    accept();
}

void TselctdirectoryForm::BitBtn2Click() { reject(); }
