#pragma once
// Columns of 操作人员 and 工作人员操作权限 read in more than one place, named once.
#include <QString>

namespace fields::op {

inline const QString kName = QStringLiteral("操作人员");
inline const QString kGroup = QStringLiteral("系统功能类别");
inline const QString kFunction = QStringLiteral("系统功能名称");
inline const QString kRight = QStringLiteral("操作权限");

} // namespace fields::op
