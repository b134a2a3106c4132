#pragma once

#include <QLabel>

namespace ui {

// A label that a language file reaches by its name.
inline QLabel *namedLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// A row that shows its caption in front of what it holds, as the captioned panels of the
// Windows edition do: a language file sets the caption as the row's Caption.
class CaptionedRow : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
public:
    CaptionedRow(const QString &caption, QWidget *parent);

    QString caption() const { return m_caption->text(); }
    void setCaption(const QString &caption) { m_caption->setText(caption); }
    // Puts a widget after the caption.
    void addWidget(QWidget *widget);

private:
    QLabel *m_caption;
};

}  // namespace ui
