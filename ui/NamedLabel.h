#pragma once

#include <QLabel>

namespace ui {

// A label that a language file reaches by its name.
inline QLabel *namedLabel(const char *name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

}  // namespace ui
