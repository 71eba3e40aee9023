/*
 * Rewrites SQLite-style SQL for PostgreSQL by way of a flat token list. tokenize() marks each
 * token with its parenthesis depth, which lets later steps tell an outer select from a subquery
 * without a real parser. toPostgres() first expands stars in place, then joins the tokens into
 * text while numbering parameters, then adds the stored order where it is wanted, and last picks
 * an insert's table out of the same tokens. A from clause that cannot be matched to the system's
 * tables leaves its star and order as written.
 */
#include "db/sqltext.h"

#include "db/schema.h"

#include <QHash>
#include <QVector>

namespace db::sqltext {

namespace {

// Comments are Space too, so nextSolid() and prevSolid() skip them.
enum class Kind { Space, Text, Name, Param, Word, Other };

// For a parameter the text stays empty, because its number is known only when toPostgres() joins
// the tokens.
struct Token {
    Kind kind;
    QString text;   // the output text (names already "quoted")
    QString name;   // a name without quotes, a word in lower case, a parameter as ":name"
    int depth = 0;  // parenthesis depth
};

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

QString quoted(const QString& name)
{
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

// One pass, with no error for malformed text: a comment, literal or name left open runs to the end
// of the input. The order of the branches matters, since comment starts, $$ and :: have to be
// recognised before the single characters they begin with.
QVector<Token> tokenize(const QString& s)
{
    QVector<Token> out;
    int depth = 0;
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        const int start = i;
        if (c.isSpace()) {
            while (i < n && s[i].isSpace()) ++i;
            out.append({Kind::Space, s.mid(start, i - start), {}, depth});
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n') ++i;
            out.append({Kind::Space, s.mid(start, i - start), {}, depth});
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const int end = int(s.indexOf(QStringLiteral("*/"), i + 2));
            i = end < 0 ? n : end + 2;
            out.append({Kind::Space, s.mid(start, i - start), {}, depth});
        } else if (c == u'\'') {
            ++i;
            while (i < n) {
                if (s[i] == u'\'') {
                    // A doubled quote is part of the literal: 'it''s' stays one token, and a :name
                    // or [name] within it is not rewritten.
                    if (i + 1 < n && s[i + 1] == u'\'') { i += 2; continue; }
                    ++i;
                    break;
                }
                ++i;
            }
            out.append({Kind::Text, s.mid(start, i - start), {}, depth});
        } else if (c == u'$' && i + 1 < n && s[i + 1] == u'$') {
            // PostgreSQL's own dollar-quoted text: passed on untouched.
            const int end = int(s.indexOf(QStringLiteral("$$"), i + 2));
            i = end < 0 ? n : end + 2;
            out.append({Kind::Text, s.mid(start, i - start), {}, depth});
        } else if (c == u'[' || c == u'"' || c == u'`') {
            const QChar close = c == u'[' ? u']' : c;
            QString name;
            ++i;
            while (i < n) {
                if (s[i] == close) {
                    // Only the quote styles double their closing mark to include it; a bracketed
                    // name ends at the first ].
                    if (close != u']' && i + 1 < n && s[i + 1] == close) { name += close; i += 2; continue; }
                    ++i;
                    break;
                }
                name += s[i++];
            }
            out.append({Kind::Name, quoted(name), name, depth});
        } else if (c == u':' && i + 1 < n && s[i + 1] == u':') {
            // The cast sign is taken as a pair, otherwise x::text would yield a parameter :text.
            i += 2;
            out.append({Kind::Other, QStringLiteral("::"), {}, depth});
        } else if (c == u':' && i + 1 < n && isWordChar(s[i + 1])) {
            ++i;
            while (i < n && isWordChar(s[i])) ++i;
            out.append({Kind::Param, {}, s.mid(start, i - start), depth});
        } else if (isWordChar(c)) {
            while (i < n && isWordChar(s[i])) ++i;
            const QString w = s.mid(start, i - start);
            out.append({Kind::Word, w, w.toLower(), depth});
        } else {
            ++i;
            if (c == u'(') ++depth;
            // An opening parenthesis carries the depth inside it and a closing one the depth
            // outside: f(x) gives 0, 1, 1, 0. A scan at depth 1 therefore ends on the closing
            // parenthesis, the first token with a smaller depth.
            Token t{Kind::Other, QString(c), QString(c), depth};
            if (c == u')') { --depth; t.depth = depth; }
            out.append(t);
        }
    }
    return out;
}

// Words that are not taken for a table or a bare alias; in "from T where" this keeps where from
// being read as T's alias.
bool isClauseWord(const QString& w)
{
    static const QStringList words = {
        QStringLiteral("where"), QStringLiteral("group"), QStringLiteral("order"), QStringLiteral("having"),
        QStringLiteral("limit"), QStringLiteral("offset"), QStringLiteral("union"), QStringLiteral("join"),
        QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("inner"), QStringLiteral("outer"),
        QStringLiteral("cross"), QStringLiteral("on"), QStringLiteral("using"), QStringLiteral("natural"),
        QStringLiteral("set"), QStringLiteral("values"), QStringLiteral("returning"), QStringLiteral("except"),
        QStringLiteral("intersect"), QStringLiteral("select"), QStringLiteral("from")};
    return words.contains(w);
}

// The next token that is not white space, from index i on; -1 at the end.
int nextSolid(const QVector<Token>& t, int i)
{
    while (i < t.size() && t[i].kind == Kind::Space) ++i;
    return i < t.size() ? i : -1;
}

int prevSolid(const QVector<Token>& t, int i)
{
    --i;
    while (i >= 0 && t[i].kind == Kind::Space) --i;
    return i;
}

struct FromTable { QString table, alias; };

bool isJoinWord(const QString& w)
{
    static const QStringList words = {QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("inner"),
                                      QStringLiteral("outer"), QStringLiteral("cross"), QStringLiteral("natural"),
                                      QStringLiteral("full")};
    return words.contains(w);
}

// The tables of the from clause that belongs to a select list at `depth`, scanning on from
// token i. *plain is false when one of them is not one of the system's tables.
QVector<FromTable> fromTables(const QVector<Token>& t, int i, int depth, bool* plain)
{
    *plain = true;
    // First find the from at the list's own depth. Deeper ones belong to subqueries in the select
    // list and are passed over; a smaller depth means that the enclosing subquery has ended.
    QVector<FromTable> out;
    int k = i;
    for (; k < t.size(); ++k) {
        if (t[k].depth < depth) break;
        if (t[k].depth == depth && t[k].kind == Kind::Word && t[k].name == QStringLiteral("from")) break;
    }
    if (k >= t.size() || t[k].depth < depth) { *plain = false; return out; }
    // expectTable holds after from, join and a comma; aliasAllowed holds from a table until its
    // alias, a join word or a condition. In "T a join U on a.x = 1" T gets the alias a, and the
    // words after on are passed over.
    bool expectTable = true, aliasAllowed = false;
    for (++k; k < t.size(); ++k) {
        const Token& tk = t[k];
        if (tk.kind == Kind::Space) continue;
        if (tk.depth < depth) break;
        if (tk.depth > depth || (tk.kind == Kind::Other && tk.text == QStringLiteral("("))) {
            // A subquery in table position has no known column list, so the whole clause is given
            // up; parentheses elsewhere, as in a join condition, are skipped.
            if (expectTable) { *plain = false; return out; }
            continue;
        }
        const bool word = tk.kind == Kind::Word;
        if (expectTable) {
            if (tk.kind == Kind::Name || (word && !isClauseWord(tk.name) && !isJoinWord(tk.name))) {
                out.append({tk.name, tk.name});
                expectTable = false;
                aliasAllowed = true;
                continue;
            }
            *plain = false;
            return out;
        }
        if (word && tk.name == QStringLiteral("as")) continue;
        if (word && tk.name == QStringLiteral("join")) { expectTable = true; continue; }
        if (word && isJoinWord(tk.name)) { aliasAllowed = false; continue; }
        if (word && (tk.name == QStringLiteral("on") || tk.name == QStringLiteral("using"))) { aliasAllowed = false; continue; }
        if (tk.kind == Kind::Other && tk.text == QStringLiteral(",")) { expectTable = true; continue; }
        if (word && isClauseWord(tk.name)) break;
        if (aliasAllowed && (tk.kind == Kind::Name || word)) {
            out.last().alias = tk.name;
            aliasAllowed = false;
        }
    }
    if (expectTable) *plain = false;
    // One unknown table spoils the clause: for a common table expression, say, there is no column
    // list to write out.
    for (const auto& f : out)
        if (db::fieldNames(f.table).isEmpty()) *plain = false;
    return out;
}

QString columnList(const FromTable& f, bool qualify)
{
    QStringList cols;
    for (const auto& c : db::fieldNames(f.table))
        cols << (qualify ? quoted(f.alias) + u'.' + quoted(c) : quoted(c));
    return cols.join(u',');
}

// A select over one of the system's tables without an order of its own reads that table in
// insertion order on the file engine ("the rows in stored order"); the server's heap order
// changes with every update, so the order is asked for.
bool wantsStoredOrder(const QVector<Token>& t, int* selectAt)
{
    int sel = -1;
    for (int i = 0; i < t.size(); ++i) {
        if (t[i].depth != 0 || t[i].kind == Kind::Space) continue;
        if (t[i].kind == Kind::Word && t[i].name == QStringLiteral("select")) { sel = i; break; }
        if (t[i].kind == Kind::Other && t[i].text == QStringLiteral("(")) return false;
    }
    if (sel < 0) return false;
    // One of these words at the outer level rules the added order out. After limit an order by
    // would be a syntax error, and with distinct the server wants the sort key in the select list.
    // Bracketed names are not words, so a field called [order] does not count.
    static const QStringList stops = {QStringLiteral("order"), QStringLiteral("group"), QStringLiteral("limit"),
                                      QStringLiteral("union"), QStringLiteral("distinct"), QStringLiteral("having"),
                                      QStringLiteral("except"), QStringLiteral("intersect"), QStringLiteral("returning"),
                                      QStringLiteral("for"), QStringLiteral("explain")};
    static const QStringList aggregates = {QStringLiteral("count"), QStringLiteral("sum"), QStringLiteral("min"),
                                           QStringLiteral("max"), QStringLiteral("avg"), QStringLiteral("total"),
                                           QStringLiteral("group_concat"), QStringLiteral("string_agg")};
    for (int i = 0; i < t.size(); ++i)
        if (t[i].depth == 0 && t[i].kind == Kind::Word && stops.contains(t[i].name)) return false;
    // An aggregate of the outer select gives one row, also inside a call (coalesce(sum(x),0));
    // one inside a subquery does not.
    QVector<bool> subquery;   // per open parenthesis: whether it holds a select
    // In coalesce(sum(x),0) the open parentheses hold no select, so sum ends the search; in
    // (select max(y) from U) the select marks its parenthesis and max is ignored.
    for (int i = sel + 1; i < t.size(); ++i) {
        const Token& tk = t[i];
        if (tk.kind == Kind::Other && tk.text == QStringLiteral("(")) {
            subquery.append(false);
        } else if (tk.kind == Kind::Other && tk.text == QStringLiteral(")")) {
            if (!subquery.isEmpty()) subquery.removeLast();
        } else if (tk.kind == Kind::Word && tk.name == QStringLiteral("select")) {
            if (!subquery.isEmpty()) subquery.last() = true;
        } else if (tk.kind == Kind::Word && aggregates.contains(tk.name) && !subquery.contains(true)) {
            const int k = nextSolid(t, i + 1);
            if (k >= 0 && t[k].text == QStringLiteral("(")) return false;
        }
    }
    bool plain = false;
    const QVector<FromTable> tables = fromTables(t, sel + 1, 0, &plain);
    // With two tables a bare rowid would be ambiguous, and a join has no single stored order.
    if (!plain || tables.size() != 1) return false;
    *selectAt = sel;
    return true;
}

} // namespace

Translated toPostgres(const QString& sql)
{
    // Later steps refer to tokens by index, so rewritten ones are emptied or given new text, never
    // removed.
    QVector<Token> t = tokenize(sql);
    Translated out;
    QHash<QString, int> numbers;

    // select * and T.* over the system's own tables.
    for (int i = 0; i < t.size(); ++i) {
        if (t[i].kind != Kind::Other || t[i].text != QStringLiteral("*")) continue;
        // The token before tells a select-list star from others: count(*) has a parenthesis there
        // and a * b an operand, and both stay.
        const int p = prevSolid(t, i);
        if (p < 0) continue;
        const Token& pt = t[p];
        const bool listStart = pt.kind == Kind::Word && (pt.name == QStringLiteral("select") || pt.name == QStringLiteral("distinct")
                                                         || pt.name == QStringLiteral("all"));
        const bool qualified = pt.kind == Kind::Other && pt.text == QStringLiteral(".");
        const bool afterComma = pt.kind == Kind::Other && pt.text == QStringLiteral(",");
        if (!listStart && !qualified && !afterComma) continue;
        bool plain = false;
        // The star's own depth leads to the from of its own select, so a star in a subquery is
        // expanded from the subquery's tables.
        const QVector<FromTable> tables = fromTables(t, i + 1, t[i].depth, &plain);
        if (!plain || tables.isEmpty()) continue;
        if (qualified) {
            const int q = prevSolid(t, p);
            if (q < 0) continue;
            for (const auto& f : tables)
                if (f.alias == t[q].name || f.table == t[q].name) {
                    // For m.* the tokens m and the dot are blanked and the star becomes the list
                    // with the alias on each field. The first table that matches by alias or name
                    // wins.
                    t[q].text.clear();
                    t[p].text.clear();
                    t[i].text = columnList(f, true);
                    break;
                }
        } else {
            QStringList lists;
            // Joined tables may share field names, so with more than one table each field is
            // qualified.
            for (const auto& f : tables) lists << columnList(f, tables.size() > 1);
            t[i].text = lists.join(u',');
        }
    }

    QString text;
    for (int i = 0; i < t.size(); ++i) {
        Token& tk = t[i];
        if (tk.kind == Kind::Param) {
            // Zero means not seen yet, as the numbers start at 1. :a, :b, :a gives $1, $2, $1 with
            // params :a, :b.
            int n = numbers.value(tk.name, 0);
            if (!n) {
                out.params << tk.name;
                n = int(out.params.size());
                numbers.insert(tk.name, n);
            }
            text += u'$' + QString::number(n);
            continue;
        }
        if (tk.kind == Kind::Word && tk.name == QStringLiteral("is")) {
            // SQLite's "is" compares with a value that may be null.
            int k = nextSolid(t, i + 1);
            bool negated = false;
            if (k >= 0 && t[k].kind == Kind::Word && t[k].name == QStringLiteral("not")) {
                negated = true;
                k = nextSolid(t, k + 1);
            }
            if (k >= 0 && t[k].kind == Kind::Param) {
                text += negated ? QStringLiteral("is distinct from ") : QStringLiteral("is not distinct from ");
                // Go on from the parameter itself, which then gets its number in the branch above.
                // "x is not :p" comes out as "x is distinct from $1", while "is null" is copied as
                // it stands.
                i = k - 1;
                continue;
            }
        }
        if (tk.kind == Kind::Word && tk.name == QStringLiteral("ifnull")) {
            // The server knows only the standard spelling of the same function.
            const int k = nextSolid(t, i + 1);
            if (k >= 0 && t[k].text == QStringLiteral("(")) {
                text += QStringLiteral("coalesce");
                continue;
            }
        }
        text += tk.text;
    }
    int selectAt = -1;
    // A closing semicolon is cut off first, or the added order would start a second statement.
    if (wantsStoredOrder(t, &selectAt)) {
        while (!text.isEmpty() && (text.back().isSpace() || text.back() == u';')) text.chop(1);
        text += QStringLiteral(" order by rowid");
    }
    out.sql = text;

    const int a = nextSolid(t, 0);
    if (a >= 0 && t[a].kind == Kind::Word && t[a].name == QStringLiteral("insert")) {
        int k = nextSolid(t, a + 1);
        // SQLite's "insert or replace": the server's form is an insert "on conflict" of the key.
        if (k >= 0 && t[k].kind == Kind::Word && t[k].name == QStringLiteral("or")) {
            // "insert or replace into T (a, b) values (:a, :b)" gives replaceTable T,
            // replaceColumns a and b, and the text "insert into T (a, b) values ($1, $2)".
            const int r = nextSolid(t, k + 1);
            if (r >= 0 && t[r].kind == Kind::Word && t[r].name == QStringLiteral("replace")) {
                const int into = nextSolid(t, r + 1);
                const int table = into >= 0 ? nextSolid(t, into + 1) : -1;
                if (table >= 0) {
                    out.replaceTable = t[table].name;
                    for (int c = nextSolid(t, table + 1); c >= 0 && t[c].text != QStringLiteral(")"); c = nextSolid(t, c + 1))
                        if (t[c].kind == Kind::Name || t[c].kind == Kind::Word) out.replaceColumns << t[c].name;
                }
                // Rewrite the text without "or replace".
                QString rebuilt;
                for (int i = 0; i < t.size(); ++i) {
                    if ((i >= k && i <= r) || (i == r + 1 && t[i].kind == Kind::Space)) continue;
                    // The numbers handed out above are reused, so params still matches this second
                    // text.
                    if (t[i].kind == Kind::Param) rebuilt += u'$' + QString::number(numbers.value(t[i].name));
                    else rebuilt += t[i].text;
                }
                out.sql = rebuilt.trimmed();
                k = nextSolid(t, r + 1);
            }
        }
        if (k >= 0 && t[k].kind == Kind::Word && t[k].name == QStringLiteral("into")) {
            k = nextSolid(t, k + 1);
            if (k >= 0 && (t[k].kind == Kind::Name || t[k].kind == Kind::Word)) out.insertTable = t[k].name;
        }
        // An insert with a returning of its own keeps its own result rows, so its table is not
        // reported for the key.
        for (const auto& tk : t)
            if (tk.kind == Kind::Word && tk.name == QStringLiteral("returning")) out.insertTable.clear();
    }
    return out;
}

} // namespace db::sqltext
