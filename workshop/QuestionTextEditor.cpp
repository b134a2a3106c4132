#include "workshop/QuestionTextEditor.h"

#include "richtext/RichText.h"

#include <QTextEdit>
#include <QVBoxLayout>

struct TQuestionTextEditor::Private
{
    QTextEdit *editor = nullptr;
};

TQuestionTextEditor::TQuestionTextEditor(QWidget *parent) : QWidget(parent), d(std::make_unique<Private>())
{
    d->editor = new QTextEdit(this);
    d->editor->setObjectName(QStringLiteral("REditor"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->editor);
}

TQuestionTextEditor::~TQuestionTextEditor() = default;

void TQuestionTextEditor::loadRtf(const QByteArray &rtf)
{
    richtext::readRtf(rtf, *d->editor->document());
}

QByteArray TQuestionTextEditor::rtf() const
{
    return richtext::writeRtf(*d->editor->document());
}

QTextEdit *TQuestionTextEditor::editor() const
{
    return d->editor;
}
