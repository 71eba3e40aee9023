/*
 * Registers the windows used while serving a customer. The gkxfForm shots drive the form through
 * its own click handlers, while the others pass fixed values to Prepare or straight into the
 * widgets. Amounts are worked out beforehand and have to agree with each other.
 */
#include "data/zelvoraDM.h"
#include "core/decimal.h"
#include "fixture.h"
#include "shots.h"
#include "ui/moneyedit.h"
#include "visits/consumption.h"
#include "visits/gkxf.h"
#include "visits/tcsz.h"
#include "visits/xzxfsp.h"
#include "visits/ygtc.h"
#include "visits/zdydj.h"

#include <QLabel>
#include <QLineEdit>

namespace {
// Parses text, so values such as 0.95 do not pass through a binary double.
Decimal dec(const char* s) { return Decimal::parse(QString::fromUtf8(s)); }
}

SHOT("gkxfForm")
{
    gkxfForm->PrepareNewVisit();
    gkxfForm->SpeedButton2Click();
    // 孙美玲, the one member not in the shop.
    db::Dataset& members = zelvoraDMForm->ADODS_xfhy;
    // Leaves the dataset on the row whose first column is 0020, which must happen before
    // BitBtn7Click acts on the current record. Without a match the position stays unchanged.
    for (int r = 0; r < members.recordCount(); ++r)
        if (members.valueAt(r, 0).toString() == QStringLiteral("0020")) members.setRecNo(r);
    gkxfForm->BitBtn7Click();
    return gkxfForm;
}

SHOT("gkxfForm-chooser")
{
    gkxfForm->PrepareNewVisit();
    gkxfForm->SpeedButton2Click();
    return gkxfForm;
}

SHOT("xzxfspForm")
{
    xzxfspForm->Prepare({.visitNo = QStringLiteral("20261220009"), .card = QStringLiteral("0012"),
                         .name = QStringLiteral("李晓红"), .level = QStringLiteral("银卡会员"),
                         .scheme = QStringLiteral("不优惠")});
    // Goods without a commission rule, so no commission window opens here.
    xzxfspForm->AddLine({QStringLiteral("S003"), QStringLiteral("面部护理"), dec("128"), dec("1"), dec("0.9"), dec("115.20"), dec("115.20")},
                        QStringLiteral("1"));
    // 68 * 0.95 = 64.60 each, and two make 129.20.
    xzxfspForm->AddLine({QStringLiteral("P001"), QStringLiteral("洗发水"), dec("68"), dec("2"), dec("0.95"), dec("64.60"), dec("129.20")},
                        QStringLiteral("2"));
    return xzxfspForm;
}

SHOT("zdydjForm")
{
    zdydjForm->Prepare(QStringLiteral("P001"), QStringLiteral("洗发水"), dec("68"), dec("0.95"));
    return zdydjForm;
}

SHOT("ygtcForm")
{
    // The unit amount is the price after discount: 38.00 * 0.9 = 34.20.
    ygtcForm->Prepare({.kind = 1, .share = dec("10"), .unitAmount = dec("34.20"), .lineMark = 1,
                       .goodsCode = QStringLiteral("S001"), .goodsName = QStringLiteral("洗剪吹"),
                       .priceText = QStringLiteral("38.00元"), .quantityText = QStringLiteral("1.00")});
    return ygtcForm;
}

SHOT("tcszForm")
{
    // Nothing is calculated here, so the 8.00 in this sentence and in Edit1 must be changed
    // together.
    tcszForm->Label1->setText(QStringLiteral("该商品已有1个员工参与提成，提成比例还剩8.00%。"));
    tcszForm->Label2->setText(QStringLiteral("本员工提成比例："));
    tcszForm->Label3->setText(QStringLiteral("%"));
    tcszForm->Edit1->setText(QStringLiteral("8.00"));
    return tcszForm;
}
