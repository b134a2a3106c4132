#include "richtext/RtfEscape.h"

#include "richtext/Codepages.h"

namespace richtext {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void appendHexByte(QByteArray &out, unsigned char b)
{
    out += "\\'";
    out += kHex[b >> 4];
    out += kHex[b & 15];
}

void appendUnicode(QByteArray &out, char16_t c)
{
    out += "\\u";
    out += QByteArray::number(c > 32767 ? int(c) - 65536 : int(c));
    out += '?';
}

}  // namespace

void appendRtfText(QByteArray &out, QStringView text, bool symbolFont)
{
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        switch (c) {
        case u'\\':
        case u'{':
        case u'}':
            out += '\\';
            out += char(c);
            continue;
        case u'\t':
            out += "\\tab ";
            continue;
        case u'\n':
        case 0x2028:
        case 0x2029:
            out += "\\line ";
            continue;
        case 0x00A0:
            out += "\\~";
            continue;
        case QChar::ObjectReplacementCharacter:
            continue;
        default:
            break;
        }
        if (c < 0x20)
            continue;
        if (c < 0x80 && !symbolFont) {
            out += char(c);
            continue;
        }
        if (const unsigned char b = symbolFont ? 0 : codepages::toWindows1251(c))
            appendHexByte(out, b);
        else
            appendUnicode(out, c);
    }
}

}  // namespace richtext
