/*
 * Carries out the Custom Size command. CustomeSizeProcedure reads selection set "0" of the main
 * drawing and picks a branch by command id. For most kinds it fills a SetterCommand, and
 * RunSetterCommand takes that through one sequence: ask the value, open an undo step, apply a
 * setter to each selected object, recompute the common value, close the undo step, update the
 * readout and redraw. Text boxes, graphic objects, the wall tool, rulers and images have their own
 * runners in the same pattern. Everything needing the user interface goes through the
 * CustomSizeServices hooks, whose defaults log and return placeholder values until replaced;
 * ResetCustomSizeServices restores those defaults.
 */
#include "editing/model/custom_size.h"

#include "canvas/model/ruler_build.h"
#include "canvas/model/ruler_display.h"
#include "canvas/model/ruler_settings.h"
#include "canvas/model/text_dim_styles.h"
#include "canvas/model/tool_prompts.h"
#include "canvas/model/tool_services.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/object_kind.h"
#include "document/model/undo_steps.h"
#include "document/model/version_info.h"
#include "libraries/model/text_boxes.h"
#include "platform/qvl/measure.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd.h"
#include "shell/core/app_paths.h"
#include "shell/core/delimited.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"

#include <QFileInfo>

#include <cmath>

CustomSizeHooks CustomSizeServices;

CustomSizeHooks::CustomSizeHooks()
{
    // -2 is the "does not apply" value: AskValue leaves the dialog box empty for it, as for any
    // value not above 0.
    CommonValue = [](CustomSizeValue) { return -2.0; };
    ScaleReference = [] { return -2L; };
    SetCommonValue = [](CustomSizeValue, double) {};
    RecomputeCommonValue = [](CustomSizeValue, long) {};
    RecomputeImageFileName = [] {};
    AnalyzeSelection = [] {};
    ScalePercent = [] { return -2.0; };
    ShowScaleInProperties = [](double) {};
    SetPropertiesPathLabel = [](int, const QString &, bool) {};
    // The empty name makes RunImageCommand stop before any change.
    PickImageFile = [](const QString &, const QString &, QString &) {
        LogLine(QStringLiteral("    - no file browser: no picture chosen"));
        return QString();
    };
    ChoosePdfPage = [](const QString &) {
        LogLine(QStringLiteral("    - no PDF page picker"));
        return PdfPageChoice();
    };
    // A result of 1 counts as a failed render, so the command shows its save error.
    RenderPdfPage = [](const QString &, long, long, const QString &) {
        LogLine(QStringLiteral("    - no PDF renderer"));
        return 1L;
    };
    // The default puts the file on the entity directly, through SetImageBoxFile.
    SetImageObjectFile = SetImageBoxFile;
    ShowMessage = [](const QString &prompt, bool, const QString &title) {
        LogLine(QStringLiteral("    - message (") + title + QStringLiteral("): ") + prompt);
    };
    Redraw = [] {};
    SetBusyCursor = [](bool) {};
}

void ResetCustomSizeServices() { CustomSizeServices = CustomSizeHooks(); }

namespace {
// Name of the selection set every command works on and records its undo steps for.
const QString kSet = QStringLiteral("0");
const QString kComma = QStringLiteral(",");

// A number as the label and log keep it ("8", "0.5").
QString NumberText(double v) { return QString::number(v, 'g', 15); }

double LabelNumber(const vd::Entity &e, int n) { return GetDelimitedField(e.label(), n, kComma).trimmed().toDouble(); }

void SetLabelField(vd::Entity &e, int n, const QString &value)
{
    QString label = e.label();
    SetDataStringField(label, n, value, kComma);
    e.setLabel(label);
}

// Rounded as the drawing control's numbers round: halves to the even neighbour.
double RoundHalfEvenTo(double v, int decimals)
{
    // Under the default rounding mode nearbyint sends halves to the even neighbour: 0.125 to 2
    // decimals scales to 12.5, which becomes 12, so 0.12.
    const double f = std::pow(10.0, decimals);
    return std::nearbyint(v * f) / f;
}

bool LabelFlagIsTrue(const vd::Entity &e, int n)
{
    const QString f = GetDelimitedField(e.label(), n, kComma).trimmed();
    // The word true in any case, or any non-zero number, reads true; "false", an empty field and
    // other text read false.
    if (f.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const double v = f.toDouble(&ok);
    return ok && v != 0;
}

// Where the dimension line (through LinePosition at r) meets the perpendicular through q.
vd::Pt DimensionFoot(const vd::DimensionEnt &d, double r, vd::Pt q)
{
    // When the two lines do not meet, q itself is taken as the foot.
    return GetDimensionLineIntersection(d.linePosition(), r, q, r + vd::kPi / 2).value_or(q);
}

// Automatic text (data string field 1 reads 0) follows the new length.
void UpdateAutomaticDimensionText(vd::DimensionEnt &d, double length)
{
    // An empty or unreadable field also reads 0, so it also counts as automatic.
    if (GetDelimitedField(d.url(), 1, DataStringDelimiter()).trimmed().toDouble() == 0)
        d.setDimText(FormatInchesAsText(length, true));
}

std::shared_ptr<vd::DimensionEnt> AsDimension(const vd::EntityPtr &e)
{
    // The type name and the cast must both agree; anything else, null included, gives null.
    if (!e || e->typeName() != QStringLiteral("VDDIMENSION"))
        return nullptr;
    return vd::entityCast<vd::DimensionEnt>(e);
}

// The dimensions the wall tool drew with a wall: their definition points sit on the wall's
// far-side corners (vertex 3 to vertex 2) whichever way the wall was drawn.
std::vector<std::shared_ptr<vd::DimensionEnt>> WallDimensions(const vd::EntityPtr &wall)
{
    const auto p = vd::entityCast<vd::PolylineEnt>(wall);
    if (!p || !p->document() || p->vertexCount() < 4)
        return {};
    const vd::Pt a = p->vertexAt(3).pt(), b = p->vertexAt(2).pt();
    // The tolerance grows with the coordinates: a corner at (1000, 0) allows 0.001.
    const double tolerance = 1e-6 * std::max({1.0, std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y)});
    // What is drawn of a dimension starts a gap away from its points: look that far around.
    const double around = tolerance + vd::distance(a, b);
    vd::Box near = vd::Box::of(a, b);
    near.xmin -= around, near.ymin -= around, near.xmax += around, near.ymax += around;
    std::vector<std::shared_ptr<vd::DimensionEnt>> out;
    // Only dimensions on the wall's own layer are searched, and only those whose first point lies
    // on vertex 3 and whose second lies on vertex 2 are kept.
    for (const vd::EntityPtr &e : p->document()->crossing(near, {{QStringLiteral("VDDIMENSION")}, {p->layerName()}})) {
        const auto d = AsDimension(e);
        if (d && vd::distance(d->defPoint1(), a) <= tolerance && vd::distance(d->defPoint2(), b) <= tolerance)
            out.push_back(d);
    }
    return out;
}

// A wall's new size, its dimensions following: they stay on its far-side corners, and their
// automatic text states the new length.
void SetWallSize(const vd::EntityPtr &wall, const std::vector<std::shared_ptr<vd::DimensionEnt>> &dimensions,
                 long which, double value)
{
    const auto p = vd::entityCast<vd::PolylineEnt>(wall);
    if (!p || p->vertexCount() < 4)
        return;
    // Vertex 3 is read before the resize because a width change moves it; the difference then
    // shifts each dimension line by the same amount, so the line keeps its distance from the wall.
    const vd::Pt oldStart = p->vertexAt(3).pt();
    // A wall that cannot be resized leaves its dimensions as they were.
    if (SetPolylineSize(wall, which, value) == 0)
        return;
    const vd::Pt start = p->vertexAt(3).pt(), end = p->vertexAt(2).pt();
    for (const auto &d : dimensions) {
        d->setLinePosition(d->linePosition() + (start - oldStart));
        d->setDefPoint1(start);
        d->setDefPoint2(end);
        // The text follows the length measured after the definition points moved.
        UpdateAutomaticDimensionText(*d, d->dimLength());
        d->update();
    }
}

long SetExtensionLineLength(const vd::EntityPtr &dimension, double length, bool first)
{
    const auto d = AsDimension(dimension);
    if (!d)
        return 0;
    // Here the angle comes from the dimension itself, where the other dimension setters read label
    // field 9.
    const double r = d->rotation();
    const vd::Pt p = first ? d->defPoint1() : d->defPoint2();
    const vd::Pt foot = DimensionFoot(*d, r, p);
    // The definition point is put the given distance from its foot, on the side of the line it was
    // on.
    const vd::Pt moved = vd::polar(foot, vd::direction(foot, p), length);
    if (first)
        d->setDefPoint1(moved);
    else
        d->setDefPoint2(moved);
    d->update();
    return 1;
}
} // namespace

// ---------------------------------------------------------------------------------------
// Setters

long SetPolylineSize(const vd::EntityPtr &wall, long which, double value)
{
    const auto p = vd::entityCast<vd::PolylineEnt>(wall);
    if (!p || wall->typeName() != QStringLiteral("VDPOLYLINE") || p->vertexCount() < 4)
        return 0;
    // The value is in the project's measure and the vertices are in drawing units: with a scale
    // ratio of 0.5, a value of 8 places the vertices 4 apart while the label records 8.
    const double d = value * GetScaleRatioValue();
    const double r = LabelNumber(*p, 9);
    std::vector<vd::Vertex> v = p->vertices();
    // With which 0, vertices 3 and 2 move to d across the direction from vertices 0 and 1,
    // recorded in field 11. Any other value moves vertices 1 and 2 to d along the direction from 0
    // and 3, recorded in field 12.
    if (which != 0) {
        const vd::Pt p1 = vd::polar(v[0].pt(), r, d);
        const vd::Pt p2 = vd::polar(v[3].pt(), r, d);
        v[1].x = p1.x, v[1].y = p1.y;
        v[2].x = p2.x, v[2].y = p2.y;
        p->setVertices(std::move(v));
        SetLabelField(*p, 12, NumberText(value));
    } else {
        const vd::Pt p3 = vd::polar(v[0].pt(), r + vd::kPi / 2, d);
        const vd::Pt p2 = vd::polar(v[1].pt(), r + vd::kPi / 2, d);
        v[3].x = p3.x, v[3].y = p3.y;
        v[2].x = p2.x, v[2].y = p2.y;
        p->setVertices(std::move(v));
        SetLabelField(*p, 11, NumberText(value));
    }
    p->update();
    return 1;
}

long SetRectangleSize(const vd::EntityPtr &entity, long mode, double value)
{
    const auto r = vd::entityCast<vd::RectEnt>(entity);
    if (!r || entity->typeName() != QStringLiteral("VDRECT"))
        return 0;
    // Mode 0 sets the width, 1 the height and 2 both; any other mode changes nothing yet still
    // returns 1.
    if (mode == 0 || mode == 2)
        r->setWidth(value);
    if (mode == 1 || mode == 2)
        r->setHeight(value);
    r->update();
    return 1;
}

long SetLineLength(const vd::EntityPtr &entity, double value)
{
    const auto l = vd::entityCast<vd::LineEnt>(entity);
    if (!l || entity->typeName() != QStringLiteral("VDLINE"))
        return 0;
    // The start point and the direction stay; only the end point moves to the new length.
    l->setEndPoint(vd::polar(l->startPoint(), vd::direction(l->startPoint(), l->endPoint()), value));
    l->update();
    return 1;
}

long SetCircleDiameter(const vd::EntityPtr &entity, double value)
{
    const auto c = vd::entityCast<vd::CircleEnt>(entity);
    if (!c || entity->typeName() != QStringLiteral("VDCIRCLE"))
        return 0;
    c->setRadius(value / 2);
    c->update();
    return 1;
}

long SetDimensionMainLength(const vd::EntityPtr &dimension, double length)
{
    const auto d = AsDimension(dimension);
    if (!d)
        return 0;
    const double r = LabelNumber(*d, 9);
    // e is how far definition point 2 lies off the dimension line. The new point 2 is placed
    // length along the line from LinePosition, then e off it towards r − π/2.
    const double e = vd::distance(DimensionFoot(*d, r, d->defPoint2()), d->defPoint2());
    d->setDefPoint2(vd::polar(vd::polar(d->linePosition(), r, length), r - vd::kPi / 2, e));
    // The text takes the requested length, not a measured one.
    UpdateAutomaticDimensionText(*d, length);
    d->update();
    return 1;
}

long SetAlignedDimensionLength(const vd::EntityPtr &dimension, double length)
{
    const auto d = AsDimension(dimension);
    if (!d)
        return 0;
    // Point 1 and the direction stay; only point 2 moves, to the new length.
    d->setDefPoint2(vd::polar(d->defPoint1(), vd::direction(d->defPoint1(), d->defPoint2()), length));
    UpdateAutomaticDimensionText(*d, length);
    d->update();
    return 1;
}

long SetDimensionOffset(const vd::EntityPtr &dimension, double distance)
{
    const auto d = AsDimension(dimension);
    if (!d)
        return 0;
    const double r = LabelNumber(*d, 9);
    // r + 3π/2 is the same direction as r − π/2, the side SetDimensionMainLength puts point 2 on;
    // both points are set that far from their feet.
    const double side = r + 3 * vd::kPi / 2;
    d->setDefPoint1(vd::polar(DimensionFoot(*d, r, d->defPoint1()), side, distance));
    d->setDefPoint2(vd::polar(DimensionFoot(*d, r, d->defPoint2()), side, distance));
    d->update();
    return 1;
}

long SetDimensionExtLine1Length(const vd::EntityPtr &dimension, double length)
{
    return SetExtensionLineLength(dimension, length, true);
}

long SetDimensionExtLine2Length(const vd::EntityPtr &dimension, double length)
{
    return SetExtensionLineLength(dimension, length, false);
}

bool SetInsertSize(const vd::EntityPtr &insert, long which, double value, double maximumScale)
{
    const auto ins = vd::entityCast<vd::InsertEnt>(insert);
    if (!ins)
        return false;
    // The scales and rotation are saved so the insert can be measured at scale 1 and rotation 0,
    // then put back.
    const double oldX = ins->xScale(), oldY = ins->yScale();
    const double rotation = ins->rotation();
    ins->setXScale(1);
    ins->setYScale(1);
    ins->setRotation(0);
    ins->update();
    const vd::Box b = ins->bbox();
    // which 0 measures the block's natural width and any other value its height; the one factor
    // then goes to both axes, so the other side follows in proportion.
    const double natural = which == 0 ? b.xmax - b.xmin : b.ymax - b.ymin;
    if (b.isEmpty() || !(natural > 0) || !std::isfinite(natural)) {
        // Nothing to measure: the insert keeps its scale.
        ins->setXScale(oldX);
        ins->setYScale(oldY);
        ins->setRotation(rotation);
        ins->update();
        LogLine(QStringLiteral("    - insert without size skipped: ") + ins->handle());
        return false;
    }
    // With a natural width of 24 and a value of 36 the factor is 1.5, recorded in label field 10
    // as 150. A factor above maximumScale is cut to it, and the true result reports the cut.
    double s = value / natural;
    const bool limited = s > maximumScale;
    if (limited)
        s = maximumScale;
    SetLabelField(*ins, 10, NumberText(RoundHalfEvenTo(s * 100, 2)));
    if (LabelNumber(*ins, 18) <= 0)
        SetLabelField(*ins, 18, NumberText(RoundHalfEvenTo(ins->xScale(), 2)));
    // The rotation is restored after the new scale, so the insert turns back to its former angle.
    ins->setXScale(s);
    ins->setYScale(s);
    ins->setRotation(rotation);
    ins->update();
    return limited;
}

long SetImageBoxFile(const vd::EntityPtr &entity, const QString &chosenPath, const QString &pictureFile)
{
    const auto image = vd::entityCast<vd::ImageEnt>(entity);
    // The result is 1 for failure and 0 for success; failure means not an image entity, no picture
    // file, or a file the document's image list cannot load.
    if (!image || entity->typeName() != QStringLiteral("VDIMAGE") || pictureFile.isEmpty())
        return 1;
    if (vd::Document *doc = image->document()) {
        // A picture already in the list is reused by name, and only a new one is loaded from the
        // file; an image outside any document skips the list.
        if (!doc->images().find(pictureFile) && !doc->images().addFromFile(pictureFile))
            return 1;
    }
    image->setImageFileName(pictureFile);
    // The tooltip keeps the path the user chose, which for a PDF differs from the rendered picture
    // file; RunImageCommand offers it back as the starting path.
    image->setToolTip(chosenPath);
    image->update();
    return 0;
}

// ---------------------------------------------------------------------------------------
// The command

namespace {
constexpr double NoValue = -999999;

// The measurement dialog in the program's pattern; the value when it was left with OK and
// is above 0.
std::optional<double> AskValue(long setupType, long scaleReference, double initial, double minimum, double maximum,
                               QString *text = nullptr)
{
    CustomSizeRequest request;
    request.SetupType = setupType;
    request.MainCategory = 1;
    request.SubCategory = 1;
    request.ItemType = 1;
    request.ScaleReference = scaleReference;
    // A value that differs or does not apply (-1, -2) leaves the box empty.
    request.Value1 = initial > 0 ? initial : NoValue;
    request.Value2 = 0;
    request.Value3 = 0;
    request.Minimum1 = minimum;
    request.Maximum1 = maximum;
    request.Minimum2 = 0;
    request.Maximum2 = 0;
    request.Caption = QStringLiteral(" Custom Size");
    const CustomSizeResult result = ToolServices.AskCustomSize(request);
    // A cancel, a value not above 0 or a NaN all give no value.
    if (result.Canceled || !(result.ReturnValue0 > 0))
        return std::nullopt;
    if (text)
        *text = result.ReturnText;
    return result.ReturnValue0;
}

struct Selection
{
    vd::Document &drawing;
    vd::SelectionSet *set = nullptr;
    bool group = false;
    QString kind{};
};

// group is true for any count other than one object, and kind names the first item only; both keep
// their defaults for an empty or missing set.
Selection WorkingSet()
{
    Selection s{MainDrawing()};
    s.set = s.drawing.sets().find(kSet);
    if (s.set && s.set->count() > 0) {
        s.group = CountSelectionObjects(s.drawing, kSet) != 1;
        s.kind = GetObjectKindName(s.set->items().front());
    }
    return s;
}

bool HasObjects(const Selection &s) { return s.set && s.set->count() > 0; }

// The set's objects as they stand now (setters may not change the set, but text boxes do).
std::vector<vd::EntityPtr> Objects(const Selection &s) { return s.set ? s.set->items() : std::vector<vd::EntityPtr>(); }

// One command of the common frame: dialog, undo before, setter per object, summary,
// undo after, readout, redraw.
struct SetterCommand
{
    // CustomeSizeProcedure fills these fields by position, in the order declared here.
    long SetupType = 0;
    double Minimum = 0, Maximum = 0;
    long DialogScaleReference = 0;
    CustomSizeValue Initial = CustomSizeValue::Width;
    QString Description;
    std::function<void(const vd::EntityPtr &, double)> Apply;
    CustomSizeValue Recompute = CustomSizeValue::Width;
    long RecomputeKind = 0;
    long ReadoutScaleReference = 0;
    // Objects outside the selection that the change carries along (a wall's dimensions):
    // their undo steps join the selection's.
    std::function<std::vector<vd::EntityPtr>(const vd::EntityPtr &)> Companions{};
};

void RunSetterCommand(const Selection &s, const SetterCommand &c, int readout, std::optional<double> given)
{
    std::optional<double> value = given;
    // A value brought in skips the dialog.
    if (!value)
        value = AskValue(c.SetupType, c.DialogScaleReference, CustomSizeServices.CommonValue(c.Initial), c.Minimum,
                         c.Maximum);
    // Checked again because a given value does not pass through AskValue's own test.
    if (!value || !(*value > 0)) {
        CustomSizeServices.Redraw();
        return;
    }
    // The undo steps cover the selection and what it carries along.
    std::vector<vd::EntityPtr> companions;
    if (c.Companions) {
        for (const vd::EntityPtr &e : Objects(s)) {
            const std::vector<vd::EntityPtr> more = c.Companions(e);
            companions.insert(companions.end(), more.begin(), more.end());
        }
    }
    // With companions, undo is recorded on a temporary set holding the selection and them; without
    // any, on the selection set itself.
    const QString undoSet = companions.empty() ? kSet : QStringLiteral("custom size");
    if (!companions.empty()) {
        vd::SelectionSet *set = s.drawing.sets().open(undoSet);
        set->clear();
        for (const vd::EntityPtr &e : Objects(s))
            set->add(e);
        for (const vd::EntityPtr &e : companions)
            set->add(e);
    }
    // The before state is taken ahead of any change; when the step cannot open, the command ends
    // with nothing changed and no redraw, and the temporary set is dropped.
    if (!OpenUndoStepForSelectionSet(c.Description, UndoActionChange, undoSet)) {
        if (!companions.empty())
            s.drawing.sets().remove(undoSet);
        return;
    }
    for (const vd::EntityPtr &e : Objects(s))
        c.Apply(e, *value);
    // The common value is recomputed from the changed objects before the after step is recorded.
    CustomSizeServices.RecomputeCommonValue(c.Recompute, c.RecomputeKind);
    AddUndoStepForSelectionSet(c.Description, UndoActionChange, undoSet);
    if (!companions.empty())
        s.drawing.sets().remove(undoSet);
    // The readout shows the requested value, not the recomputed one.
    SetPropertyReadout(readout, *value, true, c.ReadoutScaleReference);
    CustomSizeServices.Redraw();
}

QString SizeWord(int sub) { return sub == 0 ? QStringLiteral("Width") : QStringLiteral("Height"); }

void RunTextBoxCommand(const Selection &s, int sub)
{
    const CustomSizeValue which = sub == 0 ? CustomSizeValue::Width : CustomSizeValue::Height;
    const std::optional<double> value =
        AskValue(sub == 0 ? 5 : 6, 0, CustomSizeServices.CommonValue(which), 0, 0);
    if (!value) {
        CustomSizeServices.Redraw();
        return;
    }
    const QString description = (s.group ? QStringLiteral("Text Box Group ") : QStringLiteral("Text Box ")) +
                                SizeWord(sub) + QStringLiteral(" Change");
    if (!OpenUndoStepForSelectionSet(description, UndoActionChange, kSet))
        return;
    // The secondary lines leave the set while the boxes are laid out; each box brings its
    // new lines back.
    RemoveTextBoxLinesFromSelection(*s.set);
    // The objects are read after the lines left the set, so only the boxes themselves are visited.
    const std::vector<vd::EntityPtr> objects = Objects(s);
    for (const vd::EntityPtr &e : objects) {
        if (ISOBJECTPARTOFTEXTBOX(e->url()) != 1)
            continue;
        CustomSizeServices.SetCommonValue(which, *value);
        for (const vd::EntityPtr &part : {GetTextBoxBoundary(s.drawing, e), GetTextBoxBackground(s.drawing, e)}) {
            if (part)
                SetRectangleSize(part, sub, *value);
        }
        UpdateTextBox(s.drawing, e, false);
        // Field 6 of the box's data string names the handles added back to the set.
        AddHandlesToSelection(s.drawing, GetDelimitedField(e->url(), 6, DataStringDelimiter()), *s.set);
    }
    AddUndoStepForSelectionSet(description, UndoActionChange, kSet);
    SetPropertyReadout(sub, *value, true, 0);
    CustomSizeServices.Redraw();
}

void RunGraphicObjectCommand(const Selection &s, int sub)
{
    const CustomSizeValue which = sub == 0 ? CustomSizeValue::Width : CustomSizeValue::Height;
    const std::optional<double> value =
        AskValue(sub == 0 ? 16 : 17, 0, CustomSizeServices.CommonValue(which), 0, 0);
    if (!value) {
        CustomSizeServices.Redraw();
        return;
    }
    const QString description = s.group ? QStringLiteral("Group Size Change") : s.kind + QStringLiteral(" Size Change");
    if (!OpenUndoStepForSelectionSet(description, UndoActionChange, kSet))
        return;
    bool limited = false;
    for (const vd::EntityPtr &e : Objects(s)) {
        // Objects whose label field 15 reads true take the value through the scale ratio; the
        // others take it as given.
        const double v = LabelFlagIsTrue(*e, 15) ? *value * GetScaleRatioValue() : *value;
        if (SetInsertSize(e, sub, v, CustomSizeMaximumInsertScale))
            limited = true;
    }
    CustomSizeServices.AnalyzeSelection();
    AddUndoStepForSelectionSet(description, UndoActionChange, kSet);
    const long scaleReference = CustomSizeServices.ScaleReference();
    // Both readouts show the common values after the change, because uniform scaling changed the
    // other side as well.
    SetPropertyReadout(0, CustomSizeServices.CommonValue(CustomSizeValue::Width), true, scaleReference);
    SetPropertyReadout(1, CustomSizeServices.CommonValue(CustomSizeValue::Height), true, scaleReference);
    CustomSizeServices.ShowScaleInProperties(CustomSizeServices.ScalePercent());
    CustomSizeServices.Redraw();
    if (limited)
        CustomSizeServices.ShowMessage(
            QStringLiteral("One or more graphic objects could not be resized to the new size because they would have "
                           "exceeded the maximum 1000% scale value."),
            false, QStringLiteral("Resize Graphic Objects"));
}

void RunWallToolCommand(int sub)
{
    // Only the tool's size changes: nothing needs to be selected, no undo step is recorded and no
    // redraw follows.
    const std::optional<double> value = AskValue(2, 0, WallToolSize, 0.125, 24);
    if (!value)
        return;
    WallToolSize = *value;
    SetPropertyReadout(sub, *value, true, 0);
}

void RunRulerCommand(int sub)
{
    const long ruler = GetSelectedRulerIndex();
    if (ruler < 0) {
        LogLine(QStringLiteral("    - no ruler selected"));
        return;
    }
    const long lengthId = sub == 0 ? RulerId::Width : RulerId::Height;
    const long textId = sub == 0 ? RulerId::WidthText : RulerId::HeightText;
    QString text;
    const std::optional<double> value =
        AskValue(sub == 0 ? 18 : 19, 0, GetRulerProperty(ruler, lengthId).toDouble(), 2, 99, &text);
    if (!value)
        return;
    const QString description = QStringLiteral("Ruler Size Change");
    if (!OpenUndoStepForSelectionSet(description, UndoActionChange, kSet))
        return;
    SetRulerProperty(ruler, textId, SEPARATEMEASUREMENTSINTEXTSTRING(text));
    SetPropertyReadout(sub, GetRulerProperty(ruler, lengthId).toDouble(), true, 0);
    RebuildRuler(ruler, QString());
    SetVisibleRuler(ruler, false);
    CustomSizeServices.AnalyzeSelection();
    AddUndoStepForSelectionSet(description, UndoActionChange, kSet);
    CustomSizeServices.Redraw();
}

// False when a PDF step ended the command (no exit line then).
bool RunImageCommand(const Selection &s)
{
    const std::vector<vd::EntityPtr> objects = Objects(s);
    const QString current = objects.size() == 1 ? objects.front()->toolTip() : QString();
    QString typeDescription = ImageBrowseFileExt;
    // For a single object its tooltip is offered as the start; typeDescription goes in and comes
    // back, keeping the browser's last file type.
    const QString chosen = CustomSizeServices.PickImageFile(current, ImagePath, typeDescription);
    ImageBrowseFileExt = typeDescription;
    if (chosen.trimmed().isEmpty())
        return true;

    QString picture = chosen;
    QString rendered;
    // A file ending in .PDF, in any case, is first rendered to a bitmap in the temporary folder.
    if (chosen.right(4).compare(QStringLiteral(".PDF"), Qt::CaseInsensitive) == 0) {
        const PdfPageChoice choice = CustomSizeServices.ChoosePdfPage(chosen);
        if (choice.Status == 1) {
            CustomSizeServices.ShowMessage(QStringLiteral("There was a problem loading this PDF file."), true,
                                           QStringLiteral("Error Loading File"));
            return false;
        }
        // Any other non-zero status ends the command without a message.
        if (choice.Status != 0)
            return false;
        const QString name = GetUniqueFileName(TempPath, QStringLiteral(".bmp"));
        long result = 1;
        // Without a unique name nothing is rendered, so rendered stays empty and result stays 1.
        // The error then shows, and the default setter fails on the empty picture.
        if (!name.isEmpty()) {
            rendered = AppendToPath(TempPath, name);
            CustomSizeServices.SetBusyCursor(true);
            result = CustomSizeServices.RenderPdfPage(chosen, choice.Page, choice.Dpi, rendered);
            CustomSizeServices.SetBusyCursor(false);
        }
        if (result != 0)
            CustomSizeServices.ShowMessage(
                QStringLiteral("There was a problem saving the image from the PDF file. The image file was not saved .") +
                    QStringLiteral("\n\n") + QStringLiteral("You may need to reduce the DPI setting to a lower value."),
                true, QStringLiteral("Error Saving Image File"));
        picture = rendered;
    }

    const QString description = s.group ? QStringLiteral("Group Image Change") : QStringLiteral("Image Change");
    if (!OpenUndoStepForSelectionSet(description, UndoActionChange, kSet)) {
        if (!rendered.isEmpty())
            DeleteFileProcedure(rendered);
        return true;
    }
    // The folder is remembered only once the undo step has opened.
    ImagePath = QFileInfo(chosen).absolutePath();
    long errors = 0;
    for (const vd::EntityPtr &e : objects)
        errors += CustomSizeServices.SetImageObjectFile(e, chosen, picture) != 0 ? 1 : 0;
    CustomSizeServices.RecomputeImageFileName();
    AddUndoStepForSelectionSet(description, UndoActionChange, kSet);
    CustomSizeServices.Redraw();
    if (errors != 0) {
        CustomSizeServices.SetPropertiesPathLabel(0, QString(), false);
        CustomSizeServices.ShowMessage(
            objects.size() < 2 ? QStringLiteral("The image box encountered an error while loading the image file.")
                               : QStringLiteral("One or more image boxes encountered an error while loading the image file."),
            true, QStringLiteral("Image Error"));
    } else {
        CustomSizeServices.SetPropertiesPathLabel(0, chosen, true);
    }
    // The temporary bitmap is deleted after every object has been set, whether the loads worked or
    // not.
    if (!rendered.isEmpty())
        DeleteFileProcedure(rendered);
    return true;
}
} // namespace

void CustomeSizeProcedure(long command, long subCommand, std::optional<double> value)
{
    LogLine(QStringLiteral("Custome Size Procedure"));
    LogLine(QStringLiteral("  - command id: ") + QString::number(command));
    LogLine(QStringLiteral("  - subcommand id: ") + QString::number(subCommand));
    LogLine(QStringLiteral("  - new value: ") + (value ? NumberText(*value) : QStringLiteral("(none)")));

    // Any subcommand other than 0 means height.
    const int sub = subCommand == 0 ? 0 : 1;
    const Selection s = WorkingSet();
    // Commands 17 and 19 act on the wall tool and the selected ruler, so they run without a
    // selection; ids outside 1 to 19 reach the default branch and change nothing.
    const bool needsObjects = command != 17 && command != 19;
    if (needsObjects && command >= 1 && command <= 18 && !HasObjects(s)) {
        LogLine(QStringLiteral("    - nothing selected"));
        LogLine(QStringLiteral("Exit custome size procedure"));
        return;
    }
    const CustomSizeValue size = sub == 0 ? CustomSizeValue::Width : CustomSizeValue::Height;
    // A change of the selection is refused before its window opens; the wall tool's size
    // belongs to the tool.
    if (command != 17 && RefusedByAccessLevel()) {
        LogLine(QStringLiteral("Exit custome size procedure"));
        return;
    }
    // For one object the description is its kind name, then Width or Height, then Change; a group
    // gives "Group Width Change" or "Group Height Change".
    const QString sizeDescription =
        (s.group ? QStringLiteral("Group ") : s.kind + QStringLiteral(" ")) + SizeWord(sub) + QStringLiteral(" Change");
    const auto kindOr = [&s](const QString &one, const QString &group) { return s.group ? group : one; };
    // Read once before any change, it serves the dialogs and readouts of rectangles, lines and
    // circles.
    const long selectionScale = CustomSizeServices.ScaleReference();

    // The braces fill SetterCommand in field order: setup type, minimum, maximum, dialog scale
    // reference, initial value, description, setter, recomputed value, recompute kind, readout
    // scale reference and, for walls, companions.
    SetterCommand c;
    switch (command) {
    case 1:
    case 2:
        // Sub 0 is the width (0.125 to 24) and sub 1 the length (6 to 1200). Each wall's
        // dimensions are found again when it is resized, and are also listed as companions for the
        // undo step.
        c = {sub == 0 ? 2L : 3L, sub == 0 ? 0.125 : 6.0, sub == 0 ? 24.0 : 1200.0, 0, size, sizeDescription,
             [sub](const vd::EntityPtr &e, double v) { SetWallSize(e, WallDimensions(e), sub, v); }, size, 0, 0,
             [](const vd::EntityPtr &e) {
                 const auto dimensions = WallDimensions(e);
                 return std::vector<vd::EntityPtr>(dimensions.begin(), dimensions.end());
             }};
        // A preset button brings its value; it counts only above 0.
        if (value && !(*value > 0)) {
            LogLine(QStringLiteral("    - preset value not above 0"));
            // A preset not above 0 ends the branch with only the exit line logged.
            break;
        }
        RunSetterCommand(s, c, sub, value);
        break;
    case 3:
    case 4:
        c = {sub == 0 ? 5L : 6L, 0, 0, selectionScale, size, sizeDescription,
             [sub](const vd::EntityPtr &e, double v) { SetRectangleSize(e, sub, v); }, size, 0, selectionScale};
        RunSetterCommand(s, c, sub, std::nullopt);
        break;
    case 5:
    case 6:
        // Mode 2 gives both sides the one value, so the dialog and the recompute use the width
        // whatever the subcommand.
        c = {7, 0, 0, selectionScale, CustomSizeValue::Width,
             kindOr(s.kind + QStringLiteral(" Size Change"), QStringLiteral("Group Size Change")),
             [](const vd::EntityPtr &e, double v) { SetRectangleSize(e, 2, v); }, CustomSizeValue::Width, 3,
             selectionScale};
        RunSetterCommand(s, c, sub, std::nullopt);
        break;
    case 7:
    case 8:
        c = {8, 0, 0, selectionScale, CustomSizeValue::Width,
             kindOr(QStringLiteral("Line Length Change"), QStringLiteral("Group Length Change")),
             [](const vd::EntityPtr &e, double v) { SetLineLength(e, v); }, CustomSizeValue::Width, 4, selectionScale};
        RunSetterCommand(s, c, sub, std::nullopt);
        break;
    case 9:
    case 10:
        c = {9, 0, 0, selectionScale, CustomSizeValue::Width,
             kindOr(QStringLiteral("Circle Diameter Change"), QStringLiteral("Group Diameter Change")),
             [](const vd::EntityPtr &e, double v) { SetCircleDiameter(e, v); }, CustomSizeValue::Width, 5,
             selectionScale};
        RunSetterCommand(s, c, sub, std::nullopt);
        break;
    case 11:
        if (!RunImageCommand(s))
            return;
        break;
    case 12:
        // Dimension length uses scale reference 1 for both the dialog and the readout.
        c = {12, 0.125, 24, 1, CustomSizeValue::Width,
             kindOr(s.kind + QStringLiteral("Dimension Length Change"), QStringLiteral("Group Dimension Length Change")),
             [](const vd::EntityPtr &e, double v) {
                 // Drawn in the free mode the dimension keeps its own direction.
                 if (LabelNumber(*e, 5) == 1)
                     SetAlignedDimensionLength(e, v);
                 else
                     SetDimensionMainLength(e, v);
             },
             CustomSizeValue::Width, 0, 1};
        RunSetterCommand(s, c, sub, std::nullopt);
        break;
    case 13:
        // The dialog starts from the first extension line's value, and the setter moves both
        // definition points to the new distance from the dimension line.
        c = {13, 0.125, 24, 0, CustomSizeValue::ExtensionLine1,
             kindOr(s.kind + QStringLiteral("Dimension Line Change"), QStringLiteral("Group Dimension Line Change")),
             [](const vd::EntityPtr &e, double v) { SetDimensionOffset(e, v); }, CustomSizeValue::ExtensionLine1, 0, 0};
        RunSetterCommand(s, c, sub, std::nullopt);
        break;
    case 14:
        c = {14, 0.125, 24, 0, CustomSizeValue::ExtensionLine1,
             kindOr(s.kind + QStringLiteral("Extension Line #1 Change"), QStringLiteral("Group Extension Line #1 Change")),
             [](const vd::EntityPtr &e, double v) { SetDimensionExtLine1Length(e, v); },
             CustomSizeValue::ExtensionLine1, 0, 0};
        RunSetterCommand(s, c, sub, std::nullopt);
        break;
    case 15:
        c = {15, 0.125, 24, 0, CustomSizeValue::ExtensionLine2,
             kindOr(s.kind + QStringLiteral("Extension Line #2 Change"), QStringLiteral("Group Extension Line #2 Change")),
             [](const vd::EntityPtr &e, double v) { SetDimensionExtLine2Length(e, v); },
             CustomSizeValue::ExtensionLine2, 0, 0};
        RunSetterCommand(s, c, sub, std::nullopt);
        break;
    case 16:
        RunTextBoxCommand(s, sub);
        break;
    case 17:
        RunWallToolCommand(sub);
        break;
    case 18:
        RunGraphicObjectCommand(s, sub);
        break;
    case 19:
        RunRulerCommand(sub);
        break;
    default:
        break;
    }
    LogLine(QStringLiteral("Exit custome size procedure"));
}
