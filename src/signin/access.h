#pragma once
// The password check of the login, the shift change and the restore, with the wait after wrong
// passwords and the journal row of every attempt: a login, a shift change and every refused
// try are traced (the name tried, never the text typed). And the rights check of the 26
// protected functions.
#include "db/connection.h"

#include <QString>

namespace signin {

enum class Check { Accepted, NoSuchOperator, WrongPassword, MustWait };

// What the password is given for: it names the journal row.
enum class Purpose {
    Login,        // a right password: 登录
    ShiftChange,  // a right password: 交班, from the operator signed in now to this one
    Restore,      // the super user's password before a restore: only a refusal is traced
};

// Compares the text exactly as typed with the operator's stored hash, unless the operator
// must still wait after wrong passwords (MustWait, the seconds in `waitSeconds`). A wrong
// password lengthens the wait, a right one ends it. The wait and the journal row are written
// together: a row that cannot be written fails the check with the database error.
Check checkPassword(db::Connection& c, const QString& operatorName, const QString& typed, Purpose purpose,
                    int* waitSeconds = nullptr);

// Whether the operator holds the right to the protected function; "超级用户" holds every right
// and reads nothing. Asked afresh at every command.
bool holdsRight(db::Connection& c, const QString& operatorName, const QString& functionName);

} // namespace signin
