/*
 * Implements the drawing's named tables (layers, text styles, dimension styles, images and blocks)
 * on one template, NamedTable. NamedTable owns its items in order and keeps a hash from
 * case-folded name to item. Each table's add returns the existing item when the name is taken.
 * Adds, removes and setters report to the owning Document through layersChanged, tablesChanged or
 * blockContentChanged when one is attached. Renames go through setName or rename so that the hash
 * is rebuilt. The file also reads an image's format and pixel size from its header bytes.
 */
#include "platform/vd/vd_tables.h"
#include "platform/save_file.h"
#include "platform/wide_registers.h"

#include "platform/vd/vd_document.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <iterator>
#include <cstdlib>
#include <cstring>

namespace vd {

// ================= NamedTable =================

template <class T> T *NamedTable<T>::at(int i) const
{
    // A bad index throws OutOfRange instead of reading past the vector.
    if (i < 0 || i >= count())
        throw DrawError(DrawError::OutOfRange, QStringLiteral("Table index %1 out of range (%2 entries)").arg(i).arg(count()));
    return m_items[size_t(i)].get();
}

template <class T> T *NamedTable<T>::find(const QString &name) const
{
    // Unlike lookUp, a miss here sets the mutable m_missed flag. The add methods pass that flag
    // on, so a new name forces a wider refresh only when something has looked for a name in vain.
    T *found = lookUp(name);
    if (!found)
        m_missed = true;
    return found;
}

template <class T> T *NamedTable<T>::lookUp(const QString &name) const
{
    // Styles and blocks are looked up by name for every object drawn: an ASCII name (ASCII
    // folds to its lower case) is folded on the stack instead of into a new string.
    char16_t folded[64];
    // Names longer than the 64-slot buffer skip the fast path. The loop also stops at the first
    // character of 128 or more, and in either case the lookup falls back to nameKey.
    const qsizetype n = name.size();
    bool ascii = n <= qsizetype(std::size(folded));
    for (qsizetype i = 0; ascii && i < n; ++i) {
        const char16_t c = name[i].unicode();
        ascii = c < 128;
        folded[i] = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    }
    // fromRawData wraps the stack buffer without copying, and the lookup ends before the buffer
    // goes out of scope.
    T *found = ascii ? m_byName.value(QString::fromRawData(reinterpret_cast<const QChar *>(folded), n), nullptr)
                     : m_byName.value(nameKey(name), nullptr);
    ReleaseWideRegisters(); // hashed once per object drawn or measured
    return found;
}

template <class T> int NamedTable<T>::indexOf(const QString &name) const
{
    const T *t = lookUp(name);
    if (!t)
        return -1;
    // The hash gives the item, not its position, so the position comes from a linear scan of
    // m_items.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == t)
            return int(i);
    return -1;
}

template <class T> T *NamedTable<T>::insert(std::unique_ptr<T> item)
{
    T *raw = item.get();
    // A QHash insert replaces an existing key, so a duplicate name would point the hash at the
    // newest item; the add methods check the name before calling this.
    m_byName.insert(nameKey(raw->name()), raw);
    m_items.push_back(std::move(item));
    return raw;
}

template <class T> void NamedTable<T>::eraseAt(int i)
{
    m_items.erase(m_items.begin() + i);
    reindex();
}

template <class T> void NamedTable<T>::reindex()
{
    // The walk below goes backwards, so earlier items overwrite later ones that share a key.
    // Example: items "A" then "a" leave the key pointing at "A".
    m_byName.clear();
    // The first of a name wins, as lookups in table order would find it.
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        m_byName.insert(nameKey((*it)->name()), it->get());
}

template class NamedTable<Layer>;
template class NamedTable<TextStyle>;
template class NamedTable<DimStyle>;
template class NamedTable<ImageDef>;
template class NamedTable<Block>;

// ================= layers =================

void Layer::setFrozen(bool on)
{
    m_frozen = on;
    if (m_doc)
        m_doc->layersChanged();
}

void Layer::setLocked(bool on)
{
    m_locked = on;
    if (m_doc)
        m_doc->layersChanged();
}

void Layer::setColor(Color c)
{
    m_color = c;
    if (m_doc)
        m_doc->layersChanged();
}

Layer *LayerTable::add(const QString &name)
{
    // An existing layer with the same folded name is returned unchanged. m_gen is bumped only when
    // a layer is really added or removed.
    if (Layer *l = find(name))
        return l;
    auto l = std::make_unique<Layer>();
    l->m_doc = m_doc;
    l->m_name = name;
    Layer *raw = insert(std::move(l));
    ++m_gen;
    if (m_doc)
        m_doc->layersChanged();
    return raw;
}

bool LayerTable::remove(const QString &name)
{
    const int i = indexOf(name);
    // Layer "0" is matched by its exact stored name and can never be removed.
    if (i < 0 || m_items[size_t(i)]->m_name == QLatin1String("0"))
        return false;
    eraseAt(i);
    ++m_gen;
    if (m_doc)
        m_doc->layersChanged();
    return true;
}

// ================= text styles =================

TextStyle &TextStyle::operator=(const TextStyle &o)
{
    if (this != &o) {
        // Only an attached style whose name changes beyond letter case goes through setName, which
        // checks for a clash and may throw before any other field is copied. A case-only change
        // keeps the same key, so a plain copy is enough.
        if (m_doc && nameKey(o.m_name) != nameKey(m_name))
            setName(o.m_name);
        else
            m_name = o.m_name;
        m_font = o.m_font;
        m_height = o.m_height;
        m_flags = o.m_flags;
        changed();
    }
    return *this;
}

void TextStyle::changed()
{
    if (m_doc)
        m_doc->tablesChanged(true);
}

void TextStyle::setName(const QString &n)
{
    if (m_doc) {
        // lookUp, not find, so the clash check does not set m_missed.
        TextStyle *other = m_doc->textStyles().lookUp(n);
        if (other && other != this)
            throw DrawError(DrawError::InvalidCall, QStringLiteral("A text style named \"%1\" exists already").arg(n));
        m_name = n;
        // The hash is keyed by name, so it is rebuilt after every rename of an attached style.
        m_doc->m_textStyles.reindex();
    } else {
        m_name = n;
    }
    changed();
}

void TextStyle::setFontName(const QString &f) { m_font = f; changed(); }
void TextStyle::setHeight(double h) { m_height = h; changed(); }
void TextStyle::setFlags(int f) { m_flags = f; changed(); }

bool TextStyle::sameContent(const TextStyle &o) const
{
    return m_name == o.m_name && m_font == o.m_font && m_height == o.m_height && m_flags == o.m_flags;
}

TextStyle *TextStyleTable::add(const TextStyle &style)
{
    // The given style's content is ignored when its name already exists.
    if (TextStyle *t = lookUp(style.name()))
        return t;
    auto t = std::make_unique<TextStyle>(style);
    t->m_doc = m_doc;
    TextStyle *raw = insert(std::move(t));
    // A new name changes only what was looked for under it in vain.
    if (m_doc)
        m_doc->tablesChanged(m_missed);
    return raw;
}

bool TextStyleTable::remove(const QString &name)
{
    const int i = indexOf(name);
    // STANDARD is compared by folded key, so the name is protected in any letter case.
    if (i < 0 || nameKey(name) == nameKey(QStringLiteral("STANDARD")))
        return false;
    eraseAt(i);
    if (m_doc)
        m_doc->tablesChanged(true);
    return true;
}

// ================= dimension styles =================

void DimStyle::copyFields(const DimStyle &o)
{
    m_name = o.m_name;
    m_textStyle = o.m_textStyle;
    m_textHeight = o.m_textHeight;
    m_arrowSize = o.m_arrowSize;
    m_flag = o.m_flag;
    m_colorIndex = o.m_colorIndex;
    m_dimLineColor = o.m_dimLineColor;
    m_extLineColor = o.m_extLineColor;
    m_textColor = o.m_textColor;
    m_extOffset = o.m_extOffset;
    m_extOvershoot = o.m_extOvershoot;
    m_textGap = o.m_textGap;
}

DimStyle &DimStyle::operator=(const DimStyle &o)
{
    if (this != &o) {
        // copyFields overwrites m_name, so the old name is put back and the new one goes through
        // setName for the clash check and the reindex. If setName throws, the other fields stay
        // copied and the old name stays.
        const QString keep = m_name;
        copyFields(o);
        if (m_doc && nameKey(o.m_name) != nameKey(keep)) {
            m_name = keep;
            setName(o.m_name);
        }
        changed();
    }
    return *this;
}

void DimStyle::changed()
{
    if (m_doc)
        m_doc->tablesChanged(true);
}

void DimStyle::setName(const QString &n)
{
    if (m_doc) {
        DimStyle *other = m_doc->dimStyles().lookUp(n);
        if (other && other != this)
            throw DrawError(DrawError::InvalidCall, QStringLiteral("A dimension style named \"%1\" exists already").arg(n));
        m_name = n;
        m_doc->m_dimStyles.reindex();
    } else {
        m_name = n;
    }
    changed();
}

void DimStyle::setTextStyleName(const QString &n) { m_textStyle = n; changed(); }
void DimStyle::setTextHeight(double h) { m_textHeight = h; changed(); }
void DimStyle::setArrowSize(double s) { m_arrowSize = s; changed(); }
void DimStyle::setFlag(int f) { m_flag = f; changed(); }
void DimStyle::setColorIndex(int c) { m_colorIndex = c; changed(); }
void DimStyle::setDimLineColor(Color c) { m_dimLineColor = c; changed(); }
void DimStyle::setExtLineColor(Color c) { m_extLineColor = c; changed(); }
void DimStyle::setTextColor(Color c) { m_textColor = c; changed(); }
void DimStyle::setExtOffset(double v) { m_extOffset = v; changed(); }
void DimStyle::setExtOvershoot(double v) { m_extOvershoot = v; changed(); }
void DimStyle::setTextGap(double v) { m_textGap = v; changed(); }

bool DimStyle::sameContent(const DimStyle &o) const
{
    return m_name == o.m_name && m_textStyle == o.m_textStyle && m_textHeight == o.m_textHeight
        && m_arrowSize == o.m_arrowSize && m_flag == o.m_flag && m_colorIndex == o.m_colorIndex
        && m_dimLineColor == o.m_dimLineColor && m_extLineColor == o.m_extLineColor && m_textColor == o.m_textColor
        && m_extOffset == o.m_extOffset && m_extOvershoot == o.m_extOvershoot && m_textGap == o.m_textGap;
}

DimStyle *DimStyleTable::add(const DimStyle &style)
{
    if (DimStyle *d = lookUp(style.name()))
        return d;
    auto d = std::make_unique<DimStyle>(style);
    d->m_doc = m_doc;
    DimStyle *raw = insert(std::move(d));
    // As with text styles, tablesChanged receives m_missed, so a full refresh follows only after a
    // lookup has missed.
    if (m_doc)
        m_doc->tablesChanged(m_missed);
    return raw;
}

bool DimStyleTable::remove(const QString &name)
{
    const int i = indexOf(name);
    if (i < 0 || nameKey(name) == nameKey(QStringLiteral("Standard")))
        return false;
    eraseAt(i);
    if (m_doc)
        m_doc->tablesChanged(true);
    return true;
}

// ================= images =================

void ImageDef::setQuality(int q)
{
    m_quality = q;
    if (m_doc)
        m_doc->tablesChanged(false);
}

bool ImageDef::saveToFile(const QString &path) const
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return WriteSaveFile(f, m_data);
}

bool ImageDef::sameContent(const ImageDef &o) const
{
    return m_name == o.m_name && m_fileName == o.m_fileName && m_format == o.m_format && m_data == o.m_data
        && m_width == o.m_width && m_height == o.m_height && m_quality == o.m_quality;
}

namespace {

quint16 be16(const uchar *p) { return qFromBigEndian<quint16>(p); }
quint32 be32(const uchar *p) { return qFromBigEndian<quint32>(p); }
quint16 le16(const uchar *p) { return qFromLittleEndian<quint16>(p); }
quint32 le32(const uchar *p) { return qFromLittleEndian<quint32>(p); }

// Walks the marker segments after the two-byte header until a frame header gives the size. Stray
// bytes and 0xFF fill bytes are skipped one at a time, and markers without a length advance by
// two. Any other segment is skipped as 2 plus its length: a segment at 2 with length 16 moves i to
// 20.
bool sniffJpeg(const uchar *d, qsizetype n, int *w, int *h)
{
    qsizetype i = 2;
    while (i + 4 <= n) {
        if (d[i] != 0xFF) {
            ++i;
            continue;
        }
        const uchar marker = d[i + 1];
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        const quint16 len = be16(d + i + 2);
        if (len < 2)
            return false;
        // Frame markers are C0 through CF minus three excluded codes. In a frame segment, the
        // 2-byte length and one more byte come before the 16-bit height at i+5 and the width at
        // i+7, so 9 bytes from i must be present.
        const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            if (i + 9 > n)
                return false;
            *h = be16(d + i + 5);
            *w = be16(d + i + 7);
            return true;
        }
        i += 2 + len;
    }
    return false;
}

bool sniffTiff(const uchar *d, qsizetype n, int *w, int *h)
{
    const bool little = d[0] == 'I';
    auto u16 = [&](qsizetype o) { return little ? le16(d + o) : be16(d + o); };
    auto u32 = [&](qsizetype o) { return little ? le32(d + o) : be32(d + o); };
    const quint32 ifd = u32(4);
    if (qsizetype(ifd) + 2 > n)
        return false;
    const quint16 entries = u16(ifd);
    int width = 0, height = 0;
    for (quint16 k = 0; k < entries; ++k) {
        // Each directory entry is 12 bytes and follows a 2-byte count; with the directory at 8,
        // entry 1 starts at 8 + 2 + 12 = 22. Type 3 values are read as 16 bits, and other types
        // read 32 bits at e+8.
        const qsizetype e = qsizetype(ifd) + 2 + 12 * qsizetype(k);
        if (e + 12 > n)
            return false;
        const quint16 tag = u16(e), type = u16(e + 2);
        const quint32 val = type == 3 ? u16(e + 8) : u32(e + 8);
        if (tag == 256)
            width = int(val);
        else if (tag == 257)
            height = int(val);
    }
    // Width and height come from tags 256 and 257; a missing tag leaves 0, and the image is
    // rejected.
    if (width <= 0 || height <= 0)
        return false;
    *w = width;
    *h = height;
    return true;
}

} // namespace

bool ImageDef::sniff(const QByteArray &data, QString *format, int *width, int *height)
{
    const auto *d = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype n = data.size();
    int w = 0, h = 0;
    QString fmt;
    // Each branch first checks that the buffer holds the bytes it reads. Sizes are read unsigned
    // and cast to int, so a value of 2^31 or more turns negative and is rejected below, as is
    // zero.
    if (n >= 24 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0) {
        fmt = QStringLiteral("png");
        w = int(be32(d + 16));
        h = int(be32(d + 20));
    } else if (n >= 4 && d[0] == 0xFF && d[1] == 0xD8) {
        fmt = QStringLiteral("jpg");
        if (!sniffJpeg(d, n, &w, &h))
            return false;
    } else if (n >= 26 && d[0] == 'B' && d[1] == 'M') {
        fmt = QStringLiteral("bmp");
        w = int(le32(d + 18));
        h = std::abs(int(le32(d + 22)));
    } else if (n >= 10 && (std::memcmp(d, "GIF87a", 6) == 0 || std::memcmp(d, "GIF89a", 6) == 0)) {
        fmt = QStringLiteral("gif");
        w = le16(d + 6);
        h = le16(d + 8);
    } else if (n >= 8 && ((d[0] == 'I' && d[1] == 'I' && d[2] == 42 && d[3] == 0) || (d[0] == 'M' && d[1] == 'M' && d[2] == 0 && d[3] == 42))) {
        fmt = QStringLiteral("tif");
        if (!sniffTiff(d, n, &w, &h))
            return false;
    } else {
        return false;
    }
    if (w <= 0 || h <= 0)
        return false;
    if (format)
        *format = fmt;
    if (width)
        *width = w;
    if (height)
        *height = h;
    return true;
}

ImageDef *ImageTable::add(const QString &name, const QByteArray &data, const QString &sourceFile)
{
    if (ImageDef *d = find(name))
        return d;
    auto def = std::make_unique<ImageDef>();
    def->m_doc = m_doc;
    def->m_name = name;
    def->m_fileName = sourceFile;
    def->m_data = data;
    // The result of sniff is not checked here: unrecognised data is still added, with format and
    // size left as they were.
    ImageDef::sniff(data, &def->m_format, &def->m_width, &def->m_height);
    ImageDef *raw = insert(std::move(def));
    if (m_doc)
        m_doc->tablesChanged(false);
    return raw;
}

ImageDef *ImageTable::addFromFile(const QString &path)
{
    if (ImageDef *d = find(path))
        return d;
    QFile f(path);
    // Files larger than kMaxImageBytes, or whose data sniff does not recognise, give nullptr. The
    // path serves as both the name and the source file.
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxImageBytes)
        return nullptr;
    const QByteArray data = f.readAll();
    if (!ImageDef::sniff(data, nullptr, nullptr, nullptr))
        return nullptr;
    return add(path, data, path);
}

ImageDef *ImageTable::findByFileName(const QString &path) const
{
    // Compares source file names ignoring case and returns the first match in table order; item
    // names are not consulted.
    for (const auto &d : m_items)
        if (d->m_fileName.compare(path, Qt::CaseInsensitive) == 0)
            return d.get();
    return nullptr;
}

bool ImageTable::remove(const QString &name)
{
    const int i = indexOf(name);
    if (i < 0)
        return false;
    eraseAt(i);
    if (m_doc)
        m_doc->tablesChanged(false);
    return true;
}

// ================= blocks =================

Block::~Block()
{
    // Entities still pointing at this block are set Free, so one kept alive elsewhere by its
    // shared pointer does not refer to a destroyed block.
    for (const EntityPtr &e : m_entities) {
        if (e->m_block == this) {
            e->m_owner = Entity::Owner::Free;
            e->m_block = nullptr;
        }
    }
}

void Block::setBasePoint(Pt p)
{
    m_base = p;
    m_boxValid = false;
    if (m_doc)
        m_doc->blockContentChanged();
}

EntityPtr Block::at(int i) const
{
    if (i < 0 || i >= count())
        throw DrawError(DrawError::OutOfRange, QStringLiteral("Block entity index %1 out of range").arg(i));
    return m_entities[size_t(i)];
}

void Block::add(const EntityPtr &e)
{
    if (!e)
        throw DrawError(DrawError::ObjectMissing, QStringLiteral("No entity given"));
    if (e->m_owner != Entity::Owner::Free)
        throw DrawError(DrawError::InvalidCall, QStringLiteral("The entity belongs to a document or block already"));
    // An attached block lets the document set the owner fields, as attach does later for blocks
    // that were filled before joining a document; a detached block sets the fields directly.
    if (m_doc) {
        m_doc->attachEntity(e.get(), Entity::Owner::Block, this, true);
    } else {
        e->m_owner = Entity::Owner::Block;
        e->m_block = this;
        e->m_erased = false;
    }
    m_entities.push_back(e);
    entityTouched(e.get(), true);
}

bool Block::remove(const EntityPtr &e)
{
    auto it = std::find(m_entities.begin(), m_entities.end(), e);
    if (it == m_entities.end())
        return false;
    m_entities.erase(it);
    e->m_owner = Entity::Owner::Free;
    e->m_block = nullptr;
    e->m_erased = true;
    entityTouched(e.get(), true);
    return true;
}

void Block::clear()
{
    for (const EntityPtr &e : m_entities) {
        e->m_owner = Entity::Owner::Free;
        e->m_block = nullptr;
        e->m_erased = true;
    }
    m_entities.clear();
    m_boxValid = false;
    if (m_doc) {
        m_doc->m_modified = true;
        m_doc->blockContentChanged();
    }
}

// Only geometry changes drop the cached box and call blockContentChanged; every touch marks the
// document modified.
void Block::entityTouched(Entity *, bool geometry)
{
    if (geometry)
        m_boxValid = false;
    if (m_doc) {
        m_doc->m_modified = true;
        if (geometry)
            m_doc->blockContentChanged();
    }
}

void Block::attach(Document *doc)
{
    m_doc = doc;
    for (const EntityPtr &e : m_entities)
        doc->attachEntity(e.get(), Entity::Owner::Block, this, true);
    m_boxValid = false;
}

Box Block::bbox() const
{
    // The cache is keyed by the document's derived generation, or by the text metrics generation
    // when detached, so a change there makes the next call recompute.
    const quint64 gen = m_doc ? m_doc->derivedGeneration() : textMetricsGeneration();
    if (!m_boxValid || m_boxGen != gen) {
        // Guard against a block that (indirectly) inserts itself.
        m_boxValid = true;
        m_boxGen = gen;
        // The cache is already marked valid when this empty box is stored. A block reached again
        // through its own inserts gets the empty box back, which stops the recursion.
        m_box = Box();
        m_box = boxUnder(Affine2D::identity(), 1);
    }
    return m_box;
}

Box Block::boxUnder(const Affine2D &m, int depth) const
{
    Box b;
    // Beyond kMaxBlockDepth levels of nesting, the contents count as an empty box.
    if (depth >= kMaxBlockDepth)
        return b;
    for (const EntityPtr &e : m_entities)
        b.add(e->boxUnder(m, depth));
    return b;
}

Block *BlockTable::add(const QString &name)
{
    if (Block *b = lookUp(name))
        return b;
    auto b = std::make_unique<Block>(name);
    b->m_doc = m_doc;
    Block *raw = insert(std::move(b));
    if (m_doc) {
        m_doc->m_modified = true;
        // A new name changes only the symbols that looked for it in vain.
        if (m_missed)
            m_doc->blockContentChanged();
    }
    return raw;
}

Block *BlockTable::add(std::unique_ptr<Block> block)
{
    if (!block)
        throw DrawError(DrawError::ObjectMissing, QStringLiteral("No block given"));
    // Unlike the name overload, a null block or a taken name throws instead of returning the
    // existing block.
    if (lookUp(block->name()))
        throw DrawError(DrawError::InvalidCall, QStringLiteral("A block named \"%1\" exists already").arg(block->name()));
    Block *raw = insert(std::move(block));
    if (m_doc) {
        raw->attach(m_doc);
        m_doc->m_modified = true;
        if (m_missed)
            m_doc->blockContentChanged();
    }
    return raw;
}

Block *BlockTable::addCopy(const QString &sourceName, const QString &newName)
{
    Block *src = find(sourceName);
    // Returns nullptr when the source is missing or the new name is taken. Each entity is copied
    // with clone, so the two blocks share no entities.
    if (!src || lookUp(newName))
        return nullptr;
    Block *dst = add(newName);
    dst->setBasePoint(src->basePoint());
    for (const EntityPtr &e : src->entities())
        dst->add(e->clone());
    return dst;
}

bool BlockTable::rename(const QString &oldName, const QString &newName)
{
    Block *b = find(oldName);
    // Built-in blocks cannot be renamed. A new name that finds this same block, which is a change
    // of letter case, is allowed.
    if (!b || b->isBuiltIn())
        return false;
    Block *other = find(newName);
    if (other && other != b)
        return false;
    // The old key is taken before the rename, so inserts that named the block in any letter case
    // are matched afterwards, among the document's entities and inside every block.
    const QString oldKey = nameKey(b->m_name);
    b->m_name = newName;
    reindex();
    if (m_doc) {
        auto follow = [&](const EntityPtr &e) {
            if (e->kind() == EntityKind::Insert) {
                auto *ins = static_cast<InsertEnt *>(e.get());
                if (nameKey(ins->blockName()) == oldKey)
                    ins->setBlockName(newName);
            }
        };
        m_doc->forEach(follow);
        for (const auto &blk : m_items)
            for (const EntityPtr &e : blk->entities())
                follow(e);
        m_doc->m_modified = true;
        m_doc->blockContentChanged();
    }
    return true;
}

bool BlockTable::remove(const QString &name)
{
    const int i = indexOf(name);
    // Built-in blocks cannot be removed; any other removal always reports blockContentChanged,
    // unlike add.
    if (i < 0 || m_items[size_t(i)]->isBuiltIn())
        return false;
    eraseAt(i);
    if (m_doc) {
        m_doc->m_modified = true;
        m_doc->blockContentChanged();
    }
    return true;
}

} // namespace vd
