#include "plan/model/object_wall_snap.h"

#include "document/model/main_drawing.h"
#include "document/model/undo_steps.h"
#include "plan/model/wall_snap_table.h"
#include "plan/model/walls.h"
#include "platform/qvl/geometry.h"
#include "platform/qvl/qvl_text.h"
#include "shell/core/delimited.h"
#include "shell/core/options.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

const QString Comma = QStringLiteral(",");
constexpr double NoDistance = 999999;
constexpr double HalfPi = vd::kPi / 2;
// The probe that finds the wall straight across from a corner.
constexpr double ProbeLength = 100;

double LabelNumber(const vd::Entity &e, int field) { return GETVALUEFROMSTRINGBYPOSITION(e.label(), field, Comma); }

double EntityRotation(const vd::Entity &e)
{
    switch (e.kind()) {
    case vd::EntityKind::Insert:
        return static_cast<const vd::InsertEnt &>(e).rotation();
    case vd::EntityKind::Rect:
    case vd::EntityKind::Image:
        return static_cast<const vd::RectEnt &>(e).rotation();
    case vd::EntityKind::Text:
        return static_cast<const vd::TextEnt &>(e).rotation();
    case vd::EntityKind::Dimension:
        return static_cast<const vd::DimensionEnt &>(e).rotation();
    default:
        return 0;
    }
}

// After the entity was turned to a direction: the same direction as the given angle.
void SetEntityRotation(vd::Entity &e, double radians)
{
    switch (e.kind()) {
    case vd::EntityKind::Insert:
        static_cast<vd::InsertEnt &>(e).setRotation(radians);
        break;
    case vd::EntityKind::Rect:
    case vd::EntityKind::Image:
        static_cast<vd::RectEnt &>(e).setRotation(radians);
        break;
    case vd::EntityKind::Text:
        static_cast<vd::TextEnt &>(e).setRotation(radians);
        break;
    default:
        break;
    }
}

std::optional<vd::Pt> InsertionPointOf(const vd::Entity &e)
{
    switch (e.kind()) {
    case vd::EntityKind::Insert:
        return static_cast<const vd::InsertEnt &>(e).insertionPoint();
    case vd::EntityKind::Rect:
    case vd::EntityKind::Image:
        return static_cast<const vd::RectEnt &>(e).insertionPoint();
    case vd::EntityKind::Text:
        return static_cast<const vd::TextEnt &>(e).insertionPoint();
    default:
        return std::nullopt;
    }
}

std::shared_ptr<vd::LineEnt> Probe(vd::Pt from, vd::Pt to)
{
    auto line = std::make_shared<vd::LineEnt>();
    line->setStartPoint(from);
    line->setEndPoint(to);
    return line;
}

bool Meets(const vd::Entity &probe, const vd::Entity &wall) { return !probe.intersectWith(wall, 0).empty(); }

QString RadiansText(double radians) { return QString::number(radians, 'g', 15); }

// Drawing units for a distance in real inches, at least one screen pixel.
double DrawingDistance(double realInches) { return std::max(realInches * WallScaleFactor(), WallSnapPixelSize()); }

// Turns the symbol about its middle to the rotation and writes it into label field 9; a
// symbol already there is left untouched.
void TurnSymbolTo(const vd::EntityPtr &symbol, double target)
{
    const double rotation = EntityRotation(*symbol);
    if (float(rotation) == float(target))
        return;
    symbol->rotate(GetBoundingBoxCentre(symbol), target - rotation);
    SetEntityRotation(*symbol, target);
    QString label = symbol->label();
    SetDataStringField(label, 9, RadiansText(EntityRotation(*symbol)), Comma);
    symbol->setLabel(label);
    symbol->update();
}

// Two walls on one line with the same faces: the sections a door or a window left of one
// wall, or walls drawn end to end. A symbol turns alike to either and goes against the same
// face, so to a symbol they are one wall.
bool OnOneWallLine(const vd::Entity &a, const vd::Entity &b)
{
    const double wa = LabelNumber(a, 9);
    if (std::fabs(std::sin(wa - LabelNumber(b, 9))) > 1e-9)
        return false;
    const vd::Affine2D level = vd::Affine2D::rotation(-wa);
    const vd::Box fa = a.boxUnder(level), fb = b.boxUnder(level);
    constexpr double hair = 1e-6;
    return !fa.isEmpty() && !fb.isEmpty() && std::fabs(fa.ymin - fb.ymin) < hair && std::fabs(fa.ymax - fb.ymax) < hair;
}

} // namespace

std::optional<InsertPlace> PlaceOf(const vd::EntityPtr &symbol)
{
    const auto insert = vd::entityCast<vd::InsertEnt>(symbol);
    if (!insert)
        return std::nullopt;
    return InsertPlace{insert->insertionPoint(), insert->rotation(), insert->label()};
}

void PutBack(const vd::EntityPtr &symbol, const InsertPlace &place)
{
    const auto insert = vd::entityCast<vd::InsertEnt>(symbol);
    if (!insert)
        return;
    insert->setInsertionPoint(place.at);
    insert->setRotation(place.rotation);
    insert->setLabel(place.label);
    insert->update();
}

namespace {

// A door or a window: it sits in the opening it cut into its wall.
bool IsDoorOrWindow(const vd::Entity &e)
{
    return e.kind() == vd::EntityKind::Insert && (IsDoorKey(e.label()) || IsWindowKey(e.label()));
}

// The door and window openings near a box: each with the wall it was cut from (a stored wall
// along its line at its end) and its length in that wall's own frame.
struct Opening
{
    vd::EntityPtr wall;
    double xmin, xmax;
};

std::vector<Opening> OpeningsNear(const vd::Box &box)
{
    std::vector<Opening> out;
    for (const vd::EntityPtr &opening : MainDrawing().queryBox(box)) {
        if (!IsDoorOrWindow(*opening))
            continue;
        for (const vd::EntityPtr &wall : WallPolylinesNear(opening->bbox())) {
            const double w = LabelNumber(*wall, 9);
            if (!IsStoredWall(*wall) || std::fabs(std::sin(EntityRotation(*opening) - w)) > 1e-9)
                continue;
            const vd::Box span = opening->boxUnder(vd::Affine2D::rotation(-w));
            out.push_back({wall, span.xmin, span.xmax});
            break;
        }
    }
    return out;
}

// Moves a symbol that reaches into a wall, or into the opening of a door or a window, straight
// out of it to the face on the point's side (the record's distance off it); its turn stays.
// Where the moves cannot free it (between two walls closer than it is deep, each move out of
// one takes it into the other) it goes back where it was put down: never deeper into a wall.
void KeepOutOfWalls(const vd::EntityPtr &symbol, const ObjectWallSnapRecord &record, vd::Pt point,
                    const std::optional<InsertPlace> &putDown)
{
    // Each band: a wall, the frame it runs along x in, and its length there (an opening's
    // length is its door's or window's).
    struct Band
    {
        vd::EntityPtr wall;
        double xmin, xmax;
    };
    auto bandsAround = [&symbol] {
        std::vector<Band> bands;
        const vd::Box around = symbol->bbox();
        for (const vd::EntityPtr &wall : WallPolylinesNear(around)) {
            if (wall != symbol && IsStoredWall(*wall)) {
                const vd::Box face = wall->boxUnder(vd::Affine2D::rotation(-LabelNumber(*wall, 9)));
                bands.push_back({wall, face.xmin, face.xmax});
            }
        }
        for (const Opening &opening : OpeningsNear(around))
            bands.push_back({opening.wall, opening.xmin, opening.xmax});
        return bands;
    };
    const double gap = std::max(record.PlacementDistance, 0.0) * WallScaleFactor();
    // A move out of one band may take it into another, met only there: the bands are looked
    // for again round after round, until a round moves it no more.
    constexpr int Rounds = 8;
    for (int round = 0; round <= Rounds; ++round) {
        bool moved = false;
        for (const Band &band : bandsAround()) {
            const double w = LabelNumber(*band.wall, 9);
            const vd::Affine2D level = vd::Affine2D::rotation(-w);
            const vd::Box face = band.wall->boxUnder(level);
            const vd::Box body = symbol->boxUnder(level);
            constexpr double hair = 1e-9;
            if (face.isEmpty() || body.isEmpty() || body.xmax <= band.xmin + hair || body.xmin >= band.xmax - hair
                || body.ymax <= face.ymin + hair || body.ymin >= face.ymax - hair)
                continue;
            if (round == Rounds) {
                if (putDown)
                    PutBack(symbol, *putDown);
                return;
            }
            const double shift = OnLowSide(*band.wall, point) ? face.ymin - gap - body.ymax : face.ymax + gap - body.ymin;
            const vd::Pt from = GetBoundingBoxCentre(symbol);
            symbol->move(from, vd::polar(from, w + HalfPi, shift));
            symbol->update();
            moved = true;
        }
        if (!moved)
            return;
    }
}

bool KeyIs(const QString &label, long main, long sub, long itemType)
{
    const QStringList parts = label.split(Comma);
    if (parts.size() < 3)
        return false;
    return parts[0].trimmed().toDouble() == main && parts[1].trimmed().toDouble() == sub
           && parts[2].trimmed().toDouble() == itemType;
}

} // namespace

bool IsDoorKey(const QString &label) { return KeyIs(label, 1, 1, 3); }

bool IsWindowKey(const QString &label) { return KeyIs(label, 1, 1, 2); }

bool OnLowSide(const vd::Entity &wall, vd::Pt point)
{
    // In the wall's own frame the low face has the smaller y; a point as far from both is on
    // the high side.
    const vd::Affine2D level = vd::Affine2D::rotation(-LabelNumber(wall, 9));
    const vd::Box box = wall.boxUnder(level);
    return level.map(point).y < (box.ymin + box.ymax) / 2;
}

std::vector<vd::Pt> ObjectCornerPoints(const vd::EntityPtr &entity)
{
    if (!entity)
        return {};
    if (const auto poly = vd::entityCast<vd::PolylineEnt>(entity)) {
        std::vector<vd::Pt> out;
        out.reserve(size_t(poly->vertexCount()));
        for (const vd::Vertex &v : poly->vertices())
            out.push_back(v.pt());
        return out;
    }
    double r = EntityRotation(*entity);
    std::optional<vd::Pt> p0 = InsertionPointOf(*entity);
    double w = 0, h = 0;
    if (entity->kind() == vd::EntityKind::Rect) {
        const auto rect = vd::entityCast<vd::RectEnt>(entity);
        w = rect->width();
        h = rect->height();
    } else {
        if (!p0)
            r = 0;
        const vd::Box box = entity->boxUnder(vd::Affine2D::rotation(-r));
        if (box.isEmpty())
            return {};
        w = box.width();
        h = box.height();
        // Library symbols are drawn about their base point: the insertion point is their
        // middle, so the corners start at the lower-left of the unturned outline.
        if (!p0 || entity->kind() == vd::EntityKind::Insert)
            p0 = vd::Affine2D::rotation(r).map(vd::Pt{box.xmin, box.ymin});
    }
    const vd::Pt c0 = *p0;
    const vd::Pt c1 = vd::polar(c0, r, w);
    const vd::Pt c2 = vd::polar(c1, ROTATERADIANSVALUE(r, HalfPi), h);
    const vd::Pt c3 = vd::polar(c2, ROTATERADIANSVALUE(r, vd::kPi), w);
    return {c0, c1, c2, c3};
}

// FindWallNearObject; anyWall tells whether any corner found a wall (0 walls may mean two).
static long FindWalls(const vd::EntityPtr &symbol, double distance, long mode, QStringList &handles, bool &anyWall)
{
    anyWall = false;
    if (distance == 0 || !symbol)
        return 0;
    handles = QStringList{QString()};
    if (mode != 1 && mode != 2)
        return 0;
    const double a = DrawingDistance(distance);
    const double r = LabelNumber(*symbol, 9);
    const std::vector<vd::Pt> corners = ObjectCornerPoints(symbol);
    if (corners.size() < 4)
        return 0;
    // The symbol's box in its own frame, grown by the distance, turned back with it.
    const vd::Pt centre = GetBoundingBoxCentre(symbol);
    const vd::Box own = symbol->boxUnder(vd::Affine2D::rotationAbout(centre, -r));
    if (own.isEmpty())
        return 0;
    vd::RectEnt search;
    search.setInsertionPoint({own.xmin - a, own.ymin - a});
    search.setWidth(own.width() + 2 * a);
    search.setHeight(own.height() + 2 * a);
    search.rotate(search.bbox().center(), r);

    std::array<QString, 4> cells;
    std::vector<vd::EntityPtr> met;
    bool found = false;
    for (const vd::EntityPtr &member : WallPolylinesNear(search.bbox())) {
        if (member == symbol || (!symbol->handle().isEmpty() && member->handle() == symbol->handle()))
            continue;
        if (ISOBJECTAWALL(member->label()) == 0 || !Meets(search, *member))
            continue;
        for (size_t j = 0; j < 4; ++j) {
            const vd::Pt c = corners[j];
            QString h = Meets(*Probe({c.x - a, c.y}, {c.x + a, c.y}), *member) ? member->handle() : QString();
            const QString v = Meets(*Probe({c.x, c.y - a}, {c.x, c.y + a}), *member) ? member->handle() : QString();
            if (h.isEmpty() && v.isEmpty()) {
                const vd::EntityPtr hit = WallSnapEntityAtPoint({c.x - a, c.y}, symbol.get());
                if (hit && ISOBJECTAWALL(hit->label()) != 0) {
                    h = hit->handle();
                    met.push_back(hit);
                }
            }
            if (!h.isEmpty()) {
                cells[j] = h;
                found = true;
            } else if (!v.isEmpty()) {
                cells[j] = v;
                found = true;
            }
        }
        met.push_back(member);
    }
    anyWall = found;
    if (!found)
        return 0;

    if (mode == 1) {
        auto wallWithHandle = [&](const QString &handle) {
            const auto it = std::find_if(met.begin(), met.end(), [&](const vd::EntityPtr &e) { return e->handle() == handle; });
            return it != met.end() ? *it : vd::EntityPtr();
        };
        QString wall;
        for (const QString &cell : cells) {
            if (cell.isEmpty() || cell == wall)
                continue;
            if (wall.isEmpty()) {
                wall = cell;
                continue;
            }
            // Two walls: one only when they are sections of one wall line.
            const vd::EntityPtr a = wallWithHandle(wall), b = wallWithHandle(cell);
            if (!a || !b || !OnOneWallLine(*a, *b))
                return 0;
        }
        handles.append(wall);
        return 1;
    }
    // Mode 2: one wall at each end of the symbol at most.
    if (!cells[0].isEmpty() && !cells[3].isEmpty() && cells[0] != cells[3])
        return 0;
    if (!cells[1].isEmpty() && !cells[2].isEmpty() && cells[1] != cells[2])
        return 0;
    for (size_t k : {size_t(1), size_t(2)}) {
        if (cells[k] == cells[0] || cells[k] == cells[3])
            cells[k].clear();
    }
    if (!cells[0].isEmpty() || !cells[3].isEmpty())
        handles.append(!cells[0].isEmpty() ? cells[0] : cells[3]);
    if (!cells[1].isEmpty() || !cells[2].isEmpty())
        handles.append(!cells[1].isEmpty() ? cells[1] : cells[2]);
    return long(handles.size()) - 1;
}

long FindWallNearObject(const vd::EntityPtr &symbol, double distance, long mode, QStringList &handles)
{
    bool anyWall = false;
    return FindWalls(symbol, distance, mode, handles, anyWall);
}

QString SnapObjectToWall(const vd::EntityPtr &symbol, const ObjectWallSnapRecord &record, const QString &previousHandle,
                         const std::optional<vd::Pt> &sidePoint)
{
    if (!symbol || WallSnapShiftDown() || !AutoRotateObjectsToWall || record.DetectionDistance == 0)
        return {};
    const double c = DrawingDistance(record.DetectionDistance);
    const std::vector<vd::Pt> corners = ObjectCornerPoints(symbol);
    if (corners.size() < 4)
        return {};
    QStringList handles;
    if (FindWallNearObject(symbol, record.DetectionDistance, 1, handles) != 1)
        return {};
    const vd::EntityPtr wall = MainDrawing().findByHandle(handles.value(1));
    if (!wall || wall == symbol || wall->handle() == symbol->handle())
        return {};

    // The contact point: where the probes of the last corner that met the wall met it.
    std::optional<vd::Pt> contact;
    bool taken = false;
    for (size_t i = 0; i < 4; ++i) {
        const vd::Pt p = corners[i];
        double across = NoDistance, upDown = NoDistance;
        const auto h = NearestPointInList(p, Probe({p.x - c, p.y}, {p.x + c, p.y})->intersectWith(*wall, 0), across);
        const auto v = NearestPointInList(p, Probe({p.x, p.y - c}, {p.x, p.y + c})->intersectWith(*wall, 0), upDown);
        if (h || v) {
            contact = h;
            if (v && (!h || across > upDown))
                contact = v;
        }
        if (contact && vd::distance(*contact, p) <= c)
            taken = true;
    }
    if (!taken || !contact)
        return {};
    if (wall->handle() == previousHandle)
        return {};

    // The side: the low face is the one with the smaller y with the wall turned back level.
    const double wallAngle = LabelNumber(*wall, 9);
    bool lowSide = false;
    if (sidePoint) {
        lowSide = OnLowSide(*wall, *sidePoint);
    } else {
        const vd::Affine2D levelling = vd::Affine2D::rotationAbout(*contact, -wallAngle);
        const vd::Box level = wall->boxUnder(levelling);
        lowSide = std::fabs(contact->y - level.ymin) < std::fabs(contact->y - level.ymax);
        // A symbol reaching into the wall meets both faces, and the contact point may lie on the
        // far one: the side is then where the symbol's middle lies.
        const vd::Box body = symbol->boxUnder(levelling);
        if (!body.isEmpty() && body.xmin < level.xmax && body.xmax > level.xmin && body.ymin < level.ymax
            && body.ymax > level.ymin)
            lowSide = (body.ymin + body.ymax) / 2 < (level.ymin + level.ymax) / 2;
    }
    TurnSymbolTo(symbol, ROTATERADIANSVALUE(wallAngle, record.WallSideRotation[lowSide ? 1 : 0]));
    return wall->handle();
}

long AlignObjectToWallSide(const vd::EntityPtr &symbol, const vd::EntityPtr &wall, const ObjectWallSnapRecord &record,
                           const std::optional<vd::Pt> &sidePoint)
{
    if (!symbol || !wall || !AutoSpaceObjectsFromWall || WallSnapShiftDown() || ISOBJECTAWALL(wall->label()) == 0)
        return 0;
    const double w = LabelNumber(*wall, 9);
    if (record.PlacementDistance != WallSnapCentredInWall) {
        // In the wall's own frame the symbol moves straight across only: its near side ends up
        // the distance off the face on the side of the given point (else of its own middle),
        // whatever part of it reached into or across the wall.
        const vd::Affine2D level = vd::Affine2D::rotation(-w);
        vd::Box face = wall->boxUnder(level);
        const vd::Box body = symbol->boxUnder(level);
        // The wall's sections on its line near the symbol, with the door or window openings
        // between them, are one face.
        const vd::Box near = symbol->bbox().inflated(DrawingDistance(record.DetectionDistance));
        for (const vd::EntityPtr &other : WallPolylinesNear(near)) {
            if (other != wall && other != symbol && IsStoredWall(*other) && OnOneWallLine(*wall, *other)) {
                const vd::Box section = other->boxUnder(level);
                face.xmin = std::min(face.xmin, section.xmin);
                face.xmax = std::max(face.xmax, section.xmax);
            }
        }
        for (const Opening &opening : OpeningsNear(near)) {
            if (opening.wall == wall || OnOneWallLine(*wall, *opening.wall)) {
                face.xmin = std::min(face.xmin, opening.xmin);
                face.xmax = std::max(face.xmax, opening.xmax);
            }
        }
        if (face.isEmpty() || body.isEmpty() || body.xmax < face.xmin || body.xmin > face.xmax)
            return 0;
        const vd::Pt side = sidePoint ? *sidePoint : GetBoundingBoxCentre(symbol);
        const double gap = record.PlacementDistance * WallScaleFactor();
        const double shift = OnLowSide(*wall, side) ? face.ymin - gap - body.ymax : face.ymax + gap - body.ymin;
        const vd::Pt from = GetBoundingBoxCentre(symbol);
        symbol->move(from, vd::polar(from, w + HalfPi, shift));
        symbol->update();
        return 1;
    }

    // Centred in the wall: the end of the symbol nearest the wall goes to the wall's middle.
    const std::vector<vd::Pt> corners = ObjectCornerPoints(symbol);
    if (corners.size() < 4)
        return 0;
    double best = NoDistance;
    int bestCorner = -1;
    vd::Pt middle;
    for (size_t i = 0; i < 4; ++i) {
        const vd::Pt p = corners[i];
        // Straight across the wall from the corner, the probe made endless; both faces needed.
        const std::vector<vd::Pt> hits = Probe(p, vd::polar(p, w + HalfPi, ProbeLength))->intersectWith(*wall, 1);
        if (hits.size() < 2)
            continue;
        double d = NoDistance;
        const std::optional<vd::Pt> nearest = NearestPointInList(p, hits, d);
        if (nearest && d < best) {
            best = d;
            bestCorner = int(i);
            middle = vd::midpoint(hits[0], hits[1]);
        }
    }
    if (bestCorner < 0)
        return 0;
    const vd::Pt end = bestCorner == 1 || bestCorner == 2 ? vd::midpoint(corners[1], corners[2])
                                                          : vd::midpoint(corners[0], corners[3]);
    symbol->move(end, middle);
    symbol->update();
    return 1;
}

long PutSymbolAgainstWall(const vd::EntityPtr &symbol, const ObjectWallSnapRecord &record, vd::Pt point,
                          QStringList &handles)
{
    handles = QStringList{QString()};
    bool anyWall = false;
    const long walls = FindWalls(symbol, record.DetectionDistance, record.PlacementKind, handles, anyWall);
    if (!symbol || record.SnapEnabled == 0)
        return walls;
    // A device (one wall) is put against its wall whole or not at all: turned to a wall it
    // could not be moved against, it would stand in it.
    const bool device = record.PlacementKind == 1;
    const bool spacing = AutoSpaceObjectsFromWall && !WallSnapShiftDown();
    vd::EntityPtr wall = walls == 1 ? MainDrawing().findByHandle(handles.value(1)) : nullptr;
    // By a door or a window with no wall in reach: the wall it opens is the one near.
    vd::EntityPtr opened;
    if (!wall && !anyWall && device && record.DetectionDistance != 0) {
        const double a = DrawingDistance(record.DetectionDistance);
        for (const Opening &opening : OpeningsNear(symbol->bbox().inflated(a))) {
            const vd::Affine2D level = vd::Affine2D::rotation(-LabelNumber(*opening.wall, 9));
            const vd::Box face = opening.wall->boxUnder(level);
            const vd::Box body = symbol->boxUnder(level).inflated(a);
            if (body.xmax > opening.xmin && body.xmin < opening.xmax && body.ymax > face.ymin && body.ymin < face.ymax) {
                wall = opened = opening.wall;
                break;
            }
        }
    }
    const std::optional<InsertPlace> before = PlaceOf(symbol);
    if (wall) {
        if (opened) {
            if (record.RotateEnabled != 0 && AutoRotateObjectsToWall && !WallSnapShiftDown())
                TurnSymbolTo(symbol, ROTATERADIANSVALUE(LabelNumber(*opened, 9),
                                                        record.WallSideRotation[OnLowSide(*opened, point) ? 1 : 0]));
        } else if (record.RotateEnabled != 0) {
            SnapObjectToWall(symbol, record, QString(), point);
        }
        const long moved = AlignObjectToWallSide(symbol, wall, record, point);
        // A symbol that came near the wall with the far corners of a turned box may reach it
        // squarely only now: turned and moved again there, it is where putting it down once
        // more would leave it.
        if (!opened && record.RotateEnabled != 0 && !SnapObjectToWall(symbol, record, QString(), point).isEmpty())
            AlignObjectToWallSide(symbol, wall, record, point);
        if (device && spacing && moved == 0 && before)
            PutBack(symbol, *before);
    }
    // Never left in a wall: at a corner (two walls near) it stays unturned where it was put
    // down, but out of the walls.
    if (device && spacing)
        KeepOutOfWalls(symbol, record, point, before);
    return walls;
}

long CutWallForObject(const vd::EntityPtr &wall, const vd::EntityPtr &symbol, vd::SelectionSet *set)
{
    const auto poly = vd::entityCast<vd::PolylineEnt>(wall);
    if (!poly || !symbol || poly->vertexCount() < 5)
        return 0;
    if (set) {
        set->add(symbol);
        set->add(wall);
    }
    // The wall's own frame: turned back by its angle, it runs along x.
    const double w = LabelNumber(*wall, 9);
    const vd::Pt pivot = GetBoundingBoxCentre(wall);
    const vd::Affine2D level = vd::Affine2D::rotationAbout(pivot, -w);
    const vd::Affine2D back = vd::Affine2D::rotationAbout(pivot, w);
    const vd::Box W = wall->boxUnder(level);
    const vd::Box S = symbol->boxUnder(level);
    if (W.isEmpty() || S.isEmpty())
        return 0;

    // Moves vertices to x in the frame, each keeping its y there.
    auto moveEnd = [&](vd::PolylineEnt &p, std::initializer_list<int> indexes, double x) {
        for (int i : indexes) {
            const vd::Vertex v = p.vertexAt(i);
            vd::Pt q = level.map(v.pt());
            q.x = x;
            const vd::Pt moved = back.map(q);
            p.setVertexAt(i, {moved.x, moved.y, v.bulge});
        }
        const double factor = WallScaleFactor();
        const double length = factor != 0 ? p.boxUnder(level).width() / factor : 0;
        QString label = p.label();
        SetDataStringField(label, 12, QString::number(length, 'g', 15), Comma);
        p.setLabel(label);
        p.update();
    };

    const QString resize = QStringLiteral("Resize Wall");
    long step = 0;
    if (W.xmin < S.xmin && S.xmax < W.xmax) {
        // Split: the wall keeps the part beyond the symbol, a new section takes the rest.
        if (!OpenUndoStepForObject(resize, UndoActionChange, wall, step))
            return 0;
        const auto section = vd::entityCast<vd::PolylineEnt>(wall->clone());
        moveEnd(*poly, {0, 4, 3}, S.xmax);
        AddUndoStepForObject(resize, UndoActionChange, wall, step);
        moveEnd(*section, {1, 2}, S.xmin);
        MainDrawing().add(section);
        if (set)
            set->add(section);
        const QString added = QStringLiteral("Add Wall Section");
        long sectionStep = 0;
        AddUndoStepForObject(added, UndoActionCreation, section, sectionStep);
        AddUndoStepForObject(added, UndoActionCreation, section, sectionStep);
    } else if (W.xmin < S.xmin) {
        // The symbol covers the wall's far end.
        if (!OpenUndoStepForObject(resize, UndoActionChange, wall, step))
            return 0;
        moveEnd(*poly, {1, 2}, S.xmin);
        AddUndoStepForObject(resize, UndoActionChange, wall, step);
    } else if (S.xmax < W.xmax) {
        // The symbol covers the wall's start.
        if (!OpenUndoStepForObject(resize, UndoActionChange, wall, step))
            return 0;
        moveEnd(*poly, {0, 4, 3}, S.xmax);
        AddUndoStepForObject(resize, UndoActionChange, wall, step);
    } else {
        return 0;
    }
    return 1;
}
