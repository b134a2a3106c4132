#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>
#include <memory>
#include <optional>
#include <stdexcept>

struct pg_conn;
struct pg_result;

// The district database through libpq. Every statement goes through PQexecParams: values are
// parameters, never part of the statement's text.
namespace pg {

// A failure of the server or of the connection, with libpq's own text (which never holds a
// password).
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// One value of a statement: text (UTF-8) or none (NULL).
using Param = std::optional<QByteArray>;

class Result
{
public:
    explicit Result(pg_result *result);
    ~Result();
    Result(Result &&other) noexcept;
    Result(const Result &) = delete;
    Result &operator=(const Result &) = delete;
    Result &operator=(Result &&) = delete;

    int rows() const;
    bool isNull(int row, int column) const;
    QByteArray bytes(int row, int column) const;
    QString text(int row, int column) const { return QString::fromUtf8(bytes(row, column)); }
    qint64 integer(int row, int column) const { return bytes(row, column).toLongLong(); }
    double number(int row, int column) const { return bytes(row, column).toDouble(); }

private:
    pg_result *m_result;
};

class Connection
{
public:
    // `conninfo`: a libpq connection string or URI, "service=NAME" among them. Passwords come
    // from ~/.pgpass or the service file, as libpq finds them.
    explicit Connection(const QString &conninfo);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    Result exec(const char *sql, const QVector<Param> &params = {});

private:
    pg_conn *m_conn;
};

// A transaction that rolls back unless committed.
class Transaction
{
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Connection &m_connection;
    bool m_open = true;
};

// A text[] / int[] / ... parameter in PostgreSQL's array syntax, each element quoted, so that a
// whole column of rows travels as one value ("unnest($1::text[])").
class ArrayParam
{
public:
    void append(QByteArrayView value);
    void append(qint64 value);
    void appendNull();
    Param value() const { return QByteArray("{") + m_elements + '}'; }
    bool isEmpty() const { return m_elements.isEmpty(); }

private:
    void separate();

    QByteArray m_elements;  // each quoted, separated by commas
};

QByteArray number(qint64 value);
// A double as the shortest text that reads back to the same value.
QByteArray number(double value);

}  // namespace pg
