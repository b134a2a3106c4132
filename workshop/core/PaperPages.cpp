#include "workshop/core/PaperPages.h"

#include "workshop/core/Messages.h"
#include "workshop/core/PaperExport.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// Page margins in millimetres; the footer sits in the bottom one.
constexpr qreal kSideMargin = 20;
constexpr qreal kTopMargin = 15;
constexpr qreal kBottomMargin = 20;
constexpr qreal kFooterBaseline = 10;  // above the bottom edge
constexpr qreal kBlockGap = 4;          // between blocks on a page
constexpr qreal kFooterPoints = 8;

qreal millimetres(const QPaintDevice &device, qreal mm)
{
    return mm * device.logicalDpiY() / 25.4;
}

}  // namespace

struct PaperPages::Block {
    QTextDocument document;
    QString section;
    bool startsPage = false;
};

// The part of a block from its own height top, height tall, at y of a page's body.
struct PaperPages::Placement {
    Block *block = nullptr;
    int page = 0;
    qreal y = 0;
    qreal top = 0;
    qreal height = 0;
};

// The pages of one unit: from first, count of them with content.
struct PaperPages::Unit {
    int first = 0;
    int count = 0;
};

struct PaperPages::Layout {
    QVector<Placement> placements;
    QVector<Unit> units;
    int pages = 0;  // blank padding pages included

    const Unit *unitOf(int page) const
    {
        for (const Unit &unit : units)
            if (page >= unit.first && page < unit.first + unit.count)
                return &unit;
        return nullptr;
    }
};

PaperPages::PaperPages(QPdfWriter &writer, bool duplex)
    : m_writer(writer)
    , m_duplex(duplex)
{
    // The body is placed by hand, so the writer's own margins are none.
    m_writer.setPageMargins(QMarginsF());
    m_bodyWidth = m_writer.width() - 2 * millimetres(m_writer, kSideMargin);
    m_bodyHeight = m_writer.height() - millimetres(m_writer, kTopMargin + kBottomMargin);
}

PaperPages::~PaperPages() = default;

void PaperPages::addBlock(const QString &section, bool startsPage, const std::function<void(QTextDocument &)> &fill)
{
    auto block = std::make_unique<Block>();
    block->section = section;
    block->startsPage = startsPage;
    QTextDocument &document = block->document;
    document.setUndoRedoEnabled(false);
    // Laid out with the writer's own font metrics, so the text is placed as it is printed.
    document.documentLayout()->setPaintDevice(&m_writer);
    document.setDocumentMargin(0);
    document.setTextWidth(m_bodyWidth);
    // One edit: the layout runs once at its end, not again after every cell of a table.
    QTextCursor edit(&document);
    edit.beginEditBlock();
    fill(document);
    edit.endEditBlock();
    m_blocks.push_back(std::move(block));
}

PaperPages::Layout PaperPages::place()
{
    Layout layout;
    const qreal gap = millimetres(m_writer, kBlockGap);
    int page = 0;
    qreal y = 0;
    // A unit ends where the next one starts; with duplex an odd one leaves its last back blank.
    const auto closeUnit = [&](int end) {
        if (layout.units.isEmpty())
            return end;
        layout.units.last().count = end - layout.units.last().first;
        return m_duplex && layout.units.last().count % 2 != 0 ? end + 1 : end;
    };
    for (const std::unique_ptr<Block> &block : m_blocks) {
        QTextDocument &document = block->document;
        const qreal height = document.size().height();
        if (y > 0 && (block->startsPage || y + height > m_bodyHeight)) {
            ++page;
            y = 0;
        }
        if (block->startsPage || layout.units.isEmpty()) {
            page = closeUnit(page);
            layout.units.append({page, 0});
        }
        if (height <= m_bodyHeight) {
            layout.placements.append({block.get(), page, y, 0, height});
            y += height + gap;
            continue;
        }
        // Taller than a page: the document breaks itself into pages between lines and table rows.
        document.setPageSize(QSizeF(m_bodyWidth, m_bodyHeight));
        const int parts = document.pageCount();
        const qreal bottom = document.documentLayout()->blockBoundingRect(document.lastBlock()).bottom();
        for (int part = 0; part < parts; ++part)
            layout.placements.append({block.get(), page + part, 0, part * m_bodyHeight, m_bodyHeight});
        page += parts - 1;
        y = bottom - (parts - 1) * m_bodyHeight + gap;
    }
    layout.pages = std::max(1, closeUnit(page + 1));
    return layout;
}

void PaperPages::print()
{
    const Layout layout = place();
    QPainter painter(&m_writer);
    const QPointF body(millimetres(m_writer, kSideMargin), millimetres(m_writer, kTopMargin));
    auto placement = layout.placements.cbegin();
    for (int page = 0; page < layout.pages; ++page) {
        if (page > 0)
            m_writer.newPage();
        QString section;
        for (; placement != layout.placements.cend() && placement->page == page; ++placement) {
            if (section.isEmpty())
                section = placement->block->section;
            painter.save();
            painter.translate(body.x(), body.y() + placement->y - placement->top);
            placement->block->document.drawContents(&painter, QRectF(0, placement->top, m_bodyWidth, placement->height));
            painter.restore();
        }
        if (const Unit *unit = layout.unitOf(page))
            drawFooter(painter, section, page - unit->first, unit->count);
    }
}

void PaperPages::drawFooter(QPainter &painter, const QString &section, int page, int pages) const
{
    QFont font = paperTextFormat().font();
    font.setPointSizeF(kFooterPoints);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const qreal baseline = m_writer.height() - millimetres(m_writer, kFooterBaseline);
    const qreal left = millimetres(m_writer, kSideMargin);
    const QString number = creatorText("sPaperPage").arg(page + 1).arg(pages);
    const qreal numberWidth = QFontMetricsF(font, &m_writer).horizontalAdvance(number);
    const QString title = QFontMetricsF(font, &m_writer).elidedText(section, Qt::ElideRight, m_bodyWidth - 2 * numberWidth);
    painter.drawText(QPointF(left, baseline), title);
    painter.drawText(QPointF(left + m_bodyWidth - numberWidth, baseline), number);
}
