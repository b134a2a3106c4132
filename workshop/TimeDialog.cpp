#include "workshop/TimeDialog.h"

TFTimeDlg::TFTimeDlg(QWidget *parent) : QDialog(parent) { setObjectName(QStringLiteral("FTimeDlg")); }
TFTimeDlg::~TFTimeDlg() = default;
bool TFTimeDlg::edit(TKVTest &) { return false; }
void TFTimeDlg::confirm() {}
