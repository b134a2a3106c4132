#pragma once

#include "testdoc/KVTest.h"

#include <QIODevice>
#include <QString>
#include <optional>
#include <stdexcept>

// What loading and saving need from the user: the system's messages and the password prompt.
class TestFileUi
{
public:
    virtual ~TestFileUi() = default;
    virtual void showMessage(const QString &text) = 0;
    // The typed password, or nothing when the prompt was cancelled.
    virtual std::optional<QString> askPassword() = 0;
};

// A test file that can't be opened, read or written: the file, and what is wrong.
class TestFileError : public std::runtime_error
{
public:
    explicit TestFileError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// Replaces the document's content by the test in the file. Returns true when the document
// now holds the whole test; false after a refused identifier, version or password (the
// message has been shown). A file that can't be opened, a damaged compressed body or a body
// that ends early throws TestFileError.
bool OpenTest(TKVTest &test, const QString &path, TestFileUi &ui);
// The same from an open device (a file's bytes in memory); `name` stands for the file in
// error texts, and the document's FileName is left as it is.
bool ReadTest(TKVTest &test, QIODevice &device, const QString &name, TestFileUi &ui);

// Writes the document as "KVzLib" "1.2.6". The file is replaced only once the whole new file
// is written, so a failed save leaves the old file as it was. Throws TestFileError on failure.
void SaveTest(TKVTest &test, const QString &path);

// The file's bytes as SaveTest writes them.
QByteArray EncodeTest(TKVTest &test);

// Reads only the header (identifier, version, name, counts, time limit) into the document.
void PeekTestHeader(TKVTest &test, const QString &path, TestFileUi &ui);
void PeekTestHeader(TKVTest &test, QIODevice &device, TestFileUi &ui);

// Asks for the password when the test has one; true when loading may go on.
bool CheckTestPassword(const TKVTest &test, TestFileUi &ui);
