#pragma once

#include <QTextEdit>

// The rich-text control of the workshop's editors. Over QTextEdit it pastes pictures, copies
// and pastes rich text as RTF (so that pictures and embedded objects go with it, also to and
// from other programs), offers to save the file embedded in an object on a double click, and
// opens a link on a click when asked to. A text loaded as RTF is given back byte for byte as long
// as nobody changed it.
class TRichEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit TRichEdit(QWidget *parent = nullptr);

    void setOpensLinks(bool opens) { m_opensLinks = opens; }

    // Replaces the whole text by the rich text, with the cursor at the start.
    void loadRtf(const QByteArray &rtf);
    // The bytes of the last loadRtf while the text is unchanged since, else the text as RTF.
    QByteArray rtf() const;
    bool changedSinceLoad() const { return m_changedSinceLoad; }

    // Offers to save the file embedded in the object at the position (a save dialog); false
    // if no file object is there.
    bool saveObjectAt(int position);

Q_SIGNALS:
    // The text changed other than by loadRtf.
    void textEdited();

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_opensLinks = false;
    QByteArray m_loaded;
    bool m_loading = false;
    bool m_changedSinceLoad = false;
};
