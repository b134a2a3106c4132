#pragma once

#include <QDialog>
#include <QUrl>

class QTextBrowser;

namespace ui {

// The manual's pages read inside the program, for the windows that stay on top of the
// desktop (a test in progress): a browser would open behind them, and would lead a learner
// away from the test. Only the manual's own pages are followed; a link elsewhere does nothing.
class TFManual : public QDialog
{
    Q_OBJECT
public:
    explicit TFManual(QWidget *parent = nullptr);

    // Shows the page ("file:///.../learner.html#attempt") at its section.
    void showPage(const QUrl &page);
    QUrl page() const;

private:
    void follow(const QUrl &link);

    QTextBrowser *m_browser;
};

// The window stays on top of the desktop, or belongs to one that does.
bool keptOnTop(const QWidget *window);

}  // namespace ui
