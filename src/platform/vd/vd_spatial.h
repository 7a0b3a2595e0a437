#pragma once
// Spatial index of a document's top-level entities (an R-tree over their boxes), kept up
// to date lazily: changed entities are queued and re-inserted at the next query.
#include "platform/vd/vd_entity.h"

#include <memory>
#include <vector>

namespace vd {

class Document;

class SpatialIndex
{
public:
    SpatialIndex();
    ~SpatialIndex();

    void clear();
    // Queue an entity whose box may have changed.
    void markDirty(Entity *e);
    // Every entity whose box depends on the tables (texts, dimensions, inserts).
    void markDependentsDirty() { m_dependentsDirty = true; }
    // Rebuild from scratch at the next query (after loading).
    void markAllDirty() { m_allDirty = true; }
    void remove(Entity *e);
    void flush(const Document &doc);
    // Entities whose indexed box meets the box (unordered).
    std::vector<Entity *> query(const Box &box) const;
    size_t size() const;

private:
    void rebuild(const Document &doc);
    struct Tree;
    std::unique_ptr<Tree> m_tree;
    std::vector<EntityPtr> m_dirty;
    bool m_allDirty = false;
    bool m_dependentsDirty = false;
    size_t m_removed = 0; // removals since the last flush

};

} // namespace vd
