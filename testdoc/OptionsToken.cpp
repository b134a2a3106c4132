#include "testdoc/OptionsToken.h"

#include "common/IniFile.h"
#include "testdoc/Digest.h"

QByteArray OptionsToken(const QString &programFolder)
{
    const QByteArray word =
        IniFile(programFolder + QStringLiteral("kelvra.ini")).readString("security", "OptionsWord");
    return word.isEmpty() ? QByteArray() : DigestText(word);
}
