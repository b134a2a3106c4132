#pragma once

#include <QString>

struct TKVTest;

// Where the editor's paper documents (the export, printed variants) go and how they are opened.

// The user's documents folder, or the home folder without one.
QString documentsFolder();
// Opens a written document in the desktop's application for it; false when nothing could.
bool openWithDesktop(const QString &path);
// A document's file name without its suffix: the test's name, characters no file name may hold
// as "_", or "Тест" when that leaves nothing usable.
QString documentBaseName(const TKVTest &test);
