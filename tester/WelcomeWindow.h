#pragma once

#include <QByteArray>
#include <QDialog>

class QTextEdit;
class TitleBar;

namespace ui {
class StyleManager;
}

// "Приветствие": a rich text to read before the attempt ("intro.rtf", the test's description).
// Frameless, dragged by its title bar, resized from the band along its edges; "Закрыть", the
// close icon, Enter and Escape close it, the maximise icon toggles maximised.
class TFWelcome : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kMinWidth = 250;
    static constexpr int kMinHeight = 180;

    // styles may be null; with one the text takes the scheme's frame colour.
    explicit TFWelcome(ui::StyleManager *styles = nullptr, QWidget *parent = nullptr);
    ~TFWelcome() override;

    void loadRtf(const QByteArray &rtf);
    // False when the file can't be read; the text is then left empty.
    bool loadFile(const QString &path);
    // Whether there is anything to show.
    bool isEmpty() const;
    QTextEdit *richMemo() const { return m_memo; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyScheme();

    ui::StyleManager *m_styles;
    TitleBar *m_title;
    QTextEdit *m_memo;
};
