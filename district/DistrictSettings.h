#pragma once

#include <QByteArray>
#include <QString>

// The school's side of the district: "district.ini" in the settings folder (where only
// teachers read), with where to send ("[District] Connection", "School", "Pseudonymise") and
// the key of the pseudonyms ("[Pseudonyms] Key"), which never leaves the school.
namespace district {

QString defaultSettingsPath();

struct DistrictSettings {
    QString connection;  // a libpq connection string, "service=NAME" among them
    QString school;
    bool pseudonymise = false;
};

DistrictSettings readDistrictSettings(const QString &path);

// The key of the file, made (32 random bytes as hexadecimal) and saved when it has none yet.
// Throws std::runtime_error when it can't be saved.
QByteArray pseudonymKey(const QString &path);

// "service=NAME", quoted as libpq reads it.
QString serviceConnection(const QString &service);

// Throws pg::Error when the connection string is not one libpq reads, or holds a password:
// passwords belong in ~/.pgpass or the service file, never on a command line or in a log.
void checkConnection(const QString &conninfo);

}  // namespace district
