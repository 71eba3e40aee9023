/*
 * Looks up who has an open visit and what belongs to a chosen caption. The caption is the key
 * between list and details: listCaption makes it from a card or a name, cardOfCaption takes it
 * apart, and panelFor then searches by the one or the other. The queries run on datasets shared
 * through zelvoraDMForm, so each is closed again after reading.
 */
#include "mainwin/instore.h"

#include "data/zelvoraDM.h"
#include "core/formats.h"

namespace instore {

namespace {

const QString kMemberPrefix = QStringLiteral("会员");
constexpr qint64 kCountCard = 3;

// The condition goes into the SQL text as it stands, so it must be a constant of the code; the
// value is bound as a parameter. Of several open visits the first row is taken.
std::optional<Visit> openVisitWhere(const QString& condition, const QString& param, const QString& value)
{
    db::Dataset& q = zelvoraDMForm->ADOQ_change;
    q.setCommandText(QStringLiteral("select [消费编号],[消费时间] from [顾客消费] where %1 and [是否结帐]=0").arg(condition));
    q.setParam(param, value);
    q.open();
    std::optional<Visit> v;
    if (q.recordCount() > 0) {
        const QVariant time = q.value(QStringLiteral("消费时间"));
        v = Visit{q.value(QStringLiteral("消费编号")).toString(), fmt::shortDate(time), fmt::timeOfDay(time)};
    }
    q.close();
    return v;
}

// Answers 0 when the scheme is not found, so its amounts are not treated as uses.
qint64 schemeKind(const QString& schemeName)
{
    db::Dataset& q = zelvoraDMForm->ADOQ_yhbh;
    q.close();
    q.setParam(QStringLiteral(":hykmc"), schemeName);
    q.open();
    const qint64 kind = q.recordCount() > 0 ? q.value(QStringLiteral("优惠编号")).toLongLong() : 0;
    q.close();
    return kind;
}

std::optional<Member> memberByCard(const QString& card)
{
    db::Dataset& q = zelvoraDMForm->ADOQ_hykhxx;
    q.close();
    q.setParam(QStringLiteral(":hykh"), card);
    q.open();
    if (q.recordCount() == 0) {
        q.close();
        return std::nullopt;
    }
    Member m;
    m.card = q.value(QStringLiteral("会员卡号")).toString();
    m.name = q.value(QStringLiteral("会员姓名")).toString();
    m.level = q.value(QStringLiteral("会员等级")).toString();
    m.scheme = q.value(QStringLiteral("优惠方式")).toString();
    m.visits = fmt::times(q.value(QStringLiteral("消费次数")));
    m.points = fmt::points(q.value(QStringLiteral("会员积分")));
    m.state = q.value(QStringLiteral("当前状态")).toString();
    // Kept as raw values: their format depends on the scheme, which is looked up only after this
    // dataset is closed.
    const QVariant balance = q.value(QStringLiteral("卡内金额"));
    const QVariant total = q.value(QStringLiteral("累计消费"));
    q.close();
    // A count card holds uses, not money.
    const bool countCard = schemeKind(m.scheme) == kCountCard;
    m.balance = fmt::balance(balance, countCard);
    m.total = fmt::balance(total, countCard);
    return m;
}

} // namespace

QString listCaption(const QString& card, const QString& customerName)
{
    return card.isEmpty() ? customerName : kMemberPrefix + card;
}

// “会员1024” gives “1024” and a bare “会员” an empty string; no value at all means a walk-in.
std::optional<QString> cardOfCaption(const QString& caption)
{
    if (!caption.startsWith(kMemberPrefix)) return std::nullopt;
    return caption.mid(kMemberPrefix.size());
}

QList<Customer> openVisits()
{
    db::Dataset& q = zelvoraDMForm->ADODS_listgk;
    q.close();
    q.open();
    QList<Customer> out;
    // The second value of an entry is true only for the gender “女”; an empty or other one gives
    // false.
    for (int r = 0; r < q.recordCount(); ++r)
        out.append({listCaption(q.valueAt(r, QStringLiteral("会员卡号")).toString(), q.valueAt(r, QStringLiteral("顾客名称")).toString()),
                    q.valueAt(r, QStringLiteral("顾客性别")).toString() == QStringLiteral("女")});
    q.close();
    return out;
}

Panel panelFor(const QString& caption)
{
    Panel p;
    const std::optional<QString> card = cardOfCaption(caption);
    if (!card) {
        p.walkInName = caption;
        p.visit = openVisitWhere(QStringLiteral("[顾客名称]=:gkmc"), QStringLiteral(":gkmc"), caption);
        return p;
    }
    // Walk-ins carry an empty card number: a bare "会员" must not pick up one of their visits.
    if (card->isEmpty()) return p;
    // A card without a member record leaves member empty, and its open visit is still searched.
    p.member = memberByCard(*card);
    p.visit = openVisitWhere(QStringLiteral("[会员卡号]=:hykh"), QStringLiteral(":hykh"), *card);
    return p;
}

std::optional<int> findCaption(const QStringList& captions, const QString& typed)
{
    const QString needle = typed.trimmed();
    if (needle.isEmpty()) return std::nullopt;
    // The first match in list order wins, so a short entry may stand for several captions.
    for (int i = 0; i < captions.size(); ++i)
        if (text::containsLiteral(captions.at(i), needle)) return i;
    return std::nullopt;
}

} // namespace instore
