#include "workshop/RtfEditorFrame.h"

#include "richtext/RichText.h"

#include <QTextEdit>
#include <QVBoxLayout>

struct TRTFEditor::Private
{
    QTextEdit *editor = nullptr;
};

TRTFEditor::TRTFEditor(QWidget *parent) : QWidget(parent), d(std::make_unique<Private>())
{
    d->editor = new QTextEdit(this);
    d->editor->setObjectName(QStringLiteral("Editor"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->editor);
}

TRTFEditor::~TRTFEditor() = default;

void TRTFEditor::loadRtf(const QByteArray &rtf)
{
    richtext::readRtf(rtf, *d->editor->document());
}

QByteArray TRTFEditor::rtf() const
{
    return richtext::writeRtf(*d->editor->document());
}

QTextEdit *TRTFEditor::editor() const
{
    return d->editor;
}
