// Page 2 of the settings window: the goods catalogue buttons and the category filter.
#include "settings/xtsz.h"

// wired with the catalogue dialogs
void TxtszForm::BitBtn10Click() {}
void TxtszForm::BitBtn11Click() {}
void TxtszForm::BitBtn12Click() {}
void TxtszForm::BitBtn13Click() {}
void TxtszForm::BitBtn14Click() {}
void TxtszForm::BitBtn15Click() {}
void TxtszForm::BitBtn16Click() {}
void TxtszForm::BitBtn17Click() {}
void TxtszForm::BitBtn18Click() {}
void TxtszForm::BitBtn19Click() {}
void TxtszForm::ComboBox1Change() {}
