#pragma once
// The sources hold their Chinese text as UTF-8 literals; this reads one as a QString.
#include <QString>

namespace text {

inline QString q(const char* s) { return QString::fromUtf8(s); }

} // namespace text
