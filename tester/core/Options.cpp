/*
 * Moves the tester's settings between the ini file, a TShowOptions and the command line. One table
 * pairs the Boolean keys with their struct members and serves both reading and writing; the texts
 * are handled one by one. LoadOptions overwrites all fields, so ApplyOptionSwitches has to come
 * after it, and it also needs the loaded AllowParamStrChange. Folders use '/' in memory and '\' in
 * the file.
 */
#include "tester/core/Options.h"

#include "common/Cp1251.h"
#include "common/EventLog.h"
#include "common/IniFile.h"
#include "common/ParamStr.h"
#include "testdoc/Digest.h"
#include "tester/core/Messages.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace {

constexpr auto kUnit = "UOptions";
const QByteArray kSection = "show";

// Ties a key to a struct member through a member pointer. A new Boolean needs an entry in the
// table and its name in SaveOptions as well: flag() writes nothing, and reports nothing, for a
// name the table lacks.
struct BoolKey {
    const char *name;
    bool TShowOptions::*field;
};

// File order of a new "tester.ini"; the three texts stand between as listed in writeAll.
const BoolKey kBoolKeys[] = {
    {"DumpData", &TShowOptions::DumpData},
    {"CurrentQuestion", &TShowOptions::CurrentQuestion},
    {"Time", &TShowOptions::Time},
    {"StripAccess", &TShowOptions::StripAccess},
    {"Header", &TShowOptions::Header},
    {"Indicators", &TShowOptions::Indicators},
    {"Results", &TShowOptions::Results},
    {"Restart", &TShowOptions::Restart},
    {"OpenLeftFile", &TShowOptions::OpenLeftFile},
    {"AllowParamStrChange", &TShowOptions::AllowParamStrChange},
    {"ShowTrueFalseRez", &TShowOptions::ShowTrueFalseRez},
    {"ShowBallsPercRez", &TShowOptions::ShowBallsPercRez},
    {"Maximize", &TShowOptions::Maximize},
    {"RetestAllow", &TShowOptions::RetestAllow},
};

// Folders are kept as the Windows edition writes them ("Tests\") and used with '/'.
QString folderToSetting(const QString &folder)
{
    QString value = folder;
    return value.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

// Integer switch values 0 and 1; anything else counts as absent.
void applyFlag(const TParamStr &params, const char *name, bool &field)
{
    const QString key = QString::fromLatin1(name);
    if (!params.HasKey(key))
        return;
    // "0" clears the field and "1" sets it; "2" or "yes" leaves it as the settings had it.
    bool ok = false;
    const int value = params.JoinedValues(key).toInt(&ok);
    if (ok && (value == 0 || value == 1))
        field = value == 1;
}

void applyText(const TParamStr &params, const char *name, QString &field)
{
    const QString key = QString::fromLatin1(name);
    // Unlike a flag, a text is taken as it comes whenever the switch is present.
    if (params.HasKey(key))
        field = params.JoinedValues(key);
}

// The letters whose stored form is these bytes, as a message names them.
QString lettersStoredAs(const QByteArray &bytes)
{
    QStringList letters;
    // The complement undoes itself, so a stored byte leads back to the letter typed: CR (0x0D)
    // gives 0xF2, which is «т» in Windows-1251, and LF (0x0A) gives 0xF5, «х».
    for (const char stored : bytes)
        letters.append(QStringLiteral("«") + cp1251::toUnicode(QByteArray(1, char(~stored))) + QStringLiteral("»"));
    return letters.join(QStringLiteral(", "));
}

const QByteArray kLineBreaks("\r\n", 2);
// Blanks the file drops around a value, besides the line breaks refused anywhere.
const QByteArray kTrimmedBlanks(" \t\v\f", 4);

}  // namespace

QString RetestKeyProblem(const QString &code)
{
    const QByteArray bytes = cp1251::fromUnicode(code);
    // The checks below look at the bytes as the file would hold them, not at the letters typed.
    // They don't exclude each other, so one code can collect several problems.
    const QByteArray stored = ScrambleText(bytes);
    QStringList problems;
    // A letter outside Windows-1251 doesn't survive the way there and back, so the comparison
    // shows it.
    if (cp1251::toUnicode(bytes) != code)
        problems.append(testerText("sKeyNotInCodePage"));
    if (std::any_of(stored.begin(), stored.end(), [](char c) { return kLineBreaks.contains(c); }))
        problems.append(testerText("sKeyLettersForbidden").arg(lettersStoredAs(kLineBreaks)));
    // Only the two ends count, as blanks inside a value are kept. A space (0x20) is the stored
    // form of «Я» (0xDF), so a code can't begin or end with that letter.
    if (!stored.isEmpty() && (kTrimmedBlanks.contains(stored.front()) || kTrimmedBlanks.contains(stored.back())))
        problems.append(testerText("sKeyLettersAtEnds")
                            .arg(lettersStoredAs(kTrimmedBlanks)));
    // The quotes are the stored forms of «Э» and «Ш». A single byte can't be a pair of quotes,
    // hence the size test, which also guards front() and back() on an empty code.
    if (stored.size() >= 2 && stored.front() == stored.back() && (stored.front() == '"' || stored.front() == '\''))
        problems.append(testerText("sKeySameLetterAtEnds")
                            .arg(lettersStoredAs("\"'")));
    if (problems.isEmpty())
        return {};
    return testerText("sKeyNotStorable") +
           problems.join(QLatin1Char('\n'));
}

QString folderFromSetting(const QString &value)
{
    QString folder = value;
    return folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

void SetDefaultOptions(TShowOptions &options)
{
    LogEvent(kUnit, QStringLiteral("Set default options"));
    options = TShowOptions{};
}

void LoadOptions(TShowOptions &options, const QString &fileName)
{
    LogEvent(kUnit, QStringLiteral("Load options"));
    if (!QFileInfo::exists(fileName)) {
        SetDefaultOptions(options);
        // The result is not checked: where the file can't be written, the run still goes on with
        // the defaults.
        SaveOptions(options, fileName);
        return;
    }
    const IniFile ini(fileName);
    // Booleans fall back to a fresh struct's values, not to what the caller's options held before.
    const TShowOptions defaults;
    for (const BoolKey &key : kBoolKeys)
        options.*key.field = ini.readBool(kSection, key.name, defaults.*key.field);
    options.TestDir = folderFromSetting(ini.readText(kSection, "TestDir"));
    options.DBDir = folderFromSetting(ini.readText(kSection, "DBDir"));
    options.Theme = ini.readText(kSection, "Theme");
    options.Language = ini.readText(kSection, "Language");
    // Scrambling is its own inverse, so the same call restores the code. The value is read as raw
    // bytes and decoded only after that, because the scrambled bytes are not meaningful text.
    options.RetestKey = cp1251::toUnicode(ScrambleText(ini.readString(kSection, "RetestKey")));
}

bool SaveOptions(const TShowOptions &options, const QString &fileName)
{
    LogEvent(kUnit, QStringLiteral("Save options"));
    IniFile ini(fileName);
    ini.setDeferredWrites(true);
    bool ok = true;
    auto flag = [&](const char *name) {
        for (const BoolKey &key : kBoolKeys) {
            // With &= the write still takes place after an earlier failure, and the failure is
            // remembered to the end.
            if (qstrcmp(key.name, name) == 0)
                ok &= ini.writeBool(kSection, name, options.*key.field);
        }
    };
    auto text = [&](const char *name, const QString &value) { ok &= ini.writeText(kSection, name, value); };
    // The names are spelled out because the order of calls sets the order of keys in a new file;
    // Maximize and RetestAllow follow the texts.
    for (const char *name : {"DumpData", "CurrentQuestion", "Time", "StripAccess", "Header", "Indicators",
                             "Results", "Restart", "OpenLeftFile", "AllowParamStrChange", "ShowTrueFalseRez",
                             "ShowBallsPercRez"})
        flag(name);
    text("TestDir", folderToSetting(options.TestDir));
    text("Language", options.Language);
    text("DBDir", folderToSetting(options.DBDir));
    text("Theme", options.Theme);
    flag("Maximize");
    flag("RetestAllow");
    ok &= ini.writeString(kSection, "RetestKey", ScrambleText(cp1251::fromUnicode(options.RetestKey)));
    // save() is reached only if all the deferred writes succeeded.
    return ok && ini.save();
}

void ApplyOptionSwitches(TShowOptions &options, const TParamStr &params)
{
    // The loaded settings decide whether the command line counts at all, and no switch can change
    // this field.
    if (!options.AllowParamStrChange)
        return;
    applyFlag(params, "/header", options.Header);
    applyFlag(params, "/time", options.Time);
    applyFlag(params, "/question", options.CurrentQuestion);
    applyFlag(params, "/indicates", options.Indicators);
    applyFlag(params, "/results", options.Results);
    applyFlag(params, "/leftfile", options.OpenLeftFile);
    applyText(params, "/Theme", options.Theme);
    // Goes through a copy so that a folder typed as "D:\Tests" is turned into "D:/Tests". Without
    // the switch the copy brings back the folder already set.
    QString testDir = options.TestDir;
    applyText(params, "/TestDir", testDir);
    options.TestDir = folderFromSetting(testDir);
    QString dbDir = options.DBDir;
    applyText(params, "/DBDir", dbDir);
    options.DBDir = folderFromSetting(dbDir);
    applyFlag(params, "/Maximize", options.Maximize);
}
