/*
 * Builds a Qt style sheet from one of four fixed colour schemes and puts it on the registered
 * windows. The static mark functions tag a widget with a dynamic property, and the selectors of
 * the sheet match that property, so marking and styling meet only through its name and values. A
 * window gets the current sheet when it is added; changing the theme replaces the stored scheme,
 * restyles the windows still alive and then signals the change.
 */
#include "ui/ColorScheme.h"

#include <QWidget>

namespace ui {

namespace {

// The selectors in styleSheet() spell this name out, so both must change together or the marks
// match nothing.
const char *const kRole = "schemeRole";

// The values fill the fields of ColorScheme by position, so reordering the struct silently swaps
// colours.
ColorScheme standard()
{
    return {QStringLiteral("Standart"), QColor(0xF4, 0xF4, 0xF4), QColor(0xC8, 0xC8, 0xC8), QColor(Qt::black),
            QColor(0xF0, 0xF0, 0xF0), QColor(0xE1, 0xE1, 0xE1), QColor(0xA0, 0xA0, 0xA0),
            QColor(0xFF, 0xE0, 0x99), QColor(Qt::black)};
}

QVector<ColorScheme> schemes()
{
    return {
        standard(),
        {QStringLiteral("XP Blue"), QColor(0x7B, 0xA2, 0xE7), QColor(0x3D, 0x5F, 0xC4), QColor(Qt::white),
         QColor(0xD6, 0xDF, 0xF7), QColor(0xC6, 0xD3, 0xF7), QColor(0x7B, 0x9E, 0xBD),
         QColor(0xFF, 0xD5, 0x8C), QColor(0x21, 0x5D, 0xC6)},
        {QStringLiteral("XP Olive"), QColor(0xA9, 0xBA, 0x7E), QColor(0x73, 0x8A, 0x4A), QColor(Qt::white),
         QColor(0xF2, 0xF3, 0xE4), QColor(0xE2, 0xE9, 0xC8), QColor(0x93, 0xA0, 0x70),
         QColor(0xFF, 0xD5, 0x8C), QColor(0x56, 0x66, 0x3D)},
        {QStringLiteral("XP Silver"), QColor(0xEE, 0xEE, 0xF4), QColor(0xA8, 0xA7, 0xBF), QColor(0x3F, 0x3D, 0x3D),
         QColor(0xF0, 0xF0, 0xF5), QColor(0xE0, 0xDF, 0xE8), QColor(0xA5, 0xA4, 0xBD),
         QColor(0xFF, 0xD5, 0x8C), QColor(0x3F, 0x3D, 0x3D)},
    };
}

}  // namespace

ColorScheme ColorScheme::named(const QString &theme)
{
    for (const ColorScheme &scheme : schemes()) {
        // An exact match is needed: "xp blue" finds nothing and falls through to the standard
        // scheme.
        if (scheme.name == theme)
            return scheme;
    }
    return standard();
}

QStringList ColorScheme::names()
{
    QStringList result;
    for (const ColorScheme &scheme : schemes())
        result.append(scheme.name);
    return result;
}

StyleManager::StyleManager(QObject *parent)
    : QObject(parent)
    , m_scheme(standard())
{
    setObjectName(QStringLiteral("StyleManager"));
}

void StyleManager::markHeader(QWidget *widget)
{
    // Qt evaluates property selectors when it polishes a widget, so a mark made after the sheet
    // was set shows only once a sheet is applied again.
    widget->setProperty(kRole, QStringLiteral("header"));
    // A plain QWidget draws a style-sheet background only when asked to.
    widget->setAttribute(Qt::WA_StyledBackground);
}

void StyleManager::markPanel(QWidget *widget)
{
    widget->setProperty(kRole, QStringLiteral("panel"));
    widget->setAttribute(Qt::WA_StyledBackground);
}

void StyleManager::setTheme(const QString &theme)
{
    m_scheme = ColorScheme::named(theme);
    // A destroyed window leaves a null QPointer in the list, which is skipped.
    for (const QPointer<QWidget> &window : std::as_const(m_windows)) {
        if (window)
            apply(window);
    }
    // Sent last, so that listeners find the windows already restyled.
    Q_EMIT themeChanged();
}

void StyleManager::addWindow(QWidget *window)
{
    m_windows.append(window);
    apply(window);
}

QString StyleManager::styleSheet() const
{
    const ColorScheme &s = m_scheme;
    // Numbers may repeat: %3 colours both the header and its children, %6 is the button border and
    // the pressed background. QColor::name() gives the #rrggbb form, so the standard header starts
    // at #f4f4f4.
    return QStringLiteral(
               "*[schemeRole=\"header\"] { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
               "stop:0 %1, stop:1 %2); color: %3; }\n"
               "*[schemeRole=\"header\"] * { background: transparent; color: %3; }\n"
               "*[schemeRole=\"panel\"] { background: %4; }\n"
               "QPushButton { background: %5; border: 1px solid %6; border-radius: 3px; "
               "padding: 4px 14px; color: black; }\n"
               "QPushButton:hover { background: %7; }\n"
               "QPushButton:pressed { background: %6; }\n"
               "QPushButton:default { border: 2px solid %8; }\n"
               "QPushButton:disabled { color: gray; }\n")
        .arg(s.headerTop.name(), s.headerBottom.name(), s.headerText.name(), s.panel.name(),
             s.button.name(), s.buttonBorder.name(), s.hot.name(), s.frame.name());
}

void StyleManager::apply(QWidget *window) const
{
    window->setStyleSheet(styleSheet());
}

}  // namespace ui
