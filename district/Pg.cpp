/*
 * Wraps libpq so that handles are freed by destructors and failures arrive as Error. Transaction
 * sends its BEGIN, COMMIT and ROLLBACK through Connection::exec, and ArrayParam builds the text of
 * a parameter for such a call. A Transaction holds a reference to its Connection, which must
 * outlive it.
 */
#include "district/Pg.h"

#include <QLocale>
#include <libpq-fe.h>

namespace pg {

Result::Result(pg_result *result) : m_result(result) {}

Result::~Result()
{
    PQclear(m_result);
}

Result::Result(Result &&other) noexcept : m_result(other.m_result)
{
    // PQclear ignores null, so the result is freed once, by its new owner.
    other.m_result = nullptr;
}

int Result::rows() const
{
    return PQntuples(m_result);
}

bool Result::isNull(int row, int column) const
{
    return PQgetisnull(m_result, row, column);
}

QByteArray Result::bytes(int row, int column) const
{
    // NULL comes back as empty bytes too; isNull tells the two apart.
    return QByteArray(PQgetvalue(m_result, row, column), PQgetlength(m_result, row, column));
}

Connection::Connection(const QString &conninfo) : m_conn(PQconnectdb(conninfo.toUtf8().constData()))
{
    if (PQstatus(m_conn) != CONNECTION_OK) {
        const QString message = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        // A failed attempt still has a connection object, and the destructor doesn't run when the
        // constructor throws.
        PQfinish(m_conn);
        throw Error(message);
    }
    // Our messages stay ours: the server's notices would go to standard error.
    PQsetNoticeProcessor(m_conn, [](void *, const char *) {}, nullptr);
    exec("SET client_encoding TO 'UTF8'");
}

Connection::~Connection()
{
    PQfinish(m_conn);
}

Result Connection::exec(const char *sql, const QVector<Param> &params)
{
    QVector<const char *> values;
    values.reserve(params.size());
    // The pointers lead into `params` and end at the first zero byte, so a text value must not
    // hold one.
    for (const Param &p : params)
        values.append(p ? p->constData() : nullptr);
    PGresult *raw = PQexecParams(m_conn, sql, int(values.size()), nullptr, values.constData(), nullptr, nullptr, 0);
    // Owned before the status is checked, so that the throw frees it as well.
    Result result(raw);
    const ExecStatusType status = PQresultStatus(raw);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw Error(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed());
    return result;
}

Transaction::Transaction(Connection &connection) : m_connection(connection)
{
    m_connection.exec("BEGIN");
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    try {
        m_connection.exec("ROLLBACK");
    } catch (const Error &) {
        // The connection is gone; the server has rolled back already.
    }
}

void Transaction::commit()
{
    m_connection.exec("COMMIT");
    // Reached only when COMMIT succeeded; otherwise the destructor still tries to roll back.
    m_open = false;
}

void ArrayParam::separate()
{
    if (!m_elements.isEmpty())
        m_elements += ',';
}

void ArrayParam::append(QByteArrayView value)
{
    separate();
    m_elements += '"';
    for (const char c : value) {
        // Inside the quotes only these two need escaping: a"b becomes "a\"b", while commas, braces
        // and the word NULL stay plain text.
        if (c == '\\' || c == '"')
            m_elements += '\\';
        m_elements += c;
    }
    m_elements += '"';
}

void ArrayParam::append(qint64 value)
{
    separate();
    m_elements += QByteArray::number(value);
}

void ArrayParam::appendNull()
{
    separate();
    m_elements += "NULL";
}

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

QByteArray number(double value)
{
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

}  // namespace pg
