/*
 * Paints a Windows metafile into a QImage by walking its records twice. The first walk, frame(),
 * finds the logical area; the second, play(), draws with that area mapped onto the image. Pens,
 * brushes and fonts go into numbered slots that later records refer to, so an object the player
 * cannot draw with takes a slot too. Parameters missing from a short record read as 0 or as empty
 * bytes, and the image is returned only if some record painted.
 */
#include "richtext/RtfMetafile.h"

#include "richtext/Codepages.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

#include <variant>
#include <vector>

namespace richtext {
namespace {

constexpr quint32 kPlaceableKey = 0x9AC6CDD7u;
constexpr std::size_t kMaxObjects = 1024;

enum Function : quint16 {
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    SetTextColor = 0x0209,
    SetTextAlign = 0x012E,
    SelectObject = 0x012D,
    DeleteObject = 0x01F0,
    CreatePen = 0x02FA,
    CreateBrush = 0x02FC,
    CreateFont = 0x02FB,
    MoveTo = 0x0214,
    LineTo = 0x0213,
    Polyline = 0x0325,
    Polygon = 0x0324,
    PolyPolygon = 0x0538,
    Rectangle = 0x041B,
    RoundRect = 0x061C,
    Ellipse = 0x0418,
    TextOut = 0x0521,
    ExtTextOut = 0x0A32,
    // objects the player does not draw with, but which take a slot in the object table
    CreatePalette = 0x00F7,
    CreatePatternBrush = 0x01F9,
    CreateRegion = 0x06FF,
    DibCreatePatternBrush = 0x0142,
};

// One record: its function and its parameters (16-bit words after the function word).
struct Record {
    // Borrowed from the player, so a Record is usable only as long as those bytes exist.
    const QByteArray *data = nullptr;
    qsizetype params = 0;  // offset of the first parameter
    qsizetype size = 0;    // bytes of parameters
    quint16 function = 0;

    bool has(qsizetype bytes) const { return bytes <= size; }
    // The index counts 16-bit words: word(2) needs 6 bytes of parameters. A shorter record yields
    // 0, which lets playRecord() read without testing sizes first.
    qint16 word(int index) const
    {
        return has(2 * (index + 1)) ? qFromLittleEndian<qint16>(data->constData() + params + 2 * index) : 0;
    }
    // The index counts words here too: dword(3) is made of words 3 and 4, the low one first.
    quint32 dword(int index) const
    {
        return has(2 * (index + 2)) ? qFromLittleEndian<quint32>(data->constData() + params + 2 * index) : 0;
    }
    QByteArray bytes(qsizetype offset, qsizetype count) const
    {
        return has(offset + count) ? data->mid(params + offset, count) : QByteArray();
    }
};

QColor colorRef(quint32 value)
{
    // Red is in the lowest byte, so 0x0000FF is red and 0xFF0000 is blue.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The code page belongs to the font because the charset decides what the text bytes mean; select()
// puts both into effect together.
struct FontObject {
    QFont font;
    codepages::CodePage page = codepages::CodePage::Windows1251;
};
using Object = std::variant<std::monostate, QPen, QBrush, FontObject>;

class MetafilePlayer
{
public:
    explicit MetafilePlayer(const QByteArray &wmf) : m_data(wmf) {}

    QRectF frame();
    bool play(QPainter &painter, const QRectF &frame);

private:
    bool readHeader();
    bool nextRecord(Record &record);
    bool playRecord(QPainter &painter, const Record &record);
    void addObject(Object object);
    void select(QPainter &painter, int index);
    QPolygonF points(const Record &record, int countIndex, int firstIndex) const;
    QRectF box(const Record &record, int first) const;
    FontObject font(const Record &record) const;
    void drawText(QPainter &painter, QPointF at, const QByteArray &bytes, const Record &record, qsizetype dxAt);

    // A reference, so the caller's bytes have to outlive the player.
    const QByteArray &m_data;
    qsizetype m_pos = 0;
    QRectF m_bounds;
    QPointF m_windowOrigin;
    QSizeF m_windowExtent;
    std::vector<Object> m_objects;
    codepages::CodePage m_textPage = codepages::CodePage::Windows1251;
    QColor m_textColour = Qt::black;
    int m_textAlign = 0;
    QPointF m_current;
};

bool MetafilePlayer::readHeader()
{
    // Starting over here lets frame() and play() each read from the first record.
    m_pos = 0;
    // The placeable header is optional and 22 bytes long; left, top, right and bottom are at
    // offsets 6, 8, 10 and 12.
    if (m_data.size() >= 22 && qFromLittleEndian<quint32>(m_data.constData()) == kPlaceableKey) {
        const auto at = [this](int offset) { return qFromLittleEndian<qint16>(m_data.constData() + offset); };
        m_bounds = QRectF(QPointF(at(6), at(8)), QPointF(at(10), at(12))).normalized();
        m_pos = 22;
    }
    // The standard header takes at least 18 bytes and gives its own length in words at offset 2,
    // so fewer than 9 words cannot be right.
    if (m_pos + 18 > m_data.size())
        return false;
    const quint16 headerWords = qFromLittleEndian<quint16>(m_data.constData() + m_pos + 2);
    if (headerWords < 9)
        return false;
    m_pos += 2 * qsizetype(headerWords);
    return true;
}

bool MetafilePlayer::nextRecord(Record &record)
{
    if (m_pos + 6 > m_data.size())
        return false;
    // The size is in words and includes the 6 bytes of size and function: 5 words are 10 bytes, 4
    // of them parameters.
    const qsizetype size = 2 * qsizetype(qFromLittleEndian<quint32>(m_data.constData() + m_pos));
    record.function = qFromLittleEndian<quint16>(m_data.constData() + m_pos + 4);
    // Function 0 ends the metafile. A size below 6 bytes is refused because it could not even
    // cover the record's own head, and a size of 0 would keep the loop in place.
    if (size < 6 || record.function == 0)
        return false;
    record.data = &m_data;
    record.params = m_pos + 6;
    // A record cut off by the end of the data keeps the parameters that are there; m_pos then lies
    // past the end and the next call stops.
    record.size = qMin(size, m_data.size() - m_pos) - 6;
    m_pos += size;
    return true;
}

QRectF MetafilePlayer::frame()
{
    if (!readHeader())
        return {};
    Record record;
    while (nextRecord(record)) {
        if (record.function == SetWindowOrg)
            m_windowOrigin = QPointF(record.word(1), record.word(0));
        else if (record.function == SetWindowExt && record.word(0) != 0 && record.word(1) != 0)
            m_windowExtent = QSizeF(record.word(1), record.word(0));
    }
    // The last window records win, and the placeable bounds serve only if no usable extent was
    // set. An extent may be negative for an axis that runs the other way, hence the test against
    // zero.
    if (m_windowExtent.width() != 0 && m_windowExtent.height() != 0)
        return QRectF(m_windowOrigin, m_windowExtent);
    return m_bounds;
}

bool MetafilePlayer::play(QPainter &painter, const QRectF &frame)
{
    if (!readHeader())
        return false;
    // Starting from the frame gives a record that sets only the origin or only the extent a valid
    // other half.
    m_windowOrigin = frame.topLeft();
    m_windowExtent = frame.size();
    bool drew = false;
    Record record;
    while (nextRecord(record))
        drew |= playRecord(painter, record);
    return drew;
}

// Takes the lowest free slot, as Windows does, because the records address objects by that number:
// after object 1 is deleted, the next one created is object 1 again. With all 1024 slots in use
// the object is dropped.
void MetafilePlayer::addObject(Object object)
{
    for (Object &slot : m_objects) {
        if (std::holds_alternative<std::monostate>(slot)) {
            slot = std::move(object);
            return;
        }
    }
    if (m_objects.size() < kMaxObjects)
        m_objects.push_back(std::move(object));
}

void MetafilePlayer::select(QPainter &painter, int index)
{
    // An unknown index, like an emptied slot, leaves the current pen, brush and font as they are.
    if (index < 0 || std::size_t(index) >= m_objects.size())
        return;
    const Object &object = m_objects[std::size_t(index)];
    if (const auto *pen = std::get_if<QPen>(&object))
        painter.setPen(*pen);
    else if (const auto *brush = std::get_if<QBrush>(&object))
        painter.setBrush(*brush);
    else if (const auto *font = std::get_if<FontObject>(&object)) {
        painter.setFont(font->font);
        m_textPage = font->page;
    }
}

QPolygonF MetafilePlayer::points(const Record &record, int countIndex, int firstIndex) const
{
    const int count = qMax(0, int(record.word(countIndex)));
    QPolygonF polygon;
    // Stops at the last complete point: a count of 10 in a record holding 3 points gives 3.
    for (int i = 0; i < count && record.has(2 * (firstIndex + 2 * i + 2)); ++i)
        polygon << QPointF(record.word(firstIndex + 2 * i), record.word(firstIndex + 2 * i + 1));
    return polygon;
}

// Rectangles come as bottom, right, top, left.
QRectF MetafilePlayer::box(const Record &record, int first) const
{
    return QRectF(QPointF(record.word(first + 3), record.word(first + 2)),
                  QPointF(record.word(first + 1), record.word(first))).normalized();
}

FontObject MetafilePlayer::font(const Record &record) const
{
    FontObject object;
    const QByteArray face = record.bytes(18, 32);
    object.font.setFamily(QString::fromLatin1(face.left(face.indexOf('\0') < 0 ? face.size() : face.indexOf('\0'))));
    // The sign of the height is dropped, so -12 and 12 both give 12. QFont refuses a pixel size of
    // 0, hence at least 1. The size is in logical units, which the painter's window scales.
    object.font.setPixelSize(qMax(1, qAbs(int(record.word(0)))));
    object.font.setBold(record.word(4) >= 600);
    const QByteArray flags = record.bytes(10, 4);  // italic, underline, strike-out, charset
    object.font.setItalic(flags.size() == 4 && flags[0] != 0);
    object.font.setUnderline(flags.size() == 4 && flags[1] != 0);
    // Read as unsigned, since 204 would be -52 in a signed char. Charset 0 selects Windows-1252
    // and 2 a symbol page; others, 204 for Cyrillic among them, keep Windows-1251.
    const int charset = flags.size() == 4 ? static_cast<unsigned char>(flags[3]) : 1;
    if (charset == 0)
        object.page = codepages::CodePage::Windows1252;
    else if (charset == 2)
        object.page = object.font.family().startsWith(u"Symbol", Qt::CaseInsensitive)
                          ? codepages::CodePage::SymbolFont
                          : codepages::CodePage::PrivateFont;
    return object;
}

void MetafilePlayer::drawText(QPainter &painter, QPointF at, const QByteArray &bytes, const Record &record,
                              qsizetype dxAt)
{
    QString text;
    codepages::appendDecoded(text, m_textPage, bytes.constData(), bytes.size());
    const QFontMetricsF metrics(painter.font());
    // QPainter places text by its baseline, so top alignment moves it down by the ascent and
    // bottom alignment up by the descent. The value 24 means the baseline itself and needs no
    // shift.
    const int vertical = m_textAlign & 24;
    if (vertical == 0)  // TA_TOP
        at.ry() += metrics.ascent();
    else if (vertical == 8)  // TA_BOTTOM
        at.ry() -= metrics.descent();
    const int horizontal = m_textAlign & 6;
    const qreal width = metrics.horizontalAdvance(text);
    if (horizontal == 6)
        at.rx() -= width / 2;
    else if (horizontal == 2)
        at.rx() -= width;
    // The text colour is set through the pen, so the pen selected for lines has to be restored
    // afterwards.
    painter.save();
    painter.setPen(m_textColour);
    // An offset of 0 means that the record has no spacing array. If the array is too short for the
    // text, the string is drawn in one piece.
    if (dxAt > 0 && record.has(dxAt + 2 * text.size())) {  // each character at its own place
        qreal x = at.x();
        for (qsizetype i = 0; i < text.size(); ++i) {
            painter.drawText(QPointF(x, at.y()), QString(text[i]));
            x += qFromLittleEndian<qint16>(record.data->constData() + record.params + dxAt + 2 * i);
        }
    } else {
        painter.drawText(at, text);
    }
    painter.restore();
}

// Returns true for records that paint and false for those that only change state, which is how
// play() learns whether anything was drawn. Coordinates are stored y before x, hence word(1) ahead
// of word(0).
bool MetafilePlayer::playRecord(QPainter &painter, const Record &r)
{
    switch (r.function) {
    case SetWindowOrg:
        m_windowOrigin = QPointF(r.word(1), r.word(0));
        painter.setWindow(QRectF(m_windowOrigin, m_windowExtent).toRect());
        return false;
    case SetWindowExt:
        // A zero extent would leave nothing to scale by, so it is ignored.
        if (r.word(0) != 0 && r.word(1) != 0) {
            m_windowExtent = QSizeF(r.word(1), r.word(0));
            painter.setWindow(QRectF(m_windowOrigin, m_windowExtent).toRect());
        }
        return false;
    case SetTextColor:
        m_textColour = colorRef(r.dword(0));
        return false;
    case SetTextAlign:
        m_textAlign = r.word(0);
        return false;
    case CreatePen: {
        const int style = r.word(0);
        // The width is stored as a point: word 1 is used, word 2 is its unused y part, and the
        // colour starts at word 3. Width 0 gives Qt's one-pixel pen.
        QPen pen(colorRef(r.dword(3)), qMax(0, int(r.word(1))));
        pen.setStyle(style == 5 ? Qt::NoPen : style == 1 ? Qt::DashLine : style == 2 ? Qt::DotLine
                                                                         : Qt::SolidLine);
        addObject(pen);
        return false;
    }
    case CreateBrush:
        // Style 1 is the hollow brush; other styles, hatched ones included, are painted solid.
        addObject(r.word(0) == 1 ? QBrush(Qt::NoBrush) : QBrush(colorRef(r.dword(1))));
        return false;
    case CreateFont:
        addObject(font(r));
        return false;
    case CreatePalette:
    case CreatePatternBrush:
    case CreateRegion:
    case DibCreatePatternBrush:
        // Fills the slot so that the objects created later get the numbers the records use.
        addObject(QBrush(Qt::NoBrush));
        return false;
    case SelectObject:
        select(painter, r.word(0));
        return false;
    case DeleteObject:
        // The slot is emptied and not erased, as erasing would renumber the objects after it. The
        // painter has its own copy, so a deleted object stays in effect if it was selected.
        if (r.word(0) >= 0 && std::size_t(r.word(0)) < m_objects.size())
            m_objects[std::size_t(r.word(0))] = std::monostate();
        return false;
    case MoveTo:
        m_current = QPointF(r.word(1), r.word(0));
        return false;
    case LineTo: {
        const QPointF to(r.word(1), r.word(0));
        painter.drawLine(m_current, to);
        m_current = to;
        return true;
    }
    case Polyline:
        painter.drawPolyline(points(r, 0, 1));
        return true;
    case Polygon:
        painter.drawPolygon(points(r, 0, 1));
        return true;
    case PolyPolygon: {
        const int polygons = qMax(0, int(r.word(0)));
        // Word 0 is the number of polygons, followed by one point count for each and then all the
        // points: with 2 polygons the points start at word 3.
        int at = 1 + polygons;
        // One path for all polygons lets an inner one cut a hole, by the path's default odd-even
        // filling.
        QPainterPath path;
        for (int i = 0; i < polygons && r.has(2 * at); ++i) {
            QPolygonF polygon;
            for (int p = 0; p < r.word(1 + i) && r.has(2 * (at + 2)); ++p, at += 2)
                polygon << QPointF(r.word(at), r.word(at + 1));
            path.addPolygon(polygon);
            path.closeSubpath();
        }
        painter.drawPath(path);
        return true;
    }
    case Rectangle:
        painter.drawRect(box(r, 0));
        return true;
    case RoundRect:
        // Words 0 and 1 are the full height and width of the corner ellipse, while Qt takes radii.
        painter.drawRoundedRect(box(r, 2), r.word(1) / 2.0, r.word(0) / 2.0);
        return true;
    case Ellipse:
        painter.drawEllipse(box(r, 0));
        return true;
    case TextOut: {
        const int count = qMax(0, int(r.word(0)));
        // The string is padded to whole words: 5 bytes take 3 words, which puts y in word 4 and x
        // in word 5.
        const int padded = (count + 1) / 2;
        drawText(painter, QPointF(r.word(2 + padded), r.word(1 + padded)), r.bytes(2, count), r, 0);
        return count > 0;
    }
    case ExtTextOut: {
        const int count = qMax(0, int(r.word(2)));
        const qsizetype textAt = (r.word(3) & 0x0006) ? 16 : 8;  // a clipping rectangle comes first
        // The spacing array follows the padded string: 5 characters from byte 8 take 6 bytes, so
        // it starts at byte 14.
        const qsizetype dxAt = textAt + 2 * ((count + 1) / 2);
        drawText(painter, QPointF(r.word(1), r.word(0)), r.bytes(textAt, count), r, dxAt);
        return count > 0;
    }
    default:
        return false;
    }
}

}  // namespace

QRectF windowsMetafileFrame(const QByteArray &wmf)
{
    return MetafilePlayer(wmf).frame();
}

QImage renderWindowsMetafile(const QByteArray &wmf, QSize pixels)
{
    const QRectF frame = windowsMetafileFrame(wmf);
    if (frame.width() == 0 || frame.height() == 0 || pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Maps the whole frame onto the whole image, so the proportions of pixels decide whether the
    // picture is stretched.
    painter.setWindow(frame.toRect());
    painter.setBrush(Qt::NoBrush);
    MetafilePlayer player(wmf);
    const bool drew = player.play(painter, frame);
    painter.end();
    return drew ? image : QImage();
}

}  // namespace richtext
