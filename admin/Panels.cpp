/*
 * Builds a panel whose content hides under a clickable title, and a bold label used as a list
 * heading. The title button's check mark, its arrow and the content's visibility express one
 * state, and setCollapsed() brings all three in line, whether a click or code asks for it. Widgets
 * given to addTitleWidget() sit beside the title, outside the content, so they stay in view while
 * the panel is folded.
 */
#include "admin/Panels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

FoldingPanel::FoldingPanel(const QString &title, const QString &name, QWidget *parent)
    : QWidget(parent)
    , m_title(new QToolButton(this))
    , m_content(new QWidget(this))
    , m_contentLayout(new QVBoxLayout(m_content))
    , m_titleRow(new QHBoxLayout)
{
    setObjectName(name);
    // A part of the panel, as Qt names its own parts: its text is the panel's caption.
    m_title->setObjectName(QStringLiteral("qt_foldingpanel_title"));
    m_title->setText(title);
    m_title->setCheckable(true);
    m_title->setChecked(true);
    m_title->setArrowType(Qt::DownArrow);
    m_title->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_title->setAutoRaise(true);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    // setCollapsed() sets the check state again, but toggled is emitted only on a real change, so
    // the two don't call each other endlessly.
    connect(m_title, &QToolButton::toggled, this, [this](bool open) { setCollapsed(!open); });
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_titleRow->addWidget(m_title);
    m_titleRow->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(m_titleRow);
    layout->addWidget(m_content, 1);
}

QString FoldingPanel::title() const
{
    return m_title->text();
}

void FoldingPanel::setTitle(const QString &title)
{
    m_title->setText(title);
}

void FoldingPanel::addTitleWidget(QWidget *widget)
{
    m_titleRow->addWidget(widget);
}

bool FoldingPanel::isCollapsed() const
{
    // isHidden() asks about the content's own flag, so an open panel counts as open even before
    // its window is shown; isVisible() would be false then.
    return m_content->isHidden();
}

void FoldingPanel::setCollapsed(bool collapsed)
{
    m_content->setVisible(!collapsed);
    m_title->setArrowType(collapsed ? Qt::RightArrow : Qt::DownArrow);
    m_title->setChecked(!collapsed);
    QSizePolicy policy = sizePolicy();
    // Fixed holds a folded panel to the height of its title row, so the layout around it can give
    // the freed room to others.
    policy.setVerticalPolicy(collapsed ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    setSizePolicy(policy);
}

QWidget *headingLabel(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}
