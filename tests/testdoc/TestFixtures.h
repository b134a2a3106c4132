#pragma once

#include "testdoc/KVTest.h"
#include "testdoc/TestFile.h"

#include <QStringList>

// A test with one question of every kind, Cyrillic texts and criteria.
TKVTest makeSampleTest();

// The file bytes of a test in any identifier and body version, written field by field here
// so that the loader is checked against an independent writer.
QByteArray encodeAs(const TKVTest &test, const QByteArray &id, const QByteArray &version);

// Answers the loader's questions from a script and records its messages.
class ScriptedUi : public TestFileUi
{
public:
    std::optional<QString> password;
    int passwordPrompts = 0;
    QStringList messages;

    void showMessage(const QString &text) override { messages.append(text); }
    std::optional<QString> askPassword() override
    {
        ++passwordPrompts;
        return password;
    }
};
