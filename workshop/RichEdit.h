#pragma once

#include <QTextEdit>

// The rich-text control of the workshop's editors. Over QTextEdit it pastes pictures, copies
// and pastes rich text as RTF (so that pictures and embedded objects go with it, also to and
// from other programs), offers to save the file embedded in an object on a double click, and
// opens a link on a click when asked to.
class TRichEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit TRichEdit(QWidget *parent = nullptr);

    void setOpensLinks(bool opens) { m_opensLinks = opens; }

    // Offers to save the file embedded in the object at the position (a save dialog); false
    // if no file object is there.
    bool saveObjectAt(int position);

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_opensLinks = false;
};
