#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <stdexcept>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A PostgreSQL server of its own for a test or a bench: a cluster made by initdb in a temporary
// folder, reached through a Unix socket there, on a free port, stopped and removed at the end.
// The server refuses to run as root, so under root it runs as "nobody".
class PgServer
{
public:
    PgServer()
    {
        if (!m_dir.isValid())
            throw std::runtime_error("no temporary folder for the server");
        m_bin = binFolder();
        const bool root = geteuid() == 0;
        if (root && ::chown(QFile::encodeName(m_dir.path()).constData(), kNobody, kNobody) != 0)
            throw std::runtime_error("the server's folder can't be given to nobody");
        run(QStringLiteral("initdb"), {QStringLiteral("-D"), dataDir(), QStringLiteral("-U"), QStringLiteral("kelvra"),
                                       QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
                                       QStringLiteral("UTF8"), QStringLiteral("--no-sync")});
        m_port = freePort();
        const QString options = QStringLiteral("-k %1 -p %2 -c listen_addresses='' -c fsync=off").arg(m_dir.path()).arg(m_port);
        run(QStringLiteral("pg_ctl"), {QStringLiteral("start"), QStringLiteral("-w"), QStringLiteral("-D"), dataDir(),
                                       QStringLiteral("-l"), m_dir.filePath(QStringLiteral("server.log")),
                                       QStringLiteral("-o"), options});
    }

    ~PgServer()
    {
        try {
            run(QStringLiteral("pg_ctl"), {QStringLiteral("stop"), QStringLiteral("-w"), QStringLiteral("-m"),
                                           QStringLiteral("fast"), QStringLiteral("-D"), dataDir()});
        } catch (const std::runtime_error &) {
            // The folder goes anyway; a server left behind has lost its files.
        }
    }

    PgServer(const PgServer &) = delete;
    PgServer &operator=(const PgServer &) = delete;

    // The connection string of a database of this server.
    QString conninfo(const QString &database = QStringLiteral("postgres")) const
    {
        return QStringLiteral("host=%1 port=%2 user=kelvra dbname=%3").arg(m_dir.path()).arg(m_port).arg(database);
    }

    // Runs a client program of the server's (psql, ...) and returns its output.
    QByteArray client(const QString &program, const QStringList &args, const QByteArray &input = {}) const
    {
        QProcess p;
        p.start(QDir(m_bin).filePath(program), args);
        p.write(input);
        p.closeWriteChannel();
        p.waitForFinished(600000);
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            throw std::runtime_error((program + QStringLiteral(": ") + QString::fromUtf8(p.readAllStandardError())).toStdString());
        return p.readAllStandardOutput();
    }

private:
    static constexpr uid_t kNobody = 65534;

    static QString binFolder()
    {
        const QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
            const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*it);
            if (QFile::exists(bin + QStringLiteral("/initdb")))
                return bin;
        }
        throw std::runtime_error("PostgreSQL is not installed (scripts/install-deps.sh installs it)");
    }

    static quint16 freePort()
    {
        // The port the system gives a socket bound to port 0 is free at that moment.
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        const bool ok = probe >= 0 && ::bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
                        ::getsockname(probe, reinterpret_cast<sockaddr *>(&address), &length) == 0;
        if (probe >= 0)
            ::close(probe);
        if (!ok)
            throw std::runtime_error("no free port");
        return ntohs(address.sin_port);
    }

    QString dataDir() const { return m_dir.filePath(QStringLiteral("data")); }

    // The server's own programs, as nobody when we are root.
    void run(const QString &program, const QStringList &args) const
    {
        QStringList command = {QDir(m_bin).filePath(program)};
        command += args;
        QProcess p;
        if (geteuid() == 0)
            command = QStringList{QStringLiteral("--reuid=%1").arg(kNobody), QStringLiteral("--regid=%1").arg(kNobody),
                                  QStringLiteral("--clear-groups")} + command;
        const QString launcher = geteuid() == 0 ? QStringLiteral("setpriv") : command.takeFirst();
        p.setWorkingDirectory(m_dir.path());
        p.start(launcher, command);
        p.waitForFinished(120000);
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            throw std::runtime_error((program + QStringLiteral(": ") + QString::fromUtf8(p.readAllStandardError())).toStdString());
    }

    QTemporaryDir m_dir;
    QString m_bin;
    quint16 m_port = 0;
};
