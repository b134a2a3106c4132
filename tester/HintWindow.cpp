/*
 * Shows a question's hint in a small text window, with the frame and button supplied by
 * TextWindow.
 */
#include "tester/HintWindow.h"

#include <QTextEdit>

TFHint::TFHint(ui::StyleManager *styles, QWidget *parent)
    : TextWindow({QStringLiteral("FHint"), QStringLiteral("Подсказка"), QStringLiteral("RichHint"),
                  QStringLiteral("Ок"), QStringLiteral("BtnOk"), false},
                 styles, parent)
{
    resize(420, 260);
}

void TFHint::setHint(const QString &hintText)
{
    // Set as plain text, so markup in a hint is shown literally.
    text()->setPlainText(hintText);
}

QString TFHint::hint() const
{
    return text()->toPlainText();
}
