/*
 * Creates the two buttons and their row; the caller connects the confirm button and puts the row
 * into a layout.
 */
#include "ui/DialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace ui {

DialogButtons okCancelButtons(QDialog *dialog, const QString &okText, const QString &okName,
                              const QString &cancelName)
{
    auto *ok = new QPushButton(okText, dialog);
    ok->setObjectName(okName);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), dialog);
    cancel->setObjectName(cancelName);
    // Otherwise a focused cancel button would become the default one, and Enter would reject the
    // dialog.
    cancel->setAutoDefault(false);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return {ok, cancel, row};
}

}  // namespace ui
