#pragma once

#include <QColor>
#include <QMenu>

#include <optional>

class QActionGroup;

// The drop-down menu of the font-colour or the background button: sixteen named colours and
// "Automatic", as radio items with a swatch each.
class TColorMenu : public QMenu
{
    Q_OBJECT
public:
    enum class Kind { Font, Background };
    static constexpr int kEntries = 17;
    static constexpr int kAutomatic = kEntries - 1;

    explicit TColorMenu(Kind kind, QWidget *parent = nullptr);

    // The colour of an entry; "Automatic" is the system's window-text colour in the font menu
    // and its window colour in the background menu.
    QColor colour(int entry) const;
    // Checks the entry of the colour (no colour: "Automatic"); none if no entry has it.
    void checkColour(const std::optional<QColor> &colour);
    // The checked entry, -1 if none.
    int checkedEntry() const;

Q_SIGNALS:
    void entryChosen(int entry);

private:
    Kind m_kind;
    QActionGroup *m_group;
};
