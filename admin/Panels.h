#pragma once

#include <QWidget>

class QToolButton;
class QVBoxLayout;

// A titled panel that folds its content away: a click on the title hides or shows it.
class FoldingPanel : public QWidget
{
    Q_OBJECT
    // The panel's caption, as language files name it.
    Q_PROPERTY(QString title READ title WRITE setTitle)
public:
    FoldingPanel(const QString &title, const QString &name, QWidget *parent = nullptr);

    QString title() const;
    void setTitle(const QString &title);

    QVBoxLayout *contentLayout() const { return m_contentLayout; }
    // Widgets at the right of the title (the export buttons).
    void addTitleWidget(QWidget *widget);
    bool isCollapsed() const;
    void setCollapsed(bool collapsed);

private:
    QToolButton *m_title;
    QWidget *m_content;
    QVBoxLayout *m_contentLayout;
    class QHBoxLayout *m_titleRow;
};

// A bold heading line over a list ("  Пользователи:").
QWidget *headingLabel(const QString &text, const QString &name, QWidget *parent);
