#pragma once

#include "tester/TextWindow.h"

class QTextEdit;

// "Приветствие": a rich text to read before the attempt ("intro.rtf", the test's description).
// Frameless, dragged by its title bar, resized from the band along its edges; "Закрыть", the
// close icon, Enter and Escape close it, the maximise icon toggles maximised.
class TFWelcome : public TextWindow
{
    Q_OBJECT
public:
    static constexpr int kMinWidth = 250;
    static constexpr int kMinHeight = 180;

    // styles may be null; with one the text takes the scheme's frame colour.
    explicit TFWelcome(ui::StyleManager *styles = nullptr, QWidget *parent = nullptr);

    void loadRtf(const QByteArray &rtf);
    // False when the file can't be read; the text is then left empty.
    bool loadFile(const QString &path);
    // Whether there is anything to show.
    bool isEmpty() const;
    QTextEdit *richMemo() const { return text(); }
};
