#pragma once

#include "testdoc/KVTest.h"

#include <QString>
#include <QVector>

// What a click on a row of the test check leads to.
enum TBugAction { baNone = 0, baSave = 1, baGeneral = 2, baCriteria = 3, baQuestion = 4 };
// The row's icon.
enum TBugIcon { biWarning = 0, biError = 1 };

// One defect of the test: icon 0 warning, 1 error; action one of TBugAction; question the
// position (from 0) of the question concerned, or -1.
struct TBugRow {
    QString text;
    int icon;
    int action;
    int question;
    bool operator==(const TBugRow &) const = default;
};

// The defects of the test, in the order the check window lists them. Reads the document only.
QVector<TBugRow> CheckTest(const TKVTest &test);
