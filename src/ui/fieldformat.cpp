/*
 * Maps a field's name to a kind through a fixed table, and a value plus its kind to the text
 * shown. A caller can look the kind up once and format many values with it, or use the header's
 * overload that does both steps per value. The value's type decides whether it counts as a number,
 * and the kind then decides the decimals.
 */
#include "ui/fieldformat.h"

#include "core/decimal.h"
#include "core/formats.h"

#include <QHash>

namespace ui {

FieldKind fieldKind(const QString& fieldName)
{
    // Built on the first call and shared afterwards. A name must match exactly, and an unlisted
    // one gives Plain. A name put in two lists would take the later kind, since insert replaces
    // the earlier entry.
    static const QHash<QString, FieldKind> kinds = [] {
        QHash<QString, FieldKind> k;
        for (const char16_t* n : {u"预售单价", u"进货单价", u"单价", u"原价", u"折后单价", u"售价", u"进价",
                                  u"合计", u"合计金额", u"折后金额", u"总金额", u"消费金额", u"消费总额",
                                  u"交费金额", u"优惠金额", u"续费金额", u"初始金额", u"转换现金", u"服务金额",
                                  u"余额提醒金额", u"提成金额", u"进货总价", u"库存总价", u"消费积分", u"累计积分",
                                  u"金额变动", u"余额", u"收款金额"})
            k.insert(QString::fromUtf16(n), FieldKind::Money);
        for (const char16_t* n : {u"服务次数", u"剩余次数", u"消费次数", u"次数变动"})
            k.insert(QString::fromUtf16(n), FieldKind::Uses);
        for (const char16_t* n : {u"会员积分", u"所得积分", u"兑换积分", u"剩余积分", u"推荐分数", u"积分区间（上）",
                                  u"积分区间（下）", u"积分变动", u"积分"})
            k.insert(QString::fromUtf16(n), FieldKind::Points);
        for (const char16_t* n : {u"服务折扣", u"产品折扣", u"折扣率", u"最低折扣", u"优惠量", u"提成比例",
                                  u"提成比例/金额", u"提成比例(%)"})
            k.insert(QString::fromUtf16(n), FieldKind::Rate);
        for (const char16_t* n : {u"卡内金额", u"卡内余额/次数", u"累计消费", u"消费金额/次数"})
            k.insert(QString::fromUtf16(n), FieldKind::Balance);
        for (const char16_t* n : {u"数量", u"进货数量", u"消费数量", u"库存量", u"库存数量", u"人数"})
            k.insert(QString::fromUtf16(n), FieldKind::Quantity);
        return k;
    }();
    return kinds.value(fieldName, FieldKind::Plain);
}

QString formatField(FieldKind kind, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return {};
    const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ||
                        v.typeId() == QMetaType::Int || v.metaType() == QMetaType::fromType<Decimal>();
    if (!number) {
        // A number kept as text is shown in its kind's form; any other text as it is. A plain
        // field's text is never read as a number: a column fit formats thousands of them.
        if (kind == FieldKind::Plain) return v.toString();
        const QString text = v.toString();
        bool ok = false;
        // The double only tests whether the text is a number; the figure itself is converted
        // through Decimal below. So "12.5" in a money field shows as 12.50, while "abc" stays
        // "abc".
        text.toDouble(&ok);
        if (!ok) return text;
    }
    switch (kind) {
    case FieldKind::Money:
    case FieldKind::Balance: return fmt::money(v);
    case FieldKind::Uses:
    case FieldKind::Points: return Decimal::fromVariant(v).toString(0);
    default: break;
    }
    // Rate, Quantity and Plain values end here. Doubles and numeric texts take Decimal's shortest
    // form; integers print as they are.
    if (v.typeId() == QMetaType::Double || !number) return Decimal::fromVariant(v).toString();
    if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>().toString();
    return v.toString();
}

} // namespace ui
