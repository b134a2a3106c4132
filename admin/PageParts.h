#pragma once

#include <QString>

class QPushButton;
class QWidget;

// Pieces the main window's pages share.
namespace pageparts {

// A push button named for language files and tests. It never takes Enter for itself: on a page
// Enter belongs to the page's default button.
QPushButton *button(const QString &text, const QString &name, QWidget *parent);

}  // namespace pageparts
