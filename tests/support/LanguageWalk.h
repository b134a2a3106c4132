#pragma once

#include "support/ShownTexts.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QWidget>

// The window tests of the interface languages: a program folder gets the language pack of the
// source tree, and every window of the program is walked for texts left in Russian.
namespace languagewalk {

// The two runs of a language test: with the English pack, and with the built-in texts.
inline void addLanguageRows()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("English") << true;
    QTest::newRow("built-in Russian") << false;
}

// The message boxes, among those a scripted message service recorded, whose caption or text
// holds a Cyrillic letter.
template <typename Boxes>
QStringList russianBoxes(const Boxes &boxes)
{
    QStringList found;
    for (const auto &box : boxes) {
        if (showntexts::hasCyrillic(box.caption + box.text))
            found.append(box.caption + QStringLiteral(": ") + box.text);
    }
    return found;
}

// Copies Languages/<language>/ of the source tree into the program folder (ending with '/').
inline void installLanguage(const QString &programFolder, const QString &language)
{
    const QDir source(QStringLiteral(KELVRA_LANGUAGES_SOURCE "/") + language);
    const QString target = programFolder + QStringLiteral("Languages/") + language + QLatin1Char('/');
    QVERIFY(QDir().mkpath(target));
    const QStringList files = source.entryList({QStringLiteral("*.lang")}, QDir::Files);
    QVERIFY2(!files.isEmpty(), qPrintable(source.path()));
    for (const QString &file : files)
        QVERIFY(QFile::copy(source.filePath(file), target + file));
}

// What is wrong with the window's language: in English, every shown text that holds a Cyrillic
// letter; with the built-in texts, a window without any, which would mean the walk reads
// nothing of it.
inline QStringList languageProblems(QWidget *window, bool english, const showntexts::WalkOptions &options = {})
{
    if (!window)
        return {QStringLiteral("a window to walk was not found")};
    const QStringList russian = showntexts::cyrillicTexts(window, options);
    if (!english)
        return russian.isEmpty() ? QStringList{window->objectName() + QStringLiteral(" shows no Russian text")} : QStringList{};
    return russian;
}

// Problems gathered over a program's windows, reported together at the end.
class LanguageCheck
{
public:
    explicit LanguageCheck(bool english) : m_english(english) {}

    void walk(QWidget *window, const showntexts::WalkOptions &options = {})
    {
        m_problems.append(languageProblems(window, m_english, options));
        m_walked.append(window ? window->objectName() : QString());
    }
    bool english() const { return m_english; }
    const QStringList &walked() const { return m_walked; }
    // Each problem once, in the order found.
    QString report() const
    {
        QStringList unique = m_problems;
        unique.removeDuplicates();
        return unique.join(u'\n');
    }
    // Prints the whole report when there are problems: a failure message is cut short.
    bool passed() const
    {
        if (!m_problems.isEmpty())
            qWarning().noquote() << report();
        return m_problems.isEmpty();
    }

private:
    bool m_english;
    QStringList m_problems;
    QStringList m_walked;
};

}  // namespace languagewalk
