/*
 * Registers, edits and deletes members, each inside one database transaction with a journal entry
 * that accounts for what the card gains or loses. Registration reads the scheme's terms, turns the
 * payment into money or uses without touching the database, and starts writing only once no
 * refusal is left. Editing reads the member before and after the update and journals the columns
 * that differ. Deletion reads holdings and open visits first, because the rows they come from are
 * then removed. The card number links the rows in all the member tables, so it serves as the key
 * throughout.
 */
#include "members/registration.h"

#include "core/formats.h"
#include "core/passwordhash.h"
#include "db/dataset.h"
#include "db/journal.h"
#include "db/transaction.h"
#include "members/cardjournal.h"
#include "settings/cards.h"

#include <QDate>
#include <algorithm>

namespace members {

namespace {
// For ASCII names such as parameters only. Chinese text has to go through QStringLiteral, as
// fromLatin1 would make a separate character of each UTF-8 byte.
QString k(const char* s) { return QString::fromLatin1(s); }
// Keeps the amount a Decimal inside the QVariant, so it is not turned into a double on its way to
// the statement.
QVariant dec(const Decimal& d) { return QVariant::fromValue(d); }
} // namespace

// Pure calculation, with the outcome in the returned Opening. Callers must look at refusal first:
// on a refusal, balance may still hold the raw payment or the oversized product.
Opening convertOpeningPayment(const Decimal& paid, const SchemeTerms& terms)
{
    Opening o;
    o.balance = paid;
    // Checked for every kind, and the only limit check for those that reach the default branch.
    if (!fmt::withinEntryLimit(paid)) {
        o.refusal = Opening::TooLarge;
        return o;
    }
    switch (terms.kind) {
    case DepositBonus:
        // With 100.00 paid and a factor of 1.2 the balance is 120.00 and the bonus 20.00. The
        // bonus is taken from the rounded balance, so payment plus bonus equals the balance to the
        // cent.
        o.balance = (paid * terms.factor).roundedToCents();
        o.bonus = o.balance - paid;
        if (!fmt::withinEntryLimit(o.balance)) o.refusal = Opening::TooLarge;
        break;
    case CountCard: {
        // A unit price of 0 would make every amount "a multiple" and divide by zero.
        if (terms.unitPrice.isZero() || terms.unitPrice.isNegative()) {
            o.refusal = Opening::ZeroUnitPrice;
            return o;
        }
        // Truncated division followed by a remainder test: 105 at a unit price of 20 gives 5 units
        // and leaves 5, so it is refused, while 100 leaves nothing. A payment of 0 passes as 0
        // units.
        const qint64 units = Decimal::divTrunc(paid, terms.unitPrice);
        if (paid - terms.unitPrice * Decimal(units) != Decimal()) {
            o.refusal = Opening::NotMultiple;
            return o;
        }
        // Uses that one unit buys over all services. It stays 0 without services, and the check
        // below then takes 1 in its place so that the units themselves are held to the limit.
        qint64 perUnit = 0;
        for (const auto& s : terms.services) perUnit += s.uses;
        // Checked before the whole-number products, which could otherwise overflow.
        if (!fmt::withinEntryLimit(Decimal(units) * Decimal(std::max<qint64>(perUnit, 1)))) {
            o.refusal = Opening::TooLarge;
            return o;
        }
        o.units = units;
        qint64 total = 0;
        for (const auto& s : terms.services) {
            // For 5 units and services of 3 and 2 uses this appends 15 and 10, and the balance
            // below becomes 5 × 5 = 25, the sum of the services' uses.
            o.uses.append({s.service, units * s.uses});
            total += s.uses;
        }
        o.balance = terms.services.isEmpty() ? Decimal(units) : Decimal(total * units);
        break;
    }
    default:  // kind 2 and a scheme missing from the catalogue: the payment is the balance
        break;
    }
    return o;
}

// Reads the first catalogue row with this name. When there is none, the default terms go back, and
// their kind 0 sends convertOpeningPayment to its default branch.
SchemeTerms readSchemeTerms(db::Connection& c, const QString& schemeName)
{
    SchemeTerms t;
    db::Dataset scheme(&c, k("scheme"), QStringLiteral("select [优惠编号],[优惠量],[服务金额] from [储值卡] where [会员卡名称]=:hykmc"));
    scheme.setParam(k(":hykmc"), schemeName);
    scheme.open();
    if (scheme.isEmpty()) return t;
    t.kind = int(scheme.value(0).toLongLong());
    t.factor = Decimal::fromVariant(scheme.value(1));
    t.unitPrice = Decimal::fromVariant(scheme.value(2));
    // Services are fetched for count cards alone, as no other kind uses them. The rowid order
    // carries through to Opening::uses and so to the order in which the rows are inserted and
    // journalled.
    if (t.kind == CountCard) {
        db::Dataset services(&c, k("services"),
                             QStringLiteral("select [服务项目],[服务次数] from [计次卡明细] where [计次卡名称]=:jckmc order by rowid"));
        services.setParam(k(":jckmc"), schemeName);
        services.open();
        for (services.first(); !services.eof(); services.next())
            t.services.append({services.value(0).toString(), services.value(1).toLongLong()});
    }
    return t;
}

// 5 March becomes "0305", the same two-digit month and day that the daily reminders compare with,
// so both sides have to keep this form.
QString birthdayFormat(const QVariant& birthday)
{
    const QDate d = fmt::parseDbDate(birthday);
    return d.isValid() ? d.toString(QStringLiteral("MMdd")) : QString();
}

namespace {

// An empty occupation is stored as 未填 by the insert and the update alike, since both take their
// values from personalParams.
QString occupationOf(const MemberDetails& m)
{
    return m.occupation.isEmpty() ? QStringLiteral("未填") : m.occupation;
}

// The personal columns shared by the insert and the update.
db::Params personalParams(const MemberDetails& m)
{
    // The names must match the placeholders of both statements. :hykh is the stored card number in
    // the insert and the where key in the update. A new personal column also has to be added to
    // kPersonalColumns, or an edit of it goes unmentioned in the journal.
    return {{k(":hyxm"), m.name},        {k(":dqzt"), m.state},     {k(":zdsj"), m.autoUpgrade},
            {k(":yjyx"), m.hasExpiry},   {k(":yxrq"), m.expiry},    {k(":bz"), m.remark},
            {k(":hyxb"), m.sex},         {k(":csrq"), m.birthday},  {k(":dwzy"), occupationOf(m)},
            {k(":yddh"), m.mobile},      {k(":gddh"), m.phone},     {k(":dzyj"), m.email},
            {k(":zjlx"), m.idKind},      {k(":zjhm"), m.idNumber},  {k(":lxdz"), m.address},
            {k(":qtxx"), m.other},       {k(":jrrq"), m.joined},    {k(":jsr"), m.introducer},
            {k(":hyzp"), m.photo},       {k(":hykh"), m.card}};
}

bool cardExists(db::Connection& c, const QString& card)
{
    return c.scalar(QStringLiteral("select count(*) from [会员信息] where [会员卡号]=:hykh"), {{k(":hykh"), card}}).toLongLong() > 0;
}

// The introducer's reward, journalled on the introducer's card; nothing for a card that is gone.
void rewardIntroducer(db::Connection& c, const QString& introducerCard, const Registration& r)
{
    db::Dataset settings(&c, k("jfsz"), QStringLiteral("select [推荐奖励],[推荐分数] from [积分设置]"));
    settings.open();
    // No settings row, or the reward switched off, ends it here. A reward of 0 points with the
    // switch on goes further, as the level may still change.
    if (settings.isEmpty() || settings.value(0).toLongLong() == 0) return;
    const qint64 reward = settings.value(1).toLongLong();

    db::Dataset introducer(&c, k("jsr"),
                           QStringLiteral("select [会员积分],[自动升级],[会员等级],[会员姓名] from [会员信息] where [会员卡号]=:hykh"));
    introducer.setParam(k(":hykh"), introducerCard);
    introducer.open();
    if (introducer.isEmpty()) return;
    // The new total, not the increment, is written back: 90 points and a reward of 20 store 110,
    // while the journal entry gets the 20.
    const qint64 points = introducer.value(0).toLongLong() + reward;
    const bool autoUpgrade = introducer.value(1).toLongLong() != 0;
    c.execute(QStringLiteral("update [会员信息] set [会员积分]=:hyjf where [会员卡号]=:hykh"),
              {{k(":hyjf"), points}, {k(":hykh"), introducerCard}});
    QString remark = QStringLiteral("介绍新会员 %1 %2").arg(r.member.card, r.member.name);
    const QString current = introducer.value(2).toString();
    // Judged by the points after the reward, so the reward itself can bring the upgrade. Without
    // 自动升级 the level stays as it is, and the update below is skipped.
    const QString level = autoUpgrade ? cards::upgradedLevel(cards::levelsInStoredOrder(c), points, current) : current;
    if (level != current) {
        c.execute(QStringLiteral("update [会员信息] set [会员等级]=:hydj where [会员卡号]=:hykh"),
                  {{k(":hydj"), level}, {k(":hykh"), introducerCard}});
        remark += QStringLiteral("，升级为") + level;
    }
    // With no points given and no new level nothing has happened to the card, so no entry is
    // written.
    if (reward == 0 && level == current) return;
    journal::Entry e;
    e.kind = journal::kind::Referral;
    e.card = introducerCard;
    e.name = introducer.value(3).toString();
    e.pointsChange = reward;
    e.remark = remark;
    e.operatorName = r.operatorName;
    journal::append(c, e);
}

} // namespace

RegistrationResult registerMember(db::Connection& c, const Registration& r)
{
    RegistrationResult result;
    // Rounded once, before anything uses it, so the multiple test, the recharge record and the
    // journal all work with the same amount in cents.
    const Decimal paid = r.paid.roundedToCents();
    db::Transaction tx(c);
    // Tested inside the transaction and before any write; this refusal and those below return with
    // nothing written.
    if (cardExists(c, r.member.card)) {
        result.refusal = RegistrationResult::DuplicateCard;
        return result;
    }
    const SchemeTerms terms = readSchemeTerms(c, r.scheme);
    // Set before the refusals so that the caller has the price at hand when the payment is not a
    // multiple of it.
    result.unitPrice = terms.unitPrice;
    result.opening = convertOpeningPayment(paid, terms);
    // Translated one by one because the two enums are numbered differently: NotMultiple is 1 in
    // Opening and 2 in RegistrationResult, where DuplicateCard comes before it. A cast would
    // report the wrong reason.
    if (result.opening.refusal == Opening::NotMultiple) {
        result.refusal = RegistrationResult::NotMultiple;
        return result;
    }
    if (result.opening.refusal == Opening::ZeroUnitPrice) {
        result.refusal = RegistrationResult::ZeroUnitPrice;
        return result;
    }
    if (result.opening.refusal == Opening::TooLarge) {
        result.refusal = RegistrationResult::TooLarge;
        return result;
    }
    const Opening& o = result.opening;

    // One row of remaining uses per service; the list is empty for schemes other than count cards.
    for (const auto& u : o.uses)
        c.execute(QStringLiteral("insert into [计次卡消费] ([会员卡号],[服务项目],[剩余次数]) values(:hykh,:fwxm,:sycs)"),
                  {{k(":hykh"), r.member.card}, {k(":fwxm"), u.service}, {k(":sycs"), u.uses}});

    db::Params p = personalParams(r.member);
    // The columns that only registration sets. editMember shares personalParams but not these,
    // which is why an edit leaves scheme, level, balance and points alone. An empty password is
    // stored as an empty text, not as the hash of one.
    p << qMakePair(k(":yhfs"), QVariant(r.scheme)) << qMakePair(k(":hydj"), QVariant(r.level))
      << qMakePair(k(":knje"), dec(o.balance))
      << qMakePair(k(":hymm"), QVariant(r.password.isEmpty() ? QString() : password::hash(r.password)))
      << qMakePair(k(":hyjf"), QVariant(r.points));
    c.execute(QStringLiteral(
        "insert into [会员信息] ([会员卡号],[会员姓名],[当前状态],[优惠方式],[会员等级],[卡内金额],[会员密码],[会员积分],"
        "[自动升级],[是否永久],[有效日期],[备注],[会员性别],[出生日期],[单位职业],[移动电话],[固定电话],[电子邮件],"
        "[证件类型],[证件号码],[联系地址],[其它信息],[加入日期],[介绍人],[会员照片],[累计消费],[消费次数]) "
        "values(:hykh,:hyxm,:dqzt,:yhfs,:hydj,:knje,:hymm,:hyjf,:zdsj,:yjyx,:yxrq,:bz,:hyxb,:csrq,:dwzy,:yddh,:gddh,"
        ":dzyj,:zjlx,:zjhm,:lxdz,:qtxx,:jrrq,:jsr,:hyzp,0,0)"),
        p);

    // The opening payment is booked as a recharge, also when it is 0.
    c.execute(QStringLiteral(
        "insert into [会员充值] ([会员卡号],[会员姓名],[会员等级],[优惠方式],[交费日期],[交费金额],[优惠金额],[操作员],[门店]) "
        "values(:hykh,:hyxm,:hydj,:yhfs,:jfrq,:jfje,:yhje,:czy,:md)"),
        {{k(":hykh"), r.member.card}, {k(":hyxm"), r.member.name}, {k(":hydj"), r.level}, {k(":yhfs"), r.scheme},
         {k(":jfrq"), fmt::nowText()}, {k(":jfje"), dec(paid)}, {k(":yhje"), dec(o.bonus)}, {k(":czy"), r.operatorName},
         {k(":md"), journal::Desk::branch}});

    // The days go only into the text of 提醒时间, e.g. "生日前3天" for 3. That text keeps the value of
    // this moment, while the daily list reads the setting anew each time.
    const qint64 days = c.scalar(QStringLiteral("select [生日提醒天数] from [提醒项目]")).toLongLong();
    // Written even without a birthday, with an empty format, because editMember only updates this
    // row and never inserts one. Its 提醒方式 must stay the exact text that editMember searches for.
    c.execute(QStringLiteral(
        "insert into [事件提醒] ([会员卡号],[会员姓名],[提醒状态],[提醒方式],[提醒格式],[提醒时间],[提醒内容],[联系结果]) "
        "values(:hykh,:hyxm,:txzt,:txfs,:txgs,:txsj,:txnr,:lxjg)"),
        {{k(":hykh"), r.member.card}, {k(":hyxm"), r.member.name}, {k(":txzt"), QStringLiteral("1:未联系")},
         {k(":txfs"), QStringLiteral("5:生日提醒")}, {k(":txgs"), birthdayFormat(r.member.birthday)},
         {k(":txsj"), QStringLiteral("生日前%1天").arg(days)}, {k(":txnr"), QStringLiteral("生日提醒")},
         {k(":lxjg"), QString()}});

    // The new card's opening: balance (uses for a count card), points and each service's uses.
    journal::Entry e;
    e.kind = journal::kind::Registration;
    e.card = r.member.card;
    e.name = r.member.name;
    e.operatorName = r.operatorName;
    // The money taken, not the balance it became; the two differ when there is a bonus or the card
    // counts uses.
    e.received = paid;
    if (!paid.isZero()) e.payment = journal::way::Cash;
    e.remark = QStringLiteral("开户交费%1，优惠方式%2").arg(fmt::yuan(paid), r.scheme);
    if (!o.bonus.isZero()) e.remark += QStringLiteral("，优惠金额") + fmt::yuan(o.bonus);
    // A new card starts from nothing, so its whole opening state is the change to journal.
    CardState opened;
    opened.balance = o.balance;
    opened.points = r.points;
    for (const auto& u : o.uses) opened.uses.append({u.service, u.uses});
    journalHoldings(c, e, opened);

    // An introducer's name alone brings no reward; the card must have been chosen too. It runs
    // before the commit, so member and reward are stored together.
    if (!r.member.introducer.isEmpty() && !r.introducerCard.isEmpty())
        rewardIntroducer(c, r.introducerCard, r);

    tx.commit();
    return result;
}

namespace {
// The personal columns an edit writes, with the names the journal's remark gives them.
const QStringList kPersonalColumns = {
    QStringLiteral("会员姓名"), QStringLiteral("当前状态"), QStringLiteral("自动升级"), QStringLiteral("是否永久"),
    QStringLiteral("有效日期"), QStringLiteral("备注"), QStringLiteral("会员性别"), QStringLiteral("出生日期"),
    QStringLiteral("单位职业"), QStringLiteral("移动电话"), QStringLiteral("固定电话"), QStringLiteral("电子邮件"),
    QStringLiteral("证件类型"), QStringLiteral("证件号码"), QStringLiteral("联系地址"), QStringLiteral("其它信息"),
    QStringLiteral("加入日期"), QStringLiteral("介绍人"), QStringLiteral("会员照片")};

// The values as text, in the order of kPersonalColumns, so that two readings can be compared by
// index. The list is empty when the card has no member row.
QStringList personalValues(db::Connection& c, const QString& card)
{
    QStringList cols;
    for (const QString& col : kPersonalColumns) cols << u'[' + col + u']';
    db::Dataset ds(&c, k("personal"), QStringLiteral("select %1 from [会员信息] where [会员卡号]=:hykh").arg(cols.join(u',')));
    ds.setParam(k(":hykh"), card);
    ds.open();
    QStringList out;
    if (ds.isEmpty()) return out;
    for (int i = 0; i < kPersonalColumns.size(); ++i) out << ds.value(i).toString();
    return out;
}
} // namespace

void editMember(db::Connection& c, const MemberDetails& m, const QString& newPassword)
{
    db::Transaction tx(c);
    // Both readings must come before the update, as they are the only record of the former values.
    const CardState before = readCardState(c, m.card);
    const QStringList personalBefore = personalValues(c, m.card);
    c.execute(QStringLiteral(
        "update [会员信息] set [会员姓名]=:hyxm,[当前状态]=:dqzt,[自动升级]=:zdsj,[是否永久]=:yjyx,[有效日期]=:yxrq,"
        "[备注]=:bz,[会员性别]=:hyxb,[出生日期]=:csrq,[单位职业]=:dwzy,[移动电话]=:yddh,[固定电话]=:gddh,"
        "[电子邮件]=:dzyj,[证件类型]=:zjlx,[证件号码]=:zjhm,[联系地址]=:lxdz,[其它信息]=:qtxx,[加入日期]=:jrrq,"
        "[介绍人]=:jsr,[会员照片]=:hyzp where [会员卡号]=:hykh"),
        personalParams(m));
    if (!newPassword.isEmpty())
        c.execute(QStringLiteral("update [会员信息] set [会员密码]=:hymm where [会员卡号]=:hykh"),
                  {{k(":hymm"), password::hash(newPassword)}, {k(":hykh"), m.card}});
    // Keeps the birthday reminder in step with the birth date. Clearing the date empties the
    // format.
    c.execute(QStringLiteral("update [事件提醒] set [提醒格式]=:txgs where [会员卡号]=:hykh and [提醒方式]=:txfs"),
              {{k(":txgs"), birthdayFormat(m.birthday)}, {k(":hykh"), m.card}, {k(":txfs"), QStringLiteral("5:生日提醒")}});

    // Without a member row before the edit there is nothing to compare, and no entry is
    // journalled.
    if (before.found) {
        // Read back from the table instead of taken from m, so stored text is compared with stored
        // text. An occupation left empty, for instance, is 未填 on both sides and does not count as
        // changed.
        const CardState after = readCardState(c, m.card);
        const QStringList personalAfter = personalValues(c, m.card);
        QStringList changed;
        for (int i = 0; i < kPersonalColumns.size(); ++i)
            if (personalBefore.value(i) != personalAfter.value(i)) changed << kPersonalColumns[i];
        // The password is not among kPersonalColumns, so it is added by name here; the journal
        // never gets its value or hash. It is listed whenever one was given, even if it equals the
        // old one.
        if (!newPassword.isEmpty()) changed << QStringLiteral("会员密码");
        journal::Entry e;
        e.kind = journal::kind::MemberEdited;
        e.card = m.card;
        e.name = after.name;
        e.remark = changed.isEmpty() ? QStringLiteral("修改会员资料：没有改动")
                                     : QStringLiteral("修改会员资料：") + changed.join(QStringLiteral("、"));
        // An edit never moves money; should the card's holdings differ all the same, the
        // difference is journalled and said, so the journal still adds up to the card.
        const CardState moved = difference(after, before);
        if (!isEmpty(moved)) e.remark += QStringLiteral("；修改时卡内金额、积分或剩余次数发生了变化，已按差额记入");
        journalHoldings(c, e, moved);
    }
    tx.commit();
}

Holdings holdingsOf(db::Connection& c, const QString& card)
{
    Holdings h;
    const db::Params p{{k(":hykh"), card}};
    h.balance = Decimal::fromVariant(c.scalar(QStringLiteral("select [卡内金额] from [会员信息] where [会员卡号]=:hykh"), p));
    h.points = c.scalar(QStringLiteral("select [会员积分] from [会员信息] where [会员卡号]=:hykh"), p).toLongLong();
    // Whether the balance means uses or yuan depends on the scheme's kind, 3 being CountCard. A
    // scheme no longer in the catalogue counts 0 rows, and the balance is then taken as money.
    h.countCard = c.scalar(QStringLiteral("select count(*) from [储值卡] where [优惠编号]=3 and [会员卡名称]="
                                          "(select [优惠方式] from [会员信息] where [会员卡号]=:hykh)"), p).toInt() > 0;
    // SQL's sum over no rows is NULL, so coalesce makes it 0 for a card without services; the
    // bills' total below needs the same.
    h.uses = c.scalar(QStringLiteral("select coalesce(sum([剩余次数]),0) from [计次卡消费] where [会员卡号]=:hykh"), p).toLongLong();
    h.bills = c.scalar(QStringLiteral("select count(*) from [挂帐] where [会员卡号]=:hykh"), p).toInt();
    h.billsTotal = Decimal::fromVariant(c.scalar(QStringLiteral("select coalesce(sum([总金额]),0) from [挂帐] where [会员卡号]=:hykh"), p));
    return h;
}

// Each part appears only when it is not zero. Bills are judged by their number, so bills adding up
// to 0 are still mentioned.
QString holdingsNotice(const Holdings& h)
{
    QStringList parts;
    if (!h.balance.isZero()) parts << QStringLiteral("卡内余额") + fmt::balance(QVariant(h.balance.toDouble()), h.countCard);
    if (h.uses != 0) parts << QStringLiteral("服务剩余次数") + fmt::times(h.uses);
    if (h.points != 0) parts << QStringLiteral("积分") + fmt::points(h.points);
    if (h.bills != 0) parts << QStringLiteral("挂帐单%1张共%2").arg(h.bills).arg(fmt::yuan(h.billsTotal));
    if (parts.isEmpty()) return {};
    return QStringLiteral("该会员还有") + parts.join(QStringLiteral("，")) + QStringLiteral("。");
}

Deletion deleteMember(db::Connection& c, const QString& card)
{
    Deletion d;
    db::Transaction tx(c);
    const db::Params p{{k(":hykh"), card}};
    // Collected before the deletes, since 顾客消费 is one of the tables emptied for this card.
    db::Dataset open(&c, k("open"), QStringLiteral("select [消费编号] from [顾客消费] where [会员卡号]=:hykh and [是否结帐]=0"));
    open.setParam(k(":hykh"), card);
    open.open();
    for (open.first(); !open.eof(); open.next()) d.openVisits << open.value(0).toString();
    const CardState held = readCardState(c, card);
    const QString notice = holdingsNotice(holdingsOf(c, card));
    // A table name cannot be a bound parameter, so it is put into the text from this fixed list;
    // the card number stays bound.
    for (const char16_t* table : {u"兑换商品记录", u"顾客消费", u"挂帐", u"会员充值", u"计次卡消费", u"消费商品", u"员工提成", u"会员信息"})
        c.execute(QStringLiteral("delete from [%1] where [会员卡号]=:hykh").arg(QString::fromUtf16(table)), p);

    // What the card held leaves with it, so the card's rows come to nothing.
    if (held.found || !held.uses.isEmpty()) {
        journal::Entry e;
        e.kind = journal::kind::MemberDeleted;
        e.card = card;
        e.name = held.name;
        e.remark = QStringLiteral("删除会员及其相关资料。") + notice;
        if (!d.openVisits.isEmpty()) e.remark += QStringLiteral("在店的消费单%1一并删除。").arg(d.openVisits.join(QStringLiteral("、")));
        // The factor -1 turns holdings into a loss: a balance of 50 is booked as -50.
        journalHoldings(c, e, held, -1);
    }
    tx.commit();
    return d;
}

} // namespace members
