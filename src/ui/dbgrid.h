#pragma once
// The data grid of every window: a read-only QTableView over a db::Dataset, whole-row
// selection, titles centred, widths and hidden columns set by the code that opens the dataset,
// and the standard colouring. The grid's current row is the dataset's current row.
#include "db/dataset.h"
#include "ui/fieldformat.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>
#include <QHash>
#include <QTableView>
#include <functional>

namespace ui {

using CellFormatter = std::function<QString(const QVariant&)>;
// A formatter that also sees the cell's row (a visible row of the dataset), for a text that
// depends on other fields of the row.
using RowFormatter = std::function<QString(const db::Dataset& ds, int row, const QVariant& value)>;

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void setDataset(db::Dataset* ds);
    db::Dataset* dataset() const { return m_ds; }

    void setTitle(int col, const QString& title);
    void setFormatter(int col, CellFormatter f);
    void setRowFormatter(int col, RowFormatter f);
    void setCheckColumn(int col) { m_checkCol = col; }
    int checkColumn() const { return m_checkCol; }
    void clearColumnSettings();
    // The columns whose texts a formatter makes.
    QList<int> formattedColumns() const { return m_formatters.keys(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    // The text a cell shows (grids, reports, exports): the column's formatter, else the form of
    // its field's kind.
    QString displayText(int row, int col) const;
    static QString defaultText(const QVariant& v);

private:
    void readKinds();
    QPointer<db::Dataset> m_ds;
    QList<FieldKind> m_kinds;   // per field, from its name
    QSet<QString> m_countSchemes;   // for Balance fields: the schemes whose cards count uses
    int m_schemeCol = -1;
    QMap<int, QString> m_titles;
    QMap<int, RowFormatter> m_formatters;
    int m_checkCol = -1;
};

// Draws each cell normally; the selected row then green with red text at (2, 2); every other
// cell an orange line along its bottom and right edges. A check column draws a check box.
class StandardGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override;
};

// While one lives, the grids of this thread note which columns need fitting instead of
// measuring them; at its end each noted column is measured once. A query reopens its dataset,
// filters it and sets up its columns, each of which would read the first kFitRows texts of the
// columns again. Nested ones fit at the end of the outermost.
class FitColumnsOnce {
public:
    FitColumnsOnce();
    ~FitColumnsOnce() noexcept(false);
    FitColumnsOnce(const FitColumnsOnce&) = delete;
    FitColumnsOnce& operator=(const FitColumnsOnce&) = delete;

private:
    int m_exceptions;
};

class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);
    void setDataset(db::Dataset* ds);
    db::Dataset* dataset() const { return m_model.dataset(); }
    DatasetModel* datasetModel() { return &m_model; }

    // Column set-up, redone after every reopening of the dataset. A width is the least the
    // column gets: it is widened to its title and to the widest text of the first kFitRows
    // rows, whenever the rows, texts or font change.
    static constexpr int kFitRows = 2000;
    void setColumnWidths(const QList<int>& pixels);
    void setColumnWidth(int col, int width);   // hides QTableView's: the width is kept as asked
    void setColumn(int col, int width, const QString& title = {});
    void hideColumnAt(int col) { setColumnHidden(col, true); }
    void setFormatter(int col, CellFormatter f) { m_model.setFormatter(col, std::move(f)); }
    void setRowFormatter(int col, RowFormatter f) { m_model.setRowFormatter(col, std::move(f)); }
    void setCheckColumn(int col) { m_model.setCheckColumn(col); }
    void resetColumns();   // all columns shown, default widths, titles = field names
    // Cells instead of rows are selected (rights grid).
    void setCellSelection(bool on);

protected:
    void changeEvent(QEvent* e) override;

signals:
    void cellClicked(int row, int col);
    // A double click, or Enter on the current row.
    void cellDoubleClicked(int row, int col);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    friend class FitColumnsOnce;
    QSet<int> m_unfitted;   // noted while a FitColumnsOnce lives
    QHash<int, int> m_widest;   // column -> widest text of its first kFitRows rows, while valid
    void syncFromDataset(int row);
    void fitColumn(int col);
    static QChar widestDigit(const QFont& font);
    void fitColumns();
    DatasetModel m_model;
    QMap<int, int> m_widths;   // the widths the window asked for
    StandardGridDelegate m_delegate;
    bool m_syncing = false;
};

} // namespace ui
