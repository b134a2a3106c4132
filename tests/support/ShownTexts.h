#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

class QWidget;

// The texts a user can read in a window: its title, every caption, label, button, menu entry
// (menu bars, tool bars, context menus of widgets), tool tip, status tip, list and combo item,
// column title, group box title, tab text and edit field of the window and of its hidden
// parts, which the window shows later (answer panels of other question kinds, fold-out
// panels). Dialogs it owns are windows of their own and left out. Used by the translation
// tests to find texts a language file does not reach.
namespace showntexts {

struct ShownText {
    QString where;  // object path and the property or part that holds the text
    QString text;
};

struct WalkOptions {
    // Objects whose contents are data (test texts, names from the database): their items
    // and edit text are left out, their captions and tool tips are still walked.
    QSet<QString> dataObjects;
};

QVector<ShownText> shownTexts(QWidget *window, const WalkOptions &options = {});

bool hasCyrillic(const QString &text);

// The shown texts holding a Cyrillic letter, one "where: text" line each.
QStringList cyrillicTexts(QWidget *window, const WalkOptions &options = {});

}  // namespace showntexts
