/*
 * Keeps a profile as a list of parsed lines, each still holding its raw bytes, and answers
 * look-ups through an index built on demand. A read goes from findKey to a line position and then
 * to the value stored there. Writes edit the list, call changed() and then written(), which saves
 * at once unless writes are deferred. The index holds line positions, so it must be dropped after
 * every change of the list, before the next look-up.
 */
#include "common/IniFile.h"

#include "common/Cp1251.h"
#include "common/Lines.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Two names are the same when their folded forms are equal.
QByteArray folded(QByteArrayView name)
{
    return cp1251::toUpper(name.trimmed());
}

QByteArray unquoted(const QByteArray &value)
{
    // The size check keeps a lone quote character from counting as both its opening and its
    // closing quote.
    if (value.size() >= 2) {
        const char first = value.front();
        if ((first == '"' || first == '\'') && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

}  // namespace

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{
    reload();
}

bool IniFile::exists() const
{
    return QFileInfo::exists(m_path);
}

IniFile IniFile::fromBytes(const QByteArray &bytes)
{
    IniFile ini{QString()};
    ini.parse(bytes);
    return ini;
}

void IniFile::reload()
{
    QFile file(m_path);
    if (m_path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        // Parsing nothing also clears the old lines and m_tooLarge, so a file that has vanished
        // leaves no stale values.
        parse({});
        return;
    }
    // One byte past the limit is enough for parse to tell a file of exactly kMaxBytes, which is
    // accepted, from a larger one.
    parse(file.read(kMaxBytes + 1));
}

void IniFile::parse(const QByteArray &bytes)
{
    changed();
    m_lines.clear();
    // Asking for one line more than allowed shows an excess without splitting the rest: 65537
    // items are too many, 65536 are still accepted.
    const QByteArrayList raw = lines::split(bytes.left(kMaxBytes), kMaxLines + 1);
    m_tooLarge = bytes.size() > kMaxBytes || raw.size() > kMaxLines;
    // Half a file would give settings nobody wrote (a rule without its exceptions): none at all.
    if (m_tooLarge)
        return;
    for (const QByteArray &line : raw)
        m_lines.append(parseLine(line));
}

IniFile::Line IniFile::parseLine(const QByteArray &raw)
{
    Line line{raw, false, {}, {}, {}};
    const QByteArray t = raw.trimmed();
    if (t.startsWith('[')) {
        const qsizetype close = t.indexOf(']');
        line.isSection = true;
        line.section = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
        return line;
    }
    if (t.startsWith(';'))
        return line;
    const qsizetype eq = t.indexOf('=');
    // Without '=', or with it in first place, the key stays empty: the line is kept in the file
    // but no look-up finds it. Only the first '=' splits, so "a=b=c" gives key "a" and value
    // "b=c".
    if (eq > 0) {
        line.key = t.left(eq).trimmed();
        line.value = unquoted(t.mid(eq + 1).trimmed());
    }
    return line;
}

IniFile::Line IniFile::keyLine(QByteArrayView key, QByteArrayView value)
{
    // Parsing the assembled line gives the stored value the same trimming and unquoting as a line
    // read from the file, while raw keeps the value's bytes as given.
    return parseLine(key.trimmed().toByteArray() + '=' + value.toByteArray());
}

const IniFile::Index &IniFile::index() const
{
    if (m_index)
        return *m_index;
    Index index;
    // Keys before the first header, and those under a repeated header, are never looked up.
    QHash<QByteArray, qsizetype> *keys = nullptr;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Line &line = m_lines[i];
        if (line.isSection) {
            const QByteArray name = folded(line.section);
            keys = nullptr;
            if (!index.sections.contains(name)) {
                index.sections.insert(name, i);
                // The pointer stays valid while lines are added through it, since the outer hash
                // grows only here, where the pointer is set anew.
                keys = &index.keys[name];
            }
        } else if (keys && !line.key.isEmpty()) {
            const QByteArray name = folded(line.key);
            // The first of several equal keys wins; insert() alone would replace it with the later
            // line.
            if (!keys->contains(name))
                keys->insert(name, i);
        }
    }
    m_index = std::move(index);
    return *m_index;
}

qsizetype IniFile::findSection(QByteArrayView section) const
{
    return index().sections.value(folded(section), -1);
}

// Index just past the section's last key or comment line (blank lines before the next
// section stay after it).
qsizetype IniFile::sectionEnd(qsizetype header) const
{
    // With a header at 0, a key at 1, a blank line at 2 and the next header at 3 the result is 2,
    // so a new key goes above the blank line.
    qsizetype end = header + 1;
    for (qsizetype i = header + 1; i < m_lines.size() && !m_lines[i].isSection; ++i) {
        if (!m_lines[i].raw.trimmed().isEmpty())
            end = i + 1;
    }
    return end;
}

qsizetype IniFile::findKey(QByteArrayView section, QByteArrayView key) const
{
    const auto keys = index().keys.constFind(folded(section));
    return keys == index().keys.cend() ? -1 : keys->value(folded(key), -1);
}

bool IniFile::sectionExists(QByteArrayView section) const
{
    return findSection(section) >= 0;
}

bool IniFile::valueExists(QByteArrayView section, QByteArrayView key) const
{
    return findKey(section, key) >= 0;
}

QByteArrayList IniFile::sections() const
{
    QByteArrayList names;
    for (const Line &line : m_lines) {
        if (line.isSection)
            names.append(line.section);
    }
    return names;
}

QByteArrayList IniFile::keys(QByteArrayView section) const
{
    QByteArrayList names;
    const qsizetype header = findSection(section);
    if (header < 0)
        return names;
    for (qsizetype i = header + 1; i < m_lines.size() && !m_lines[i].isSection; ++i) {
        if (!m_lines[i].key.isEmpty())
            names.append(m_lines[i].key);
    }
    return names;
}

QByteArray IniFile::readString(QByteArrayView section, QByteArrayView key, const QByteArray &fallback) const
{
    const qsizetype i = findKey(section, key);
    return i < 0 ? fallback : m_lines[i].value;
}

int IniFile::readInteger(QByteArrayView section, QByteArrayView key, int fallback) const
{
    const QByteArray text = readString(section, key).trimmed();
    bool ok = false;
    // "0x1F" reads as 31; empty, malformed or out-of-range text leaves ok false and gives the
    // fallback.
    const int value = text.startsWith("0x") || text.startsWith("0X") ? text.mid(2).toInt(&ok, 16)
                                                                    : text.toInt(&ok, 10);
    return ok ? value : fallback;
}

bool IniFile::readBool(QByteArrayView section, QByteArrayView key, bool fallback) const
{
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

QString IniFile::readText(QByteArrayView section, QByteArrayView key, const QString &fallback) const
{
    const qsizetype i = findKey(section, key);
    return i < 0 ? fallback : cp1251::toUnicode(m_lines[i].value);
}

bool IniFile::writeString(QByteArrayView section, QByteArrayView key, QByteArrayView value)
{
    const qsizetype existing = findKey(section, key);
    if (existing >= 0) {
        m_lines[existing] = keyLine(key, value);
    } else if (const qsizetype header = findSection(section); header >= 0) {
        m_lines.insert(sectionEnd(header), keyLine(key, value));
    } else {
        m_lines.append(parseLine('[' + section.trimmed().toByteArray() + ']'));
        m_lines.append(keyLine(key, value));
    }
    changed();
    return written();
}

bool IniFile::writeInteger(QByteArrayView section, QByteArrayView key, int value)
{
    return writeString(section, key, QByteArray::number(value));
}

bool IniFile::writeBool(QByteArrayView section, QByteArrayView key, bool value)
{
    return writeString(section, key, value ? "1" : "0");
}

bool IniFile::writeText(QByteArrayView section, QByteArrayView key, const QString &value)
{
    return writeString(section, key, cp1251::fromUnicode(value));
}

bool IniFile::deleteKey(QByteArrayView section, QByteArrayView key)
{
    // An absent key counts as success and the file is not touched. Only the first line of that
    // name is removed.
    const qsizetype i = findKey(section, key);
    if (i < 0)
        return true;
    m_lines.remove(i);
    changed();
    return written();
}

bool IniFile::eraseSection(QByteArrayView section)
{
    const qsizetype header = findSection(section);
    if (header < 0)
        return true;
    // The section goes with its comments and blank lines, up to the next header of whatever name.
    qsizetype end = header + 1;
    while (end < m_lines.size() && !m_lines[end].isSection)
        ++end;
    m_lines.remove(header, end - header);
    changed();
    return written();
}

QByteArray IniFile::toBytes() const
{
    QByteArray out;
    for (const Line &line : m_lines)
        out += line.raw + "\r\n";
    return out;
}

bool IniFile::save() const
{
    // The line list was left empty for such a file, so saving would replace its whole content with
    // only the newly written keys.
    if (m_tooLarge)
        return false;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The result needs no check here: QSaveFile remembers a failed write, and commit() then
    // returns false and leaves the old file in place.
    file.write(toBytes());
    return file.commit();
}

QString tooLargeFileText(const QString &path)
{
    // The three-argument arg() fills all places in one pass, so a path that itself contains "%2"
    // stays intact. The limits appear as 4 and 65536.
    return QStringLiteral("Файл «%1» слишком велик (больше %2 МБ или %3 строк) и не прочитан. "
                          "Программа работает со значениями по умолчанию и не изменит этот файл.")
        .arg(path, QString::number(IniFile::kMaxBytes / (1024 * 1024)), QString::number(IniFile::kMaxLines));
}
