#include "ui/NamedLabel.h"

#include <QHBoxLayout>

namespace ui {

CaptionedRow::CaptionedRow(const QString &caption, QWidget *parent)
    : QWidget(parent)
    , m_caption(new QLabel(caption, this))
{
    // A part of the row, as Qt names its own parts: its text is the row's caption.
    m_caption->setObjectName(QStringLiteral("qt_caption"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_caption);
    layout->addStretch();
}

void CaptionedRow::addWidget(QWidget *widget)
{
    auto *row = static_cast<QHBoxLayout *>(layout());
    row->insertWidget(row->count() - 1, widget);
}

}  // namespace ui
