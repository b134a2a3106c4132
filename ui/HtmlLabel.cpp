/*
 * Shows a marked-up caption by converting it to HTML, laying it out in a QTextDocument and
 * painting that document. Painting, link lookup and height calculation share the one document, so
 * its text width must follow the widget's width. Mouse handling asks the document for the anchor
 * under the pointer and turns a left release into a link signal or a plain click. The formatted
 * variant keeps a pattern and feeds its filled text through the same path.
 */
#include "ui/HtmlLabel.h"

#include "common/Format.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextOption>

namespace ui {

HtmlLabel::HtmlLabel(QWidget *parent)
    : HtmlLabel(QString(), parent)
{
}

HtmlLabel::HtmlLabel(const QString &caption, QWidget *parent)
    : QWidget(parent)
{
    // Without tracking, move events come only while a button is held, and the hand cursor would
    // not appear on hovering.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // With no margin, document coordinates equal widget coordinates, which linkAt() and painting
    // rely on.
    m_document.setDocumentMargin(0);
    setCaption(caption);
}

QString HtmlLabel::toRichText(const QString &caption)
{
    // The lazy match ends at the nearest closing tag, so two links in one caption stay separate.
    static const QRegularExpression link(QStringLiteral("<link>(.*?)</link>"),
                                         QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::DotMatchesEverythingOption);
    QString result;
    qsizetype from = 0;
    for (const QRegularExpressionMatch &match : link.globalMatch(caption)) {
        result += caption.mid(from, match.capturedStart() - from);
        const QString text = match.captured(1);
        // The target is the link's text without markup, as the caller wrote it.
        static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
        QString target = text;
        // A link around "Open" and a bold "file" is shown with the bold part but reports plain
        // "Open file".
        target.remove(tag);
        result += QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), text);
        from = match.capturedEnd();
    }
    result += caption.mid(from);
    // Line breaks of the text itself are not markup: keep the caption on the lines it was given.
    result.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    // Must follow the replacement of the two-character break, or a stray carriage return would
    // remain.
    result.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return result;
}

void HtmlLabel::setCaption(const QString &caption)
{
    m_caption = caption;
    m_document.setDefaultFont(font());
    m_document.setHtml(toRichText(caption));
    relayout();
}

void HtmlLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    relayout();
}

void HtmlLabel::relayout()
{
    QTextOption option = m_document.defaultTextOption();
    option.setAlignment(m_alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_document.setDefaultTextOption(option);
    // The alignment of the default option reaches only blocks made after it.
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        QTextBlockFormat format = block.blockFormat();
        format.setAlignment(m_alignment);
        cursor.setBlockFormat(format);
    }
    // A text width of -1 switches wrapping off while the widget has no width yet.
    m_document.setTextWidth(width() > 0 ? width() : -1);
    updateGeometry();
    update();
}

QString HtmlLabel::linkAt(const QPoint &point) const
{
    return m_document.documentLayout()->anchorAt(point);
}

// Measures the first fragment that carries the link, on the line where that fragment begins. A
// link that wraps or changes format therefore gives the rectangle of its first part.
QRect HtmlLabel::linkRect(const QString &link) const
{
    m_document.size();  // lays the document out, so that its lines exist
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            if (piece.charFormat().anchorHref() != link)
                continue;
            const QTextLayout *layout = block.layout();
            // Fragment positions count from the start of the document, while line lookups count
            // from the start of the block.
            const int inBlock = piece.position() - block.position();
            const QTextLine line = layout->lineForTextPosition(inBlock);
            if (!line.isValid())
                return {};
            const QPointF origin = layout->position() + line.position();
            const qreal left = line.cursorToX(inBlock);
            const qreal right = line.cursorToX(inBlock + piece.length());
            return QRectF(origin.x() + left, origin.y(), right - left, line.height()).toAlignedRect();
        }
    }
    return {};
}

// A separate document without a text width gives the natural, unwrapped size, whatever width the
// label has now.
QSize HtmlLabel::sizeHint() const
{
    QTextDocument probe;
    probe.setDocumentMargin(0);
    probe.setDefaultFont(font());
    probe.setHtml(toRichText(m_caption));
    return probe.size().toSize();
}

QSize HtmlLabel::minimumSizeHint() const
{
    // The cap of 60 lets a layout narrow a long caption, which then wraps and grows through
    // heightForWidth().
    return {qMin(sizeHint().width(), 60), fontMetrics().height()};
}

int HtmlLabel::heightForWidth(int width) const
{
    const qreal saved = m_document.textWidth();
    m_document.setTextWidth(width);
    const int height = qCeil(m_document.size().height());
    // The document is the one being painted, so the trial width must not stay in it.
    m_document.setTextWidth(saved);
    return height;
}

void HtmlLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // The document layout draws with the Text role, while a label is expected to use WindowText.
    context.palette.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    m_document.documentLayout()->draw(&painter, context);
}

void HtmlLabel::resizeEvent(QResizeEvent *event)
{
    m_document.setTextWidth(width());
    QWidget::resizeEvent(event);
}

void HtmlLabel::mouseMoveEvent(QMouseEvent *event)
{
    setCursor(linkAt(event->position().toPoint()).isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    QWidget::mouseMoveEvent(event);
}

void HtmlLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the label cancels the click, as with a button.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    const QString link = linkAt(event->position().toPoint());
    if (link.isEmpty())
        Q_EMIT clicked();
    else
        Q_EMIT linkClicked(link);
}

void HtmlLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        m_document.setDefaultFont(font());
        relayout();
    }
    QWidget::changeEvent(event);
}

// The base starts with an empty caption; the arguments must be stored before setPattern() fills
// the pattern with them.
FormattedHtmlLabel::FormattedHtmlLabel(const QString &pattern, QStringList arguments, QWidget *parent)
    : HtmlLabel(parent)
    , m_arguments(std::move(arguments))
{
    setPattern(pattern);
}

void FormattedHtmlLabel::setPattern(const QString &pattern)
{
    m_pattern = pattern;
    // The base caption receives the filled text, while the caption property of this class reads
    // back the unfilled pattern.
    setCaption(formatMessage(pattern, m_arguments));
}

}  // namespace ui
