#pragma once
// The 26 protected functions: group, name as stored in the rights tables, and the refusal text
// every command shows. One table, read by the database creation and by the rights check.
#include <QString>
#include <array>

struct ProtectedFunction {
    const char16_t* group;
    const char16_t* name;
    const char16_t* refusal;
};

extern const std::array<ProtectedFunction, 26> kProtectedFunctions;

// The refusal text of a function name; empty for a name that is not protected.
QString refusalText(const QString& functionName);
