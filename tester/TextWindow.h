#pragma once

#include <QDialog>

class QTextEdit;
class TitleBar;

namespace ui {
class StyleManager;
}

// A frameless window that shows a read-only text under its own title bar with one closing
// button: the hint and the welcome windows. The close icon, the button, Enter and Escape all
// close it; with a colour scheme the text takes the scheme's frame colour.
class TextWindow : public QDialog
{
    Q_OBJECT
public:
    struct Look {
        QString formName;    // also the title of its log records
        QString caption;
        QString textName;    // objectName of the text
        QString buttonText;
        QString buttonName;
        bool resizable = false;  // a maximise icon and the resize band along the edges
    };

    TextWindow(const Look &look, ui::StyleManager *styles, QWidget *parent);
    ~TextWindow() override;

protected:
    QTextEdit *text() const { return m_text; }
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyScheme();

    QString m_formName;
    ui::StyleManager *m_styles;
    TitleBar *m_title;
    QTextEdit *m_text;
};
