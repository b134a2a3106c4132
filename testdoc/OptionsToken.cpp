/*
 * Derives the token from the word in the ini file; an empty word isn't hashed, since its digest
 * would look like a real token.
 */
#include "testdoc/OptionsToken.h"

#include "common/IniFile.h"
#include "testdoc/Digest.h"

QString OptionsTokenFile(const QString &programFolder)
{
    return programFolder + QStringLiteral("kelvra.ini");
}

QByteArray OptionsToken(const QString &programFolder)
{
    const QByteArray word = IniFile(OptionsTokenFile(programFolder)).readString("security", "OptionsWord");
    return word.isEmpty() ? QByteArray() : DigestText(word);
}
