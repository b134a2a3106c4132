/*
 * A title button above a content widget that it shows or hides, with setCollapsed as the single
 * place where the state, the arrow and the size policy change together.
 */
#include "workshop/FoldPanel.h"

#include <QToolButton>
#include <QVBoxLayout>

FoldPanel::FoldPanel(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(new QToolButton(this))
    , m_content(new QWidget(this))
    , m_contentLayout(new QVBoxLayout(m_content))
{
    m_title->setText(title);
    // A part of the panel, as Qt names its own parts: its text is the panel's caption.
    m_title->setObjectName(QStringLiteral("qt_foldpanel_title"));
    m_title->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_title->setAutoRaise(true);
    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_contentLayout->setContentsMargins(4, 0, 4, 4);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_title);
    layout->addWidget(m_content);
    connect(m_title, &QToolButton::clicked, this, [this] { setCollapsed(!m_collapsed); });
    // m_collapsed starts as false, so this folds the new panel without emitting expanded().
    setCollapsed(true);
}

QString FoldPanel::title() const
{
    return m_title->text();
}

void FoldPanel::setTitle(const QString &title)
{
    m_title->setText(title);
}

void FoldPanel::setCollapsed(bool collapsed)
{
    // Must be worked out before m_collapsed is overwritten. Unfolding an open panel again emits
    // nothing.
    const bool opening = m_collapsed && !collapsed;
    m_collapsed = collapsed;
    m_content->setVisible(!collapsed);
    m_title->setArrowType(collapsed ? Qt::RightArrow : Qt::DownArrow);
    // A folded panel keeps its title's height, so the surrounding layout gives it no spare room.
    setSizePolicy(QSizePolicy::Preferred, collapsed ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    if (opening)
        Q_EMIT expanded();
}
