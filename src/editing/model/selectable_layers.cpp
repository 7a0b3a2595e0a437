#include "editing/model/selectable_layers.h"

#include "document/model/category_layers.h"

QStringList GetSelectableLayerNames(long mainCategory, long subCategory)
{
    QStringList layers;
    if (mainCategory == 0 || mainCategory == 1) {
        for (long s = 0; s <= 5; ++s) {
            if (subCategory == -1 || subCategory == s)
                layers << GetCategoryLayerName(1, s);
        }
    }
    // The other categories in the order the selection has always listed them.
    for (long c : {2L, 4L, 3L, 6L, 5L}) {
        if (mainCategory == 0 || mainCategory == c)
            layers << GetCategoryLayerName(c, 0);
    }
    return layers;
}
