#pragma once

#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace ui {

// The confirm and cancel buttons of a dialog, right-aligned in one row. The confirm button is
// the default one (Enter); the cancel button rejects the dialog (as Esc does). What confirming
// does is left to the dialog.
struct DialogButtons {
    QPushButton *ok;
    QPushButton *cancel;
    QHBoxLayout *row;
};

DialogButtons okCancelButtons(QDialog *dialog, const QString &okText, const QString &okName,
                              const QString &cancelName);

}  // namespace ui
