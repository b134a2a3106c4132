#pragma once

#include <QString>

class TParamStr;

// The tester's settings, named after their keys in "tester.ini" (section "show").
struct TShowOptions {
    bool CurrentQuestion = true;
    bool Time = true;
    bool Header = true;
    bool Indicators = true;
    bool Results = true;
    bool ShowTrueFalseRez = true;
    bool ShowBallsPercRez = true;
    QString TestDir = QStringLiteral("Tests/");
    QString DBDir = QStringLiteral("DB/");
    QString Theme = QStringLiteral("XP Blue");
    bool OpenLeftFile = true;
    bool Restart = false;
    bool Maximize = false;
    bool AllowParamStrChange = true;
    bool RetestAllow = true;
    QString Language;
    QString RetestKey;  // stored scrambled
    bool StripAccess = false;
    bool DumpData = true;
    bool operator==(const TShowOptions &) const = default;
};

void SetDefaultOptions(TShowOptions &options);
// A missing file gives the defaults and is written at once. A missing Boolean key reads as its
// default; a missing text key reads as empty.
void LoadOptions(TShowOptions &options, const QString &fileName);
// Writes all nineteen keys; false when the file can't be written.
bool SaveOptions(const TShowOptions &options, const QString &fileName);

// Why an unlock code would not read back from "tester.ini" exactly as typed, or empty when it
// would. The code is stored as the byte complement of its Windows-1251 letters, and the file
// ends a line at CR and LF, drops blanks around a value and matching quotes around it.
QString RetestKeyProblem(const QString &code);

// The display and path switches of the command line, when the settings allow them. They last
// for the run only.
void ApplyOptionSwitches(TShowOptions &options, const TParamStr &params);

// Backslashes of the Windows edition become '/'.
QString folderFromSetting(const QString &value);
