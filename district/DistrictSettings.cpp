/*
 * Reads the push settings and the pseudonym key from an ini file, and builds and checks libpq
 * connection strings without connecting. Nothing is cached: each call opens the file at the path
 * it is given. pseudonymKey is the one function here that writes, and it does so when the file has
 * no key.
 */
#include "district/DistrictSettings.h"

#include "common/IniFile.h"
#include "common/InstallLayout.h"
#include "district/Pg.h"

#include <QRandomGenerator>
#include <libpq-fe.h>
#include <stdexcept>

namespace district {

QString defaultSettingsPath()
{
    return layout::settingsFolder() + QStringLiteral("district.ini");
}

DistrictSettings readDistrictSettings(const QString &path)
{
    const IniFile ini(path);
    return {ini.readText("District", "Connection"), ini.readText("District", "School"),
            ini.readBool("District", "Pseudonymise", false)};
}

QByteArray pseudonymKey(const QString &path)
{
    IniFile ini(path);
    QByteArray key = ini.readString("Pseudonyms", "Key");
    if (!key.isEmpty())
        return key;
    QByteArray random(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(random.data()), random.size() / 4);
    key = random.toHex();
    // The key is handed out only once it is saved, as one that got lost would give each learner a
    // new pseudonym at the next push.
    if (!ini.writeString("Pseudonyms", "Key", key))
        throw std::runtime_error(QStringLiteral("%1: the key of the pseudonyms can't be saved").arg(path).toStdString());
    return key;
}

QString serviceConnection(const QString &service)
{
    QString quoted = service;
    // Backslashes go first, or those put before the quotes would be doubled too: o'k\x becomes
    // o\'k\\x.
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QStringLiteral("service='%1'").arg(quoted);
}

void checkConnection(const QString &conninfo)
{
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(conninfo.toUtf8().constData(), &error);
    if (!options) {
        const QString message = error ? QString::fromUtf8(error).trimmed() : QStringLiteral("out of memory");
        PQfreemem(error);
        throw pg::Error(message);
    }
    bool password = false;
    // Options the string doesn't set have a null value, and an empty "password=" passes.
    for (PQconninfoOption *o = options; o->keyword; ++o)
        password |= qstrcmp(o->keyword, "password") == 0 && o->val && *o->val;
    PQconninfoFree(options);
    if (password)
        throw pg::Error(QStringLiteral("the connection names a password: put it into ~/.pgpass or the service file instead"));
}

}  // namespace district
