/*
 * Keeps many rows in memory as packed bytes in large blocks instead of one QVariant per cell. A
 * cell is a tag byte followed by its value, and m_rows holds the block and offset where each row
 * starts. appendFrom() and appendCells() first measure a row, then get its room from reserve() and
 * write it; value() and row() find cells with cellLength() and turn them back with decode(). These
 * functions share one layout and must be changed together. Values of other types are kept whole in
 * m_others, and their cell holds the index.
 */
#include "db/rowstore.h"

#include <cstring>
#include <sqlcipher/sqlite3.h>

namespace db {

namespace {
enum Tag : char { Null, Integer, Real, Text, Blob, Other };
// One mebibyte. A longer row gets a block of its own size.
constexpr qsizetype kBlock = 1 << 20;

template <class T> void put(char*& p, T v)
{
    // Copied byte by byte because a value follows a one-byte tag and so may lie at any address; a
    // direct store through a cast pointer would need alignment.
    std::memcpy(p, &v, sizeof v);
    p += sizeof v;
}
template <class T> T get(const char*& p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
    return v;
}

// The length of a cell, tag included.
qsizetype cellLength(const char* p)
{
    switch (Tag(*p)) {
    case Integer:
    // The tag and eight bytes of value.
    case Real: return 9;
    case Text:
    case Blob: {
        const char* q = p + 1;
        // The tag, four bytes of length and the data: "abc" takes 8 bytes.
        return 5 + get<quint32>(q);
    }
    // The tag and a four-byte index into m_others.
    case Other: return 5;
    default: return 1;
    }
}
} // namespace

void RowStore::clear()
{
    // The column count stays: the store is refilled with rows of the same shape.
    m_blocks.clear();
    m_blockSizes.clear();
    m_used = 0;
    m_rows.clear();
    // clear() alone would keep the capacity of the row list.
    m_rows.shrink_to_fit();
    m_others.clear();
}

char* RowStore::reserve(qsizetype bytes, Where* where)
{
    // A row is not split over two blocks. With 1048570 of 1048576 bytes used, a row of 20 bytes
    // starts a new block at offset 0 and the last 6 bytes stay unused.
    if (m_blocks.empty() || m_used + bytes > m_blockSizes.back()) {
        const qsizetype size = std::max(kBlock, bytes);
        // Each block is an allocation of its own, so the bytes stay where they are when the list
        // of blocks grows.
        m_blocks.push_back(std::unique_ptr<char[]>(new char[size_t(size)]));
        m_blockSizes.push_back(size);
        m_used = 0;
    }
    where->block = quint32(m_blocks.size() - 1);
    where->offset = quint32(m_used);
    char* p = m_blocks.back().get() + m_used;
    m_used += bytes;
    return p;
}

void RowStore::appendFrom(sqlite3_stmt* st, int first, int count)
{
    // Each cell is asked for once, through its value (a call per cell, not one per question).
    // Text is taken as the engine's own UTF-8 bytes (the blob view of a text): the text view
    // would first copy every cell to add its terminating zero, which cost as much as reading
    // the rows.
    struct Cell {
        sqlite3_value* v;
        int type;
        const void* data;
        quint32 n;
    };
    // Rows of up to 32 cells need no allocation for this; wider ones use the vector.
    Cell small[32];
    std::vector<Cell> large;
    Cell* cells = small;
    if (count > 32) {
        large.resize(size_t(count));
        cells = large.data();
    }
    // The first pass adds up the length, so that the row can be reserved in one piece; the second
    // writes it.
    qsizetype bytes = 0;
    for (int i = 0; i < count; ++i) {
        Cell& k = cells[i];
        k.v = sqlite3_column_value(st, first + i);
        k.type = sqlite3_value_type(k.v);
        switch (k.type) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: bytes += 9; break;
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            // The pointer is asked for before the length, so that the length describes the bytes
            // just handed out.
            k.data = sqlite3_value_blob(k.v);
            k.n = quint32(sqlite3_value_bytes(k.v));
            bytes += 5 + k.n;
            break;
        default: bytes += 1;
        }
    }
    Where w;
    char* p = reserve(bytes, &w);
    for (int i = 0; i < count; ++i) {
        const Cell& k = cells[i];
        switch (k.type) {
        case SQLITE_INTEGER: *p++ = Integer; put<qint64>(p, sqlite3_value_int64(k.v)); break;
        case SQLITE_FLOAT: *p++ = Real; put<double>(p, sqlite3_value_double(k.v)); break;
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            *p++ = k.type == SQLITE_TEXT ? Text : Blob;
            put<quint32>(p, k.n);
            // SQLite gives a null pointer for an empty blob, and memcpy must not be given one even
            // for zero bytes.
            if (k.n) std::memcpy(p, k.data, k.n);
            p += k.n;
            break;
        default: *p++ = Null;
        }
    }
    // Entered after the cells are written, with the place reserve() gave.
    m_rows.push_back(w);
}

void RowStore::appendCells(const Row& row, Where* where)
{
    // The UTF-8 forms made while measuring are kept for writing, so each text is converted once
    // and has the length that was reserved.
    QList<QByteArray> texts;
    qsizetype bytes = 0;
    for (const QVariant& v : row) {
        switch (v.typeId()) {
        case QMetaType::UnknownType: bytes += 1; break;
        case QMetaType::LongLong:
        case QMetaType::Double: bytes += 9; break;
        case QMetaType::QString: texts << v.toString().toUtf8(); bytes += 5 + texts.last().size(); break;
        case QMetaType::QByteArray: bytes += 5 + v.toByteArray().size(); break;
        // Types without a tag of their own, a plain int or a bool among them, take a tag and an
        // index.
        default: bytes += 5;
        }
    }
    char* p = reserve(bytes, where);
    int t = 0;
    for (const QVariant& v : row) {
        switch (v.typeId()) {
        case QMetaType::UnknownType: *p++ = Null; break;
        case QMetaType::LongLong: *p++ = Integer; put<qint64>(p, v.toLongLong()); break;
        case QMetaType::Double: *p++ = Real; put<double>(p, v.toDouble()); break;
        case QMetaType::QString:
        case QMetaType::QByteArray: {
            // Texts are taken in the order they were measured, which holds because both loops walk
            // the same row.
            const QByteArray b = v.typeId() == QMetaType::QString ? texts.at(t++) : v.toByteArray();
            *p++ = v.typeId() == QMetaType::QString ? Text : Blob;
            put<quint32>(p, quint32(b.size()));
            if (!b.isEmpty()) std::memcpy(p, b.constData(), size_t(b.size()));
            p += b.size();
            break;
        }
        default:
            *p++ = Other;
            put<quint32>(p, quint32(m_others.size()));
            // The size written just before is the index this value gets.
            m_others.append(v);
        }
    }
}

void RowStore::append(const Row& row)
{
    Where w;
    appendCells(row, &w);
    m_rows.push_back(w);
}

void RowStore::take(RowStore& other)
{
    if (other.m_rows.empty()) return;
    if (!other.m_others.isEmpty()) {
        // Their cells name their place among the other cells: copied one by one.
        for (int i = 0; i < other.size(); ++i) append(other.row(i));
        other.clear();
        return;
    }
    // With 3 blocks here, the other store's block 0 becomes block 3, and its rows are shifted by
    // the same 3.
    const quint32 blockBase = quint32(m_blocks.size());
    for (auto& b : other.m_blocks) m_blocks.push_back(std::move(b));
    m_blockSizes.insert(m_blockSizes.end(), other.m_blockSizes.begin(), other.m_blockSizes.end());
    // The last block is now the other store's, so its fill level applies. Room left in the former
    // last block is not used again.
    m_used = other.m_used;
    m_rows.reserve(m_rows.size() + other.m_rows.size());
    for (Where w : other.m_rows) m_rows.push_back({w.block + blockBase, w.offset});
    // The other store's block pointers have been moved out, so its rows must go as well.
    other.clear();
}

// Cells differ in length, so the way to a column leads over all those before it. The indexes are
// not checked here; value() does that first.
const char* RowStore::cell(int i, int col) const
{
    const Where w = m_rows[size_t(i)];
    const char* p = m_blocks[w.block].get() + w.offset;
    for (int c = 0; c < col; ++c) p += cellLength(p);
    return p;
}

namespace {
// p is a copy, so the caller's pointer stays at the start of the cell and row() can still measure
// it. Texts and blobs are copied out of the block.
QVariant decode(const char* p, const QVector<QVariant>& others)
{
    const Tag tag = Tag(*p++);
    switch (tag) {
    case Integer: return QVariant(qlonglong(get<qint64>(p)));
    case Real: return QVariant(get<double>(p));
    case Text: {
        const quint32 n = get<quint32>(p);
        // Empty text is an empty string, not a null one, as the engine gives it.
        return n ? QVariant(QString::fromUtf8(p, qsizetype(n))) : QVariant(QStringLiteral(""));
    }
    case Blob: {
        const quint32 n = get<quint32>(p);
        return QVariant(QByteArray(p, qsizetype(n)));
    }
    case Other: return others.at(get<quint32>(p));
    default: return QVariant();
    }
}
} // namespace

QVariant RowStore::value(int i, int col) const
{
    if (i < 0 || i >= size() || col < 0 || col >= m_columns) return {};
    return decode(cell(i, col), m_others);
}

RowStore::Row RowStore::row(int i) const
{
    // A row number out of range gives a row of the usual width with invalid values.
    Row r(m_columns);
    if (i < 0 || i >= size()) return r;
    const Where w = m_rows[size_t(i)];
    const char* p = m_blocks[w.block].get() + w.offset;
    // One walk through the row; calling value() for each column would start from the first cell
    // each time.
    for (int c = 0; c < m_columns; ++c) {
        r[c] = decode(p, m_others);
        p += cellLength(p);
    }
    return r;
}

// The new cells go behind the existing ones and the row is pointed at them, since they may be
// longer than the old. The old bytes stay in their block until clear().
void RowStore::replace(int i, const Row& row)
{
    Where w;
    appendCells(row, &w);
    m_rows[size_t(i)] = w;
}

// Takes out only the row's place, and the rows behind it move up by one. i must be a valid row.
void RowStore::removeAt(int i) { m_rows.erase(m_rows.begin() + i); }

} // namespace db
