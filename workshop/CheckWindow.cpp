#include "workshop/CheckWindow.h"

#include <QKeyEvent>

TFCheckBug::TFCheckBug(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("FCheckBug")); }
TFCheckBug::~TFCheckBug() = default;
void TFCheckBug::showFor(const TKVTest &) {}
void TFCheckBug::keyPressEvent(QKeyEvent *event) { QWidget::keyPressEvent(event); }
void TFCheckBug::rebuild(const TKVTest &) {}
void TFCheckBug::actOnRow(int) {}
