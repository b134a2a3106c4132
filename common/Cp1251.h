#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows-1251, the code page of every text in the suite's files.
namespace cp1251 {

QString toUnicode(QByteArrayView bytes);
// A character the code page lacks becomes '?'.
QByteArray fromUnicode(QStringView text);

// Case rules of the code page: Latin A-Z/a-z, Cyrillic А-Я/а-я, Ё/ё and the other
// letters of the upper half (Ђ/ђ, Ѓ/ѓ, Є/є, ...).
char toUpper(char c);
char toLower(char c);
QByteArray toUpper(QByteArrayView bytes);
QByteArray toLower(QByteArrayView bytes);
bool equalsIgnoreCase(QByteArrayView a, QByteArrayView b);

}  // namespace cp1251
