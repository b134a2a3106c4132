#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;

namespace ui {

// A property as the language files name it ("Caption", "Hint", "Items", "Lines", "Text",
// "Columns[2].Caption", "Width", …) on the Qt object that shows it. List properties are read
// and written as items; the others as one text in items[0].
struct TranslatableProperty {
    bool isList = false;
    std::function<QStringList()> read;
    // False when the value can't be taken (an integer property given something else).
    std::function<bool(const QString &value, const QStringList &items)> write;
};

// The property of that name on the object, or nothing when the object has no such property.
std::optional<TranslatableProperty> translatableProperty(QObject *object, const QString &name);

// The text properties a language file would translate on the object, those that show a text
// now: "Caption", "Hint", "Items", "Lines" and "Columns[n].Caption" by the object's kind.
QStringList shownTextProperties(QObject *object);

}  // namespace ui
