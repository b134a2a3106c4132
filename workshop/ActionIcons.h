#pragma once

#include <QIcon>

// Icons of the editor's tool bar that the desktop style has no standard picture for, drawn so
// that they read at 16 and 24 pixels.
namespace actionicons {

QIcon padlock();
QIcon settings();
QIcon clock();
QIcon criteria();
QIcon check();

}  // namespace actionicons
