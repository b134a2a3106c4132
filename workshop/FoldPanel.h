#pragma once

#include <QWidget>

class QToolButton;
class QVBoxLayout;

// A panel with a title bar that folds its content away; a click on the title unfolds or folds it.
class FoldPanel : public QWidget
{
    Q_OBJECT
    // The panel's caption, as language files name it.
    Q_PROPERTY(QString title READ title WRITE setTitle)
public:
    FoldPanel(const QString &title, QWidget *parent = nullptr);

    QString title() const;
    void setTitle(const QString &title);

    QVBoxLayout *contentLayout() const { return m_contentLayout; }
    bool isCollapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);

Q_SIGNALS:
    void expanded();

private:
    QToolButton *m_title;
    QWidget *m_content;
    QVBoxLayout *m_contentLayout;
    bool m_collapsed = false;
};
