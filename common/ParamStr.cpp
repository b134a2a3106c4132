/*
 * Splits command line arguments into switches with their values and one free argument, then
 * answers lookups by switch name. The constructor does the whole parse, and the lookups only read
 * its result. HasKey and JoinedValues both go through KeyValues, so all three agree on which
 * switch a name means.
 */
#include "common/ParamStr.h"

#include "common/EventLog.h"

#include <QCoreApplication>

namespace {

constexpr auto kUnit = "UParamStr";

bool isBlankOrControl(QChar c)
{
    return c.unicode() <= 0x20;
}

// With the prefix "/" an absolute path such as "/home/tests/a.test" also begins with the
// prefix; a switch name never holds a '/' after its prefix, so such an argument is a path.
bool isSwitch(const QString &argument, QChar prefix)
{
    // front() needs a non-empty string; parse stops at an empty argument before it calls this.
    return argument.front() == prefix && !argument.mid(1).contains(QLatin1Char('/'));
}

}  // namespace

QString trimBlanksAndControls(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlankOrControl(text[start]))
        ++start;
    while (end > start && isBlankOrControl(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

TParamStr::TParamStr(QChar prefix, const QStringList &arguments)
    : m_prefix(prefix)
{
    LogEvent(kUnit, QStringLiteral("CREATE"));
    LogEvent(kUnit, QStringLiteral("INIT prefix - \"%1\"").arg(prefix));
    parse(arguments);
    LogEvent(kUnit, QStringLiteral("END INIT"));
}

TParamStr::TParamStr(QChar prefix)
    : TParamStr(prefix, QCoreApplication::arguments().mid(1))
{
}

// With prefix "-", the arguments a.test -o x y give the free argument a.test and the switch -o
// with values x and y. Of several free arguments before the first switch, the last one stays.
void TParamStr::parse(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (argument.isEmpty())
            break;
        if (isSwitch(argument, m_prefix))
            m_keys.append({argument, {}});
        else if (m_keys.isEmpty())
            m_globalParam = argument;
        else
            m_keys.last().Values.append(trimBlanksAndControls(argument));
    }
}

bool TParamStr::HasKey(const QString &name) const
{
    return KeyValues(name) != nullptr;
}

// The pointer leads into m_keys, so it must not outlive this object.
const QStringList *TParamStr::KeyValues(const QString &name) const
{
    for (const TParamKey &key : m_keys) {
        if (key.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &key.Values;
    }
    return nullptr;
}

QString TParamStr::JoinedValues(const QString &name) const
{
    const QStringList *values = KeyValues(name);
    if (!values)
        return {};
    QString text;
    for (const QString &value : *values)
        text += value + QStringLiteral("\r\n");
    // CR and LF lie below 0x20, so the last line end goes too.
    return trimBlanksAndControls(text);
}
