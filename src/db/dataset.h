#pragma once
// A named dataset on the one connection: SQL text with :name parameters; when opened, its rows
// are held client-side, so the record count is exact at once. Fields by name and by position,
// a current row, a literal filter that can be switched off, and - for a select on one table -
// edit, post, append and delete of the current row (the rowid is selected alongside, hidden).
//
// A query whose text is not a select is run with execSQL().
#include "db/connection.h"
#include "db/rowstore.h"

#include <QObject>
#include <QStringList>
#include <QVector>
#include <functional>

namespace db {

} // namespace db
namespace work {
class Progress;
}
namespace db {

class Dataset : public QObject {
    Q_OBJECT
public:
    using Row = QVector<QVariant>;
    using RowFilter = std::function<bool(const Row&)>;

    Dataset(Connection* conn, const QString& name, const QString& commandText = {}, QObject* parent = nullptr);

    QString name() const { return objectName(); }
    Connection* connection() const { return m_conn; }

    // Changing the text closes the dataset and forgets the parameters.
    void setCommandText(const QString& sql);
    QString commandText() const { return m_sql; }
    // Parameters keep their values until changed; set them while closed, then open.
    void setParam(const QString& name, const QVariant& value);
    void clearParams() { m_params.clear(); }
    QVariant param(const QString& name) const;
    const Params& params() const { return m_params; }

    void open();
    // Opens the dataset read-only on `reader` (a connection of its own to the same database)
    // from a thread of its own: the rows arrive while progress->whileWaiting lets the window
    // paint, and are shown as they come, the first of them current. `position`, when given,
    // turns the `positionField` of the last row arrived into progress->done (called on the
    // reading thread). progress.requestStop() ends the reading; the rows read so far stay.
    // Answers false when it was stopped.
    bool openInBackground(Connection& reader, work::Progress& progress, const QString& positionField = {},
                          const std::function<qint64(const QVariant&)>& position = {});
    bool isLoading() const { return m_loading != nullptr; }
    void close();
    void reopen() { close(); open(); }
    bool isOpen() const { return m_open; }
    // Runs a statement that returns no rows; answers the number of rows changed.
    int execSQL();

    // Shape of the result.
    int fieldCount() const { return int(m_fields.size()); }
    QStringList fieldNames() const { return m_fields; }
    int fieldIndex(const QString& field) const;  // -1 when absent

    // Rows as the filter lets them through (all rows when unfiltered).
    int recordCount() const { return int(m_visible.size()); }
    bool isEmpty() const { return m_visible.isEmpty(); }
    QVariant valueAt(int row, int col) const;
    QVariant valueAt(int row, const QString& field) const;

    // The current row.
    int recNo() const { return m_cur; }       // 0-based among the visible rows, -1 when none
    void setRecNo(int row);
    void first() { setRecNo(m_visible.isEmpty() ? -1 : 0); }
    void last() { setRecNo(int(m_visible.size()) - 1); }
    bool next();                               // false when it would pass the last row
    bool eof() const { return m_eof; }
    QVariant value(const QString& field) const;  // throws DbError for an unknown field
    QVariant value(int col) const;

    // Literal substring filter over the named fields (any of them matches).
    void setContainsFilter(const QStringList& fields, const QString& text);
    // `columns`: the only cells the filter reads (the others are left empty in the row it
    // gets); none: all of them.
    void setFilter(RowFilter f, QVector<int> columns = {});
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }

    // Writes to the current row, for a select on a single table.
    bool canModify() const { return !m_table.isEmpty(); }
    QString tableName() const { return m_table; }
    // Updates the given fields of the current row at once and reads the row back.
    void updateCurrent(const Params& fieldValues);
    // Reads the current row back after a logic function wrote it.
    void refreshCurrent();
    // Inserts a row with the given fields (others take their defaults), makes it current.
    void append(const Params& fieldValues);
    // Deletes the current row; the next row (or the new last one) becomes current.
    void deleteCurrent();

signals:
    void reset();               // opened, closed, refiltered, rows added or removed
    // Rows read in the background join the end: visible rows first..first+count-1.
    void rowsAboutToBeAppended(int first, int count);
    void rowsAppended();
    void rowChanged(int row);   // a visible row's values changed
    void currentChanged(int row);

private:
    void rebuildVisible();
    int currentRaw() const;   // the current row's index among all rows; throws when none
    void clearShape();
    int rawIndex(int visibleRow) const { return m_visible.at(visibleRow); }
    Row readRowById(qint64 rowid);
    QString originOf(const QString& field) const;

    Connection* m_conn;
    QString m_sql;
    Params m_params;
    bool m_open = false;
    QStringList m_fields;
    QStringList m_origins;   // table column behind each field (editable datasets)
    QString m_table;         // the one table of an editable select
    RowStore m_rows;
    QVector<qint64> m_rowids;
    QVector<int> m_visible;
    int m_cur = -1;
    bool m_eof = true;
    bool m_filtered = false;
    RowFilter m_filter;
    QVector<int> m_filterColumns;
    // Whether row i of `rows` passes the filter; `scratch` holds the cells it reads.
    bool passes(const RowStore& rows, int i, Row& scratch) const;
    work::Progress* m_loading = nullptr;   // the reading in the background, while it runs
};

} // namespace db
