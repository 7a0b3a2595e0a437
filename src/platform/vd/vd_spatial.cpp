/*
 * Keeps an R-tree of the document's entities, keyed by the box each one had when it was inserted,
 * and updates it lazily. markDirty and markDependentsDirty queue work, and remove takes entries
 * out. flush(doc) applies the queue either entry by entry or, when much has changed, through one
 * bulk rebuild. query reads the tree as it stands, so callers flush first to see current boxes.
 * Each entity's m_indexed, m_indexedBox and m_indexDirty fields record where it stands with the
 * tree.
 */
#include "platform/vd/vd_spatial.h"

#include "platform/vd/vd_document.h"

// Boost 1.74 still includes one of its own deprecated headers.
#define BOOST_ALLOW_DEPRECATED_HEADERS
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

namespace vd {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using BPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using BBox = bg::model::box<BPoint>;
using Value = std::pair<BBox, Entity *>;

struct SpatialIndex::Tree
{
    bgi::rtree<Value, bgi::rstar<16>> rtree;
};

namespace {
BBox toB(const Box &b) { return BBox(BPoint(b.xmin, b.ymin), BPoint(b.xmax, b.ymax)); }
// Empty or infinite boxes are never put in the tree, and a query with such a box finds nothing.
bool indexable(const Box &b) { return !b.isEmpty() && b.isFinite(); }
} // namespace

SpatialIndex::SpatialIndex() : m_tree(std::make_unique<Tree>()) {}
SpatialIndex::~SpatialIndex() = default;

void SpatialIndex::clear()
{
    m_tree->rtree.clear();
    m_dirty.clear();
    m_allDirty = false;
    m_dependentsDirty = false;
    m_removed = 0;
}

size_t SpatialIndex::size() const { return m_tree->rtree.size(); }

void SpatialIndex::markDirty(Entity *e)
{
    if (e->m_indexDirty || m_allDirty)
        return;
    e->m_indexDirty = true;
    // The queue holds a shared reference, so a queued entity stays alive until the next flush even
    // if the document drops it.
    m_dirty.push_back(e->shared_from_this());
}

void SpatialIndex::remove(Entity *e)
{
    if (!e->m_indexed)
        return;
    e->m_indexed = false;
    // Erasing much of the drawing (a delete of everything) costs less as one rebuild at the
    // next query than as removals one by one; queries always flush first.
    if (m_allDirty)
        return;
    // Example: with 1000 entries, the 251st removal since the last flush is the first above both
    // 64 and 250, and it switches to a rebuild.
    if (++m_removed > 64 && m_removed > m_tree->rtree.size() / 4) {
        m_allDirty = true;
        return;
    }
    // The tree finds the entry by its stored box. That is why m_indexedBox keeps the box used at
    // insertion rather than the current one.
    m_tree->rtree.remove(Value(toB(e->m_indexedBox), e));
}

void SpatialIndex::rebuild(const Document &doc)
{
    std::vector<Value> values;
    values.reserve(doc.m_entities.size());
    // Queued entities of this document are unflagged here; the walk below unflags the rest and
    // recreates every entry from its current box.
    for (const EntityPtr &p : m_dirty)
        if (p->m_owner == Entity::Owner::Document && p->m_doc == &doc)
            p->m_indexDirty = false;
    for (const EntityPtr &p : doc.m_entities) {
        if (!p)
            continue;
        Entity *e = p.get();
        e->m_indexDirty = false;
        const Box b = e->bbox();
        e->m_indexed = indexable(b);
        if (e->m_indexed) {
            e->m_indexedBox = b;
            values.emplace_back(toB(b), e);
        }
    }
    // Bulk loading packs the tree, which is faster to build and to query.
    m_tree->rtree = bgi::rtree<Value, bgi::rstar<16>>(values.begin(), values.end());
    m_dirty.clear();
    m_allDirty = false;
    m_dependentsDirty = false;
    m_removed = 0;
}

void SpatialIndex::flush(const Document &doc)
{
    if (!m_allDirty && m_dependentsDirty) {
        for (const EntityPtr &p : doc.m_entities) {
            if (p && !p->m_indexDirty) {
                const EntityKind k = p->kind();
                if (k == EntityKind::Text || k == EntityKind::Dimension || k == EntityKind::Insert) {
                    p->m_indexDirty = true;
                    m_dirty.push_back(p);
                }
            }
        }
        m_dependentsDirty = false;
    }
    // Same threshold as in remove: more than 64 queued entities and more than a quarter of the
    // tree means one bulk rebuild.
    if (!m_allDirty && m_dirty.size() > 64 && m_dirty.size() > m_tree->rtree.size() / 4)
        m_allDirty = true;
    if (m_allDirty) {
        rebuild(doc);
        return;
    }
    for (const EntityPtr &p : m_dirty) {
        Entity *e = p.get();
        // Erased or moved to another document meanwhile.
        if (e->m_owner != Entity::Owner::Document || e->m_doc != &doc)
            continue;
        e->m_indexDirty = false;
        const Box b = e->bbox();
        if (e->m_indexed && b == e->m_indexedBox)
            continue;
        // remove counts toward m_removed and may set m_allDirty; this flush does not clear that
        // flag, so the next flush rebuilds.
        remove(e);
        if (indexable(b)) {
            e->m_indexedBox = b;
            e->m_indexed = true;
            m_tree->rtree.insert(Value(toB(b), e));
        }
    }
    m_dirty.clear();
    m_removed = 0;
}

std::vector<Entity *> SpatialIndex::query(const Box &box) const
{
    std::vector<Entity *> out;
    if (!indexable(box))
        return out;
    std::vector<Value> hits;
    m_tree->rtree.query(bgi::intersects(toB(box)), std::back_inserter(hits));
    out.reserve(hits.size());
    for (const Value &v : hits)
        out.push_back(v.second);
    return out;
}

} // namespace vd
