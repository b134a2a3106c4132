#pragma once

#include <QPageSize>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPdfWriter;
class QTextDocument;

// Documents laid out one below another on the pages of a PDF. Each is kept whole on one page
// where it fits; one taller than a page is broken across pages between its lines. A document
// that starts a page starts a unit (a variant, an answer sheet, the key): every page has a
// footer with the section it shows and its number within its unit, "стр. 2 из 3". For printing
// on both sides each unit can be padded with a blank page to an even count, so that the next
// one starts on a sheet of its own.
class PaperPages
{
public:
    PaperPages(QPdfWriter &writer, bool duplex);
    ~PaperPages();

    // A new document, laid out at the width of the page's body, filled by fill. startsPage puts
    // it at the top of a new page.
    void addBlock(const QString &section, bool startsPage, const std::function<void(QTextDocument &)> &fill);
    qreal bodyWidth() const { return m_bodyWidth; }
    qreal bodyHeight() const { return m_bodyHeight; }
    // Lays every block out and writes the pages.
    void print();

private:
    struct Block;
    struct Placement;
    struct Unit;
    struct Layout;

    Layout place();
    void drawFooter(QPainter &painter, const QString &section, int page, int pages) const;

    QPdfWriter &m_writer;
    bool m_duplex = false;
    qreal m_bodyWidth = 0;
    qreal m_bodyHeight = 0;
    std::vector<std::unique_ptr<Block>> m_blocks;
};
