#pragma once

#include "workshop/core/PaperVariants.h"

#include <QPageSize>

class QIODevice;

// What a printed set holds.
enum PaperPart {
    PaperQuestions = 0x1,  // the variants, each from a new page
    PaperSheets = 0x2,     // an answer sheet per variant: a grid with a box per letter
    PaperKey = 0x4,        // a key per variant with the mark scale, for the teacher
};

struct PaperPrint {
    int parts = PaperQuestions;
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    bool duplex = false;  // every variant, sheet and the key padded to an even number of pages
};

// Writes the chosen parts of the set as one PDF, in the order questions, sheets, key, with
// "стр. 2 из 3" on every page, counted within its variant, sheet or the key. Writing errors
// are the device's.
void writePaperPdf(const TKVTest &test, const PaperSet &set, const PaperPrint &print, QIODevice &out);
