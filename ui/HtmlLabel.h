#pragma once

#include <QTextDocument>
#include <QWidget>

namespace ui {

// A label whose caption is marked up with <b>, <i>, <br> and <link>: the text of a
// <link>...</link> is shown as a link, and a click on it reports that text. A click elsewhere
// reports clicked(). The caption wraps at the label's width.
class HtmlLabel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
public:
    explicit HtmlLabel(QWidget *parent = nullptr);
    explicit HtmlLabel(const QString &caption, QWidget *parent = nullptr);

    const QString &caption() const { return m_caption; }
    void setCaption(const QString &caption);
    void setAlignment(Qt::Alignment alignment);
    // The caption as shown, without markup.
    QString plainText() const { return m_document.toPlainText(); }
    // The link under a point of the label, empty when there is none.
    QString linkAt(const QPoint &point) const;
    // Where the link with that text is drawn; empty when there is no such link.
    QRect linkRect(const QString &link) const;

    // The caption in the rich-text markup of QTextDocument.
    static QString toRichText(const QString &caption);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void linkClicked(const QString &link);
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void relayout();

    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    mutable QTextDocument m_document;
};

// An HTML label whose caption is a pattern with "%s" places, shown filled with its arguments.
// The caption a language file reads and sets is the pattern, so a translated pattern is filled
// the same way as the built-in one.
class FormattedHtmlLabel : public HtmlLabel
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ pattern WRITE setPattern)
public:
    FormattedHtmlLabel(const QString &pattern, QStringList arguments, QWidget *parent = nullptr);

    const QString &pattern() const { return m_pattern; }
    void setPattern(const QString &pattern);

private:
    QString m_pattern;
    QStringList m_arguments;
};

}  // namespace ui
