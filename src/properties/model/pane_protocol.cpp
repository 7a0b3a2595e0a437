/*
 * Holds the properties-pane rules that need no widgets. They cover the tag built and split as
 * "setup type,selection id", the check that skips rebuilding an unchanged selection, and the
 * category of a page code. They also cover the title-bar width, display names of underscore keys,
 * and the go-to-main tool tip chosen from a tree node's fields.
 */
#include "properties/model/pane_protocol.h"

#include "platform/qvl/qvl_text.h"
#include "properties/model/selection_getters.h"

#include <QStringList>

#include <algorithm>

// The id is printed with 15 significant digits so it reads back equal for SkipPropertiesBuild's
// comparison: 1001 and 3.5 give "1001,3.5".
QString MakePropertiesPaneTag(long setupType, double selectionSetId)
{
    return QString::number(setupType) + QLatin1Char(',') + QString::number(selectionSetId, 'g', 15);
}

long PaneTagSetupType(const QString &tag) { return RoundHalfEven(GETVALUEFROMSTRINGBYPOSITION(tag, 1, QStringLiteral(","))); }

double PaneTagSelectionSetId(const QString &tag) { return GETVALUEFROMSTRINGBYPOSITION(tag, 2, QStringLiteral(",")); }

// An id of 0 or less never skips, so a selection without a stamp is always rebuilt.
bool SkipPropertiesBuild(const QString &tag, double selectionSetId, bool force)
{
    return !force && selectionSetId > 0 && selectionSetId == PaneTagSelectionSetId(tag);
}

// Only the exact codes 1001, 2001 up to 6001 give 1 to 6; 1002 or 7001 give 0.
long CategoryOfPageSetupType(long setupType)
{
    for (long c = 1; c <= 6; ++c)
        if (setupType == c * 1000 + 1)
            return c;
    return 0;
}

int PropertiesTitleWidth(int paneWidth, int toolbarHolderWidth)
{
    const int w = paneWidth - toolbarHolderWidth + 2;
    return w < 45 ? 45 : w;
}

// Each part recurses with reverse off: "ground_fault" gives "Ground Fault", and reversed "Fault
// Ground". A part "gfci" inside a key is also upper-cased whole, and an empty key gives an empty
// name.
QString FormatItemNameFromKey(const QString &key, bool reverse)
{
    const QString k = key.trimmed().toLower();
    if (k == QLatin1String("gfci") || k == QLatin1String("afci"))
        return k.toUpper();
    if (k.isEmpty())
        return QString();
    if (!k.contains(QLatin1Char('_')))
        return k.left(1).toUpper() + k.mid(1);
    QStringList parts;
    for (const QString &part : k.split(QLatin1Char('_')))
        parts << FormatItemNameFromKey(part, false);
    if (reverse)
        std::reverse(parts.begin(), parts.end());
    return parts.join(QLatin1Char(' '));
}

// With a circuit category and a selection the index is negated, so a positive index selects the
// circuit tip and a negative one the main tip. keepPrevious is set only on the path that returns
// an empty tip.
QString GoToMainPropertiesTip(const GoToMainTipInput &in, bool &keepPrevious)
{
    keepPrevious = false;
    long fourth = in.Fourth;
    if (in.CircuitCategory && in.SelectedCount != 0)
        fourth = -fourth;
    if (fourth < 0)
        return QStringLiteral("Go To Main The Properties For This Circuit");
    if (fourth >= 1 || in.SelectedCount >= 1)
        return QStringLiteral("Go To The Main ") + GETDESCRIPTIONFORCATEGORYTYPE(in.MainCategory, in.SubCategory)
               + QStringLiteral(" Properties");
    if (in.SubCategory < 1) {
        keepPrevious = in.HasCaptionedParent;
        return QString();
    }
    return QStringLiteral("Go To The Main ") + GETDESCRIPTIONFORCATEGORYTYPE(in.MainCategory, 0) + QStringLiteral(" Properties");
}
