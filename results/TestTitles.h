#pragma once

#include <QByteArray>

namespace admin {

// An attempt's title is the test's title, with "(таймер)" after it when the time ran out and
// "(Незавершенный тест)" when the attempt was left unfinished. Lists of tests show each test
// once, under its own title.
struct AttemptTitle {
    QByteArray test;  // Windows-1251, without the suffixes
    bool unfinished = false;
};

AttemptTitle splitAttemptTitle(const QByteArray &caption);

// The suffixes themselves, in Windows-1251.
QByteArray timerSuffix();
QByteArray unfinishedSuffix();

}  // namespace admin
