#pragma once

#include "common/MessageRegistry.h"
#include "interchange/Interchange.h"

#include <QStringList>

// The editor's texts for bringing questions in from other systems and taking tests out to
// them; a language file may replace them.
MessageRegistry &interchangeStrRes();
QString interchangeText(const char *name);

// Why the file was refused as a whole, with why each of its questions was left out when it
// brought none.
QString importRefusalText(const QString &fileName, const interchange::ImportError &error);
// One line of the summary: the question's place and name, and what happened to it.
QString noteText(const interchange::Note &note);
// "Single choice: 3, matching: 1" from the counts, with the kinds named as kindNames.
QString countsText(const interchange::Report &report, const QStringList &kindNames);
// The choices of an import: true/false words in the interface's language.
interchange::ImportOptions importOptions();
