/*
 * Gives work lines their marks in the visit and copies their commission rows under those marks.
 * The constructor reads the highest mark once, markFor raises it in memory and records each pair,
 * and writeShares replays the recorded pairs, so it has to run after the markFor calls.
 */
#include "visits/linemarks.h"

#include "core/formats.h"
#include "core/text.h"

#include <algorithm>
#include <stdexcept>

namespace linemarks {

using text::q;

NewLines::NewLines(db::Connection& c, const QString& visitNo) : m_c(c), m_visitNo(visitNo)
{
    // Outside a write transaction another desk could take the same marks before these commit.
    if (c.transactionDepth() == 0) throw std::logic_error("line marks are given inside a write transaction");
    // The shares are searched too, so a mark left only in a commission row is not given again; a
    // visit with neither starts from 0.
    m_high = c.scalar(q("select coalesce(max([m]),0) from (select max([标记编号]) as [m] from [消费商品] where [消费编号]=:xfbh "
                        "union all select max([标记编号]) from [员工提成] where [消费编号]=:xfbh) as [t]"),
                      {{q(":xfbh"), visitNo}})
                 .toLongLong();
}

qint64 NewLines::markFor(qint64 workMark)
{
    // With a highest mark of 5, work numbers 1, 2 and 9 become 6, 7 and 9.
    m_high = std::max(m_high + 1, workMark);
    m_given.append({workMark, m_high});
    return m_high;
}

int NewLines::writeShares(const QString& card, const QString& customerName, const QDate& day)
{
    int written = 0;
    for (const auto& [work, mark] : m_given)
        written += m_c.execute(
            q("insert into [员工提成] ([员工姓名],[提成比例],[日期],[消费编号],[会员卡号],[顾客名称],[数量],[消费金额],[提成类别],[标记编号]) "
              "select [员工姓名],[提成比例],:rq,:xfbh,:hykh,:gkmc,[数量],[消费金额],[提成类别],:bjbh from [临时员工提成] "
              "where [标记编号]=:gzbh order by rowid"),
            {{q(":rq"), fmt::dbDate(day)},
             {q(":xfbh"), m_visitNo},
             {q(":hykh"), card},
             {q(":gkmc"), customerName},
             {q(":bjbh"), mark},
             {q(":gzbh"), work}});
    return written;
}

} // namespace linemarks
