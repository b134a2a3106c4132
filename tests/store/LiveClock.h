#pragma once

#include "results/LiveStatus.h"

// A clock of the room that a test moves by hand.
struct LiveClock {
    QDateTime now = QDateTime(QDate(2026, 12, 16), QTime(9, 0), Qt::UTC);
    live::Clock clock()
    {
        return [this] { return now; };
    }
    void pass(int seconds) { now = now.addSecs(seconds); }
};
