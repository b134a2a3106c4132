/*
 * Scrambles texts by complementing their bytes and hashes them with MD5; the empty text's digest
 * is computed once, at its first use.
 */
#include "testdoc/Digest.h"

#include <QCryptographicHash>

QByteArray ScrambleText(const QByteArray &text)
{
    QByteArray out = text;
    for (char &c : out)
        c = char(~static_cast<unsigned char>(c));
    return out;
}

QByteArray DigestText(const QByteArray &text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex().toUpper();
}

const QByteArray &EmptyPasswordDigest()
{
    static const QByteArray digest = DigestText(QByteArray());
    return digest;
}
