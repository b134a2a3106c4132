#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// One switch of the command line: its name as typed (prefix included) and the values that
// followed it up to the next switch.
struct TParamKey {
    QString Name;
    QStringList Values;
};

// The parsed command line: switches beginning with the prefix, their values, and the free
// argument before the first switch. An empty argument ends the parsing. An argument holding a
// '/' after its first character is a path, never a switch.
class TParamStr
{
public:
    // arguments: the program's arguments after the program path.
    TParamStr(QChar prefix, const QStringList &arguments);
    // Parses the process's own command line.
    explicit TParamStr(QChar prefix);

    QChar Prefix() const { return m_prefix; }
    const QVector<TParamKey> &Keys() const { return m_keys; }
    const QString &GlobalParam() const { return m_globalParam; }

    // Names are compared without regard to letter case.
    bool HasKey(const QString &name) const;
    // Values of the first switch of that name, or nullptr.
    const QStringList *KeyValues(const QString &name) const;
    // The values of the first switch of that name, each followed by CR LF, trimmed as a whole.
    QString JoinedValues(const QString &name) const;

private:
    void parse(const QStringList &arguments);

    QChar m_prefix;
    QVector<TParamKey> m_keys;
    QString m_globalParam;
};

// Blanks and control characters removed from both ends.
QString trimBlanksAndControls(const QString &text);
