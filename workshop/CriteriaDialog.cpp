#include "workshop/CriteriaDialog.h"

TFCriteriesNew::TFCriteriesNew(QWidget *parent) : QDialog(parent) { setObjectName(QStringLiteral("FCriteriesNew")); }
TFCriteriesNew::~TFCriteriesNew() = default;
bool TFCriteriesNew::edit(TKVTest &) { return false; }
void TFCriteriesNew::fill(const TTestCriteries &) {}
void TFCriteriesNew::store(TTestCriteries &) const {}
void TFCriteriesNew::setMarkCount(int) {}
QString TFCriteriesNew::coupleBoundaries(int, int, const QString &typed) { return typed; }
