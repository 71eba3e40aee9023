#include "members/hygl.h"

#include "app/formregistry.h"
#include "app/notifier.h"
#include "data/zelvoraDM.h"
#include "core/formats.h"
#include "members/cardops.h"
#include "members/hyxx.h"
#include "members/memberfields.h"
#include "members/memberlist.h"
#include "members/memberreport.h"
#include "members/registration.h"
#include "signin/rights.h"
#include "report/mypreview.h"
#include "ui/dbgrid.h"
#include "ui/gridexport.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/widgets.h"

#include <QAction>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <numeric>

REGISTER_FORM(ThyglForm, hyglForm);

namespace {
const QList<int> kColumnWidths = {80, 80, 80, 50, 80, 80, 90, 80, 120, 80, 100};
}

ThyglForm::ThyglForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("hyglForm"));
    setWindowTitle(QStringLiteral("会员管理"));
    setModal(true);
    // The grid comes first: the window is as wide as its columns at their given widths, with
    // the row indicator, the frame and a long list's scroll bar, so nothing scrolls sideways.
    DBGrid1 = new ui::DBGrid(this);
    const int width = std::accumulate(kColumnWidths.begin(), kColumnWidths.end(), 0)
                      + DBGrid1->verticalHeader()->maximumWidth() + 2 * DBGrid1->frameWidth()
                      + DBGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, DBGrid1);
    const int right = width - 792;   // the search and the last three buttons keep to the right edge
    setFixedSize(width, 566);

    Panel1 = ui::panel(this, "Panel1", {0, 0, width, 62});
    // The toolbar's buttons: an icon above the caption, flat until pointed at.
    auto button = [this](const char* name, const QString& caption, QStyle::StandardPixmap icon, int x) {
        auto* b = ui::toolButton(Panel1, name, caption, {x, 4, 64, 54});
        b->setIcon(style()->standardIcon(icon));
        b->setIconSize(QSize(24, 24));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        return b;
    };
    SpeedButton2 = button("SpeedButton2", QStringLiteral("添加会员"), QStyle::SP_FileDialogNewFolder, 4);
    SpeedButton3 = button("SpeedButton3", QStringLiteral("修改信息"), QStyle::SP_FileDialogDetailedView, 68);
    SpeedButton4 = button("SpeedButton4", QStringLiteral("删除会员"), QStyle::SP_TrashIcon, 132);
    SpeedButton5 = button("SpeedButton5", QStringLiteral("会员续费"), QStyle::SP_DialogApplyButton, 196);
    SpeedButton6 = button("SpeedButton6", QStringLiteral("其它操作"), QStyle::SP_FileDialogListView, 260);

    Label1 = ui::label(Panel1, "Label1", QStringLiteral("会员卡号或姓名："), {334 + right, 22, 110, 20});
    Edit1 = ui::edit(Panel1, "Edit1", {444 + right, 20, 140, 24});

    SpeedButton7 = button("SpeedButton7", QStringLiteral("查询"), QStyle::SP_FileDialogContentsView, 592 + right);
    SpeedButton9 = button("SpeedButton9", QStringLiteral("导出"), QStyle::SP_DialogSaveButton, 656 + right);
    SpeedButton8 = button("SpeedButton8", QStringLiteral("打印"), QStyle::SP_FileIcon, 720 + right);

    Label2 = ui::label(this, "Label2", QStringLiteral("会员基本信息"), {0, 62, width, 24});
    Label2->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    Label2->setIndent(8);
    Label2->setStyleSheet(QStringLiteral("background-color: rgb(70, 130, 180); color: white; font-weight: bold;"));

    ui::place(DBGrid1, "DBGrid1", {0, 86, width, 480});
    setTabOrder(SpeedButton8, DBGrid1);   // made first, but still reached after the toolbar
    DBGrid1->setDataset(&zelvoraDMForm->ADODS_hyxx);
    // Set once: the grid keeps its widths and formats over every reopening of the list, and
    // setting them again after one measured the join dates twice more.
    DBGrid1->setColumnWidths(kColumnWidths);
    DBGrid1->setFormatter(1, [](const QVariant& v) { return fmt::listDate(v); });
    // Balance and total (money, or uses for a count card) take the grid's own balance form.
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto entry = [this](const char* name, const QString& caption) {
        auto* a = PopupMenu1->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    N1 = entry("N1", QStringLiteral("会员卡挂失"));
    N2 = entry("N2", QStringLiteral("取消挂失"));
    N3 = entry("N3", QStringLiteral("会员换卡"));
    N4 = entry("N4", QStringLiteral("会员卡转帐"));
    N5 = entry("N5", QStringLiteral("查看会员卡信息"));

    ui::onEvent(SpeedButton2, &QToolButton::clicked, this, &ThyglForm::SpeedButton2Click);
    ui::onEvent(SpeedButton3, &QToolButton::clicked, this, &ThyglForm::SpeedButton3Click);
    ui::onEvent(SpeedButton4, &QToolButton::clicked, this, &ThyglForm::SpeedButton4Click);
    ui::onEvent(SpeedButton5, &QToolButton::clicked, this, &ThyglForm::SpeedButton5Click);
    ui::onEvent(SpeedButton6, &QToolButton::clicked, this, &ThyglForm::SpeedButton6Click);
    ui::onEvent(SpeedButton7, &QToolButton::clicked, this, &ThyglForm::SpeedButton7Click);
    ui::onEvent(SpeedButton9, &QToolButton::clicked, this, &ThyglForm::SpeedButton9Click);
    ui::onEvent(SpeedButton8, &QToolButton::clicked, this, &ThyglForm::SpeedButton8Click);
    ui::onEvent(Edit1, &QLineEdit::returnPressed, this, &ThyglForm::SpeedButton7Click);
    ui::onEvent(DBGrid1, &ui::DBGrid::cellDoubleClicked, this, &ThyglForm::DBGrid1DblClick);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, &ThyglForm::DBGrid1ContextMenu);
    ui::onEvent(N1, &QAction::triggered, this, &ThyglForm::N1Click);
    ui::onEvent(N2, &QAction::triggered, this, &ThyglForm::N2Click);
    ui::onEvent(N3, &QAction::triggered, this, &ThyglForm::N3Click);
    ui::onEvent(N4, &QAction::triggered, this, &ThyglForm::N4Click);
    ui::onEvent(N5, &QAction::triggered, this, &ThyglForm::N5Click);

    // The card dialogs announce what they changed; the list shows it.
    auto& n = app::notifier();
    connect(&n, &app::Notifier::memberChanged, this, &ThyglForm::ShowMemberChange);
    connect(&n, &app::Notifier::memberListChanged, this, &ThyglForm::RestartMemberList);
}

void ThyglForm::ShowMemberManagement()
{
    auto& ds = zelvoraDMForm->ADODS_hyxx;
    ds.setFiltered(false);
    ds.reopen();
    Edit1->clear();
    exec();
}

QString ThyglForm::currentCard() const
{
    const auto& ds = zelvoraDMForm->ADODS_hyxx;
    if (!ds.isOpen() || ds.isEmpty() || ds.recNo() < 0) return {};
    return ds.value(fields::member::kCard).toString();
}

void ThyglForm::RefreshMemberList(const QString& selectCard)
{
    auto& ds = zelvoraDMForm->ADODS_hyxx;
    if (!ds.isOpen() && !isVisible()) return;  // nothing shows the list
    const QString keep = selectCard.isEmpty() ? currentCard() : selectCard;
    const int keepRow = ds.isOpen() ? ds.recNo() : -1;
    ds.reopen();
    for (int row = 0; row < ds.recordCount(); ++row) {
        if (!keep.isEmpty() && ds.valueAt(row, 0).toString() == keep) {
            ds.setRecNo(row);
            return;
        }
    }
    // The member is gone (deleted, or outside the search): stay near where the list was.
    if (keepRow >= 0 && ds.recordCount() > 0) ds.setRecNo(std::min(keepRow, ds.recordCount() - 1));
}

void ThyglForm::ShowMemberChange(const QString& card) { cardops::refreshListCard(card); }

void ThyglForm::RestartMemberList()
{
    auto& ds = zelvoraDMForm->ADODS_hyxx;
    if (!ds.isOpen()) return;
    ds.reopen();
}

void ThyglForm::refreshAfterWrite(const std::function<void()>& operation, const QString& selectCard)
{
    // The list is reloaded whichever way the operation ends, so the commands keep a live list.
    try {
        operation();
    } catch (...) {
        ui::guarded(this, [&] { RefreshMemberList(); });
        throw;
    }
    RefreshMemberList(selectCard);
}

void ThyglForm::SpeedButton2Click()
{
    if (!requireRight(this, QStringLiteral("添加会员"))) return;
    if (const auto reload = hyxxForm->openForAdd()) RefreshMemberList(*reload);
}

void ThyglForm::SpeedButton3Click()
{
    if (!requireRight(this, QStringLiteral("修改会员"))) return;
    const QString card = currentCard();
    if (card.isEmpty()) return;
    if (const auto reload = hyxxForm->openForEdit(card)) RefreshMemberList(*reload);
}

void ThyglForm::DBGrid1DblClick() { SpeedButton3Click(); }

void ThyglForm::SpeedButton4Click()
{
    if (!requireRight(this, QStringLiteral("删除会员"))) return;
    const QString card = currentCard();
    if (card.isEmpty()) return;
    // A card that still holds money, uses, points or debts says so before it goes.
    const QString holds = members::holdingsNotice(members::holdingsOf(zelvoraDMForm->mainADOC, card));
    if (!ui::confirm(this, (holds.isEmpty() ? QString() : holds + QLatin1Char('\n')) + QStringLiteral("删除该会员其相关资料将一并删除，确定删除该会员吗？"),
                     QStringLiteral("删除")))
        return;
    members::Deletion d;
    refreshAfterWrite([&] { d = members::deleteMember(zelvoraDMForm->mainADOC, card); });
    if (!d.openVisits.isEmpty()) refreshMainWindow(d.openVisits);
}

void ThyglForm::SpeedButton7Click()
{
    auto& ds = zelvoraDMForm->ADODS_hyxx;
    const QString text = Edit1->text().trimmed();
    if (text.isEmpty()) {
        ds.setFiltered(false);
        return;
    }
    // The new filter replaces the old one at once: switching the list off first laid out all its
    // members once more.
    ds.setContainsFilter({fields::member::kCard, fields::member::kListName}, text);
    ds.setFiltered(true);
}

void ThyglForm::SpeedButton9Click()
{
    if (!zelvoraDMForm->ADODS_hyxx.isOpen()) return;
    ui::exportGrid(this, *DBGrid1, QStringLiteral("会员资料"),
                   {QStringLiteral("导出会员资料"), QStringLiteral("会员资料导出失败："),
                    QStringLiteral("恭喜，您已经成功导出会员资料！")});
}

void ThyglForm::DBGrid1ContextMenu(const QPoint& pos)
{
    PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(pos));
}

void ThyglForm::done(int r)
{
    // Closed first: switching the filter off on the open list laid out every member once more.
    auto& ds = zelvoraDMForm->ADODS_hyxx;
    ds.close();
    ds.setFiltered(false);
    QDialog::done(r);
}

void ThyglForm::refreshMainWindow(const QStringList& goneVisits)
{
    app::notifier().visitsChanged(goneVisits);
}

void ThyglForm::SpeedButton8Click()
{
    auto& ds = zelvoraDMForm->ADODS_hyxx;
    if (!ds.isOpen()) return;
    previewReport(members::memberListReport(&ds), this);
}
