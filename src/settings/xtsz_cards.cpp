// Page 1 of the settings window: the card catalogue buttons.
#include "settings/xtsz.h"

#include "data/zelvoraDM.h"
#include "settings/cardfields.h"
#include "settings/cards.h"
#include "settings/czkdj.h"
#include "settings/jck.h"
#include "settings/yhfs.h"
#include "ui/messages.h"

#include <algorithm>

namespace {

// A closed dataset counts as having no rows. The delete handlers below, and the edit handler for
// schemes, ask this before they read a field of the current row.
bool hasRows(const db::Dataset& ds) { return ds.isOpen() && !ds.isEmpty(); }

// After a delete the list is read again and stays near the deleted row, as a dataset's own
// delete would leave it.
void reopenNear(db::Dataset& ds, int row)
{
    // The reopen comes first so that the record count below no longer includes the deleted row.
    ds.reopen();
    // Rows count from zero. With five rows, deleting row 4 leaves four, and min(4, 3) selects row
    // 3, the new last one; deleting row 1 stays on 1. Deleting the sole row passes -1.
    ds.setRecNo(std::min(row, ds.recordCount() - 1));
}

const QString kDeleteCaption = QStringLiteral("删除");

} // namespace

void TxtszForm::BitBtn1Click()
{
    if (czkdjForm->openForAdd()) setupGrid1();
}

void TxtszForm::BitBtn2Click()
{
    if (czkdjForm->openForEdit()) setupGrid1();
}

void TxtszForm::BitBtn3Click()
{
    db::Dataset& levels = zelvoraDMForm->ADODS_czkdj;
    if (!hasRows(levels)) return;
    // The default level is recognised by its name and refused before the user is asked to confirm.
    if (levels.value(fields::level::kName).toString() == cards::kDefaultLevel) {
        ui::showWarning(this, QStringLiteral("该级别是系统默认方式，不能被删除！"));
        return;
    }
    if (!ui::confirm(this, QStringLiteral("确定删除该等级信息吗？"), kDeleteCaption)) return;
    // The position is noted before the delete, because the reopen reads the list afresh.
    const int row = levels.recNo();
    cards::deleteLevel(zelvoraDMForm->mainADOC, levels.value(fields::level::kCode).toString());
    reopenNear(levels, row);
    setupGrid1();
}

void TxtszForm::BitBtn4Click()
{
    if (yhfsForm->openForAdd()) setupGrid2();
}

void TxtszForm::BitBtn5Click()
{
    const db::Dataset& schemes = zelvoraDMForm->ADODS_yhfs;
    if (!hasRows(schemes)) return;
    // The default scheme is barred from editing as well as from deletion, so the name is tested
    // before the dialog opens.
    if (schemes.value(fields::scheme::kName).toString() == cards::kDefaultScheme) {
        ui::showWarning(this, QStringLiteral("该优惠方式是系统默认方式，不能被修改！"));
        return;
    }
    if (yhfsForm->openForEdit()) setupGrid2();
}

void TxtszForm::BitBtn6Click()
{
    db::Dataset& schemes = zelvoraDMForm->ADODS_yhfs;
    if (!hasRows(schemes)) return;
    if (schemes.value(fields::scheme::kName).toString() == cards::kDefaultScheme) {
        ui::showWarning(this, QStringLiteral("该优惠方式是系统默认方式，不能被删除！"));
        return;
    }
    if (!ui::confirm(this, QStringLiteral("确定删除该优惠方式吗？"), kDeleteCaption)) return;
    const int row = schemes.recNo();
    cards::deleteScheme(zelvoraDMForm->mainADOC, schemes.value(fields::scheme::kCode).toString());
    reopenNear(schemes, row);
    setupGrid2();
}

void TxtszForm::BitBtn7Click()
{
    if (jckForm->openForAdd()) setupGrid3();
}

void TxtszForm::BitBtn8Click()
{
    if (jckForm->openForEdit()) setupGrid3();
}

void TxtszForm::BitBtn9Click()
{
    db::Dataset& counted = zelvoraDMForm->ADODS_jck;
    if (!hasRows(counted)) return;
    if (!ui::confirm(this, QStringLiteral("确定删除该计次卡信息吗？"), kDeleteCaption)) return;
    const int row = counted.recNo();
    // This list has no default row to protect. The delete takes the name along with the code, both
    // read from the current row before the reopen.
    cards::deleteCountCard(zelvoraDMForm->mainADOC, counted.value(fields::scheme::kCountCardCode).toString(),
                           counted.value(fields::scheme::kCountCardName).toString());
    reopenNear(counted, row);
    setupGrid3();
}
