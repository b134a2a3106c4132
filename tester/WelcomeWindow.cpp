/*
 * Fills the text window's document from RTF bytes, given directly or read from a file, and tells
 * the caller whether there is anything in it.
 */
#include "tester/WelcomeWindow.h"

#include "richtext/RichText.h"

#include <QFile>
#include <QTextEdit>

TFWelcome::TFWelcome(ui::StyleManager *styles, QWidget *parent)
    : TextWindow({QStringLiteral("FWelcome"), QStringLiteral("Приветствие"), QStringLiteral("RichMemo"),
                  QStringLiteral("Закрыть"), QStringLiteral("BtnClose"), true},
                 styles, parent)
{
    setMinimumSize(kMinWidth, kMinHeight);
    resize(640, 480);
}

void TFWelcome::loadRtf(const QByteArray &rtf)
{
    richtext::readRtf(rtf, *text()->document());
}

bool TFWelcome::loadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Clearing here keeps a text loaded earlier from staying on view after a failed open.
        text()->clear();
        return false;
    }
    loadRtf(file.readAll());
    return true;
}

bool TFWelcome::isEmpty() const
{
    return text()->document()->isEmpty();
}
