#pragma once
// 会员情况统计报表: the printed member list, the rows of the list dataset as it is filtered.
#include "report/report.h"

namespace members {
report::Report memberListReport(db::Dataset* members);
} // namespace members
