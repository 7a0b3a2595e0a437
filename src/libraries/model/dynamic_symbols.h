#pragma once
#include "platform/vd/vd_entity.h"
#include "platform/vd/vd_geom.h"

#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace vd {
class Block;
class Document;
} // namespace vd

// Dynamic (parametric) symbols: a block drawn once for no particular size whose entities
// carry rules in their URL ("key, code, reference, selector, offset, code, ...") saying how
// each follows a frame of the requested size and the entities drawn before it. Sizing
// builds a new block: the rules are applied to copies of the entities, construction
// entities (negative keys) are dropped and the block is named after its size.
//
// Rules that name no entity, lines that meet nothing under code 9 and kinds other than
// lines, polylines, rectangles, circles, ellipses, arcs and texts leave the entity as it is.

// The block name of the cursor symbol, which keeps its name whatever the size.
inline QString TempCursorSymbolBlockName() { return QStringLiteral("_temp_cursor_symbol"); }

// What a rule can refer to: the bounding box (xmin, ymin, xmax, ymax) of a rectangle,
// circle, ellipse, arc or text, a line's (start x, start y, end x, end y), or a polyline's
// vertices.
struct DynamicGeometry
{
    bool IsPolyline = false;
    std::array<double, 4> Values{};
    std::vector<vd::Vertex> Vertices;
};

// A new block, in no drawing, holding the source block's entities with their rules applied
// for the size (width is the first size value, along Y; height the second, along X). Its
// name is the source name sized by BuildSizedName (the cursor block keeps its name). The
// scratch document is used for the work and left empty. Inserts inside the block keep
// referring to their blocks by name.
std::unique_ptr<vd::Block> BuildCursorSymbolBlock(vd::Document &scratch, const vd::Block &source, double width, double height);

// A copy of the entity with its rules applied against the block being built; the entity
// itself is not changed. Entities not on layer "0" are copied unchanged.
vd::EntityPtr ApplyDynamicSizeToEntity(const vd::Block &sizedBlock, const vd::Entity &entity);

// How far one coordinate of an entity must move so that it lands on the selected value of
// the reference plus the offset (a: the entity's own value, b: the reference's selector,
// c: the offset; kinds are type names such as "VDPOLYLINE").
double ComputeDynamicConstraintValue(const QString &entityKind, const DynamicGeometry &entityData, long a,
                                     const QString &referenceKind, const DynamicGeometry &referenceData, long b, double c);

// The first entity of the block whose key (URL field 1, a missing field 0) equals the key:
// its reference data (none for other kinds), its type name ("" when there is none).
std::optional<DynamicGeometry> GetBlockEntityGeometryByKey(const vd::Block &block, long key);
QString GetBlockEntityTypeByKey(const vd::Block &block, long key);
// The same search comparing the key's absolute value, so construction entities are found.
vd::EntityPtr FindBlockEntityByKey(const vd::Block &block, long key);
// The reference data of an entity as GetBlockEntityGeometryByKey gives it.
std::optional<DynamicGeometry> DynamicGeometryOf(const vd::Entity &entity);

// The last of the points where two entities meet (extend 0: neither is extended); none
// when they do not meet.
std::optional<vd::Pt> GetIntersectionPoints(const vd::Entity &entity, const vd::Entity &other, int extend);

// The name followed by "(w x h)" when both are above 0 (shortest decimal texts), then every
// "." made "_": ("Door", 2.5, 4) gives "Door(2_5x4)".
QString BuildSizedName(const QString &name, double w, double h);
