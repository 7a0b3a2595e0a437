#pragma once
// Copies between documents (clipboard, snippets, page isolation, library build). What an
// entity needs (its block with nested blocks, text and dimension styles, picture) comes
// along when the target lacks it; existing entries of the same name are kept as they are.
#include "platform/vd/vd_document.h"

#include <functional>

namespace vd {

TextStyle *copyTextStyleTo(Document &dst, const TextStyle &src);
DimStyle *copyDimStyleTo(Document &dst, const DimStyle &src); // with its text style
ImageDef *copyImageTo(Document &dst, const ImageDef &src);    // the bytes, not re-encoded
// A block of `src` (by name) into dst; nested blocks too when asked.
Block *copyBlockTo(Document &dst, const Document &src, const QString &name, bool withNested = true);
// A free copy of an entity made for dst (add it with dst.add); its references are copied.
EntityPtr copyEntityTo(Document &dst, const Entity &src);
// The same for a text or a dimension that takes `styleName`, a style dst holds, in place of
// its own (which is not copied); any other entity as above.
EntityPtr copyEntityTo(Document &dst, const Entity &src, const QString &styleName);

// Tests only: called before each entity copy; what it throws stands for a copy that fails
// part way. Nothing sets it in the program.
extern std::function<void(const Document &dst, const Entity &src)> CopyEntityProbe;

} // namespace vd
