#include "workshop/GeneralOptionsDialog.h"

TFGeneralOpt::TFGeneralOpt(QWidget *parent) : QDialog(parent) { setObjectName(QStringLiteral("FGeneralOpt")); }
TFGeneralOpt::~TFGeneralOpt() = default;
bool TFGeneralOpt::edit(TKVTest &) { return false; }
void TFGeneralOpt::fill(const TKVTest &) {}
void TFGeneralOpt::store(TKVTest &) const {}
