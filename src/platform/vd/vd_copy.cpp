/*
 * Copies entities and blocks from one document into another, and brings along what each entity
 * refers to: its layer, the block an insert names along with that block's contents, the text or
 * dimension style, and the image definition. copyReferences is the hub. The public copies and
 * openAsBlock call it for each entity before cloning it. copyBlockDepth calls back into it for the
 * entities inside a block, passing a depth that is checked against kMaxBlockDepth. A block or
 * image that the target already holds under the same name is returned unchanged.
 */
#include "platform/vd/vd_copy.h"

#include "platform/vd/vd_file.h"

namespace vd {

namespace {

// Declared ahead because copyBlockContent and copyReferences call each other through
// copyBlockDepth.
void copyReferences(Document &dst, const Document &src, const Entity &e, int depth);

void copyBlockContent(Document &dst, const Document &src, const Block &from, Block &to, bool withNested, int depth)
{
    to.setBasePoint(from.basePoint());
    for (const EntityPtr &e : from.entities()) {
        // The references are copied before the clone, so an insert inside the block finds its
        // block already in dst. Adding 1 to the depth makes a chain of inserts stop at
        // kMaxBlockDepth.
        if (withNested)
            copyReferences(dst, src, *e, depth + 1);
        EntityPtr c = e->clone();
        to.add(c);
    }
}

Block *copyBlockDepth(Document &dst, const Document &src, const QString &name, bool withNested, int depth)
{
    // An existing block of that name is returned as it is, and its contents are not merged.
    if (Block *have = dst.blocks().find(name))
        return have;
    const Block *from = src.blocks().find(name);
    // Callers in copyReferences ignore the null result, so the insert keeps a block name that dst
    // lacks.
    if (!from || from->isBuiltIn() || depth > kMaxBlockDepth)
        return nullptr;
    // The block is added before its contents are copied, so a block that inserts itself, directly
    // or through another block, is found by the lookup above and the recursion ends.
    Block *to = dst.blocks().add(from->name());
    copyBlockContent(dst, src, *from, *to, withNested, depth);
    return to;
}

void copyLayer(Document &dst, const Document &src, const Entity &e)
{
    // A layer is created only when src has it and dst lacks it. A layer dst already holds keeps
    // its own frozen, locked and colour settings.
    if (const Layer *l = src.layers().find(e.layerName()); l && !dst.layers().find(l->name())) {
        Layer *n = dst.layers().add(l->name());
        n->setFrozen(l->frozen());
        n->setLocked(l->locked());
        n->setColor(l->color());
    }
}

void copyReferences(Document &dst, const Document &src, const Entity &e, int depth)
{
    copyLayer(dst, src, e);
    switch (e.kind()) {
    case EntityKind::Insert:
        copyBlockDepth(dst, src, static_cast<const InsertEnt &>(e).blockName(), true, depth);
        break;
    case EntityKind::Text:
        if (const TextStyle *s = src.textStyles().find(static_cast<const TextEnt &>(e).styleName()))
            copyTextStyleTo(dst, *s);
        break;
    case EntityKind::Dimension:
        if (const DimStyle *s = src.dimStyles().find(static_cast<const DimensionEnt &>(e).styleName())) {
            // The dimension style's text style is looked up here in src, and also inside
            // copyDimStyleTo through the style's own document.
            copyDimStyleTo(dst, *s);
            if (const TextStyle *t = src.textStyles().find(s->textStyleName()))
                copyTextStyleTo(dst, *t);
        }
        break;
    case EntityKind::Image:
        if (const ImageDef *d = src.images().find(static_cast<const ImageEnt &>(e).imageFileName()))
            copyImageTo(dst, *d);
        break;
    default:
        break;
    }
}

} // namespace

TextStyle *copyTextStyleTo(Document &dst, const TextStyle &src) { return dst.textStyles().add(src); }

DimStyle *copyDimStyleTo(Document &dst, const DimStyle &src)
{
    // A dimension style with no owning document is added without its text style.
    if (src.document()) {
        if (const TextStyle *t = src.document()->textStyles().find(src.textStyleName()))
            copyTextStyleTo(dst, *t);
    }
    return dst.dimStyles().add(src);
}

ImageDef *copyImageTo(Document &dst, const ImageDef &src)
{
    // An existing image is returned as it is, with its quality left unchanged.
    if (ImageDef *have = dst.images().find(src.name()))
        return have;
    ImageDef *d = dst.images().add(src.name(), src.data(), src.fileName());
    d->setQuality(src.quality());
    return d;
}

Block *copyBlockTo(Document &dst, const Document &src, const QString &name, bool withNested)
{
    return copyBlockDepth(dst, src, name, withNested, 0);
}

std::function<void(const Document &dst, const Entity &src)> CopyEntityProbe;

EntityPtr copyEntityTo(Document &dst, const Entity &src)
{
    // The probe runs before any reference is copied, so a throw from it leaves dst unchanged by
    // this call.
    if (CopyEntityProbe)
        CopyEntityProbe(dst, src);
    // References are copied only for an entity of another document. An entity with no document, or
    // one already in dst, is only cloned.
    if (const Document *from = src.document(); from && from != &dst)
        copyReferences(dst, *from, src, 0);
    return src.cloneFor(&dst);
}

EntityPtr copyEntityTo(Document &dst, const Entity &src, const QString &styleName)
{
    if (src.kind() != EntityKind::Text && src.kind() != EntityKind::Dimension)
        return copyEntityTo(dst, src);
    if (CopyEntityProbe)
        CopyEntityProbe(dst, src);
    if (const Document *from = src.document(); from && from != &dst)
        copyLayer(dst, *from, src);
    EntityPtr c = src.cloneFor(&dst);
    if (const auto text = entityCast<TextEnt>(c))
        text->setStyleName(styleName);
    else if (const auto dim = entityCast<DimensionEnt>(c))
        dim->setStyleName(styleName);
    return c;
}

Block *Document::openAsBlock(const QString &path, const QString &blockName)
{
    Document src;
    const FileResult r = openDrawing(src, path);
    // Records the read's result whether or not the read succeeded.
    setLastFileError(r.code, r.detail);
    // What the read repaired is this document's to tell: the block is what it read.
    m_readDamage = src.m_readDamage;
    if (!r.ok())
        return nullptr;
    Block *b = m_blocks.find(blockName);
    if (b && b->isBuiltIn()) {
        setLastFileError(FileError::CannotCreate, QStringLiteral("\"%1\" is a built-in block").arg(blockName));
        return nullptr;
    }
    // An existing block of that name is emptied and refilled; otherwise a new one is added.
    if (b)
        b->clear();
    else
        b = m_blocks.add(blockName);
    src.forEach([&](const EntityPtr &e) {
        // Each top-level entity of the read drawing has its references copied into this document,
        // at depth 0, before its clone joins the block.
        copyReferences(*this, src, *e, 0);
        b->add(e->clone());
    });
    return b;
}

} // namespace vd
