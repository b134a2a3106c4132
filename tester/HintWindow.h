#pragma once

#include "tester/TextWindow.h"

// "Подсказка": the hint of a question answered wrongly in education mode. Frameless, dragged
// by its title bar; "Ок", the close icon, Enter and Escape close it.
class TFHint : public TextWindow
{
    Q_OBJECT
public:
    // styles may be null; with one the hint text takes the scheme's frame colour.
    explicit TFHint(ui::StyleManager *styles = nullptr, QWidget *parent = nullptr);

    void setHint(const QString &text);
    QString hint() const;
};
