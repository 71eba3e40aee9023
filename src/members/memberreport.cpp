/*
 * Builds the printed member list by laying captioned columns over a list report on the caller's
 * dataset.
 */
#include "members/memberreport.h"

namespace members {

report::Report memberListReport(db::Dataset* members)
{
    report::Report r = report::listReport(QStringLiteral("会员情况统计报表"), 10, members);
    auto column = [](const char16_t* caption, const char16_t* field, report::Formatter f = {}) {
        report::Column c;
        c.caption = QString::fromUtf16(caption);
        c.field = QString::fromUtf16(field);
        c.format = std::move(f);
        return c;
    };
    // The second text must name a column of the dataset and may differ from the printed caption:
    // 会员姓名 is read from 姓名, 卡内余额 from 卡内余额/次数. Columns without a third argument get an empty
    // formatter.
    r.columns = {column(u"会员卡号", u"会员卡号"),
                 column(u"加入日期", u"加入日期", report::dateText),
                 column(u"会员姓名", u"姓名"),
                 column(u"性别", u"性别"),
                 column(u"会员等级", u"会员等级"),
                 column(u"优惠方式", u"优惠方式"),
                 column(u"卡内余额", u"卡内余额/次数"),
                 column(u"累计消费", u"累计消费"),
                 column(u"会员积分", u"会员积分"),
                 column(u"联系电话", u"联系电话")};
    return r;
}

} // namespace members
