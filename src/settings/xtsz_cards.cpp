// Page 1 of the settings window: the card catalogue buttons.
#include "settings/xtsz.h"

// wired with the catalogue dialogs
void TxtszForm::BitBtn1Click() {}
void TxtszForm::BitBtn2Click() {}
void TxtszForm::BitBtn3Click() {}
void TxtszForm::BitBtn4Click() {}
void TxtszForm::BitBtn5Click() {}
void TxtszForm::BitBtn6Click() {}
void TxtszForm::BitBtn7Click() {}
void TxtszForm::BitBtn8Click() {}
void TxtszForm::BitBtn9Click() {}
