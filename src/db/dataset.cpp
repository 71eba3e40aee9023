/*
 * Runs a select and keeps its rows in memory, with a filter, a current row and, for a plain select
 * on one table, edits written straight to the database. m_rows holds the rows as read and
 * m_visible the indexes of those that pass the filter; public row numbers, m_cur included, count
 * visible rows. open() can also fill m_rowids in step with m_rows, and the editing methods address
 * table rows by them. openInBackground() reads on another thread and leaves the dataset read-only.
 * Signals tell views what changed.
 */
#include "db/dataset.h"

#include "core/formats.h"
#include "core/progress.h"
#include "db/schema.h"
#include "db/statement.h"

#include <QRegularExpression>
#include <memory>
#include <mutex>

namespace db {

Dataset::Dataset(Connection* conn, const QString& name, const QString& commandText, QObject* parent)
    : QObject(parent), m_conn(conn), m_sql(commandText)
{
    setObjectName(name);
}

void Dataset::setCommandText(const QString& sql)
{
    close();
    m_sql = sql;
    m_params.clear();
}

void Dataset::setParam(const QString& name, const QVariant& value)
{
    // "id" and ":id" name the same parameter; it is stored with the colon.
    const QString key = name.startsWith(u':') ? name : QLatin1Char(':') + name;
    for (auto& p : m_params)
        if (p.first == key) { p.second = value; return; }
    m_params.append({key, value});
}

QVariant Dataset::param(const QString& name) const
{
    const QString key = name.startsWith(u':') ? name : QLatin1Char(':') + name;
    for (const auto& p : m_params)
        if (p.first == key) return p.second;
    return {};
}

namespace {
// Inserts a hidden rowid column after the leading "select".
QString withRowid(const QString& sql, const QString& table)
{
    // Only text that begins with select matches; a query that opens with a with clause gives an
    // empty string and stays read-only. For table T, "select a from T" becomes "select [T].rowid
    // as [__rowid__], a from T".
    static const QRegularExpression lead(QStringLiteral("^\\s*select\\s+"), QRegularExpression::CaseInsensitiveOption);
    auto m = lead.match(sql);
    if (!m.hasMatch()) return {};
    return sql.left(m.capturedEnd()) + QStringLiteral("[%1].rowid as [__rowid__], ").arg(table) + sql.mid(m.capturedEnd());
}

bool looksGrouped(const QString& sql)
{
    // A row of a grouped, distinct or union result does not stand for one table row, so it gets no
    // rowid. The whole text is searched, so such a word inside a quoted value also makes the
    // dataset read-only.
    static const QRegularExpression re(QStringLiteral("\\b(group\\s+by|distinct|union)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}
} // namespace

void Dataset::clearShape()
{
    m_fields.clear();
    m_origins.clear();
    m_table.clear();
    m_rows.clear();
    m_rowids.clear();
    // clear() can keep the allocated memory; this gives it back.
    m_rowids.shrink_to_fit();
    m_visible.clear();
}

void Dataset::open()
{
    if (m_open) return;
    clearShape();

    // Prepared first to learn the columns; it also reads the rows when no rowid can be added.
    auto st = std::make_unique<Statement>(*m_conn, m_sql, m_params);
    const int n = st->columnCount();
    QString table;
    bool oneTable = n > 0 && !looksGrouped(m_sql);
    for (int c = 0; c < n; ++c) {
        m_fields << st->columnName(c);
        const QString t = st->columnTable(c);
        const QString o = st->columnOrigin(c);
        m_origins << o;
        // A computed column has no table or origin. One is enough to make the dataset read-only,
        // but the loop goes on to collect the other names.
        if (t.isEmpty() || o.isEmpty()) { oneTable = false; continue; }
        if (table.isEmpty()) table = t;
        else if (table != t) oneTable = false;
    }
    bool withIds = false;
    // On the server every table of the system has its row key column; a failed try there would
    // spoil an open transaction, so only those are tried.
    if (oneTable && !table.isEmpty() && (!m_conn->isServer() || !db::fieldNames(table).isEmpty())) {
        const QString sql2 = withRowid(m_sql, table);
        if (!sql2.isEmpty()) {
            try {
                // If this throws, st still holds the first statement, which then reads the rows,
                // and m_table stays empty.
                st = std::make_unique<Statement>(*m_conn, sql2, m_params);
                withIds = true;
                m_table = table;
            } catch (const DbError&) {
                // Not addressable by rowid (a view, an alias): read-only.
            }
        }
    }
    // With the rowid in result column 0, field c is result column c+1; starting at 1 keeps m_rows
    // in line with m_fields.
    const int first = withIds ? 1 : 0;
    st->setContext(objectName());
    m_rows.setColumnCount(n);
    try {
        while (st->next()) {
            st->appendRowTo(m_rows, first);
            if (withIds) m_rowids.append(st->value(0).toLongLong());
        }
    } catch (const DbError&) {
        m_rows.clear();
        m_rowids.clear();
        throw;
    }
    m_open = true;
    rebuildVisible();
    m_cur = m_visible.isEmpty() ? -1 : 0;
    m_eof = m_visible.isEmpty();
    emit reset();
    emit currentChanged(m_cur);
}

bool Dataset::openInBackground(Connection& reader, work::Progress& progress, const QString& positionField,
                               const std::function<qint64(const QVariant&)>& position)
{
    close();
    clearShape();
    // Guards arrived, fields and shaped, which both threads use. The reading thread touches no
    // member of the dataset.
    std::mutex lock;
    RowStore arrived;
    QStringList fields;
    bool shaped = false;
    m_loading = &progress;

    // On this thread: the shape once known, then each batch of rows joins the end.
    const auto takeArrived = [&] {
        if (m_loading != &progress) return;  // closed meanwhile
        RowStore batch;
        {
            std::lock_guard<std::mutex> g(lock);
            if (!shaped) return;
            // The first call after the columns are known opens the dataset without rows, so an
            // empty result ends up open too. The blank origins and empty m_table keep it
            // read-only.
            if (!m_open) {
                m_fields = fields;
                for (int c = 0; c < fields.size(); ++c) m_origins << QString();
                m_rows.setColumnCount(int(fields.size()));
                m_open = true;
                m_cur = -1;
                m_eof = true;
                emit reset();
            }
            // Under the lock the rows only change hands; filtering and signals come after it, so
            // the reader is not held up. A moved-from store is not to be relied on, hence the
            // fresh one.
            batch = std::move(arrived);
            arrived = RowStore(int(fields.size()));
        }
        if (batch.isEmpty()) return;
        // Read before the batch joins m_rows: with 2048 rows already held, row 0 of the batch will
        // have index 2048.
        const int base = m_rows.size();
        QVector<int> shown;
        Row scratch;
        for (int i = 0; i < batch.size(); ++i)
            if (passes(batch, i, scratch)) shown.append(base + i);
        // Sent while m_visible still has its old size, so that views can prepare for the new rows.
        if (!shown.isEmpty()) emit rowsAboutToBeAppended(int(m_visible.size()), int(shown.size()));
        m_rows.take(batch);
        m_visible += shown;
        if (!shown.isEmpty()) emit rowsAppended();
        // Only when no row is current, so a row chosen during the loading stays current as later
        // batches arrive.
        if (m_cur < 0 && !m_visible.isEmpty()) {
            m_cur = 0;
            m_eof = false;
            emit currentChanged(0);
        }
    };

    const auto outer = progress.whileWaiting;
    progress.whileWaiting = [&](work::Progress& p) {
        takeArrived();
        if (outer) outer(p);
    };
    // The thread reads these copies, because the members can change while the window handles
    // events.
    const QString sql = m_sql;
    const Params params = m_params;
    const QString context = objectName();
    try {
        work::runOffThread(&progress, [&] {
            Statement st(reader, sql, params);
            st.setContext(context);
            const int n = st.columnCount();
            RowStore batch(n);
            int positionColumn = -1;
            {
                std::lock_guard<std::mutex> g(lock);
                for (int c = 0; c < n; ++c) {
                    fields << st.columnName(c);
                    if (fields.last().compare(positionField, Qt::CaseInsensitive) == 0) positionColumn = c;
                }
                arrived.setColumnCount(n);
                shaped = true;
            }
            const auto handOver = [&] {
                // Without a position function or a matching column the reading goes on and
                // progress is not set here.
                if (position && positionColumn >= 0 && !batch.isEmpty())
                    progress.setDone(position(batch.value(batch.size() - 1, positionColumn)));
                std::lock_guard<std::mutex> g(lock);
                arrived.take(batch);
            };
            // The first rows go over early and at once: the grid fits its columns to them while
            // the rest is read.
            int batchSize = 2048;
            while (!progress.stopRequested() && st.next()) {
                st.appendRowTo(batch);
                if (batch.size() >= batchSize) {
                    handOver();
                    progress.wake();
                    batchSize = 4096;
                }
            }
            // Passes on the rows short of a full batch, also those read before a stop.
            handOver();
        });
    } catch (...) {
        // The hook refers to local variables of this method, so it must be taken out on the way of
        // failure too.
        progress.whileWaiting = outer;
        m_loading = nullptr;
        close();
        clearShape();
        throw;
    }
    progress.whileWaiting = outer;
    // The last rows can arrive after the hook's final call. m_loading must still be set here, or
    // takeArrived would turn them away.
    takeArrived();
    m_loading = nullptr;
    return !progress.stopRequested();
}

void Dataset::close()
{
    // Stands before the m_open check because a reading may be under way before its columns are
    // known. Once m_loading is cleared, takeArrived drops what still arrives.
    if (m_loading) {
        // A reading in the background ends with the dataset.
        m_loading->requestStop();
        m_loading = nullptr;
    }
    if (!m_open) return;
    // Field names and m_table outlast closing, so canModify() can stay true on a closed dataset.
    m_open = false;
    m_rows.clear();
    m_rowids.clear();
    m_visible.clear();
    m_cur = -1;
    m_eof = true;
    emit reset();
    emit currentChanged(-1);
}

int Dataset::execSQL()
{
    close();
    return m_conn->execute(m_sql, m_params);
}

int Dataset::fieldIndex(const QString& field) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant Dataset::valueAt(int row, int col) const
{
    // Out of range gives an empty value here, while value() throws.
    if (row < 0 || row >= m_visible.size() || col < 0 || col >= m_fields.size()) return {};
    return m_rows.value(m_visible.at(row), col);
}

QVariant Dataset::valueAt(int row, const QString& field) const
{
    const int c = fieldIndex(field);
    if (c < 0) throw DbError(QStringLiteral("%1: 字段 %2 不存在").arg(objectName(), field));
    return valueAt(row, c);
}

void Dataset::setRecNo(int row)
{
    // A number out of range goes to the last row: with 5 visible rows, 9 gives 4. -1 is accepted
    // and means no current row.
    if (row < -1 || row >= m_visible.size()) row = m_visible.isEmpty() ? -1 : int(m_visible.size()) - 1;
    // Set before the early return, so that going to the same row again clears the end mark left by
    // next().
    m_eof = row < 0;
    if (row == m_cur) return;
    m_cur = row;
    emit currentChanged(m_cur);
}

bool Dataset::next()
{
    // The last row stays current; only the end mark changes.
    if (m_cur + 1 >= m_visible.size()) { m_eof = true; return false; }
    setRecNo(m_cur + 1);
    return true;
}

int Dataset::currentRaw() const
{
    if (!m_open) throw DbError(objectName() + QStringLiteral(": 数据集没有打开"));
    if (m_cur < 0 || m_cur >= m_visible.size()) throw DbError(objectName() + QStringLiteral(": 没有当前记录"));
    return m_visible.at(m_cur);
}

QVariant Dataset::value(const QString& field) const
{
    const int c = fieldIndex(field);
    if (c < 0) throw DbError(QStringLiteral("%1: 字段 %2 不存在").arg(objectName(), field));
    return m_rows.value(currentRaw(), c);
}

QVariant Dataset::value(int col) const
{
    const int raw = currentRaw();
    if (col < 0 || col >= m_fields.size()) throw DbError(QStringLiteral("%1: 字段 %2 不存在").arg(objectName()).arg(col));
    return m_rows.value(raw, col);
}

void Dataset::setContainsFilter(const QStringList& fields, const QString& text)
{
    QVector<int> cols;
    for (const auto& f : fields) {
        const int c = fieldIndex(f);
        if (c < 0) throw DbError(QStringLiteral("%1: 字段 %2 不存在").arg(objectName(), f));
        cols << c;
    }
    // The filter keeps column numbers, not names, so they belong to the fields as they are now.
    // With no fields given it lets no row through.
    setFilter([cols, text](const Row& r) {
        for (int c : cols)
            if (text::containsLiteral(r.at(c).toString(), text)) return true;
        return false;
    }, cols);
}

void Dataset::setFilter(RowFilter f, QVector<int> columns)
{
    m_filter = std::move(f);
    m_filterColumns = std::move(columns);
    // While filtering is off the filter is only stored; setFiltered(true) applies it.
    if (m_filtered) setFiltered(true);
}

bool Dataset::passes(const RowStore& rows, int i, Row& scratch) const
{
    if (!m_filtered || !m_filter) return true;
    if (m_filterColumns.isEmpty()) return m_filter(rows.row(i));
    // A filter over thousands of rows reads a cell or two of each, not every cell.
    if (scratch.size() != rows.columnCount()) scratch = Row(rows.columnCount());
    // scratch is reused from row to row. Each listed cell is written anew, so no value of an
    // earlier row is left in it, and the unlisted ones stay empty.
    for (int c : m_filterColumns)
        if (c >= 0 && c < scratch.size()) scratch[c] = rows.value(i, c);
    return m_filter(scratch);
}

void Dataset::setFiltered(bool on)
{
    m_filtered = on;
    rebuildVisible();
    m_cur = m_visible.isEmpty() ? -1 : 0;
    m_eof = m_visible.isEmpty();
    emit reset();
    emit currentChanged(m_cur);
}

void Dataset::rebuildVisible()
{
    m_visible.clear();
    Row scratch;
    for (int i = 0; i < m_rows.size(); ++i)
        if (passes(m_rows, i, scratch)) m_visible.append(i);
}

QString Dataset::originOf(const QString& field) const
{
    const int c = fieldIndex(field);
    if (c < 0 || m_origins.at(c).isEmpty())
        throw DbError(QStringLiteral("%1: 字段 %2 不能修改").arg(objectName(), field));
    return m_origins.at(c);
}

Dataset::Row Dataset::readRowById(qint64 rowid)
{
    QStringList cols;
    for (const auto& o : m_origins) cols << QLatin1Char('[') + o + QLatin1Char(']');
    Statement st(*m_conn, QStringLiteral("select %1 from [%2] where rowid=:__rowid").arg(cols.join(u','), m_table),
                 {{QStringLiteral(":__rowid"), rowid}});
    st.setContext(objectName());
    // If the row is no longer in the table, it comes back with all cells empty.
    Row r(m_fields.size());
    if (st.next())
        for (int c = 0; c < m_fields.size(); ++c) r[c] = st.value(c);
    return r;
}

void Dataset::updateCurrent(const Params& fieldValues)
{
    if (!canModify()) throw DbError(objectName() + QStringLiteral(": 数据集不能修改"));
    // Called for its check alone: this is what refuses a closed dataset or a missing current row.
    currentRaw();
    if (fieldValues.isEmpty()) return;
    QStringList sets;
    Params ps;
    int i = 0;
    for (const auto& [field, v] : fieldValues) {
        const QString p = QStringLiteral(":__v%1").arg(i++);
        // An alias is written to the column behind it: for "Name as Title", field Title sets
        // [Name]. A field without a column throws here, before anything is written.
        sets << QStringLiteral("[%1]=%2").arg(originOf(field), p);
        ps.append({p, v});
    }
    const int raw = m_visible.at(m_cur);
    ps.append({QStringLiteral(":__rowid"), m_rowids.at(raw)});
    m_conn->execute(QStringLiteral("update [%1] set %2 where rowid=:__rowid").arg(m_table, sets.join(u',')), ps);
    // The filter is not applied again, so the row stays visible even if its new values no longer
    // pass.
    m_rows.replace(raw, readRowById(m_rowids.at(raw)));
    emit rowChanged(m_cur);
}

void Dataset::refreshCurrent()
{
    if (!canModify()) throw DbError(objectName() + QStringLiteral(": 数据集不能修改"));
    const int raw = currentRaw();
    m_rows.replace(raw, readRowById(m_rowids.at(raw)));
    emit rowChanged(m_cur);
}

void Dataset::append(const Params& fieldValues)
{
    if (!m_open) throw DbError(objectName() + QStringLiteral(": 数据集没有打开"));
    if (!canModify()) throw DbError(objectName() + QStringLiteral(": 数据集不能修改"));
    QStringList cols, marks;
    Params ps;
    int i = 0;
    for (const auto& [field, v] : fieldValues) {
        const QString p = QStringLiteral(":__v%1").arg(i++);
        cols << QLatin1Char('[') + originOf(field) + QLatin1Char(']');
        marks << p;
        ps.append({p, v});
    }
    // An insert with an empty column list is not valid SQL, so a row of defaults needs its own
    // form.
    const QString sql = cols.isEmpty()
        ? QStringLiteral("insert into [%1] default values").arg(m_table)
        : QStringLiteral("insert into [%1] (%2) values(%3)").arg(m_table, cols.join(u','), marks.join(u','));
    m_conn->execute(sql, ps);
    const qint64 id = m_conn->lastInsertRowId();
    m_rows.append(readRowById(id));
    m_rowids.append(id);
    rebuildVisible();
    emit reset();
    // The new row is the last of m_rows. If the filter hides it, indexOf gives -1 and the first
    // visible row becomes current.
    const int vis = int(m_visible.indexOf(int(m_rows.size()) - 1));
    // setRecNo never settles on -2, so currentChanged is sent even when the row number comes out
    // the same.
    m_cur = -2;
    setRecNo(vis >= 0 ? vis : (m_visible.isEmpty() ? -1 : 0));
}

void Dataset::deleteCurrent()
{
    if (!canModify()) throw DbError(objectName() + QStringLiteral(": 数据集不能修改"));
    currentRaw();
    const int raw = m_visible.at(m_cur);
    m_conn->execute(QStringLiteral("delete from [%1] where rowid=:__rowid").arg(m_table),
                    {{QStringLiteral(":__rowid"), m_rowids.at(raw)}});
    const int keep = m_cur;
    // Later rows move down by one, so m_rowids must lose the same index and m_visible be built
    // anew.
    m_rows.removeAt(raw);
    m_rowids.removeAt(raw);
    rebuildVisible();
    emit reset();
    m_cur = -2;
    // The old number now points at the following row. After deleting the last of 5, keep is 4 and
    // min(4, 3) makes row 3 current.
    setRecNo(m_visible.isEmpty() ? -1 : std::min(keep, int(m_visible.size()) - 1));
}

} // namespace db
