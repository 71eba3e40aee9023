/*
 * Runs the SQL behind the operator, rights, password and shop records on the connection it is
 * given. Each write checks its input first, opens a db::Transaction, runs its statements and
 * commits as the last step, so a return or an exception before the commit leaves the tables as
 * they were. The writes on operators and their rights add a journal row through traceRights inside
 * that same transaction. The rows made by addOperator are the ones setRight later switches, and
 * the count of changed rows is how the functions learn whether the name or right was there.
 */
#include "signin/operators.h"

#include "core/passwordhash.h"
#include "db/dataset.h"
#include "db/journal.h"
#include "db/transaction.h"

namespace operators {

// The extern declaration in the header included above gives this constant external linkage; a
// const at namespace scope would otherwise be private to this file.
const QString kSuperUser = QStringLiteral("超级用户");

// For ASCII parameter and dataset names: Latin-1 cannot carry the Chinese table and column names,
// which therefore go through QStringLiteral.
static QString k(const char* s) { return QString::fromLatin1(s); }

// Who may do what is traced like money: the row says what changed, never a password or hash.
static void traceRights(db::Connection& conn, const QString& what)
{
    // The entry takes the caller's connection and opens no transaction of its own, so callers must
    // call this before their commit for the change and its trace to stand or fall together.
    journal::Entry e;
    e.kind = journal::kind::RightsChanged;
    e.remark = what;
    journal::append(conn, e);
}

bool addOperator(db::Connection& conn, const QString& name, const QString& plainPassword)
{
    // The trimmed name is used for the operator row, the rights rows and the journal text alike,
    // so they match exactly in later look-ups by name.
    const QString who = name.trimmed();
    if (who.isEmpty() || plainPassword.trimmed().isEmpty()) return false;
    // Hashed before the transaction: it is slow on purpose and touches no table.
    const QString hashed = password::hash(plainPassword.trimmed());
    db::Transaction tx(conn);
    conn.execute(QStringLiteral("insert into [操作人员] ([操作人员],[操作密码]) values(:zyxm,:czmm)"),
                 {{k(":zyxm"), who}, {k(":czmm"), hashed}});
    // The table of protected functions is the template: with 12 rows in it, the new operator gets
    // 12 rights rows. setRight updates rows and inserts none, so a function left out here could
    // not be granted through it.
    db::Dataset functions(&conn, QStringLiteral("protectedFunctions"), QStringLiteral("select * from [操作权限集合表]"));
    functions.open();
    for (functions.first(); !functions.eof(); functions.next()) {
        conn.execute(QStringLiteral("insert into [工作人员操作权限] ([操作人员],[系统功能类别],[系统功能名称],[操作权限]) "
                                    "values(:czry,:gnlb,:gnmc,:czqx)"),
                     {{k(":czry"), who},
                      {k(":gnlb"), functions.value(QStringLiteral("系统功能类别"))},
                      {k(":gnmc"), functions.value(QStringLiteral("系统功能名称"))},
                      {k(":czqx"), false}});
    }
    traceRights(conn, QStringLiteral("增加操作人员“%1”，全部权限为否").arg(who));
    tx.commit();
    return true;
}

bool deleteOperator(db::Connection& conn, const QString& name)
{
    // Checked before the transaction opens; the name is compared and later bound as given, without
    // trimming, so it must be the stored spelling.
    if (name == kSuperUser) return false;
    db::Transaction tx(conn);
    QStringList held;
    {
        // The granted rights are read before the deletes because the journal row lists them and
        // they cannot be read afterwards. The inner block ends the dataset's life before its table
        // is changed.
        db::Dataset granted(&conn, k("granted"),
                            QStringLiteral("select [系统功能名称] from [工作人员操作权限] where [操作人员]=:czry and [操作权限]<>0"));
        granted.setParam(k(":czry"), name);
        granted.open();
        for (granted.first(); !granted.eof(); granted.next()) held << granted.value(0).toString();
    }
    conn.execute(QStringLiteral("delete from [工作人员操作权限] where [操作人员]=:czry"), {{k(":czry"), name}});
    // The rights rows go first, but this count decides: 0 means no such operator, and the return
    // below also undoes the delete of the rights rows.
    const int gone = conn.execute(QStringLiteral("delete from [操作人员] where [操作人员]=:czry"), {{k(":czry"), name}});
    if (gone == 0) return false;  // rolls back: someone else's rows are never touched
    traceRights(conn, QStringLiteral("删除操作人员“%1”及其权限，原有权限：%2")
                          .arg(name, held.isEmpty() ? QStringLiteral("无") : held.join(QStringLiteral("、"))));
    tx.commit();
    return true;
}

bool setRight(db::Connection& conn, const QString& name, const QString& function, bool granted)
{
    db::Transaction tx(conn);
    // The last condition skips a row that already has the wanted value. Granting a right that is
    // already on changes 0 rows, so the function answers false and no journal row claims a change.
    const int changed = conn.execute(QStringLiteral("update [工作人员操作权限] set [操作权限]=:czqx where [操作人员]=:czry "
                                                    "and [系统功能名称]=:gnmc and [操作权限]<>:czqx"),
                                     {{k(":czqx"), granted}, {k(":czry"), name}, {k(":gnmc"), function}});
    if (changed == 0) return false;
    traceRights(conn, (granted ? QStringLiteral("授予“%1”权限：%2") : QStringLiteral("收回“%1”权限：%2")).arg(name, function));
    tx.commit();
    return true;
}

bool passwordMatches(db::Connection& conn, const QString& name, const QString& typed)
{
    // An unknown name gives an invalid QVariant, which ends the test before password::verify is
    // asked.
    const QVariant stored = conn.scalar(QStringLiteral("select [操作密码] from [操作人员] where [操作人员]=:czry"),
                                        {{k(":czry"), name}});
    return stored.isValid() && password::verify(typed, stored.toString());
}

bool changePassword(db::Connection& conn, const QString& name, const QString& newPlainPassword)
{
    const QString plain = newPlainPassword.trimmed();
    if (plain.isEmpty()) return false;
    // Hashed before the transaction opens, as in addOperator, so the slow step does not hold it
    // open.
    const QString hashed = password::hash(plain);
    db::Transaction tx(conn);
    if (conn.execute(QStringLiteral("update [操作人员] set [操作密码]=:czmm where [操作人员]=:czry"),
                     {{k(":czmm"), hashed}, {k(":czry"), name}})
        == 0)
        return false;
    // Reached after the update has hit a row, so an unknown name leaves no journal entry.
    traceRights(conn, QStringLiteral("更改操作人员“%1”的密码").arg(name));
    tx.commit();
    return true;
}

ShopInfo readShopInfo(db::Connection& conn)
{
    db::Dataset q(&conn, QStringLiteral("ADODS_list"), QStringLiteral("select * from [用户信息]"));
    q.open();
    if (q.isEmpty()) return {};
    // The values fill ShopInfo by position: name, phone, email, website, address. Reordering the
    // struct's fields without this list would swap texts with no compile error, since each is a
    // QString.
    return {q.value(QStringLiteral("用户名称")).toString(), q.value(QStringLiteral("联系电话")).toString(),
            q.value(QStringLiteral("电子邮箱")).toString(), q.value(QStringLiteral("公司网址")).toString(),
            q.value(QStringLiteral("联系地址")).toString()};
}

bool saveShopInfo(db::Connection& conn, const ShopInfo& info)
{
    if (info.name.trimmed().isEmpty()) return false;
    // One parameter set serves both the update and the insert, so the two statements must keep the
    // same placeholder names.
    const db::Params values = {{k(":yhmc"), info.name.trimmed()},     {k(":lxdh"), info.phone.trimmed()},
                               {k(":dzyx"), info.email.trimmed()},    {k(":gswz"), info.website.trimmed()},
                               {k(":lxdz"), info.address.trimmed()}};
    db::Transaction tx(conn);
    // There is no where clause because the table stands for a single record; a count of 0
    // therefore means the table is empty.
    const int changed = conn.execute(QStringLiteral("update [用户信息] set [用户名称]=:yhmc,[联系电话]=:lxdh,"
                                                    "[电子邮箱]=:dzyx,[公司网址]=:gswz,[联系地址]=:lxdz"),
                                     values);
    // The table is meant to hold its one row; a lost row is put back rather than the name lost.
    if (changed == 0)
        conn.execute(QStringLiteral("insert into [用户信息] ([用户名称],[联系电话],[电子邮箱],[公司网址],[联系地址]) "
                                    "values(:yhmc,:lxdh,:dzyx,:gswz,:lxdz)"),
                     values);
    tx.commit();
    return true;
}

} // namespace operators
