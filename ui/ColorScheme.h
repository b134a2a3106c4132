#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVector>

class QWidget;

namespace ui {

// The colours of one scheme of the windows: title bars and headers, panels, buttons.
struct ColorScheme {
    QString name;
    QColor headerTop, headerBottom, headerText;
    QColor panel;
    QColor button, buttonBorder;
    QColor hot;    // a highlighted element, such as the chosen item of a matching pair
    QColor frame;  // lines and emphasised text

    // "Standart", "XP Blue", "XP Olive" or "XP Silver", compared exactly; any other text
    // (another letter case included) is the standard scheme.
    static ColorScheme named(const QString &theme);
    static QStringList names();
};

// Keeps the scheme of a program and applies it to the windows given to it, now and whenever
// the scheme changes. A widget marked as a header gets the title gradient and its text colour;
// one marked as a panel gets the panel colour; buttons everywhere get the button colours.
// The scheme is the window's style sheet: a window given here keeps none of its own.
class StyleManager : public QObject
{
    Q_OBJECT
public:
    explicit StyleManager(QObject *parent = nullptr);

    static void markHeader(QWidget *widget);
    static void markPanel(QWidget *widget);

    const ColorScheme &scheme() const { return m_scheme; }
    void setTheme(const QString &theme);
    void addWindow(QWidget *window);

    // The style sheet that a window of this scheme carries.
    QString styleSheet() const;

Q_SIGNALS:
    void themeChanged();

private:
    void apply(QWidget *window) const;

    ColorScheme m_scheme;
    QVector<QPointer<QWidget>> m_windows;
};

}  // namespace ui
