#include "properties/model/selection_info.h"

#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_document.h"
#include "properties/model/selection_getters.h"
#include "shell/core/delimited.h"
#include "shell/core/numbers.h"

#include <QTime>

#include <unordered_set>
#include <utility>

SelectionInfo CurrentSelectionInfo;
SelectionSummaryHooks SelectionSummaryServices;

namespace {
const QString Comma = QStringLiteral(",");
const QString WorkingSet = QStringLiteral("0");

vd::SelectionSet *FindSet(const QString &name) { return MainDrawing().sets().find(name); }

struct LabelKeyHash
{
    size_t operator()(const std::pair<const QChar *, qsizetype> &k) const
    {
        return std::hash<const void *>()(k.first) ^ (size_t(k.second) * 0x9E3779B97F4A7C15ull);
    }
};

double LabelNumber(const QString &label, int n)
{
    bool ok = false;
    const double v = NumberFromText(DelimitedFieldView(label, n, Comma).value_or(QStringView()), &ok);
    return ok ? v : 0;
}

// Calls f once for each label text of the set's objects, in set order. What is gathered from
// labels here is a union (bits, a list without repeats), and objects of one kind share one
// label text, so a label already read adds nothing.
template <class F> void ForEachDistinctLabel(const vd::SelectionSet &set, F &&f)
{
    std::unordered_set<std::pair<const QChar *, qsizetype>, LabelKeyHash> seen;
    for (const vd::EntityPtr &e : set.items()) {
        const QString &label = e->label();
        if (seen.emplace(label.constData(), label.size()).second)
            f(label);
    }
}

long FieldBits(const QString &setName, int field)
{
    vd::SelectionSet *set = FindSet(setName);
    if (!set)
        return 0;
    long bits = 0;
    ForEachDistinctLabel(*set, [&](const QString &label) {
        const long v = RoundHalfEven(LabelNumber(label, field));
        // Values outside a 32-bit set have no bit to record.
        if (v >= 0 && v < 32)
            SETBIT(bits, int(v));
    });
    return bits;
}
} // namespace

SelectionSummaryHooks::SelectionSummaryHooks()
{
    GetCommonAdditionalInventory = [](QString &common, QString &quantities, QString &others, const QString &) {
        common.clear();
        quantities.clear();
        others.clear();
    };
    Now = [] { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; };
}

void ResetSelectionSummaryServices() { SelectionSummaryServices = SelectionSummaryHooks(); }

void AppendItem(ItemList &list, long value)
{
    if (list.isEmpty())
        list.append(0);
    list.append(value);
}

bool HasItem(const ItemList &list, long value)
{
    for (int i = 1; i < list.size(); ++i)
        if (list[i] == value)
            return true;
    return false;
}

int GETTOTALBITSSET(long value)
{
    int n = 0;
    for (int b = 0; b < 32; ++b)
        n += EXAMINEBIT(value, b) != 0 ? 1 : 0;
    return n;
}

int GETFIRSTBITSET(long value, int from, int to)
{
    for (int b = std::max(from, 0); b <= std::min(to, 31); ++b)
        if (EXAMINEBIT(value, b) != 0)
            return b;
    return -1;
}

long ItemTypeOfLabel(const QString &label)
{
    const long t = RoundHalfEven(LabelNumber(label, 3));
    return t >= -14 && t <= -12 ? 254 : t;
}

long GetSelectionMainCategoryBits(const QString &setName) { return FieldBits(setName, 1); }
long GetSelectionSubCategoryBits(const QString &setName) { return FieldBits(setName, 2); }
long GetSelectionRotateTypeBits(const QString &setName) { return FieldBits(setName, 6); }

void GetSelectionItemTypes(long &toolTypeBits, long &toolModeBits, ItemList &itemTypes, const QString &setName)
{
    vd::SelectionSet *set = FindSet(setName);
    if (!set)
        return;
    ForEachDistinctLabel(*set, [&](const QString &label) {
        const long raw = RoundHalfEven(LabelNumber(label, 3));
        if (raw < 0 && (raw < -14 || raw > -12)) {
            if (-raw < 32)
                SETBIT(toolTypeBits, int(-raw));
            const long mode = RoundHalfEven(LabelNumber(label, 5));
            if (mode >= 0 && mode < 32)
                SETBIT(toolModeBits, int(mode));
            return;
        }
        const long t = ItemTypeOfLabel(label);
        if (!HasItem(itemTypes, t))
            AppendItem(itemTypes, t);
    });
}

void GetSelectionItemKinds(long itemType, ItemList &kinds, const QString &setName)
{
    vd::SelectionSet *set = FindSet(setName);
    if (!set)
        return;
    ForEachDistinctLabel(*set, [&](const QString &label) {
        if (ItemTypeOfLabel(label) != itemType)
            return;
        const long kind = RoundHalfEven(LabelNumber(label, 4));
        if (!HasItem(kinds, kind))
            AppendItem(kinds, kind);
    });
}

void ResetSelectionInfo(bool clearSet)
{
    SelectionInfo &s = CurrentSelectionInfo;
    s.MainInventoryIndex = -2;
    s.AdditionalInventory1.clear();
    s.AdditionalInventory2.clear();
    s.AdditionalInventory3.clear();
    s.ExtensionLine1 = -2;
    s.ExtensionLine2 = -2;
    s.DimensionTextState = -2;
    s.DimensionText.clear();
    s.DimensionTextMode = -2;
    s.ToolModeBits = 0;
    s.ToolTypeBits = 0;
    s.FillBackColor = -2;
    s.FillColor = -2;
    s.FillMode = -2;
    s.TextStyle = TextStyleInfo();
    s.HatchAngle = -2;
    s.HatchScale = -2;
    s.HatchBlock.clear();
    s.Height = -2;
    s.ImageFileName = ImageNameValue::Of(-2);
    s.HasObjects = false;
    s.MixedObjectsAndItems = false;
    s.MixedSubCategories = false;
    s.PenColor = -2;
    s.PenStyle = -2;
    s.PenWidth = -2;
    s.RotateTypeBits = -2;
    s.Rotation = 0;
    s.ScaleReference = -2;
    s.Scale = 0;
    s.SelectionSetId = 0;
    s.MainCategoryBits = 0;
    s.SubCategoryBits = 0;
    s.ItemTypes.clear();
    s.ItemKinds.clear();
    if (clearSet && FindSet(WorkingSet) && FindSet(WorkingSet)->count() > 0)
        RemoveAllObjectsFromSelectionSet(WorkingSet, false);
    s.TextBoxTextState = -2;
    s.TextBoxText.clear();
    s.Width = -2;
}

void AnalyzeSelectionSet(const QString &setName)
{
    SelectionInfo &s = CurrentSelectionInfo;
    vd::SelectionSet *working = FindSet(WorkingSet);
    const bool hasObjects = working && working->count() > 0;

    ResetSelectionInfo(false);
    s.SelectionSet = working;

    s.ArcBulge = GetSelectionPolylineBulge(WorkingSet);
    s.WireBulge = GetSelectionWireBulge(WorkingSet);
    s.FillColor = RoundHalfEven(GetSelectionFillColor(WorkingSet));
    s.FillBackColor = RoundHalfEven(GetSelectionFillBackColor(WorkingSet));
    s.FillMode = RoundHalfEven(GetSelectionFillMode(WorkingSet));
    s.HatchAngle = GetSelectionHatchAngle(WorkingSet);
    s.HatchBlock = GetSelectionHatchBlock(WorkingSet);
    s.HatchScaleIndex = GetSelectionHatchScaleIndex(WorkingSet);
    s.PenColor = GetSelectionPenColor(WorkingSet);
    s.PenStyle = GetSelectionPenStyle(WorkingSet);
    s.PenWidth = GetSelectionPenWidth(WorkingSet);
    s.TextBoxTextState = GetSelectionTextBoxText(s.TextBoxText, WorkingSet);
    s.TextBoxOpaque = GetSelectionTextBoxOpaque(WorkingSet);

    s.MainCategoryBits = GetSelectionMainCategoryBits(setName);
    s.SubCategoryBits = GetSelectionSubCategoryBits(setName);
    if (GETTOTALBITSSET(s.SubCategoryBits) > 1)
        s.MixedSubCategories = true;

    GetSelectionItemTypes(s.ToolTypeBits, s.ToolModeBits, s.ItemTypes, setName);
    const int types = ItemCount(s.ItemTypes);
    if (s.ToolTypeBits > 0 && types > 0)
        s.MixedObjectsAndItems = true;
    if (!s.MixedSubCategories && !s.MixedObjectsAndItems && types == 1)
        GetSelectionItemKinds(ItemAt(s.ItemTypes, 1), s.ItemKinds, WorkingSet);

    const bool plainOnly = s.ToolTypeBits > 0 && types == 0;
    const bool blocksOnly = s.ToolTypeBits == 0 && types == 1
                            && (ItemAt(s.ItemTypes, 1) == 10101 || ItemAt(s.ItemTypes, 1) == 10201);
    if (plainOnly || blocksOnly)
        s.ScaleReference = RoundHalfEven(GetSelectionScaleReference(setName));

    s.RotateTypeBits = GetSelectionRotateTypeBits(setName);
    s.Rotation = GetSelectionRotation(setName);
    s.Scale = GetSelectionScale(setName);

    if (s.TextBoxTextState == 1)
        GetSelectionTextStyle(s.TextStyle, WorkingSet);
    if (s.ToolTypeBits + types > 0)
        s.HasObjects = true;
    if (types == 1 && ItemAt(s.ItemTypes, 1) == 10101)
        GetSelectionSmartBlockDescription(s.SmartBlockDescription, WorkingSet);

    if (s.ToolTypeBits == 1024 && types == 0) {
        s.ExtensionLine1 = GetSelectionDimExtLine1(WorkingSet);
        if (s.ToolModeBits == 128)
            s.ExtensionLine2 = GetSelectionDimExtLine2(WorkingSet);
        s.DimensionTextMode = RoundHalfEven(GetSelectionDimensionAutoText(WorkingSet));
        s.DimensionTextState = GetSelectionDimensionText(s.DimensionText, WorkingSet);
        if (s.DimensionTextState == 1)
            GetSelectionDimensionTextStyle(s.TextStyle, WorkingSet);
    } else {
        s.DimensionTextState = -2;
    }

    GetSelectionLabelField16(s.InventoryKey, setName);
    s.MainInventoryIndex = GetSelectionMainInventoryIndex(setName);
    SelectionSummaryServices.GetCommonAdditionalInventory(s.AdditionalInventory1, s.AdditionalInventory2,
                                                          s.AdditionalInventory3, setName);
    s.Width = GetSelectionWidth(0, setName);
    s.Height = GetSelectionHeight(0, setName);
    s.ImageFileName = GetCommonImageFileName(setName);

    if (hasObjects) {
        // Never 0, and never the stamp of the analysis before (two analyses within one
        // tick of the clock would otherwise look like one unchanged selection).
        static double lastStamp = 0;
        double stamp = std::max(SelectionSummaryServices.Now(), 0.001);
        if (stamp == lastStamp)
            stamp += 0.0001;
        lastStamp = stamp;
        s.SelectionSetId = stamp;
    }
}
