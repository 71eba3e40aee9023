#pragma once
// Operators, their passwords and the shop's information: the writes of the operators window,
// the change-password dialog and the shop information dialog. Passwords are stored only as
// their hashes, trimmed before hashing; a typed password is compared exactly as typed.
#include "db/connection.h"

#include <QString>

namespace operators {

extern const QString kSuperUser;  // "超级用户", built in, never listed or deleted here

// Every write below also writes its journal row (权限变更) in its transaction, saying what
// changed and never a password or hash; a row that cannot be written fails the write.

// Adds the operator (trimmed name, hash of the trimmed password) with one rights row per
// protected function, every right off - all in one transaction. Answers false and writes
// nothing when the trimmed name or password is empty. The caller refuses a name already taken;
// a duplicate would still fail on the unique index (DbError) and leave nothing behind.
bool addOperator(db::Connection& conn, const QString& name, const QString& plainPassword);

// Deletes the operator's rights rows and the operator, together. Answers false (and deletes
// nothing) for the super user or a name that is not there.
bool deleteOperator(db::Connection& conn, const QString& name);

// Sets one right of the operator. Answers false (and writes nothing) when the right already
// has that value or the operator has no such rights row.
bool setRight(db::Connection& conn, const QString& name, const QString& function, bool granted);

// Whether the password as typed (not trimmed) is the operator's; false when there is no such
// operator.
bool passwordMatches(db::Connection& conn, const QString& name, const QString& typed);

// Stores the hash of the trimmed new password. Answers false when the trimmed password is
// empty or the operator does not exist; nothing is written then.
bool changePassword(db::Connection& conn, const QString& name, const QString& newPlainPassword);

struct ShopInfo {
    QString name;     // 用户名称
    QString phone;    // 联系电话
    QString email;    // 电子邮箱
    QString website;  // 公司网址
    QString address;  // 联系地址
};

// The one row of 用户信息 (empty texts when the row is missing).
ShopInfo readShopInfo(db::Connection& conn);

// Saves the five texts trimmed into the one row of 用户信息 (recreating the row should it be
// missing). Answers false and writes nothing when the trimmed name is empty.
bool saveShopInfo(db::Connection& conn, const ShopInfo& info);

} // namespace operators
