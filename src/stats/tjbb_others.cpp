// The launcher's buttons of the exchange, stock, goods, comprehensive and commission statistics.
#include "stats/tjbb.h"

#include "signin/rights.h"
#include "stats/dhsptj.h"
#include "stats/kcsptj.h"
#include "stats/spxftj.h"
#include "stats/ygtctj.h"
#include "stats/zhtj.h"

#include <QString>

void TtjbbForm::fcShapeBtn4Click()
{
    if (!requireRight(this, QStringLiteral("兑换商品统计"))) return;
    dhsptjForm->Open();
}

void TtjbbForm::fcShapeBtn5Click()
{
    if (!requireRight(this, QStringLiteral("库存商品统计"))) return;
    kcsptjForm->Open();
}

void TtjbbForm::fcShapeBtn6Click()
{
    if (!requireRight(this, QStringLiteral("商品消费统计"))) return;
    // Queries both pages for today before the window shows, so a refused right above also saves
    // those reads.
    spxftjForm->Open();
}

void TtjbbForm::fcShapeBtn7Click()
{
    if (!requireRight(this, QStringLiteral("综合统计"))) return;
    zhtjForm->Open();
}

void TtjbbForm::fcShapeBtn8Click()
{
    if (!requireRight(this, QStringLiteral("员工提成统计"))) return;
    // Opening empties the commission work tables, which is one more reason to check the right
    // first; the sums appear only after a query in that window.
    ygtctjForm->Open();
}
