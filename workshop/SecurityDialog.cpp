#include "workshop/SecurityDialog.h"

TFSecurity::TFSecurity(QWidget *parent) : QDialog(parent) { setObjectName(QStringLiteral("FSecurity")); }
TFSecurity::~TFSecurity() = default;
bool TFSecurity::edit(TKVTest &) { return false; }
void TFSecurity::confirm() {}
