#pragma once

#include <QHash>
#include <QTextDocument>
#include <QUrl>

namespace interchange {

// A document that shows only the pictures the file brought: an img naming anything else (a
// local path, a web address) stays empty rather than being read from the disk or the network.
class QuestionDocument : public QTextDocument
{
public:
    explicit QuestionDocument(const QHash<QString, QByteArray> &images = {});

protected:
    QVariant loadResource(int type, const QUrl &name) override;

private:
    QHash<QUrl, QByteArray> m_images;
};

}  // namespace interchange
