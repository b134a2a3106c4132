/*
 * Builds a menu of colour entries numbered from 0 and reports the number of the one chosen; the
 * last number is "Automatic", whose colour comes from the application's palette. An entry's number
 * is at once its place in the colour table, its place in the action group and its action's data,
 * so the order must agree in all three.
 */
#include "workshop/ColorMenu.h"

#include "workshop/EditorIcons.h"

#include <QActionGroup>
#include <QApplication>
#include <QPalette>

namespace {

struct NamedColour {
    QRgb rgb;
    const char *caption;
};

// The position is the entry number: entry 9 is red, 0xFF0000. "Automatic" has no row here, so its
// number must not be used as an index.
constexpr NamedColour kColours[TColorMenu::kAutomatic] = {
    {0x000000, "Black"},  {0x800000, "Maroon"},  {0x008000, "Green"}, {0x808000, "Olive"},
    {0x000080, "Navy"},   {0x800080, "Purple"},  {0x008080, "Teal"},  {0x808080, "Gray"},
    {0xC0C0C0, "Silver"}, {0xFF0000, "Red"},     {0x00FF00, "Lime"},  {0xFFFF00, "Yellow"},
    {0x0000FF, "Blue"},   {0xFF00FF, "Fuchsia"}, {0x00FFFF, "Aqua"},  {0xFFFFFF, "White"},
};

}  // namespace

TColorMenu::TColorMenu(Kind kind, QWidget *parent)
    : QMenu(parent), m_kind(kind), m_group(new QActionGroup(this))
{
    // Unlike plain exclusivity, this lets no entry be checked, which checkColour needs for a
    // colour outside the menu.
    m_group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (int entry = 0; entry < kEntries; ++entry) {
        const QString caption =
            entry == kAutomatic ? QStringLiteral("Automatic") : QString::fromLatin1(kColours[entry].caption);
        QAction *action = addAction(editoricons::swatch(colour(entry)), caption);
        // Named so that a language file reaches the colour names.
        action->setObjectName(QStringLiteral("cl") + caption);
        action->setCheckable(true);
        action->setData(entry);
        m_group->addAction(action);
        connect(action, &QAction::triggered, this, [this, action, entry] {
            // In such a group a click on the checked entry unchecks it, so it is checked again
            // before listeners hear of the choice.
            action->setChecked(true);
            Q_EMIT entryChosen(entry);
        });
    }
}

QColor TColorMenu::colour(int entry) const
{
    if (entry >= 0 && entry < kAutomatic)
        return QColor(kColours[entry].rgb);
    const QPalette palette = QApplication::palette();
    return m_kind == Kind::Font ? palette.color(QPalette::WindowText) : palette.color(QPalette::Base);
}

void TColorMenu::checkColour(const std::optional<QColor> &colour)
{
    const QList<QAction *> entries = m_group->actions();
    for (QAction *action : entries)
        action->setChecked(false);
    if (!colour) {
        entries[kAutomatic]->setChecked(true);
        return;
    }
    for (int entry = 0; entry < kEntries; ++entry) {
        // The first match wins: when the window text is black, black checks entry 0 and not
        // "Automatic". rgb() leaves transparency out of the comparison.
        if (this->colour(entry).rgb() == colour->rgb()) {
            entries[entry]->setChecked(true);
            return;
        }
    }
}

int TColorMenu::checkedEntry() const
{
    const QAction *checked = m_group->checkedAction();
    return checked ? checked->data().toInt() : -1;
}
