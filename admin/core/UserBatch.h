#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QVector>

// The rules of "Добавить список пользователей": which lines of the text become learners and
// with which password, given the names the chosen group already holds.
namespace admin {

enum class BatchPassword {
    None,              // "Без пароля"
    FirstFourLetters,  // "Первые 4 буквы именя пользователя"
};

struct BatchUser {
    QByteArray Name;            // the whole line as typed, blanks included
    QByteArray PasswordDigest;

    bool operator==(const BatchUser &) const = default;
};

// The lines of the dialog's text, one per line (a line break of any system ends a line).
QByteArrayList batchLines(const QString &text);

// Empty lines are skipped, and so is a name that the group already holds or that an earlier
// line of the batch added (letter case aside). The password of "FirstFourLetters" is the
// digest of the line's first four characters, leading blanks counted, or of the whole line
// when it is shorter.
QVector<BatchUser> planBatch(const QByteArrayList &lines, const QByteArrayList &namesInGroup, BatchPassword passwords);

}  // namespace admin
