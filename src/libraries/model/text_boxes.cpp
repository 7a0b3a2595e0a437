/*
 * Builds and maintains text boxes made of three linked drawing objects: a text primary, a
 * rectangle boundary and a filled rectangle background. Each part is tagged by a role and by
 * fields in its URL separated by Field127. The primary's URL holds the raw text, a copy with word
 * breaks marked, and handles of the other parts and of the secondary text lines that wrapping
 * creates. CreateTextBoxParts and LinkTextBoxParts set up these cross-references, and
 * UpdateTextBox rebuilds the wrapped lines inside the boundary. The selection helpers add or
 * remove every part together, and text or style edits go through ChangeTextBoxStyle so a label's
 * frame is refitted afterwards.
 */
#include "libraries/model/text_boxes.h"

#include "canvas/model/style_tables.h"
#include "canvas/model/text_dim_styles.h"
#include "canvas/model/tool_record.h"
#include "canvas/model/tool_services.h"
#include "document/model/category_layers.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/project_damage.h"
#include "document/model/project_services.h"
#include "document/model/undo_steps.h"
#include "platform/qvl/qvl_text.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"

#include <cmath>

namespace {

const QString Field127 = QString(QChar(127));
const QChar WordBreak(141);
const QChar HeldBlank(129);
const QString Comma = QStringLiteral(",");

// Builds a URL of the role word followed by emptyFields empty fields. For example, 4 yields the
// role and four separators, as the boundary gets.
QString RoleUrl(const char *role, int emptyFields)
{
    QString url = QString::fromLatin1(role);
    for (int i = 0; i < emptyFields; ++i)
        url += Field127;
    return url;
}

// Trims first so a padded handle in a field still resolves. An empty handle returns null without
// any lookup.
vd::EntityPtr ByHandle(const vd::Document &drawing, const QString &handle)
{
    const QString h = handle.trimmed();
    return h.isEmpty() ? nullptr : drawing.findByHandle(h);
}

// Splits a comma list of handles, trimming each and dropping blanks, so " a, ,b" gives the two
// handles a and b.
QStringList HandleList(const QString &list)
{
    QStringList out;
    for (const QString &h : list.split(Comma, Qt::SkipEmptyParts))
        if (!h.trimmed().isEmpty())
            out.append(h.trimmed());
    return out;
}

// Rewrites one comma field of the entity's label and stores the whole label back.
void SetLabelField(const vd::EntityPtr &e, int n, const QString &value)
{
    QString label = e->label();
    SetDataStringField(label, n, value, Comma);
    e->setLabel(label);
}

// Width of the entity's current outline. It is 0 when the outline is empty, so such text always
// counts as fitting.
double TextWidth(const vd::Entity &e)
{
    const vd::Box b = e.bbox();
    return b.isEmpty() ? 0 : b.width();
}

} // namespace

// The role is read from the URL. TextBoxNone marks an object that is no text box part.
int TextBoxRoleOf(const vd::Entity &e) { return ISOBJECTPARTOFTEXTBOX(e.url()); }

// A boundary is always hidden at rest. A background is hidden only when its transparency field
// reads 1.
bool TextBoxPartHiddenAtRest(const vd::Entity &e)
{
    const int role = TextBoxRoleOf(e);
    return role == TextBoxBoundary
           || (role == TextBoxBackground && TextBoxUrlField(e, TextBoxTransparencyField).trimmed() == QLatin1String("1"));
}

QString TextBoxUrlField(const vd::Entity &e, int n) { return GetDelimitedField(e.url(), n, Field127); }

// Replaces field n of the URL and keeps the other fields.
void SetTextBoxUrlField(const vd::EntityPtr &e, int n, const QString &value)
{
    QString url = e->url();
    SetDataStringField(url, n, value, Field127);
    e->setUrl(url);
}

// Normalizes every CR, LF or CR LF to CR LF, so "a\rb\nc\r\nd" becomes "a\r\nb\r\nc\r\nd". An
// existing pair is not doubled, because the LF after a CR is skipped.
QString TextBoxLineEnds(const QString &text)
{
    // With no line end, the text is returned as is and no copy is built.
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype k = 0; k < text.size(); ++k) {
        const QChar c = text[k];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            out += QStringLiteral("\r\n");
            if (c == QLatin1Char('\r') && k + 1 < text.size() && text[k + 1] == QLatin1Char('\n'))
                ++k;
        } else {
            out += c;
        }
    }
    return out;
}

// Prepares text for wrapping. The first blank of each run becomes WordBreak, and the rest of the
// run stays at the start of the next word, so "a  b" splits into "a" and " b". Blanks indenting a
// line after a break are not marked, so "x\r\n  y z" keeps "  y" whole before the break ahead of
// "z".
QString MarkTextWordBreaks(const QString &text)
{
    QString s = TextBoxLineEnds(text);
    // Blanks that indent a line after a line break are held back from the marking.
    for (qsizetype at = s.indexOf(QStringLiteral("\r\n")); at >= 0; at = s.indexOf(QStringLiteral("\r\n"), at + 2)) {
        // These blanks are turned into HeldBlank for now, so the marking loop below passes over
        // them.
        for (qsizetype k = at + 2; k < s.size() && s[k] == QLatin1Char(' '); ++k)
            s[k] = HeldBlank;
    }
    for (qsizetype k = 0; k < s.size(); ++k) {
        if (s[k] != QLatin1Char(' '))
            continue;
        s[k] = WordBreak;
        // Skips the rest of the run, leaving those blanks as plain spaces.
        while (k + 1 < s.size() && s[k + 1] == QLatin1Char(' '))
            ++k;
    }
    // Restores the held indenting blanks.
    s.replace(HeldBlank, QLatin1Char(' '));
    return s;
}

// Stores the text with normalized line ends together with its word-marked copy. UpdateTextBox
// wraps from the marked copy, so both must change together.
void SetTextBoxText(const vd::EntityPtr &primary, const QString &text)
{
    const QString kept = TextBoxLineEnds(text);
    SetTextBoxUrlField(primary, TextBoxTextField, kept);
    SetTextBoxUrlField(primary, TextBoxPreparedTextField, MarkTextWordBreaks(kept));
}

namespace {
// A text's line height, from a text with an ascender and a descender; the text is left holding it.
double ProbeLineHeight(vd::TextEnt &text)
{
    // The probe string has both an ascender and a descender, so its outline spans a full line.
    // Callers must set their own text afterwards.
    text.setTextString(QStringLiteral("_^"));
    text.update();
    const vd::Box line = text.bbox();
    // Falls back to the nominal text height when the outline is empty.
    return line.isEmpty() ? text.height() : std::fabs(line.ymax - line.ymin);
}

// A text as the box's primary draws it, unturned: its line height, the widest of its
// paragraphs and the height of the first.
struct TextBoxTextSize
{
    double LineHeight = 0;
    double Width = 0;
    double FirstHeight = 0;
    qsizetype Lines = 0;
};

// Measures on a clone made for the drawing, so the primary's own text and rotation stay untouched.
// Zero rotation gives axis-aligned widths.
TextBoxTextSize MeasureTextBoxText(vd::Document &drawing, const vd::TextEnt &primary, const QString &text)
{
    TextBoxTextSize size;
    const auto probe = vd::entityCast<vd::TextEnt>(primary.cloneFor(&drawing));
    if (!probe)
        return size;
    probe->setRotation(0);
    size.LineHeight = ProbeLineHeight(*probe);
    const QStringList paragraphs = TextBoxLineEnds(text).split(QStringLiteral("\r\n"));
    size.Lines = paragraphs.size();
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        probe->setTextString(paragraphs[p]);
        probe->update();
        const vd::Box b = probe->bbox();
        // An empty paragraph adds to Lines but not to Width. FirstHeight stays 0 when the first
        // paragraph is empty.
        if (b.isEmpty())
            continue;
        size.Width = std::max(size.Width, b.width());
        if (p == 0)
            size.FirstHeight = b.height();
    }
    return size;
}

// A circuit's label stands left of its symbol and keeps the edge that faces it; any other
// label keeps the edge its text is justified to.
enum class KeptEdge { Left, Right, Centre };

// LinkTextBoxParts writes a circuit name into label field 17. A label whose field 1 reads 1 and
// which carries such a name keeps its right edge. Otherwise horJustify 2 keeps the right edge, 6
// the centre, and anything else the left.
KeptEdge KeptEdgeOf(const vd::TextEnt &primary)
{
    const QString &label = primary.label();
    if (GetDelimitedField(label, 1, Comma).trimmed() == QLatin1String("1")
        && !GetDelimitedField(label, 17, Comma).trimmed().isEmpty())
        return KeptEdge::Right;
    if (primary.horJustify() == 2)
        return KeptEdge::Right;
    if (primary.horJustify() == 6)
        return KeptEdge::Centre;
    return KeptEdge::Left;
}

// A box's frame as it stands before its text or its style changes.
struct LabelFrame
{
    std::shared_ptr<vd::RectEnt> Boundary, Background;
    bool OneLine = false;    // lower than two lines: a label
    bool MadeToText = false; // no wider than its text and a little
};

// This must be taken before the text or style changes, because both flags compare the boundary
// with the text it holds now. With no boundary, both flags stay false.
LabelFrame LabelFrameOf(vd::Document &drawing, const vd::TextEnt &primary)
{
    LabelFrame f;
    f.Boundary = vd::entityCast<vd::RectEnt>(ByHandle(drawing, TextBoxUrlField(primary, TextBoxBoundaryField)));
    f.Background = vd::entityCast<vd::RectEnt>(ByHandle(drawing, TextBoxUrlField(primary, TextBoxBackgroundField)));
    if (!f.Boundary)
        return f;
    const TextBoxTextSize size = MeasureTextBoxText(drawing, primary, TextBoxUrlField(primary, TextBoxTextField));
    // For example, a line height of 0.2 and a boundary height of 0.35 give 0.35 < 0.4, which is
    // one line.
    f.OneLine = size.LineHeight > 0 && std::fabs(f.Boundary->height()) < 2 * size.LineHeight;
    // A circuit ID's box and a report's text are made to their text; a label an earlier build
    // made was measured in its own fonts, so a little more counts as made to it too.
    f.MadeToText = std::fabs(f.Boundary->width()) <= size.Width + 0.001 + std::max(1.0 / 32, 0.15 * size.Width);
    return f;
}

// A label made to its text gets a frame made to its new text or style; a one-line box the
// user drew wider keeps its frame, grown where the text needs more. The text's outline and
// 0.001 more each way, as a circuit ID's box is made; the bottom edge stays, and the kept
// edge, in the frame's own turn.
void FitLabelFrame(vd::Document &drawing, const vd::TextEnt &primary, const LabelFrame &f)
{
    // Boxes of two or more lines are left to UpdateTextBox's wrapping.
    if (!f.OneLine)
        return;
    const TextBoxTextSize size = MeasureTextBoxText(drawing, primary, TextBoxUrlField(primary, TextBoxTextField));
    const double w = f.Boundary->width(), h = f.Boundary->height();
    double width = size.Width + 0.001;
    // The height covers every paragraph at line height, or the first paragraph's outline if that
    // is taller, plus the margin.
    double height = std::max(size.FirstHeight, double(size.Lines) * size.LineHeight) + 0.001;
    if (!f.MadeToText) {
        // A wider user-drawn box that already holds the new text keeps its frame exactly.
        if (width <= std::fabs(w) && height <= std::fabs(h))
            return;
        width = std::max(width, std::fabs(w));
        height = std::max(height, std::fabs(h));
    }
    // Width and height may be negative. left, right and bottom are the frame's edges in its own
    // unturned coordinates from the insertion point. With w=2 and a new width of 1.5, Right gives
    // x=0.5 and Centre gives x=0.25.
    const double left = std::min(0.0, w), right = std::max(0.0, w), bottom = std::min(0.0, h);
    double x = left;
    switch (KeptEdgeOf(primary)) {
    case KeptEdge::Right: x = right - width; break;
    case KeptEdge::Centre: x = (left + right - width) / 2; break;
    case KeptEdge::Left: break;
    }
    const double r = f.Boundary->rotation();
    const vd::Pt along{std::cos(r), std::sin(r)}, across{-std::sin(r), std::cos(r)};
    // The new lower-left corner, mapped back through the frame's rotation, keeps the bottom edge
    // in place.
    const vd::Pt corner = f.Boundary->insertionPoint() + along * x + across * bottom;
    // Boundary and background get the same geometry, and a missing background is skipped.
    for (const std::shared_ptr<vd::RectEnt> &frame : {f.Boundary, f.Background}) {
        if (!frame)
            continue;
        frame->setInsertionPoint(corner);
        frame->setWidth(width);
        frame->setHeight(height);
        frame->setRotation(r);
        frame->update();
    }
}
} // namespace

// Routes the text change through ChangeTextBoxStyle so a label's frame is refitted to the new
// text.
void ChangeTextBoxText(vd::Document &drawing, const vd::EntityPtr &primaryPart, const QString &text)
{
    ChangeTextBoxStyle(drawing, primaryPart, [&](vd::TextEnt &) { SetTextBoxText(primaryPart, text); });
}

void ChangeTextBoxStyle(vd::Document &drawing, const vd::EntityPtr &primaryPart, const std::function<void(vd::TextEnt &)> &change)
{
    const auto primary = vd::entityCast<vd::TextEnt>(primaryPart);
    // Only a text primary is changed; any other object is ignored.
    if (!primary || TextBoxRoleOf(*primary) != TextBoxPrimary)
        return;
    // The frame is read before the change; after it, MadeToText would compare the old boundary
    // with the new text.
    const LabelFrame frame = LabelFrameOf(drawing, *primary);
    change(*primary);
    primary->update();
    FitLabelFrame(drawing, *primary, frame);
}

// On entry, entity is the drawn rectangle, which becomes the boundary. On return, entity holds the
// new primary, and text holds the stored text, defaulted and with normalized line ends. The
// unnamed last argument is not used.
void CreateTextBoxParts(vd::Document &drawing, vd::EntityPtr &entity, const DrawingToolInfo &tool, QString &text, long)
{
    const vd::EntityPtr rect = entity;
    if (!rect)
        return;
    // The boundary gets pen style 0 and highlight 2, the highlight RemoveTextBoxFromSelection also
    // restores for it.
    rect->setPenStyle(0);
    rect->setHighLight(2);
    rect->setShowGrips(false);

    // The background is a clone of the drawn rectangle so it shares its geometry. It then takes
    // the tool's pen and fill colour and is filled.
    const vd::EntityPtr background = rect->clone();
    background->setPenColor(vd::Color::index(int(tool.PenColor)));
    background->setPenStyle(PenStyleLineType(tool.PenStyle));
    background->setFillMode(1);
    background->setFillColor(vd::Color::index(int(tool.TextBackColor)));
    // The same TextOpaque test sets both this highlight and the flag in the background URL below.
    background->setHighLight(tool.TextOpaque == 1 ? 2 : 0);
    drawing.add(background);
    drawing.add(rect);

    // The text style: an equal one of the drawing, else the tool's under a new name.
    vd::TextStyle style = tool.TextStyle;
    // Reuses a drawing style equal to the tool's, or else adds the tool's style under a unique
    // name. This keeps repeated boxes from adding equal styles.
    const QString match = FindMatchingTextStyleName(drawing, &style);
    if (match.isEmpty()) {
        style.setName(GetUniqueTextStyleName(drawing));
        AddTextStyleToDrawing(drawing, style);
    } else {
        style.setName(match);
    }

    auto primary = vd::entityCast<vd::TextEnt>(vd::createEntity(vd::EntityKind::Text, &drawing));
    primary->setStyleName(style.name());
    // A style with no positive height falls back to the tool style's height.
    primary->setHeight(style.height() > 0 ? style.height() : tool.TextStyle.height());
    primary->setFlag(0);
    primary->setPenColor(vd::Color::index(int(tool.FillColor)));
    primary->setTextString(QString(500, QLatin1Char(' ')));
    primary->setHorJustify(int(tool.TextHorizontalAlign));
    primary->setVerJustify(8);
    primary->setLayerName(rect->layerName());
    primary->setLabel(rect->label());
    // Blank text defaults to "Text Box", and the caller sees the stored value through text.
    if (text.trimmed().isEmpty())
        text = QStringLiteral("Text Box");
    text = TextBoxLineEnds(text);

    // The primary URL holds the role, one empty field, the vertical alignment, the text and the
    // prepared text, then nine empty fields.
    QString url = RoleUrl("TEXTBOX PRIMARY", 0);
    const QStringList fields{QString(), QString::number(tool.TextVerticalAlign), text, MarkTextWordBreaks(text)};
    for (const QString &f : fields)
        url += Field127 + f;
    for (int i = 0; i < 8; ++i)
        url += Field127;
    url += Field127;
    primary->setUrl(url);
    // The background URL holds the opacity flag, 1 or 0, after three separators, followed by two
    // more empty fields.
    background->setUrl(QStringLiteral("TEXTBOX BACKGROUND") + Field127 + Field127 + Field127
                       + QString::number(tool.TextOpaque == 1 ? 1 : 0) + Field127 + Field127);
    rect->setUrl(RoleUrl("TEXTBOX BOUNDRY", 4));
    background->update();
    rect->update();

    drawing.add(primary);
    // Links the parts with no circuit name. clearLines is false, since a new primary has no line
    // list yet.
    LinkTextBoxParts(primary, rect, background, QString(), false);
    entity = primary;
}

// Cross-links the three parts by handle and is a no-op if any part is null. The primary stores the
// boundary, the background and its own handle as the box ID. The background and boundary each
// store the primary in field 2 and the other rectangle in field 3. A non-empty circuitName goes
// into label field 17 of all three.
void LinkTextBoxParts(const vd::EntityPtr &primary, const vd::EntityPtr &boundary, const vd::EntityPtr &background,
                      const QString &circuitName, bool clearLines)
{
    if (!primary || !boundary || !background)
        return;
    SetTextBoxUrlField(primary, TextBoxBoundaryField, boundary->handle());
    // clearLines drops the secondary-line list. This is needed when the primary is a clone whose
    // list still names another box's lines.
    if (clearLines)
        SetTextBoxUrlField(primary, TextBoxLinesField, QString());
    SetTextBoxUrlField(primary, TextBoxBackgroundField, background->handle());
    // RelinkTextBoxParts later matches parts against this ID.
    SetTextBoxUrlField(primary, TextBoxIdField, primary->handle());
    SetTextBoxUrlField(background, 2, primary->handle());
    SetTextBoxUrlField(background, 3, boundary->handle());
    SetTextBoxUrlField(boundary, 2, primary->handle());
    SetTextBoxUrlField(boundary, 3, background->handle());
    for (const vd::EntityPtr &e : {primary, background, boundary}) {
        if (!circuitName.isEmpty())
            SetLabelField(e, 17, circuitName);
        e->update();
    }
}

// Null input gives null, and non-parts and primaries return themselves. A boundary, background or
// secondary is followed through the handle in its object data field.
vd::EntityPtr ResolveTextBoxPrimary(const vd::Document &drawing, const vd::EntityPtr &part)
{
    if (!part)
        return nullptr;
    const int role = TextBoxRoleOf(*part);
    if (role == TextBoxNone || role == TextBoxPrimary)
        return part;
    return ByHandle(drawing, GetObjectDataField(*part, false));
}

vd::EntityPtr GetTextBoxBoundary(const vd::Document &drawing, const vd::EntityPtr &part)
{
    // Null or non-part input gives null, as does a primary or boundary handle that doesn't
    // resolve.
    if (!part || TextBoxRoleOf(*part) == TextBoxNone)
        return nullptr;
    const vd::EntityPtr primary = ResolveTextBoxPrimary(drawing, part);
    return primary ? ByHandle(drawing, TextBoxUrlField(*primary, TextBoxBoundaryField)) : nullptr;
}

vd::EntityPtr GetTextBoxBackground(const vd::Document &drawing, const vd::EntityPtr &part)
{
    // Same resolution as GetTextBoxBoundary, but following the background field.
    if (!part || TextBoxRoleOf(*part) == TextBoxNone)
        return nullptr;
    const vd::EntityPtr primary = ResolveTextBoxPrimary(drawing, part);
    return primary ? ByHandle(drawing, TextBoxUrlField(*primary, TextBoxBackgroundField)) : nullptr;
}

// Lays out the box. It rebuilds the secondary lines by wrapping the prepared text to the boundary
// width, then places them from the top. The unnamed last argument is not used.
void UpdateTextBox(vd::Document &drawing, const vd::EntityPtr &part, bool)
{
    const auto primary = vd::entityCast<vd::TextEnt>(ResolveTextBoxPrimary(drawing, part));
    if (!primary || TextBoxRoleOf(*primary) != TextBoxPrimary)
        return;
    const auto boundary = vd::entityCast<vd::RectEnt>(ByHandle(drawing, TextBoxUrlField(*primary, TextBoxBoundaryField)));
    if (!boundary)
        return;
    // Vertical alignment field: 1 centres the lines, 2 sets them at the bottom, and any other
    // value keeps them at the top.
    const long alignment = TextBoxUrlField(*primary, TextBoxAlignmentField).trimmed().toLong();

    // A turned box is laid out unturned and turned back after, about the same centre.
    const double r = GetDelimitedField(primary->label(), 9, Comma).trimmed().toDouble();
    // The boundary's highlight is saved here and restored at the end.
    const int boundaryLook = boundary->highLight();
    vd::Pt centre;
    if (r != 0) {
        // The centre is taken before unturning and reused to turn back, so the box returns to its
        // place.
        centre = boundary->bbox().center();
        boundary->rotate(centre, -r);
        SetLabelField(boundary, 9, QStringLiteral("0"));
        primary->setRotation(0);
        SetLabelField(primary, 9, QStringLiteral("0"));
    }

    const vd::Box box = boundary->bbox();
    const double x0 = box.xmin, y0 = box.ymin, y1 = box.ymax;
    // Sizes may be stored signed, so magnitudes are used.
    const double w = std::fabs(boundary->width()), h = std::fabs(boundary->height());

    // The probe leaves "_^" in the primary, which the next line clears.
    const double lineHeight = ProbeLineHeight(*primary);
    primary->setTextString(QString());
    // Highlight 2 stays when the box is lower than one line, leaving the primary empty.
    primary->setHighLight(2);

    // Old secondary lines are erased before new ones are made. The primary is excluded in case its
    // own handle is in the list.
    for (const QString &handle : HandleList(TextBoxUrlField(*primary, TextBoxLinesField)))
        if (const vd::EntityPtr old = drawing.findByHandle(handle); old && old.get() != primary.get())
            drawing.erase(old);
    SetTextBoxUrlField(primary, TextBoxLinesField, QString());

    std::vector<std::shared_ptr<vd::TextEnt>> lines; // line 0 is the primary
    // Nothing is laid out when the box is lower than one line or the line height is 0.
    if (h >= lineHeight && lineHeight > 0) {
        primary->setHighLight(0);
        lines.push_back(primary);
        const auto beginLine = [&]() -> std::shared_ptr<vd::TextEnt> {
            const size_t k = lines.size();
            if (y1 - double(k + 1) * lineHeight < y0)
                return nullptr;
            auto line = vd::entityCast<vd::TextEnt>(primary->clone());
            // A secondary's URL holds only its role and the primary's handle.
            line->setUrl(QStringLiteral("TEXTBOX SECONDARY") + Field127 + primary->handle());
            line->setTextString(QString());
            line->setHighLight(0);
            drawing.add(line);
            lines.push_back(line);
            return line;
        };
        // Chops characters from the end of a single word wider than the box until it fits or is
        // empty.
        const auto shorten = [&](vd::TextEnt &line) {
            QString s = line.textString();
            while (!s.isEmpty() && TextWidth(line) > w) {
                s.chop(1);
                line.setTextString(s);
                line.update();
            }
        };
        std::shared_ptr<vd::TextEnt> current = primary;
        // Any line end starts a paragraph: files written before line ends were kept as CR LF
        // may hold a bare LF.
        const QStringList paragraphs = TextBoxLineEnds(TextBoxUrlField(*primary, TextBoxPreparedTextField)).split(QStringLiteral("\r\n"));
        bool room = true;
        for (qsizetype p = 0; p < paragraphs.size() && room; ++p) {
            QString lineText;
            int words = 0;
            // An empty paragraph has no words but still takes a line.
            const QStringList wordList = paragraphs[p].isEmpty() ? QStringList() : paragraphs[p].split(WordBreak);
            for (const QString &word : wordList) {
                // Words are rejoined with one space, and extra blanks of a run stay at the start
                // of the following word.
                const QString candidate = words == 0 ? word : lineText + QLatin1Char(' ') + word;
                current->setTextString(candidate);
                current->update();
                // The first word of a line is always accepted, so a too-wide single word is cut
                // only by shorten.
                if (words > 0 && TextWidth(*current) > w) {
                    current->setTextString(lineText);
                    current->update();
                    if (words == 1)
                        shorten(*current);
                    // When there is no room for another line, the rest of the text is dropped.
                    current = beginLine();
                    if (!current) {
                        room = false;
                        break;
                    }
                    lineText = word;
                    words = 1;
                    current->setTextString(lineText);
                    current->update();
                } else {
                    lineText = candidate;
                    ++words;
                }
            }
            if (!room)
                break;
            // Finishes the paragraph's last line.
            current->setTextString(lineText);
            current->update();
            if (words == 1)
                shorten(*current);
            // Each following paragraph starts on a new line, if one fits.
            if (p + 1 < paragraphs.size()) {
                current = beginLine();
                if (!current)
                    room = false;
            }
        }
    }

    // The primary records the new lines' handles, comma-separated. Later erasure, selection and
    // orphan checks read this list.
    QStringList handles;
    for (size_t k = 1; k < lines.size(); ++k)
        handles.append(lines[k]->handle());
    SetTextBoxUrlField(primary, TextBoxLinesField, handles.join(Comma));

    double x = x0;
    // The insertion x follows the primary's justification: centre for 6, right edge for 2,
    // otherwise left.
    if (primary->horJustify() == 6)
        x = x0 + w / 2;
    else if (primary->horJustify() == 2)
        x = x0 + w;
    // n counts only secondary lines, so the text block is n+1 lines high.
    const double n = double(lines.size() > 1 ? lines.size() - 1 : 0);
    double top = y1;
    // Alignment 1 lowers the top by half the spare height. For example, h=2, a line height of 0.5
    // and n=1 leave 1 spare, so the top drops 0.5; alignment 2 would drop the full 1. There is no
    // shift when the lines fill the box.
    if (alignment == 1 && n * lineHeight < h)
        top -= (h - n * lineHeight - lineHeight) / 2;
    else if (alignment == 2 && n * lineHeight < h)
        top -= h - n * lineHeight - lineHeight;
    // Each line's insertion point lies one line height below its top.
    primary->setInsertionPoint({x, top - lineHeight});
    primary->update();
    for (size_t k = 1; k < lines.size(); ++k) {
        lines[k]->setInsertionPoint({x, top - lineHeight - double(k) * lineHeight});
        lines[k]->update();
    }

    // Turns every part back about the saved centre and writes the angle text into each label field
    // 9.
    if (r != 0) {
        const QString angle = RadiansText(r);
        boundary->rotate(centre, r);
        SetLabelField(boundary, 9, angle);
        boundary->update();
        primary->rotate(centre, r);
        SetLabelField(primary, 9, angle);
        primary->update();
        for (size_t k = 1; k < lines.size(); ++k) {
            lines[k]->rotate(centre, r);
            SetLabelField(lines[k], 9, angle);
            lines[k]->update();
        }
    }
    boundary->setHighLight(boundaryLook);
}

// Adds the background, boundary, primary and every secondary line to the named set, and returns
// how much the set grew. It returns 0 for a blank name, a null primary or an unknown set.
long AddTextBoxToSelection(const QString &setName, const vd::EntityPtr &primary, bool firstInSet)
{
    if (setName.trimmed().isEmpty() || !primary)
        return 0;
    vd::Document &drawing = MainDrawing();
    vd::SelectionSet *set = drawing.sets().find(setName);
    if (!set)
        return 0;
    const int before = set->count();
    // The selection's look is no change of the project.
    vd::ModifiedGuard keep(drawing);
    if (const vd::EntityPtr background = ByHandle(drawing, TextBoxUrlField(*primary, TextBoxBackgroundField))) {
        set->add(background);
        set->setShowGrips(false);
        // The background gets highlight 1 unless it is first in the set. A transparency field
        // other than 0 then forces highlight 2.
        if (!firstInSet)
            background->setHighLight(1);
        if (TextBoxUrlField(*background, TextBoxTransparencyField).trimmed() != QLatin1String("0"))
            background->setHighLight(2);
    }
    const vd::EntityPtr boundary = ByHandle(drawing, TextBoxUrlField(*primary, TextBoxBoundaryField));
    if (boundary) {
        set->add(boundary);
        boundary->setHighLight(1);
    }
    set->add(primary);
    set->setShowGrips(false);
    // Text parts show normally while selected.
    primary->setHighLight(0);
    for (const QString &h : HandleList(TextBoxUrlField(*primary, TextBoxLinesField))) {
        if (const vd::EntityPtr line = drawing.findByHandle(h)) {
            set->add(line);
            line->setHighLight(0);
        }
    }
    if (boundary)
        boundary->setShowGrips(firstInSet);
    return set->count() - before;
}

// Takes every part out of the set, restores resting highlights, and returns how far the set
// shrank.
long RemoveTextBoxFromSelection(vd::SelectionSet &set, const vd::EntityPtr &primary)
{
    if (!primary)
        return 0;
    // The drawing is the primary's own document, so the primary must belong to one.
    vd::Document &drawing = *primary->document();
    // The selection's look is no change of the project.
    vd::ModifiedGuard keep(drawing);
    const int before = set.count();
    set.remove(primary);
    for (const QString &h : HandleList(TextBoxUrlField(*primary, TextBoxLinesField)))
        if (const vd::EntityPtr line = drawing.findByHandle(h))
            set.remove(line);
    if (const vd::EntityPtr background = ByHandle(drawing, TextBoxUrlField(*primary, TextBoxBackgroundField))) {
        set.remove(background);
        // Only a background left at selection highlight 1 is reset; any other highlight is kept.
        if (background->highLight() == 1)
            background->setHighLight(RestingHighLight(*background));
    }
    if (const vd::EntityPtr boundary = ByHandle(drawing, TextBoxUrlField(*primary, TextBoxBoundaryField))) {
        set.remove(boundary);
        // The boundary returns to highlight 2, as CreateTextBoxParts set it.
        boundary->setHighLight(2);
    }
    return before - set.count();
}

void RemoveTextBoxLinesFromSelection(vd::SelectionSet &set)
{
    // Walks backwards so removals do not shift the items still to be visited.
    for (int i = set.count() - 1; i >= 0; --i) {
        const vd::EntityPtr e = set.at(i);
        if (e && TextBoxRoleOf(*e) == TextBoxSecondary)
            set.remove(e);
    }
}

// Adds each resolved handle's entity to the set. The count returned is the number of handles
// listed, whether found or not.
long AddHandlesToSelection(vd::Document &drawing, const QString &handles, vd::SelectionSet &set)
{
    const QStringList list = HandleList(handles);
    for (const QString &h : list) {
        if (const vd::EntityPtr e = drawing.findByHandle(h)) {
            set.add(e);
            e->setHighLight(0);
        }
    }
    return long(list.size());
}

void RelayoutTextBoxesInSelection(vd::Document &drawing, vd::SelectionSet &set)
{
    // Lines are taken out first, because UpdateTextBox erases them and makes new ones.
    RemoveTextBoxLinesFromSelection(set);
    std::vector<vd::EntityPtr> primaries;
    // Primaries are collected before layout, since the loop below adds lines to the set. Objects
    // no longer in the document are skipped.
    for (const vd::EntityPtr &e : set.items())
        if (e && e->isInDocument() && TextBoxRoleOf(*e) == TextBoxPrimary)
            primaries.push_back(e);
    for (const vd::EntityPtr &p : primaries) {
        UpdateTextBox(drawing, p, false);
        AddHandlesToSelection(drawing, TextBoxUrlField(*p, TextBoxLinesField), set);
    }
}

// Rebuilds a primary's links from its stored box ID. Each part whose object data names that ID is
// repointed to the primary's current handle. The primary's boundary, background and line fields
// are then rewritten, left empty for parts not found, and the ID is reset to its handle.
void RelinkTextBoxParts(vd::Document &drawing, const vd::EntityPtr &primary)
{
    if (!primary)
        return;
    const QString id = TextBoxUrlField(*primary, TextBoxIdField).trimmed();
    // With no ID or no handle, there is nothing to match or repoint.
    if (id.isEmpty() || primary->handle().isEmpty())
        return;
    QStringList lines;
    vd::EntityPtr boundary, background;
    for (const vd::EntityPtr &e : drawing.entities()) {
        const int role = TextBoxRoleOf(*e);
        // Roles below TextBoxSecondary are skipped. A matched part that is neither a secondary nor
        // a boundary is taken as the background.
        if (role < TextBoxSecondary || GetObjectDataField(*e, false).trimmed() != id)
            continue;
        SetTextBoxUrlField(e, 2, primary->handle());
        e->update();
        if (role == TextBoxSecondary)
            lines.append(e->handle());
        else if (role == TextBoxBoundary)
            boundary = e;
        else
            background = e;
    }
    SetTextBoxUrlField(primary, TextBoxBoundaryField, boundary ? boundary->handle() : QString());
    SetTextBoxUrlField(primary, TextBoxLinesField, lines.join(Comma));
    SetTextBoxUrlField(primary, TextBoxBackgroundField, background ? background->handle() : QString());
    SetTextBoxUrlField(primary, TextBoxIdField, primary->handle());
    primary->update();
}

// Adds a circuit ID box to the left of symbolBox on the category layer, with its frame fitted to
// the text, and returns the laid-out primary.
vd::EntityPtr AddCircuitIdTextBox(const vd::Box &symbolBox, const QString &text, long subCategory, const QString &circuitName)
{
    vd::Document &drawing = MainDrawing();
    const CircuitIdTextStyleInfo &id = CircuitIdTextStyle;
    // Font size in points divided by 72, so 9 points gives 0.125.
    const double height = double(id.FontSize) / 72.0;
    long flags = 1024;
    // Each style option sets one bit of the flags passed to the text style.
    if (id.Bold)
        SETBIT(flags, 1);
    if (id.Italic)
        SETBIT(flags, 2);
    if (id.Underline)
        SETBIT(flags, 3);
    if (id.Strikeout)
        SETBIT(flags, 4);
    vd::TextStyle style(QString(), id.FontName, height, int(flags));
    QString name = FindMatchingTextStyleName(drawing, &style);
    if (name.isEmpty()) {
        name = GetUniqueTextStyleName(drawing);
        style.setName(name);
        AddTextStyleToDrawing(drawing, style);
    }
    style.setName(name);

    // CreateTextBoxParts builds the box from a tool filled in from the circuit ID style.
    DrawingToolInfo tool;
    tool.TextStyle = style;
    tool.PenColor = id.BorderColor;
    tool.FillColor = id.TextColor;
    tool.PenStyle = 2;
    tool.TextOpaque = id.BackgroundType;
    tool.TextBackColor = id.BackgroundColor;
    tool.TextHorizontalAlign = 0;
    tool.TextVerticalAlign = 0;

    // The box is as large as the text, left of the symbol with a 1/128-inch gap.
    // Measured in the drawing's styles, never added to it.
    const auto measure = vd::entityCast<vd::TextEnt>(vd::createEntity(vd::EntityKind::Text, &drawing));
    measure->setStyleName(name);
    measure->setTextString(text);
    measure->setVerJustify(8);
    measure->setHorJustify(0);
    measure->setHeight(height);
    const vd::Box outline = measure->bbox();
    // The 0.001 margin is the one FitLabelFrame adds, so LabelFrameOf later counts this frame as
    // made to its text.
    const double w = (outline.isEmpty() ? 0 : outline.width()) + 0.001;
    const double h = (outline.isEmpty() ? height : outline.height()) + 0.001;

    auto rect = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &drawing));
    rect->setWidth(w);
    rect->setHeight(h);
    rect->setInsertionPoint({symbolBox.xmin - w - 0.0078125, symbolBox.ymin});
    rect->setLayerName(GetCategoryLayerName(1, subCategory));
    const QStringList fields{QStringLiteral("1"), QString::number(subCategory), QStringLiteral("-7"), QStringLiteral("0"),
                             QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"),
                             QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"),
                             QString(), QString(), QStringLiteral("0"), QString(), circuitName, QStringLiteral("1")};
    // The label ends with a trailing comma, and CreateTextBoxParts copies it to the primary.
    rect->setLabel(fields.join(Comma) + Comma);

    vd::EntityPtr entity = rect;
    QString boxText = text;
    // From here on, entity holds the primary.
    CreateTextBoxParts(drawing, entity, tool, boxText, 0);
    long step = 0;
    AddUndoStepForObject(QStringLiteral("Add Text Box"), UndoActionCreation, entity, step, 0);
    AddUndoStepForObject(QStringLiteral("Add Text Box"), UndoActionCreation, entity, step, 0);
    UpdateTextBox(drawing, entity, false);
    return entity;
}

namespace {
// A label of at least three comma fields with one of the first three empty; read in place,
// as every object of the plan is asked.
bool EmptyAmongFirstThreeFields(QStringView label)
{
    // Labels with fewer than two commas give false.
    const qsizetype first = label.indexOf(QLatin1Char(','));
    if (first < 0)
        return false;
    const qsizetype second = label.indexOf(QLatin1Char(','), first + 1);
    if (second < 0)
        return false;
    const qsizetype third = label.indexOf(QLatin1Char(','), second + 1);
    const qsizetype end = third < 0 ? label.size() : third;
    // "a,,b" and ",b,c" give true. "a,b," also gives true, since its third field ends at the
    // string's end. "a,b,c" gives false.
    return first == 0 || second == first + 1 || end == second + 1;
}
} // namespace

// Scans every object from the end and collects the orphans. It erases them in one bulk pass after
// the scan, so erasing never disturbs the index walk, and returns how many were removed.
long RemoveOrphanDrawingObjects(vd::Document &drawing)
{
    LogLine(QStringLiteral("Remove Orphan Drawing Objects"));
    std::vector<vd::EntityPtr> doomed;
    // The program's own leftovers: each is logged, none is damage to tell the user of.
    const auto drop = [&doomed](const vd::EntityPtr &e, const QString &why) {
        LogLine(QStringLiteral("  - ") + DamagedObjectText(e) + QStringLiteral(": ") + why);
        doomed.push_back(e);
    };
    for (int i = drawing.count() - 1; i >= 0; --i) {
        const vd::EntityPtr e = drawing.entityAt(i);
        const bool text = e->kind() == vd::EntityKind::Text;
        const QString label = e->label();
        // Only non-text objects are checked for a category label.
        if (!text) {
            if (label.trimmed().isEmpty()) {
                drop(e, QStringLiteral("it belongs to no category (its label is empty)"));
                continue;
            }
            if (EmptyAmongFirstThreeFields(label)) {
                drop(e, QStringLiteral("its label names no category"));
                continue;
            }
        }
        // Only a text box's parts carry an address; most objects have none to read.
        if (!e->url().isEmpty() && TextBoxRoleOf(*e) == TextBoxSecondary) {
            // A secondary line is an orphan when its primary is gone or no longer lists its
            // handle.
            const vd::EntityPtr primary = ByHandle(drawing, GetObjectDataField(*e, false));
            if (!primary || !HandleList(TextBoxUrlField(*primary, TextBoxLinesField)).contains(e->handle()))
                drop(e, QStringLiteral("a part of a text box that is gone"));
        }
    }
    drawing.beginBulk();
    for (const vd::EntityPtr &e : doomed)
        drawing.erase(e);
    drawing.endBulk();
    LogLine(QStringLiteral("  - removed: ") + QString::number(doomed.size()));
    return long(doomed.size());
}

// Returns the set's size only when every item is an Insert whose label field 3 reads 10201. Any
// other item, or an empty or unknown set, gives 0.
long CountSelectedGraphicObjects(const QString &setName)
{
    const vd::SelectionSet *set = MainDrawing().sets().find(setName);
    if (!set || set->count() == 0)
        return 0;
    for (const vd::EntityPtr &e : set->items())
        if (!e || e->kind() != vd::EntityKind::Insert || GetDelimitedField(e->label(), 3, Comma).trimmed() != QLatin1String("10201"))
            return 0;
    return set->count();
}

// Registers the text box functions as tool and project service hooks. The tool hook builds a box
// with the active drawing tool and lays it out at once.
void InstallTextBoxServices()
{
    ToolServices.CreateTextBoxParts = [](vd::Document &drawing, const std::shared_ptr<vd::RectEnt> &rect, const QString &text) {
        vd::EntityPtr entity = rect;
        QString boxText = text;
        CreateTextBoxParts(drawing, entity, ActiveDrawingTool, boxText, 0);
        UpdateTextBox(drawing, entity, false);
        return entity;
    };
    ProjectServices.RemoveOrphanDrawingObjects = [] { return RemoveOrphanDrawingObjects(MainDrawing()); };
    ProjectServices.LayOutTextBox = [](vd::Document &drawing, const vd::EntityPtr &primary) {
        UpdateTextBox(drawing, primary, false);
    };
}
