/*
 * Shows the settings dialogs once as empty additions and once or twice as edits. prepareEdit()
 * takes no argument, so the edit shots call xtszForm->prepare() first and, where a particular row
 * is wanted, move the dataset to it before opening the dialog.
 */
#include "data/zelvoraDM.h"
#include "settings/czkdj.h"
#include "settings/jck.h"
#include "settings/xtsz.h"
#include "settings/yhfs.h"
#include "shots.h"

SHOT("czkdjForm")
{
    czkdjForm->prepareAdd();
    return czkdjForm;
}

SHOT("czkdjForm_edit")
{
    xtszForm->prepare();
    zelvoraDMForm->ADODS_czkdj.setRecNo(1);
    czkdjForm->prepareEdit();
    return czkdjForm;
}

SHOT("yhfsForm")
{
    yhfsForm->prepareAdd();
    return yhfsForm;
}

SHOT("yhfsForm_edit_kind1")
{
    xtszForm->prepare();
    zelvoraDMForm->ADODS_yhfs.setRecNo(1);
    yhfsForm->prepareEdit();
    return yhfsForm;
}

SHOT("yhfsForm_edit_kind2")
{
    xtszForm->prepare();
    // Another record than in the kind1 shot, so that the dialog shows its other kind.
    zelvoraDMForm->ADODS_yhfs.setRecNo(2);
    yhfsForm->prepareEdit();
    return yhfsForm;
}

SHOT("jckForm")
{
    jckForm->prepareAdd();
    return jckForm;
}

SHOT("jckForm_edit")
{
    xtszForm->prepare();
    jckForm->prepareEdit();
    return jckForm;
}
