#pragma once
#include <QString>
#include <QVector>

#include <functional>

namespace vd {
class SelectionSet;
}

// The selection summary: the working selection "0" of the main drawing condensed into one
// record that the setup-type classifier, the panel builders and the section editors read
// instead of the drawing. Not applicable is -2 and differing values -1 in every common
// value, except the rotation, which uses -999 for differing values.

// Common font of text boxes or dimensions; numbers -1 and the font name empty when the
// value differs or does not apply. Flags are 1 set, 0 clear.
struct TextStyleInfo
{
    QString FontName;
    long PointSize = -1;
    long Bold = -1;
    long Italic = -1;
    long Underline = -1;
    long Strikeout = -1;
    long TextFlag1 = -1;
    long TextFlag2 = -1;
    long HorizontalAlignment = -1; // 0 left, 6 centre, 2 right
    long VerticalAlignment = -1;   // 0 top, 1 middle, 2 bottom
    bool operator==(const TextStyleInfo &o) const = default;
};

// The common image file name: a number (-2 not applicable, -1 differ) or a text.
struct ImageNameValue
{
    bool IsText = false;
    double Number = -2;
    QString Text;
    static ImageNameValue Of(double n) { return {false, n, QString()}; }
    static ImageNameValue Of(const QString &t) { return {true, 0, t}; }
    bool operator==(const ImageNameValue &o) const = default;
};

// A list of 32-bit values used from index 1: element 0 holds nothing, the upper bound is
// the count.
using ItemList = QVector<long>;
inline int ItemCount(const ItemList &list) { return list.size() > 0 ? int(list.size()) - 1 : 0; }
inline long ItemAt(const ItemList &list, int i) { return i >= 1 && i < list.size() ? list[i] : 0; }
void AppendItem(ItemList &list, long value);
bool HasItem(const ItemList &list, long value);

struct SelectionInfo
{
    bool HasObjects = false;
    vd::SelectionSet *SelectionSet = nullptr; // the main drawing's set "0" when it exists
    double SelectionSetId = 0;                // time of day of the last analysis of a non-empty set
    long MainCategoryBits = 0;
    long SubCategoryBits = 0;
    long ToolTypeBits = 0;
    long ToolModeBits = 0;
    ItemList ItemTypes;
    ItemList ItemKinds;
    bool MixedSubCategories = false;
    bool MixedObjectsAndItems = false;
    double Rotation = 0;
    long RotateTypeBits = -2;
    long ScaleReference = -2;
    double Scale = 0;
    double ArcBulge = -2;
    double WireBulge = -2;
    long PenColor = -2;
    long PenStyle = -2;
    double PenWidth = -2;
    long FillMode = -2;
    long FillColor = -2;
    long FillBackColor = -2;
    QString HatchBlock;
    double HatchScale = -2;
    long HatchScaleIndex = -2;
    double HatchAngle = -2;
    long TextBoxTextState = -2;
    QString TextBoxText;
    long TextBoxOpaque = -2;
    TextStyleInfo TextStyle;
    long DimensionTextMode = -2;
    QString DimensionText;
    long DimensionTextState = -2;
    double ExtensionLine1 = -2;
    double ExtensionLine2 = -2;
    QString InventoryKey;
    long MainInventoryIndex = -2;
    QString AdditionalInventory1;
    QString AdditionalInventory3;
    QString AdditionalInventory2;
    double Width = -2;
    double Height = -2;
    ImageNameValue ImageFileName;
    QString SmartBlockDescription;
};

extern SelectionInfo CurrentSelectionInfo;

// Resets the record; with clearSet the working selection is emptied too.
void ResetSelectionInfo(bool clearSet);
// Refills CurrentSelectionInfo from the named set of the main drawing (callers pass "0").
void AnalyzeSelectionSet(const QString &setName);

// Bit sets of label fields 1, 2 and 6 over a named set; 0 when the set is missing or empty.
long GetSelectionMainCategoryBits(const QString &setName);
long GetSelectionSubCategoryBits(const QString &setName);
long GetSelectionRotateTypeBits(const QString &setName);
// Tool-type and tool-mode bits of the plain drawing objects and the distinct item types of
// the others (wires under construction as 254), in order of first appearance.
void GetSelectionItemTypes(long &toolTypeBits, long &toolModeBits, ItemList &itemTypes, const QString &setName);
// Appends the distinct label field 4 values of the objects of that item type.
void GetSelectionItemKinds(long itemType, ItemList &kinds, const QString &setName);

// Bit helpers of the companion library the summary and the classifier use.
int GETTOTALBITSSET(long value);
// First set bit from `from` to `to`; -1 when none.
int GETFIRSTBITSET(long value, int from, int to);

// What the summary takes from outside.
struct SelectionSummaryHooks
{
    // The time of day in seconds that stamps an analysis (tests fix it).
    std::function<double()> Now;
    SelectionSummaryHooks();
};
extern SelectionSummaryHooks SelectionSummaryServices;
void ResetSelectionSummaryServices();
