/*
 * Keeps a drawing's entities in draw order, together with its layer, block, style and image
 * tables, a handle map, per-layer lists and a spatial index, and answers queries and edits against
 * them. Erasing an entity leaves a null slot (a tombstone). compact() removes these slots and
 * renumbers every entity's m_pos before any access by slot, so slot-based code calls it first.
 * Edits queue geometry for re-indexing, mark the document modified and notify observers.
 * Generation counters stamp cached layers and boxes so that stale caches are recognised. Selection
 * sets hold shared entities and fill themselves through the document's queries.
 */
#include "platform/vd/vd_document.h"

#include "platform/text_numbers.h"
#include "platform/vd/vd_spatial.h"
#include "platform/wide_registers.h"

#include <algorithm>
#include <unordered_set>

namespace vd {

namespace {
// Removals from the per-layer lists a mass edit makes in place before it drops them.
constexpr int kBulkRemovalsKept = 64;
// The two built-in blocks that resetTables creates in every document; they are flagged built-in,
// so purge never drops them.
const QString kBuiltIn0 = QStringLiteral("*Model_Space");
const QString kBuiltIn1 = QStringLiteral("*Paper_Space");

// An empty type list matches every kind. A name that kindFromTypeName does not know is skipped, so
// a list of unknown names matches nothing.
bool kindMatches(const Entity &e, const QStringList &types)
{
    if (types.isEmpty())
        return true;
    for (const QString &t : types) {
        EntityKind k;
        if (kindFromTypeName(t, &k) && k == e.kind())
            return true;
    }
    return false;
}

// Each filter name is trimmed and compared without case; the entity's own layer name is used as it
// stands. An empty list matches every layer.
bool layerMatches(const Entity &e, const QStringList &layers)
{
    if (layers.isEmpty())
        return true;
    for (const QString &l : layers)
        if (e.layerName().compare(l.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
} // namespace

// ================= Document =================

DocRef &DocRef::operator=(Document *d)
{
    // The document's link is shared, not copied. The destructor sets its doc to null, so every
    // DocRef to a destroyed document then reads null.
    if (d)
        m_link = d->m_link;
    else
        m_link.reset();
    return *this;
}

// Every table gets its back-pointer before resetTables adds the default entries. The modified flag
// is cleared afterwards, so a new document starts unmodified whatever making the defaults did.
Document::Document() : m_index(std::make_unique<SpatialIndex>()), m_link(std::make_shared<DocLink>(DocLink{this}))
{
    m_layers.m_doc = this;
    m_blocks.m_doc = this;
    m_textStyles.m_doc = this;
    m_dimStyles.m_doc = this;
    m_images.m_doc = this;
    m_sets.m_doc = this;
    resetTables();
    m_modified = false;
}

Document::~Document()
{
    // This is done first, so any DocRef still holding the link sees no document from here on.
    m_link->doc = nullptr;
    // Entities may outlive the document (selection sets, undo): cut their links.
    for (const EntityPtr &e : m_entities) {
        if (e) {
            e->m_owner = Entity::Owner::Free;
            e->m_doc = nullptr;
            e->m_layerCache = nullptr;
        }
    }
    // Block entities keep their owner; only their document and layer-cache links are cut.
    for (const auto &b : m_blocks) {
        for (const EntityPtr &e : b->entities()) {
            e->m_doc = nullptr;
            e->m_layerCache = nullptr;
        }
    }
    m_sets.clearAll();
}

void Document::resetTables()
{
    // Bumping the layer generation makes ensureLayer's remembered name and every layer cache
    // stamped earlier count as stale.
    m_layers.m_items.clear();
    m_layers.m_byName.clear();
    ++m_layers.m_gen;
    m_layers.add(QStringLiteral("0"));
    m_textStyles.m_items.clear();
    m_textStyles.m_byName.clear();
    // Each table gets its default entry back: layer "0", text style STANDARD on Arial, dimension
    // style Standard. The image table stays empty.
    m_textStyles.add(TextStyle(QStringLiteral("STANDARD"), QStringLiteral("Arial"), 0, 0));
    m_dimStyles.m_items.clear();
    m_dimStyles.m_byName.clear();
    m_dimStyles.add(DimStyle(QStringLiteral("Standard")));
    m_images.m_items.clear();
    m_images.m_byName.clear();
    m_blocks.m_items.clear();
    m_blocks.m_byName.clear();
    for (const QString &n : {kBuiltIn0, kBuiltIn1}) {
        Block *b = m_blocks.add(n);
        b->m_builtIn = true;
    }
}

void Document::clear()
{
    // Entities held elsewhere (selection, undo) are left free, erased and unindexed with slot -1,
    // so none of them still looks attached to this document.
    for (const EntityPtr &e : m_entities) {
        if (e) {
            e->m_owner = Entity::Owner::Free;
            e->m_erased = true;
            e->m_pos = -1;
            e->m_indexed = false;
            e->m_indexDirty = false;
        }
    }
    m_entities.clear();
    m_tombstones = 0;
    m_byHandle.clear();
    m_byLayer.clear();
    m_byLayerValid = false;
    m_index->clear();
    m_sets.clearAll();
    resetTables();
    // After the entities and tables, the settings, derived caches, file-error state and read
    // damage return to a new document's state, and observers hear of it once.
    m_settings = CurrentSettings();
    staleDerived();
    m_lastFileError = 0;
    m_lastFileErrorDetail.clear();
    m_readDamage.clear();
    m_readFaults.clear();
    m_modified = false;
    notifyDocumentChanged();
}

void Document::swapContents(Document &other)
{
    if (&other == this)
        return;
    // Cached layers and boxes are stamped with a generation of their document: both
    // documents move past every generation either had, so that a stamp made before the
    // swap (a free entity of either) never passes for one of the contents now held; the
    // contents that moved keep theirs, restamped below.
    const quint64 layerGenThis = m_layers.m_gen, layerGenOther = other.m_layers.m_gen;
    const quint64 derivedThis = derivedGeneration(), derivedOther = other.derivedGeneration();
    // Example: layer generations 5 here and 9 there both become 10. This side's old contents,
    // stamped 5, move to the other and are restamped 10 there. A free entity of the other still
    // stamped 9 never equals 10.
    const quint64 layerGen = std::max(layerGenThis, layerGenOther) + 1;
    const quint64 derived = std::max(m_derivedGen, other.m_derivedGen) + 1;

    std::swap(m_entities, other.m_entities);
    std::swap(m_tombstones, other.m_tombstones);
    std::swap(m_byHandle, other.m_byHandle);
    std::swap(m_byLayer, other.m_byLayer);
    std::swap(m_byLayerValid, other.m_byLayerValid);
    // The names looked for in vain go with the tables and the boxes made from them.
    const auto swapTable = [](auto &a, auto &b) {
        std::swap(a.m_items, b.m_items);
        std::swap(a.m_byName, b.m_byName);
        std::swap(a.m_missed, b.m_missed);
    };
    swapTable(m_layers, other.m_layers);
    swapTable(m_blocks, other.m_blocks);
    swapTable(m_textStyles, other.m_textStyles);
    swapTable(m_dimStyles, other.m_dimStyles);
    swapTable(m_images, other.m_images);
    std::swap(m_palette, other.m_palette);
    std::swap(m_settings, other.m_settings);
    std::swap(m_modified, other.m_modified);
    std::swap(m_lastFileError, other.m_lastFileError);
    std::swap(m_lastFileErrorDetail, other.m_lastFileErrorDetail);
    std::swap(m_readDamage, other.m_readDamage);
    std::swap(m_readFaults, other.m_readFaults);
    std::swap(m_index, other.m_index);
    // Both take the larger seed, so neither document issues a handle at or below one that either
    // document had issued.
    m_handleSeed = other.m_handleSeed = std::max(m_handleSeed, other.m_handleSeed);
    m_layers.m_gen = other.m_layers.m_gen = layerGen;
    m_derivedGen = other.m_derivedGen = derived;
    // The remembered layer name belonged to the old table, so it is forgotten on both sides.
    m_ensuredLayer.clear();
    other.m_ensuredLayer.clear();
    m_ensuredLayerGen = other.m_ensuredLayerGen = 0;
    m_bulkLayerRemovals = other.m_bulkLayerRemovals = 0;

    // Each entity and table item is pointed at its new document. Only stamps equal to the old
    // side's generation are moved to the new one; stamps that were already stale stay stale.
    const auto rehome = [](Document &doc, quint64 oldLayerGen, quint64 oldDerived) {
        const quint64 newDerived = doc.derivedGeneration();
        const auto restamp = [&](Entity *e) {
            e->m_doc = &doc;
            if (e->m_layerGen == oldLayerGen)
                e->m_layerGen = doc.m_layers.m_gen;
            if (e->m_boxGen == oldDerived)
                e->m_boxGen = newDerived;
        };
        for (const EntityPtr &e : doc.m_entities)
            if (e)
                restamp(e.get());
        for (const auto &l : doc.m_layers.m_items)
            l->m_doc = &doc;
        for (const auto &t : doc.m_textStyles.m_items)
            t->m_doc = &doc;
        for (const auto &d : doc.m_dimStyles.m_items)
            d->m_doc = &doc;
        for (const auto &i : doc.m_images.m_items)
            i->m_doc = &doc;
        for (const auto &b : doc.m_blocks.m_items) {
            b->m_doc = &doc;
            if (b->m_boxGen == oldDerived)
                b->m_boxGen = newDerived;
            for (const EntityPtr &e : b->m_entities)
                restamp(e.get());
        }
    };
    rehome(*this, layerGenOther, derivedOther);
    rehome(other, layerGenThis, derivedThis);
    // The sets stay with their document but held entities of the contents that left, so both are
    // emptied.
    m_sets.clearAll();
    other.m_sets.clearAll();
    notifyDocumentChanged();
    other.notifyDocumentChanged();
}

// ---- change tracking ----

void Document::entityTouched(Entity *e, bool geometry)
{
    // Only geometry changes queue the entity for re-indexing; any change marks the document
    // modified and reaches each observer.
    m_modified = true;
    if (geometry)
        m_index->markDirty(e);
    for (DocumentObserver *o : m_observers)
        o->entityChanged(e);
}

// The per-layer lists stay sorted by draw-order slot, so they are kept up to date in place.
void Document::layerIndexRemove(Entity *e, const QString &layer)
{
    if (!m_byLayerValid)
        return;
    // Each removal shifts the rest of its list: a mass edit drops the lists instead, and
    // they are made again, once, when next asked for.
    if (m_bulk > 0 && ++m_bulkLayerRemovals > kBulkRemovalsKept) {
        m_byLayerValid = false;
        return;
    }
    auto it = m_byLayer.find(nameKey(layer));
    ReleaseWideRegisters(); // the per-layer lists hash a name per object changed
    if (it == m_byLayer.end())
        return;
    // The lookup goes by m_pos, so it needs the entity's current slot: erase calls this before
    // resetting m_pos. If the entity is not found, the lists are dropped and later rebuilt.
    auto pos = std::lower_bound(it->begin(), it->end(), e, [](const Entity *a, const Entity *b) { return a->m_pos < b->m_pos; });
    if (pos != it->end() && *pos == e)
        it->erase(pos);
    else
        m_byLayerValid = false;
}

// The entity is removed from the old name's list and inserted in slot order into the new one. If
// the removal dropped the lists, there is nothing to keep up.
void Document::entityLayerChanged(Entity *e, const QString &oldLayer)
{
    if (!m_byLayerValid)
        return;
    layerIndexRemove(e, oldLayer);
    if (!m_byLayerValid)
        return;
    std::vector<Entity *> &v = m_byLayer[nameKey(e->m_layer)];
    ReleaseWideRegisters();
    v.insert(std::lower_bound(v.begin(), v.end(), e, [](const Entity *a, const Entity *b) { return a->m_pos < b->m_pos; }), e);
}

void Document::staleDerived()
{
    // Boxes stamped with the old generation no longer count, and names looked for in vain are
    // looked for again.
    ++m_derivedGen;
    m_layers.m_missed = m_blocks.m_missed = m_textStyles.m_missed = m_dimStyles.m_missed = m_images.m_missed = false;
}

void Document::blockContentChanged()
{
    // Objects whose shape depends on block contents are queued for re-indexing along with the
    // stale boxes.
    staleDerived();
    m_index->markDependentsDirty();
}

void Document::tablesChanged(bool geometry)
{
    // Only a change that alters geometry stales boxes and re-indexes dependents; the document is
    // modified and observers told either way.
    m_modified = true;
    if (geometry) {
        staleDerived();
        m_index->markDependentsDirty();
    }
    notifyDocumentChanged();
}

void Document::layersChanged()
{
    // Layer changes touch neither boxes nor the index.
    m_modified = true;
    notifyDocumentChanged();
}

void Document::notifyDocumentChanged()
{
    for (DocumentObserver *o : m_observers)
        o->documentChanged();
}

void Document::addObserver(DocumentObserver *o)
{
    // Null and an observer already registered are ignored, so each observer is told once per
    // event.
    if (o && std::find(m_observers.begin(), m_observers.end(), o) == m_observers.end())
        m_observers.push_back(o);
}

void Document::removeObserver(DocumentObserver *o)
{
    // Removes every copy; an observer not registered is a no-op.
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), o), m_observers.end());
}

void Document::ensureLayer(const QString &name)
{
    // Entities added in bulk mostly share their layer; the table changes generation on every
    // removal or reset, so a name known to exist at this generation still does.
    if (m_ensuredLayerGen == m_layers.generation() && name == m_ensuredLayer)
        return;
    // Example: adding 1000 entities on layer "WALL" looks the table up once. The others match the
    // remembered name at the same generation.
    if (!m_layers.find(name))
        m_layers.add(name);
    m_ensuredLayer = name;
    m_ensuredLayerGen = m_layers.generation();
}

void Document::noteHandle(quint64 h)
{
    // Keeps the seed above every handle seen. With seed 0x10, handle 0x1F makes it 0x20; handle
    // 0x05 leaves it.
    if (h >= m_handleSeed)
        m_handleSeed = h + 1;
}

void Document::attachEntity(Entity *e, Entity::Owner owner, Block *block, bool newHandle)
{
    // Caches from a former home are cleared, so layer and box are worked out afresh here.
    e->m_doc = this;
    e->m_owner = owner;
    e->m_block = block;
    e->m_erased = false;
    e->m_layerCache = nullptr;
    e->m_boxValid = e->m_shapeKept = false;
    // A zero handle always gets a new one; a kept handle raises the seed past itself so later
    // handles cannot repeat it.
    if (newHandle || e->m_handle == 0)
        e->m_handle = takeHandle();
    else
        noteHandle(e->m_handle);
    ensureLayer(e->m_layer);
}

// ---- entities ----

void Document::compact() const
{
    // This is const because tombstones are removed lazily, at the first access that needs dense
    // slots. Afterwards each entity's m_pos equals its index in m_entities.
    if (m_tombstones == 0)
        return;
    m_entities.erase(std::remove(m_entities.begin(), m_entities.end(), nullptr), m_entities.end());
    m_tombstones = 0;
    renumber();
}

void Document::renumber() const
{
    for (size_t i = 0; i < m_entities.size(); ++i)
        if (m_entities[i])
            m_entities[i]->m_pos = qint64(i);
}

// Tombstones are subtracted, so no compaction is needed.
int Document::count() const { return int(qint64(m_entities.size()) - m_tombstones); }

EntityPtr Document::entityAt(int i) const
{
    // Compacting first makes i count live entities only; an index past the end throws OutOfRange.
    compact();
    if (i < 0 || i >= int(m_entities.size()))
        throw DrawError(DrawError::OutOfRange, QStringLiteral("Entity index %1 out of range (%2 entities)").arg(i).arg(m_entities.size()));
    return m_entities[size_t(i)];
}

EntityPtr Document::findByHandle(quint64 handle) const
{
    // The map holds raw pointers; the shared pointer is recovered from the entity itself. An
    // unknown handle gives null.
    Entity *e = m_byHandle.value(handle, nullptr);
    return e ? e->shared_from_this() : nullptr;
}

EntityPtr Document::findByHandle(const QString &handle) const
{
    bool ok = false;
    // The handle is read as hexadecimal after trimming: " 1A " finds handle 26, and text that is
    // not hex gives null.
    const quint64 h = handle.trimmed().toULongLong(&ok, 16);
    return ok ? findByHandle(h) : nullptr;
}

int Document::indexOf(const Entity *e) const
{
    // An entity in a block, a free one or one of another document gives -1. Otherwise compaction
    // makes m_pos its live index.
    if (!e || e->m_owner != Entity::Owner::Document || e->m_doc != this)
        return -1;
    compact();
    return int(e->m_pos);
}

QString Document::add(const EntityPtr &e)
{
    if (!e)
        throw DrawError(DrawError::ObjectMissing, QStringLiteral("No entity given"));
    // An entity already owned by a document or block is refused rather than shared.
    if (e->m_owner != Entity::Owner::Free)
        throw DrawError(DrawError::InvalidCall, QStringLiteral("The entity belongs to a document or block already"));
    // A new handle is always issued here, even if the entity carries one.
    attachEntity(e.get(), Entity::Owner::Document, nullptr, true);
    e->m_pos = qint64(m_entities.size());
    m_entities.push_back(e);
    m_byHandle.insert(e->m_handle, e.get());
    // Appending keeps the layer list sorted, since the new slot is the largest. Lists already
    // dropped are left to be rebuilt.
    if (m_byLayerValid) {
        m_byLayer[nameKey(e->m_layer)].push_back(e.get());
        ReleaseWideRegisters();
    }
    m_index->markDirty(e.get());
    m_modified = true;
    for (DocumentObserver *o : m_observers)
        o->entityChanged(e.get());
    return e->handle();
}

bool Document::erase(Entity *e)
{
    // Returns false for null, for an entity of another document, or for one not at top level.
    if (!e || e->m_owner != Entity::Owner::Document || e->m_doc != this)
        return false;
    m_index->remove(e);
    // A queued re-index stays in this index's list; the flag goes, so another document
    // that takes the entity queues it for itself.
    e->m_indexDirty = false;
    m_byHandle.remove(e->m_handle);
    // This runs before m_pos is reset, because the layer-list lookup searches by slot.
    layerIndexRemove(e, e->m_layer);
    // The slot is saved before m_pos becomes -1; it locates the entry to clear below.
    const qint64 slot = e->m_pos;
    e->m_owner = Entity::Owner::Free;
    e->m_erased = true;
    e->m_pos = -1;
    m_modified = true;
    for (DocumentObserver *o : m_observers)
        o->entityChanged(e);
    // Keep the entity alive through the caller while the slot is cleared.
    if (slot >= 0 && slot < qint64(m_entities.size()) && m_entities[size_t(slot)].get() == e) {
        EntityPtr keep = std::move(m_entities[size_t(slot)]);
        m_entities[size_t(slot)] = nullptr;
        ++m_tombstones;
    }
    return true;
}

bool Document::erase(const EntityPtr &e) { return erase(e.get()); }

void Document::forEach(const std::function<void(const EntityPtr &)> &f) const
{
    // A copy of the order, so f may add or erase.
    const std::vector<EntityPtr> snapshot = entities();
    for (const EntityPtr &e : snapshot)
        f(e);
}

std::vector<EntityPtr> Document::entities() const
{
    std::vector<EntityPtr> out;
    out.reserve(size_t(count()));
    // Tombstones are skipped, so the result is dense and in draw order.
    for (const EntityPtr &e : m_entities)
        if (e)
            out.push_back(e);
    return out;
}

std::vector<EntityPtr> Document::entitiesOnLayer(const QString &layer) const
{
    if (!m_byLayerValid) {
        // Group by the name as written (the objects of a layer share it), then fold
        // spellings together.
        TextNumbers names;
        // Entry 0 is read as the empty name when keys are built below.
        std::vector<std::vector<Entity *>> exact(1);
        for (const EntityPtr &e : m_entities) {
            if (!e)
                continue;
            const quint32 n = names.number(e->m_layer);
            if (n >= exact.size())
                exact.resize(n + 1);
            exact[n].push_back(e.get());
        }
        m_byLayer.clear();
        for (quint32 n = 0; n < exact.size(); ++n) {
            if (exact[n].empty())
                continue;
            std::vector<Entity *> &dst = m_byLayer[nameKey(n == 0 ? QString() : names.text(n))];
            // Two spellings that share a key land in one list. Sorting by slot restores draw order
            // there.
            const bool merge = !dst.empty();
            dst.insert(dst.end(), exact[n].begin(), exact[n].end());
            if (merge)
                std::sort(dst.begin(), dst.end(), [](const Entity *a, const Entity *b) { return a->m_pos < b->m_pos; });
        }
        m_byLayerValid = true;
    }
    std::vector<EntityPtr> out;
    // The requested name is trimmed before lookup, so " WALL " finds the WALL list.
    auto it = m_byLayer.constFind(nameKey(layer.trimmed()));
    ReleaseWideRegisters(); // the name was hashed
    if (it == m_byLayer.constEnd())
        return out;
    // Order within a layer follows the draw order: appends keep it, moves invalidate it.
    out.reserve(it->size());
    for (Entity *e : *it)
        out.push_back(e->shared_from_this());
    return out;
}

bool Document::placeAt(const EntityPtr &e, qint64 slot)
{
    compact();
    const qint64 from = e->m_pos;
    if (from < 0 || from >= qint64(m_entities.size()))
        return false;
    // The slot is clamped, so any out-of-range target lands at the front or back.
    slot = std::clamp<qint64>(slot, 0, qint64(m_entities.size()) - 1);
    if (slot == from)
        return true;
    // Example: from 2 to 5 turns a b C d e f into a b d e f C. Only slots 2 to 5 shift, but
    // everything is renumbered and the layer lists are dropped.
    if (slot > from)
        std::rotate(m_entities.begin() + from, m_entities.begin() + from + 1, m_entities.begin() + slot + 1);
    else
        std::rotate(m_entities.begin() + slot, m_entities.begin() + from, m_entities.begin() + from + 1);
    renumber();
    m_byLayerValid = false;
    m_modified = true;
    notifyDocumentChanged();
    return true;
}

bool Document::placeGroup(const std::vector<EntityPtr> &group, bool atBack)
{
    compact();
    // (old slot, entity) of each member, in the group's order; the first of a repeat counts.
    std::vector<std::pair<qint64, Entity *>> members;
    members.reserve(group.size());
    QSet<const Entity *> seen;
    for (const EntityPtr &e : group)
        if (e && indexOf(e.get()) >= 0 && !seen.contains(e.get())) {
            seen.insert(e.get());
            members.emplace_back(e->m_pos, e.get());
        }
    if (members.empty())
        return false;
    // Already in place (pages and records of a loaded project): nothing moves and the layer
    // lists stay, so callers may ask after every change at the cost of the group alone.
    const size_t n = m_entities.size(), k = members.size();
    bool inPlace = true;
    // The group is in place only if it already fills the first (last) k slots in the group's own
    // order.
    for (size_t i = 0; i < k && inPlace; ++i)
        inPlace = m_entities[atBack ? i : n - k + i].get() == members[i].second;
    if (inPlace)
        return false;
    std::vector<qint64> slots;
    slots.reserve(k);
    for (const auto &m : members)
        slots.push_back(m.first);
    std::sort(slots.begin(), slots.end());
    // Only the slots between the far end and the farthest member change; the entities there
    // are moved, not copied, and the others keep their slots and numbers.
    const size_t lo = atBack ? 0 : size_t(slots.front());
    const size_t hi = atBack ? size_t(slots.back()) : n - 1;
    std::vector<EntityPtr> span;
    span.reserve(hi - lo + 1);
    const auto addGroup = [&] {
        for (const auto &m : members)
            span.push_back(std::move(m_entities[size_t(m.first)]));
    };
    if (atBack)
        addGroup();
    auto next = slots.begin();
    for (size_t i = lo; i <= hi; ++i) {
        if (next != slots.end() && qint64(i) == *next) {
            ++next;
            continue;
        }
        span.push_back(std::move(m_entities[i]));
    }
    if (!atBack)
        addGroup();
    for (size_t i = lo; i <= hi; ++i) {
        m_entities[i] = std::move(span[i - lo]);
        m_entities[i]->m_pos = qint64(i);
    }
    // The layer lists stay sorted by slot: a list without a member keeps its order, and a
    // list with members takes them at its front (back) in the group's order. A large group
    // drops the lists instead; they are made again, once, when next asked for.
    if (m_byLayerValid && k > size_t(kBulkRemovalsKept)) {
        m_byLayerValid = false;
    } else if (m_byLayerValid) {
        // After the move the members hold slots [first, last): [0,k) at back, [n-k,n) at front.
        const qint64 first = atBack ? 0 : qint64(n - k), last = atBack ? qint64(k) : qint64(n);
        const auto moved = [&](const Entity *e) { return e->m_pos >= first && e->m_pos < last; };
        std::vector<QString> keys;
        keys.reserve(k);
        for (const auto &m : members)
            keys.push_back(nameKey(m.second->m_layer));
        for (size_t i = 0; i < k && m_byLayerValid; ++i) {
            // Members that share a layer are handled together the first time their key appears.
            if (std::find(keys.begin(), keys.begin() + qsizetype(i), keys[i]) != keys.begin() + qsizetype(i))
                continue; // that list is done
            auto it = m_byLayer.find(keys[i]);
            if (it == m_byLayer.end()) {
                m_byLayerValid = false;
                break;
            }
            std::vector<Entity *> &list = *it;
            // Removing by the new slots takes out exactly the members. They belong at the list's
            // front or back because they now come before or after every other entity.
            list.erase(std::remove_if(list.begin(), list.end(), moved), list.end());
            std::vector<Entity *> mine;
            for (size_t j = i; j < k; ++j)
                if (keys[j] == keys[i])
                    mine.push_back(members[j].second);
            list.insert(atBack ? list.begin() : list.end(), mine.begin(), mine.end());
        }
        ReleaseWideRegisters();
    }
    m_modified = true;
    notifyDocumentChanged();
    return true;
}

bool Document::sendToBack(const std::vector<EntityPtr> &group) { return placeGroup(group, true); }

bool Document::bringToFront(const std::vector<EntityPtr> &group) { return placeGroup(group, false); }

bool Document::moveBefore(const EntityPtr &e, const EntityPtr &ref)
{
    // Entities not at top level here, or an entity asked to move beside itself, give false.
    if (indexOf(e.get()) < 0 || indexOf(ref.get()) < 0 || e == ref)
        return false;
    const qint64 to = ref->m_pos;
    // Example: e at 2, ref at 5: slot 4, after which ref shifts to 5 and e sits just before it.
    // With e at 6 and ref at 5, slot 5 pushes ref to 6.
    return placeAt(e, e->m_pos < to ? to - 1 : to);
}

bool Document::moveAfter(const EntityPtr &e, const EntityPtr &ref)
{
    if (indexOf(e.get()) < 0 || indexOf(ref.get()) < 0 || e == ref)
        return false;
    const qint64 to = ref->m_pos;
    // Example: e at 2, ref at 5: slot 5, and ref shifts back to 4. With e at 6 and ref at 5, slot
    // 6 is e's own slot, so nothing moves.
    return placeAt(e, e->m_pos < to ? to : to + 1);
}

bool Document::sendToBack(const EntityPtr &e)
{
    if (indexOf(e.get()) < 0)
        return false;
    return placeAt(e, 0);
}

bool Document::bringToFront(const EntityPtr &e)
{
    if (indexOf(e.get()) < 0)
        return false;
    return placeAt(e, qint64(m_entities.size()) - 1);
}

// ---- settings ----

void Document::setSettings(const CurrentSettings &s)
{
    m_settings = s;
    // The settings' layer is created if the table lacks it, so new entities never name a missing
    // layer.
    ensureLayer(s.layer);
    m_modified = true;
}

void Document::setActiveLayer(const QString &name)
{
    ensureLayer(name);
    // The table's spelling of the name is stored, not the caller's.
    if (const Layer *l = m_layers.find(name))
        m_settings.layer = l->name();
    m_modified = true;
}

void Document::applyCurrentSettings(Entity &e) const
{
    e.m_layer = m_settings.layer;
    e.m_penColor = m_settings.penColor;
    e.m_penStyle = m_settings.penStyle;
    e.m_penWidth = m_settings.penWidth;
    // Only closed shapes take the current fill mode; other entities get 0.
    e.m_fillMode = e.isClosedShape() ? m_settings.fillMode : 0;
    e.m_fillColor = m_settings.fillColor;
    e.m_fillBkColor = m_settings.fillBkColor;
    if (e.kind() == EntityKind::Text) {
        auto &t = static_cast<TextEnt &>(e);
        t.setStyleName(m_settings.textStyle);
        t.setHeight(m_settings.textHeight);
        t.setHorJustify(m_settings.horJustify);
        t.setVerJustify(m_settings.verJustify);
    } else if (e.kind() == EntityKind::Dimension) {
        static_cast<DimensionEnt &>(e).setStyleName(m_settings.dimStyle);
    }
}

// ---- queries ----

bool Document::isOnFrozenLayer(const Entity &e) const
{
    // An entity whose layer is not found counts as neither frozen nor locked.
    const Layer *l = e.layer();
    return l && l->frozen();
}

bool Document::isOnLockedLayer(const Entity &e) const
{
    const Layer *l = e.layer();
    return l && l->locked();
}

void Document::flushIndex() const { m_index->flush(*this); }

Box Document::extents() const
{
    Box box;
    for (const EntityPtr &e : m_entities) {
        // Entities with highlight 2 and those on frozen layers are left out, as are non-finite
        // boxes. With nothing left, the default Box is returned.
        if (!e || e->m_highLight == 2 || isOnFrozenLayer(*e))
            continue;
        const Box b = e->bbox();
        if (b.isFinite())
            box.add(b);
    }
    return box;
}

template<typename Hit> void Document::forEachHit(Pt p, double tolerance, Hit hit) const
{
    // A point that is not finite hits nothing. A negative tolerance is taken as its size.
    if (!p.isFinite())
        return;
    tolerance = std::fabs(tolerance);
    flushIndex();
    std::vector<Entity *> cands = m_index->query(Box::of(p, p).inflated(tolerance));
    // Candidates are sorted by descending slot, so the topmost drawn entity is tested first. hit
    // returns false to stop the search.
    std::sort(cands.begin(), cands.end(), [](const Entity *a, const Entity *b) { return a->m_pos > b->m_pos; });
    for (Entity *e : cands) {
        if (e->m_highLight == 2)
            continue;
        const Layer *l = e->layer();
        if (l && (l->frozen() || l->locked()))
            continue;
        if (e->hitTest(p, tolerance) && !hit(e->shared_from_this()))
            return;
    }
}

EntityPtr Document::entityAtPoint(Pt p, double tolerance) const
{
    EntityPtr top;
    forEachHit(p, tolerance, [&top](EntityPtr e) {
        // Stops at the first hit, which is the topmost one.
        top = std::move(e);
        return false;
    });
    return top;
}

std::vector<EntityPtr> Document::entitiesAtPoint(Pt p, double tolerance) const
{
    std::vector<EntityPtr> hits;
    forEachHit(p, tolerance, [&hits](EntityPtr e) {
        hits.push_back(std::move(e));
        return true;
    });
    return hits;
}

std::vector<EntityPtr> Document::queryBox(const Box &box) const
{
    // Returns every candidate the index gives for the box, in draw order, with no exact shape test
    // and no layer filter.
    flushIndex();
    std::vector<Entity *> cands = m_index->query(box);
    std::sort(cands.begin(), cands.end(), [](const Entity *a, const Entity *b) { return a->m_pos < b->m_pos; });
    std::vector<EntityPtr> out;
    out.reserve(cands.size());
    for (Entity *e : cands)
        out.push_back(e->shared_from_this());
    return out;
}

std::vector<EntityPtr> Document::crossing(const Box &box, const SelectionFilter &filter) const
{
    flushIndex();
    std::vector<Entity *> cands = m_index->query(box);
    std::sort(cands.begin(), cands.end(), [](const Entity *a, const Entity *b) { return a->m_pos < b->m_pos; });
    std::vector<EntityPtr> out;
    for (Entity *e : cands) {
        const Layer *l = e->layer();
        if (l && (l->frozen() || l->locked()))
            continue;
        if (!kindMatches(*e, filter.types) || !layerMatches(*e, filter.layers))
            continue;
        // Unlike queryBox, each candidate passes an exact test against the box after the layer and
        // filter checks.
        if (e->intersectsBox(box))
            out.push_back(e->shared_from_this());
    }
    return out;
}

// ---- operations ----

std::vector<EntityPtr> Document::explode(const EntityPtr &e)
{
    if (indexOf(e.get()) < 0)
        return {};
    // The original is erased only if there are parts. The parts are then added with new handles at
    // the end of the draw order, not in the original's slot.
    std::vector<EntityPtr> parts = e->explodeParts();
    if (parts.empty())
        return {};
    erase(e);
    for (const EntityPtr &p : parts)
        add(p);
    return parts;
}

int Document::purge(const QString &table)
{
    // The table name is trimmed and case-insensitive; ALL runs every pass in the order below. The
    // result counts removed entries across all passes.
    const QString t = table.trimmed().toUpper();
    const bool all = t == QLatin1String("ALL");
    int removed = 0;

    // Blocks in use: named by a top-level insert, then by inserts inside used blocks.
    auto usedBlocks = [this]() {
        QSet<QString> used;
        std::vector<const Block *> todo;
        auto visit = [&](const Entity &e) {
            if (e.kind() != EntityKind::Insert)
                return;
            const QString key = nameKey(static_cast<const InsertEnt &>(e).blockName());
            if (used.contains(key))
                return;
            used.insert(key);
            if (const Block *b = m_blocks.find(key))
                todo.push_back(b);
        };
        for (const EntityPtr &e : m_entities)
            if (e)
                visit(*e);
        // The worklist visits each used block once, however deeply inserts nest, since a key
        // already used is not queued again.
        while (!todo.empty()) {
            const Block *b = todo.back();
            todo.pop_back();
            for (const EntityPtr &e : b->entities())
                visit(*e);
        }
        return used;
    };
    // Every entity that counts as a user: top level and inside used blocks.
    auto forUsers = [this](const QSet<QString> &used, const std::function<void(const Entity &)> &f) {
        for (const EntityPtr &e : m_entities)
            if (e)
                f(*e);
        for (const auto &b : m_blocks)
            if (used.contains(nameKey(b->name())))
                for (const EntityPtr &e : b->entities())
                    f(*e);
    };

    if (all || t == QLatin1String("BLOCKS")) {
        const QSet<QString> used = usedBlocks();
        QStringList drop;
        for (const auto &b : m_blocks)
            if (!b->isBuiltIn() && !used.contains(nameKey(b->name())))
                drop << b->name();
        for (const QString &n : drop)
            removed += m_blocks.remove(n) ? 1 : 0;
    }
    if (all || t == QLatin1String("DIMSTYLES")) {
        const QSet<QString> usedB = usedBlocks();
        QSet<QString> used;
        forUsers(usedB, [&](const Entity &e) {
            if (e.kind() == EntityKind::Dimension)
                used.insert(nameKey(static_cast<const DimensionEnt &>(e).styleName()));
        });
        QStringList drop;
        for (const auto &d : m_dimStyles)
            if (!used.contains(nameKey(d->name())) && nameKey(d->name()) != nameKey(QStringLiteral("Standard")))
                drop << d->name();
        for (const QString &n : drop)
            removed += m_dimStyles.remove(n) ? 1 : 0;
    }
    if (all || t == QLatin1String("TEXTSTYLES")) {
        const QSet<QString> usedB = usedBlocks();
        QSet<QString> used;
        forUsers(usedB, [&](const Entity &e) {
            if (e.kind() == EntityKind::Text)
                used.insert(nameKey(static_cast<const TextEnt &>(e).styleName()));
        });
        // Every dimension style left in the table keeps its text style, whether or not a dimension
        // uses that style.
        for (const auto &d : m_dimStyles)
            used.insert(nameKey(d->textStyleName()));
        QStringList drop;
        for (const auto &s : m_textStyles)
            if (!used.contains(nameKey(s->name())) && nameKey(s->name()) != nameKey(QStringLiteral("STANDARD")))
                drop << s->name();
        for (const QString &n : drop)
            removed += m_textStyles.remove(n) ? 1 : 0;
    }
    // No pictures: nothing to look for among the entities.
    if ((all || t == QLatin1String("IMAGES")) && m_images.count() > 0) {
        const QSet<QString> usedB = usedBlocks();
        QSet<QString> used;
        forUsers(usedB, [&](const Entity &e) {
            if (e.kind() == EntityKind::Image)
                used.insert(nameKey(static_cast<const ImageEnt &>(e).imageFileName()));
        });
        QStringList drop;
        for (const auto &i : m_images)
            if (!used.contains(nameKey(i->name())))
                drop << i->name();
        for (const QString &n : drop)
            removed += m_images.remove(n) ? 1 : 0;
    }
    if (all || t == QLatin1String("LAYERS")) {
        QSet<QString> used;
        // Layer "0" and the current layer are always kept. Entities in every block count here, not
        // only those in used blocks.
        used.insert(nameKey(QStringLiteral("0")));
        used.insert(nameKey(m_settings.layer));
        for (const EntityPtr &e : m_entities)
            if (e)
                used.insert(nameKey(e->layerName()));
        for (const auto &b : m_blocks)
            for (const EntityPtr &e : b->entities())
                used.insert(nameKey(e->layerName()));
        QStringList drop;
        for (const auto &l : m_layers)
            if (!used.contains(nameKey(l->name())))
                drop << l->name();
        for (const QString &n : drop)
            removed += m_layers.remove(n) ? 1 : 0;
    }
    return removed;
}

void Document::beginBulk() { ++m_bulk; }

void Document::endBulk()
{
    // Bulk sections nest: only the outermost end resets the removal count and notifies observers.
    if (m_bulk > 0 && --m_bulk == 0) {
        m_bulkLayerRemovals = 0;
        notifyDocumentChanged();
    }
}

void Document::setLastFileError(int code, const QString &detail)
{
    m_lastFileError = code;
    m_lastFileErrorDetail = detail;
}

// ================= selection sets =================

EntityPtr SelectionSet::at(int i) const
{
    if (i < 0 || i >= count())
        throw DrawError(DrawError::OutOfRange, QStringLiteral("Selection index %1 out of range (%2 items)").arg(i).arg(count()));
    return m_items[size_t(i)];
}

bool SelectionSet::add(const EntityPtr &e)
{
    // Null and an entity already held are refused, so the set keeps each entity once, in the order
    // added.
    if (!e || m_members.contains(e.get()))
        return false;
    m_members.insert(e.get());
    m_items.push_back(e);
    return true;
}

bool SelectionSet::remove(const Entity *e)
{
    if (!e || !m_members.remove(e))
        return false;
    // The membership check passed, so the entity is in m_items and the found iterator is valid.
    m_items.erase(std::find_if(m_items.begin(), m_items.end(), [e](const EntityPtr &p) { return p.get() == e; }));
    return true;
}

bool SelectionSet::remove(const EntityPtr &e) { return remove(e.get()); }

void SelectionSet::clear()
{
    m_items.clear();
    m_members.clear();
}

int SelectionSet::selectCrossing(Pt c1, Pt c2, const SelectionFilter &filter)
{
    if (!m_doc)
        return 0;
    int n = 0;
    for (const EntityPtr &e : m_doc->crossing(Box::of(c1, c2), filter))
        n += add(e) ? 1 : 0;
    return n;
}

int SelectionSet::selectAll()
{
    if (!m_doc)
        return 0;
    int n = 0;
    // Frozen layers are skipped, locked ones are not; tombstones are passed over.
    for (const EntityPtr &e : m_doc->m_entities)
        if (e && !m_doc->isOnFrozenLayer(*e))
            n += add(e) ? 1 : 0;
    return n;
}

int SelectionSet::selectByFilter(const SelectionFilter &filter)
{
    if (!m_doc)
        return 0;
    std::vector<EntityPtr> cands;
    // With exactly one layer named, the per-layer list gives the candidates; kind and layer are
    // still checked below.
    if (filter.layers.size() == 1) {
        cands = m_doc->entitiesOnLayer(filter.layers.first());
    } else {
        cands = m_doc->entities();
    }
    int n = 0;
    for (const EntityPtr &e : cands) {
        if (!kindMatches(*e, filter.types) || !layerMatches(*e, filter.layers))
            continue;
        // A frozen layer counts only when the filter names it.
        if (filter.layers.isEmpty() && m_doc->isOnFrozenLayer(*e))
            continue;
        n += add(e) ? 1 : 0;
    }
    return n;
}

Box SelectionSet::bbox() const
{
    Box b;
    for (const EntityPtr &e : m_items)
        b.add(e->bbox());
    return b;
}

void SelectionSet::transform(const Affine2D &m)
{
    // Erased entities stay in the set but are not transformed.
    for (const EntityPtr &e : m_items)
        if (!e->isErased())
            e->transform(m);
}

void SelectionSet::move(Pt from, Pt to) { transform(Affine2D::translation(to.x - from.x, to.y - from.y)); }
void SelectionSet::rotate(Pt c, double r) { transform(Affine2D::rotationAbout(c, r)); }

SelectionSet *SelectionSets::open(const QString &name)
{
    // Names are matched without case; an existing set is returned as it stands rather than
    // replaced.
    if (SelectionSet *s = find(name))
        return s;
    auto s = std::make_unique<SelectionSet>();
    s->m_doc = m_doc;
    s->m_name = name;
    m_sets.push_back(std::move(s));
    return m_sets.back().get();
}

SelectionSet *SelectionSets::find(const QString &name) const
{
    for (const auto &s : m_sets)
        if (s->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return s.get();
    return nullptr;
}

bool SelectionSets::remove(const QString &name)
{
    // Only the first set matching without case is removed.
    for (auto it = m_sets.begin(); it != m_sets.end(); ++it) {
        if ((*it)->m_name.compare(name, Qt::CaseInsensitive) == 0) {
            m_sets.erase(it);
            return true;
        }
    }
    return false;
}

SelectionSet *SelectionSets::at(int i) const
{
    if (i < 0 || i >= count())
        throw DrawError(DrawError::OutOfRange, QStringLiteral("Selection set index %1 out of range").arg(i));
    return m_sets[size_t(i)].get();
}

} // namespace vd
