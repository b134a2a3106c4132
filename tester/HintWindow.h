#pragma once

#include <QDialog>

class QTextEdit;
class TitleBar;

namespace ui {
class StyleManager;
}

// "Подсказка": the hint of a question answered wrongly in education mode. Frameless, dragged
// by its title bar; "Ок", the close icon, Enter and Escape close it.
class TFHint : public QDialog
{
    Q_OBJECT
public:
    // styles may be null; with one the hint text takes the scheme's frame colour.
    explicit TFHint(ui::StyleManager *styles = nullptr, QWidget *parent = nullptr);
    ~TFHint() override;

    void setHint(const QString &text);
    QString hint() const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyScheme();

    ui::StyleManager *m_styles;
    TitleBar *m_title;
    QTextEdit *m_text;
};
