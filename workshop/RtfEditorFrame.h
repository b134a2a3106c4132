#pragma once

#include <QByteArray>
#include <QWidget>

#include <memory>

class QTextEdit;

// The reusable rich-text editor frame: the control `Editor` under the tool bars `JvToolBar1`
// (file, clipboard, undo, alignment, list, indices) and `JvToolBar2` (font, styles, colours,
// insertion of pictures, files and objects).
class TRTFEditor : public QWidget
{
    Q_OBJECT
public:
    explicit TRTFEditor(QWidget *parent = nullptr);
    ~TRTFEditor() override;

    // Replaces the whole text; the undo history and the selection are emptied.
    void loadRtf(const QByteArray &rtf);
    // The whole text as RTF bytes: the loaded bytes while the text was not changed since,
    // nothing when the text has been emptied.
    QByteArray rtf() const;
    QTextEdit *editor() const;

private:
    void buildFileBar();
    void buildFormatBar();
    // After every selection change, under the updating guard.
    void refreshButtons();
    void refreshUndo();
    void refreshPaste();
    void applyFontSize(int size);
    void applyVertical();
    void applyColour(bool background, int entry);
    void insertAndRepeat(QAction *insertion, bool inserted);
    void openFile();
    void saveFile();

    struct Private;
    std::unique_ptr<Private> d;
};
