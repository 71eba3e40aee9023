#pragma once
// The signed-in operator. TLoginForm carries it as its public field CurrentOperator; it lives
// in this small base so that logic and tests can read it without the window.
#include "db/journal.h"

#include <QString>

struct LoginSession {
    // Set by the login window (first operator of the list, the operator picked, a successful
    // login) and by a shift change; read by the rights check and by every record that stores
    // an 操作员.
    // The journal writes its rows in this name: one variable for both.
    static inline QString& CurrentOperator = journal::Desk::operatorName;
};
