#pragma once
// A document that uses every entity kind and property form (also the drawing fuzz target's
// seed), and a deep comparison of two documents that reads every field through the model's
// accessors (same_document.cpp, the only part that needs gtest).
#include "platform/vd/vd.h"

#include <QByteArray>
#include <QString>

namespace vdtest {

// A 2 x 2 PNG picture.
QByteArray samplePng();
// Text holding the single-byte separators, CR LF and characters beyond Latin-1.
QString separatorText();
// Fills an empty document: every kind, a nested block, both style kinds, all five xprop
// codes, an embedded picture, texts with separators, hidden and locked layers.
void buildSampleDocument(vd::Document &doc);
// Compares tables, settings, handle seed and every entity in order (handles included);
// reports differences as test failures.
void expectSameDocument(const vd::Document &a, const vd::Document &b);

} // namespace vdtest
