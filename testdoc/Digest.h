#pragma once

#include <QByteArray>

// Byte-complement scrambler of the texts of test files and of the unlock code; its own inverse.
QByteArray ScrambleText(const QByteArray &text);

// MD5 of the text's bytes as 32 hexadecimal digits with upper-case letters.
QByteArray DigestText(const QByteArray &text);

// The digest of the empty text: "no password".
const QByteArray &EmptyPasswordDigest();
