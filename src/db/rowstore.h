#pragma once
// The rows of an opened dataset, packed: each row's cells one after another in large blocks
// (whole numbers and doubles as 8 bytes, text as UTF-8), read back as QVariants on demand. A
// row held as QVariants cost about ten times its packed size, which on years of history was
// the larger part of a statistic's memory.
#include <QVariant>
#include <QVector>
#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace db {

class RowStore {
public:
    using Row = QVector<QVariant>;

    explicit RowStore(int columns = 0) : m_columns(columns) {}
    RowStore(RowStore&&) = default;
    RowStore& operator=(RowStore&&) = default;

    // Every row has this many cells; set while the store is empty.
    void setColumnCount(int columns) { m_columns = columns; }
    int columnCount() const { return m_columns; }
    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    void clear();

    // Appends the columns first..first+count-1 of a stepped statement's current row.
    void appendFrom(sqlite3_stmt* st, int first, int count);
    void append(const Row& row);
    // Moves every row of `other` (of the same shape) to the end; `other` is empty afterwards.
    void take(RowStore& other);

    Row row(int i) const;
    QVariant value(int i, int col) const;
    // The row at i now holds `row` (its old cells stay unused in their block).
    void replace(int i, const Row& row);
    void removeAt(int i);

private:
    struct Where {
        quint32 block;
        quint32 offset;
    };
    char* reserve(qsizetype bytes, Where* where);
    const char* cell(int i, int col) const;
    void appendCells(const Row& row, Where* where);

    int m_columns = 0;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::vector<qsizetype> m_blockSizes;
    qsizetype m_used = 0;   // in the last block
    std::vector<Where> m_rows;
    QVector<QVariant> m_others;   // cells of other types, kept as they are
};

} // namespace db
