/*
 * Tries the setting as a locale code first and then as a language name, in English or in the
 * language itself.
 */
#include "common/InterfaceLocale.h"

QLocale interfaceLocale(const QString &language)
{
    const QString name = language.trimmed();
    if (name.isEmpty())
        return QLocale(QLocale::Russian, QLocale::Russia);
    const QLocale byCode(name);
    // An unknown name yields the C locale, so that is refused, and the language parts must agree:
    // "de_DE" compares "de" with "de".
    if (byCode.language() != QLocale::C && byCode.name().section(QLatin1Char('_'), 0, 0).compare(
                                               name.section(QLatin1Char('_'), 0, 0), Qt::CaseInsensitive) == 0)
        return byCode;
    for (int code = QLocale::C + 1; code <= QLocale::LastLanguage; ++code) {
        const auto candidate = QLocale::Language(code);
        const QLocale locale(candidate);
        // For a language without locale data Qt supplies another locale, which must not be
        // returned under this name.
        if (locale.language() != candidate)
            continue;
        if (QLocale::languageToString(candidate).compare(name, Qt::CaseInsensitive) == 0 ||
            locale.nativeLanguageName().compare(name, Qt::CaseInsensitive) == 0)
            return locale;
    }
    return QLocale(QLocale::Russian, QLocale::Russia);
}
