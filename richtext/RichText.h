#pragma once

// The rich text library in one include: RTF bytes to QTextDocument and back, plain text,
// and the holder that keeps untouched RTF byte for byte.
#include "richtext/PlainText.h"
#include "richtext/RichTextHolder.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"
