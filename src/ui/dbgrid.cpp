/*
 * Shows a db::Dataset in a table view and keeps the two in step. DatasetModel turns the dataset's
 * signals into model signals and its values into texts. DBGrid listens to the model to refit its
 * columns and to the dataset to follow the current row, with m_syncing stopping the echo between
 * them. Widths come from the asked width, the title and a cache of measured texts, which has to be
 * dropped when one of the first kFitRows texts changes. FitColumnsOnce postpones the fitting to
 * the end of the outermost scope.
 */
#include "ui/dbgrid.h"

#include "core/decimal.h"
#include "ui/fieldformat.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <exception>

namespace ui {

void DatasetModel::setDataset(db::Dataset* ds)
{
    beginResetModel();
    // Without this a dataset replaced by another would go on driving the model.
    if (m_ds) disconnect(m_ds, nullptr, this, nullptr);
    m_ds = ds;
    if (ds) {
        connect(ds, &db::Dataset::reset, this, [this] {
            beginResetModel();
            // Inside the reset, so that the kinds match the new fields before the grid measures
            // texts on modelReset.
            readKinds();
            endResetModel();
        });
        connect(ds, &db::Dataset::currentChanged, this, [this] {
            // The current-row mark is a header text. The signal does not tell which row lost it,
            // so all row headers are announced as changed.
            if (rowCount() > 0) emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
        });
        // rowCount reads the dataset directly, so Qt has to be told before the rows exist and
        // again once they do. With first 50 and count 10, rows 50 to 59 are announced.
        connect(ds, &db::Dataset::rowsAboutToBeAppended, this,
                [this](int first, int count) { beginInsertRows(QModelIndex(), first, first + count - 1); });
        connect(ds, &db::Dataset::rowsAppended, this, [this] { endInsertRows(); });
        connect(ds, &db::Dataset::rowChanged, this, [this](int r) {
            emit dataChanged(index(r, 0), index(r, columnCount() - 1));
        });
    }
    readKinds();
    endResetModel();
}

// Works out each field's kind from its name. If there is a Balance field and a 优惠方式 field, it also
// queries the card names that displayText needs to tell balances counted in uses from the rest;
// this runs on each reset of such a dataset.
void DatasetModel::readKinds()
{
    m_kinds.clear();
    if (!m_ds || !m_ds->isOpen()) return;
    for (const QString& name : m_ds->fieldNames()) m_kinds << fieldKind(name);
    m_countSchemes.clear();
    m_schemeCol = m_kinds.contains(FieldKind::Balance) ? m_ds->fieldIndex(QStringLiteral("优惠方式")) : -1;
    if (m_schemeCol >= 0 && m_ds->connection()) {
        db::Dataset schemes(m_ds->connection(), QStringLiteral("countSchemes"),
                            QStringLiteral("select [会员卡名称] from [储值卡] where [优惠编号]=3"));
        schemes.open();
        for (int r = 0; r < schemes.recordCount(); ++r) m_countSchemes.insert(schemes.valueAt(r, 0).toString());
    }
}

void DatasetModel::setTitle(int col, const QString& title)
{
    m_titles[col] = title;
    emit headerDataChanged(Qt::Horizontal, col, col);
}

void DatasetModel::setFormatter(int col, CellFormatter f)
{
    // An empty function must not be wrapped: the wrapper would count as set and throw when called.
    // Stored empty, it makes displayText fall back to the field's kind.
    if (!f) {
        setRowFormatter(col, {});
        return;
    }
    setRowFormatter(col, [f = std::move(f)](const db::Dataset&, int, const QVariant& v) { return f(v); });
}

void DatasetModel::setRowFormatter(int col, RowFormatter f)
{
    m_formatters[col] = std::move(f);
    emit dataChanged(index(0, col), index(rowCount() - 1, col));
}

// Emits no signal, so the caller has to refit the columns itself, as resetColumns does.
void DatasetModel::clearColumnSettings()
{
    m_titles.clear();
    m_formatters.clear();
    m_checkCol = -1;
}

// A closed dataset has no rows, so it can stay attached. A valid parent also gives 0, because
// cells of a table have no children.
int DatasetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_ds || !m_ds->isOpen() ? 0 : m_ds->recordCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_ds || !m_ds->isOpen() ? 0 : m_ds->fieldCount();
}

QString DatasetModel::defaultText(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::Double) return Decimal::fromDouble(v.toDouble()).toString();
    return v.toString();
}

// A column's own formatter wins, then the kind of its field. A Balance cell becomes Uses if the
// row's 优惠方式 is among m_countSchemes, so one column can mix both forms.
QString DatasetModel::displayText(int row, int col) const
{
    if (!m_ds) return {};
    const QVariant v = m_ds->valueAt(row, col);
    auto it = m_formatters.find(col);
    if (it != m_formatters.end() && *it) return (*it)(*m_ds, row, v);
    if (col >= m_kinds.size()) return defaultText(v);
    FieldKind kind = m_kinds[col];
    if (kind == FieldKind::Balance && m_schemeCol >= 0 && m_countSchemes.contains(m_ds->valueAt(row, m_schemeCol).toString()))
        kind = FieldKind::Uses;
    return formatField(kind, v);
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_ds) return {};
    // A check column gives no text, or its number would stand beside the box.
    if (role == Qt::DisplayRole) return index.column() == m_checkCol ? QVariant() : QVariant(displayText(index.row(), index.column()));
    if (role == Qt::CheckStateRole && index.column() == m_checkCol)
        return m_ds->valueAt(index.row(), index.column()).toLongLong() != 0 ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::TextAlignmentRole) {
        // Goes by the stored value's type, not by the shown text, so a number that a formatter
        // turned into text still lines up at the right.
        const QVariant v = m_ds->valueAt(index.row(), index.column());
        const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong;
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    return {};
}

QVariant DatasetModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal) {
        if (role == Qt::DisplayRole) {
            auto it = m_titles.find(section);
            if (it != m_titles.end()) return *it;
            return m_ds && section < m_ds->fieldCount() ? m_ds->fieldNames().at(section) : QVariant();
        }
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    }
    if (o == Qt::Vertical && role == Qt::DisplayRole)  // the row indicator: the current row only
        return m_ds && section == m_ds->recNo() ? QStringLiteral("▶") : QString();
    return QAbstractTableModel::headerData(section, o, role);
}

// Where a right-aligned text ends in a normally drawn cell (the style's text margin).
static constexpr int kRightTextMargin = 3;

// Paints in layers. The cell is first drawn plainly, without focus or highlight; a selected one is
// then covered with green and its content drawn again on top, while the others get their lines.
// The painter is shared by the cells, hence save and restore.
void StandardGridDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const bool selected = opt.state & QStyle::State_Selected;
    opt.state &= ~QStyle::State_HasFocus;
    if (selected) {
        // Drawn normally first (without the platform highlight), then the system's own colours.
        opt.state &= ~QStyle::State_Selected;
    }
    QStyledItemDelegate::paint(p, opt, index);
    p->save();
    if (selected) {
        p->fillRect(opt.rect, QColor(50, 255, 50));
        const auto* model = qobject_cast<const DatasetModel*>(index.model());
        if (model && index.column() == model->checkColumn()) {
            // The green fill has just covered the check box, so the cell is painted once more over
            // it.
            QStyleOptionViewItem box(opt);
            box.state |= QStyle::State_Enabled;
            QStyledItemDelegate::paint(p, box, index);
        } else {
            p->setPen(QColor(255, 50, 50));
            p->setFont(opt.font);
            // Numbers stay right-aligned as in the other rows: only the colours change.
            const Qt::Alignment h = (opt.displayAlignment & Qt::AlignRight) ? Qt::AlignRight : Qt::AlignLeft;
            // The text starts 2 pixels in and 2 down. Right-aligned, it ends 3 pixels before the
            // edge: in a cell 100 wide it has 95 pixels.
            const QRect r = opt.rect.adjusted(2, 2, h == Qt::AlignRight ? -kRightTextMargin : 0, 0);
            p->drawText(r, h | Qt::AlignTop | Qt::TextSingleLine, opt.text);
        }
    } else {
        p->setPen(QColor(255, 150, 50));
        p->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());
        p->drawLine(opt.rect.topRight(), opt.rect.bottomRight());
    }
    p->restore();
}

// setModel has to precede the connections below: it creates the selection model that
// currentRowChanged comes from.
DBGrid::DBGrid(QWidget* parent) : QTableView(parent), m_delegate(this)
{
    setModel(&m_model);
    setItemDelegate(&m_delegate);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultSectionSize(22);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(14);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The delegate draws the cell lines itself.
    setShowGrid(false);
    setWordWrap(false);
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& i) {
        // The dataset moves first, so a handler of cellClicked finds the clicked row current.
        if (dataset() && i.isValid()) dataset()->setRecNo(i.row());
        emit cellClicked(i.row(), i.column());
    });
    // New rows or texts may need wider columns.
    // The widest text of a column is measured once until its texts change: a column set-up
    // fits each column several times.
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_widest.clear();
        fitColumns();
    });
    // A change in row 2500 leaves the cached width valid, as only the first 2000 rows are
    // measured. A formatter set on an empty grid arrives here with column -1, which fitColumn
    // ignores.
    connect(&m_model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
        for (int c = from.column(); c <= to.column(); ++c) {
            if (from.row() < kFitRows) m_widest.remove(c);
            fitColumn(c);
        }
    });
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int) {
        if (first < kFitRows) m_widest.clear();
    });
    connect(&m_model, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o, int first, int last) {
        if (o == Qt::Horizontal)
            for (int c = first; c <= last; ++c) fitColumn(c);
    });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        emit cellDoubleClicked(i.row(), i.column());
    });
    setTabKeyNavigation(false);  // Tab leaves the grid, as in every other control
    // Keyboard moves in the grid move the dataset's current row too.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& cur) {
        // m_syncing is set while syncFromDataset moves the selection; without it that move would
        // be sent back to the dataset.
        if (m_syncing || !dataset() || !cur.isValid()) return;
        m_syncing = true;
        dataset()->setRecNo(cur.row());
        m_syncing = false;
    });
}

void DBGrid::keyPressEvent(QKeyEvent* e)
{
    // Enter takes the highlighted row like a double click; it never reaches the dialog.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        const QModelIndex i = currentIndex();
        if (i.isValid()) emit cellDoubleClicked(i.row(), i.column());
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

// The old connections go first, while dataset() still returns the old dataset. The model connects
// to the new one before the grid does, so on a reset it has already been rebuilt when
// syncFromDataset checks the row against rowCount.
void DBGrid::setDataset(db::Dataset* ds)
{
    if (dataset()) disconnect(dataset(), nullptr, this, nullptr);
    m_model.setDataset(ds);
    if (ds) {
        connect(ds, &db::Dataset::currentChanged, this, &DBGrid::syncFromDataset);
        connect(ds, &db::Dataset::reset, this, [this] { syncFromDataset(dataset() ? dataset()->recNo() : -1); });
        syncFromDataset(ds->recNo());
    }
}

void DBGrid::syncFromDataset(int row)
{
    if (m_syncing) return;
    m_syncing = true;
    if (row >= 0 && row < m_model.rowCount()) {
        // Keeps the current column while the row moves; with no current cell the column is -1 and
        // becomes 0.
        const int col = std::max(0, currentIndex().column());
        setCurrentIndex(m_model.index(row, col));
        selectRow(row);
    } else {
        clearSelection();
    }
    m_syncing = false;
}

void DBGrid::setColumnWidths(const QList<int>& pixels)
{
    for (int i = 0; i < pixels.size(); ++i) setColumnWidth(i, pixels[i]);
}

// The asked width is kept apart from the fitted one. A column asked at 60 and widened for a long
// text can thus return to 60 when later rows are shorter.
void DBGrid::setColumnWidth(int col, int width)
{
    m_widths[col] = width;
    fitColumn(col);
}

void DBGrid::setColumn(int col, int width, const QString& title)
{
    // Stored before setTitle, whose header signal already fits the column.
    m_widths[col] = width;
    if (!title.isEmpty()) m_model.setTitle(col, title);
    fitColumn(col);
}

// The formatted columns must be read before clearColumnSettings empties that list. The other
// cached widths stay, which spares measuring those columns again at each set-up.
void DBGrid::resetColumns()
{
    // Only the texts of formatted columns change when their formatters go.
    for (int c : m_model.formattedColumns()) m_widest.remove(c);
    m_model.clearColumnSettings();
    m_widths.clear();
    for (int c = 0; c < m_model.columnCount(); ++c) {
        setColumnHidden(c, false);
        fitColumn(c);
    }
}

// The common Chinese characters: one advance each in a Chinese font, never joined or kerned.
static bool isHanzi(QChar ch) { return ch.unicode() >= 0x4E00 && ch.unicode() <= 0x9FFF; }

QChar DBGrid::widestDigit(const QFont& font)
{
    // Whole pixels would tie digits that differ by a fraction, which a long number adds up.
    const QFontMetricsF fm(font);
    QChar digit = u'0';
    for (char16_t d = u'1'; d <= u'9'; ++d)
        if (fm.horizontalAdvance(QChar(d)) > fm.horizontalAdvance(digit)) digit = QChar(d);
    return digit;
}

namespace {
// Shared by all grids and not locked, so FitColumnsOnce asserts that it is on the interface's
// thread. The QPointers turn null if a grid is destroyed before its turn.
int g_fitDepth = 0;
QList<QPointer<DBGrid>>& gridsToFit()
{
    static QList<QPointer<DBGrid>> grids;
    return grids;
}
} // namespace

// The exception count is noted so that the destructor can tell a new failure from one already
// under way. Created during an unwinding with a count of 1, it still ends normally if the count is
// 1 then.
FitColumnsOnce::FitColumnsOnce() : m_exceptions(std::uncaught_exceptions())
{
    Q_ASSERT(QThread::currentThread() == qApp->thread());
    ++g_fitDepth;
}

// Only the outermost scope fits: with two alive, the inner one lowers the depth to 1 and returns.
// A failure in fitting may leave this destructor, hence noexcept(false), but not during unwinding,
// where a second exception would end the program.
FitColumnsOnce::~FitColumnsOnce() noexcept(false)
{
    if (--g_fitDepth > 0) return;
    // Taken out before the loop, so the shared list is empty again even if a fit throws.
    QList<QPointer<DBGrid>> grids = std::exchange(gridsToFit(), {});
    const bool unwinding = std::uncaught_exceptions() > m_exceptions;
    for (const QPointer<DBGrid>& g : grids) {
        if (!g) continue;
        QList<int> cols = std::exchange(g->m_unfitted, {}).values();
        // A QSet has no fixed order; sorted, the columns are fitted from left to right.
        std::sort(cols.begin(), cols.end());
        for (int c : cols) {
            if (!unwinding) {
                g->fitColumn(c);
                continue;
            }
            // Already on the way out with another failure: the widths are the lesser loss.
            try {
                g->fitColumn(c);
            } catch (...) {
            }
        }
    }
}

// Takes the largest of the asked width, the title's width and the widest text plus margin. Asked
// 60, title 52, widest text 75 and a style metric of 2 give a margin of 2 * (2 + 1) + 1 = 7 and a
// width of 82. A check column is fitted to the first two only.
void DBGrid::fitColumn(int col)
{
    if (col < 0 || col >= m_model.columnCount()) return;
    if (g_fitDepth > 0) {
        // An empty set means this grid is not listed yet, so it is listed once however many
        // columns follow.
        if (m_unfitted.isEmpty()) gridsToFit().append(this);
        m_unfitted.insert(col);
        return;
    }
    // The given widths were made for a 9-point bitmap font; with the font in use a title or a
    // value may need more, so a column is widened to them (never narrowed).
    int width = std::max(m_widths.value(col, horizontalHeader()->defaultSectionSize()),
                         horizontalHeader()->sectionSizeHint(col));
    if (col != m_model.checkColumn()) {
        const QFontMetrics fm(font());
        const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 1;
        const int rows = std::min(m_model.rowCount(), kFitRows);
        auto known = m_widest.constFind(col);
        if (known == m_widest.constEnd()) {
            // Shaping a text is the dear part, so each shape is measured once: its digits all
            // made the font's widest digit, its Chinese characters the widest of those in the
            // column. Dates, times, amounts, numbers and names of one length then cost one
            // measurement, and a text is never wider than its shape.
            const QChar wideDigit = widestDigit(font());
            QStringList texts;
            texts.reserve(rows);
            QSet<QChar> hanzi;
            // A first pass over all texts, because the widest Chinese character must be known
            // before any shape is built.
            for (int r = 0; r < rows; ++r) {
                texts << m_model.displayText(r, col);
                for (QChar ch : std::as_const(texts.last()))
                    if (isHanzi(ch)) hanzi.insert(ch);
            }
            QChar wideHanzi;
            const QFontMetricsF fmf(font());
            qreal hanziWidth = -1;
            for (QChar ch : std::as_const(hanzi))
                if (const qreal w = fmf.horizontalAdvance(ch); w > hanziWidth) {
                    hanziWidth = w;
                    wideHanzi = ch;
                }
            int widest = 0;
            QSet<QString> measured;
            // If 8 is the widest digit, "105.50" and "998.20" both become "888.88" and are
            // measured once.
            for (QString& shape : texts) {
                for (QChar& ch : shape)
                    if (ch >= u'0' && ch <= u'9') ch = wideDigit;
                    else if (isHanzi(ch)) ch = wideHanzi;
                if (measured.contains(shape)) continue;
                widest = std::max(widest, fm.horizontalAdvance(shape));
                measured.insert(std::move(shape));
            }
            known = m_widest.insert(col, widest);
        }
        if (rows > 0) width = std::max(width, *known + margin);
    }
    // The base class's method is named on purpose: DBGrid's own would store the fitted width as
    // the asked one and call fitColumn again without end.
    if (columnWidth(col) != width) QTableView::setColumnWidth(col, width);
}

void DBGrid::fitColumns()
{
    for (int c = 0; c < m_model.columnCount(); ++c) fitColumn(c);
}

// The cached widths hold for one font and style, so all are dropped and measured anew.
void DBGrid::changeEvent(QEvent* e)
{
    QTableView::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        m_widest.clear();
        fitColumns();
    }
}

void DBGrid::setCellSelection(bool on)
{
    setSelectionBehavior(on ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
}

} // namespace ui
