#pragma once

#include <QByteArrayList>
#include <QByteArrayView>
#include <QStringList>
#include <QStringView>

// Names in the order a Russian reader expects in a list of groups, learners or categories:
// letters compared without regard to case, Ё filed with Е (and ё with е), numbers written in a
// name in number order ("5А" before "10 класс"). Names that differ only there keep a fixed
// order: Е before Ё, then the plain code order.
namespace names {

// Negative, zero or positive, like QString::compare.
int compareNames(QStringView a, QStringView b);
// The same for Windows-1251 bytes, as the tables hold names.
int compareNames(QByteArrayView a, QByteArrayView b);

void sortNames(QStringList &list);
void sortNames(QByteArrayList &list);

}  // namespace names
