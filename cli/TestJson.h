#pragma once

#include "testdoc/KVTest.h"

#include <QJsonObject>
#include <QString>
#include <stdexcept>

// A test as JSON: top-level keys named as the document's fields, "Questions" in test order,
// rich texts as {"rtf": base64, "text": plain text}, lines as arrays of strings.
QJsonObject testToJson(const TKVTest &test);

// Input that isn't a test: what is wrong, naming the field.
class JsonTestError : public std::runtime_error
{
public:
    explicit JsonTestError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// Builds a test from JSON. Index and QuestionCount are derived; a rich text may be
// {"rtf": base64} or {"text": "plain"}; "Password" (plain) sets the digest.
TKVTest testFromJson(const QJsonObject &json);
