#include "settings/xtsz.h"

#include "app/formregistry.h"

REGISTER_FORM(TxtszForm, xtszForm);

TxtszForm::TxtszForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("xtszForm"));
    setWindowTitle(QStringLiteral("系统设置"));
}

int TxtszForm::prepareAndShow() { prepare(); return exec(); }
void TxtszForm::prepare() {}
void TxtszForm::FormCreate() {}
void TxtszForm::FormClose() {}
void TxtszForm::BitBtn20Click() {}
void TxtszForm::BitBtn21Click() {}
void TxtszForm::BitBtn22Click() {}
void TxtszForm::SpeedButton1Click() {}
void TxtszForm::SpeedButton2Click() {}
void TxtszForm::SpeedButton3Click() {}
void TxtszForm::DBGrid8CellClick() {}
void TxtszForm::DBGrid8DblClick() {}
void TxtszForm::TreeView1MouseDown(QTreeWidgetItem*) {}
void TxtszForm::TreeView1DblClick() {}
void TxtszForm::BitBtn26Click() {}
void TxtszForm::BitBtn27Click() {}
void TxtszForm::BitBtn28Click() {}
void TxtszForm::setupGrid1() {}
void TxtszForm::setupGrid2() {}
void TxtszForm::setupGrid3() {}
void TxtszForm::setupGrid4() {}
void TxtszForm::setupGrid5() {}
void TxtszForm::setupGrid6() {}
void TxtszForm::setupGrid7() {}
void TxtszForm::setupGrid8() {}
void TxtszForm::setupGrid9() {}
void TxtszForm::rebuildGoodsTree() {}
void TxtszForm::done(int r) { QDialog::done(r); }
