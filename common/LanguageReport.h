#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// One text a language file may translate: a property path with its built-in text (lists
// joined by the separator) or a message name with its text.
struct TranslatableText {
    enum Kind { Property, Message };
    Kind kind = Property;
    QString key;
    QString builtIn;
    QString fileValue;  // the language file's own value for it, empty when it has none
    bool covered = false;
};

// What a language file reaches in a running program: every translatable text of its windows
// and modules and of its messages, and the file's keys that reach nothing.
struct LanguageReport {
    QVector<TranslatableText> texts;
    QStringList unreachedKeys;  // "Translations/path" or "Messages/name"
};

// The report as lines of tab-separated fields, as a program prints it for "kelvra lang":
// "T|M <tab> key <tab> built-in <tab> file value <tab> 0|1" and "U <tab> key"; tabs, line
// breaks and backslashes inside fields are written as \t, \n and \\.
QString formatReport(const LanguageReport &report);
LanguageReport parseReport(const QString &text);
