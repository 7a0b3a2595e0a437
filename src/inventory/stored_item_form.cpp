#include "inventory/stored_item_form.h"

const std::vector<RecordField> &StoredItemFields(int property)
{
    using RF = RecordField;
    static const std::vector<RF> numbers{RF::ItemClass, RF::RecordVersion, RF::Long1,   RF::Long2,   RF::Long3,
                                         RF::Long4,     RF::Long5,         RF::Long6,   RF::Long7,   RF::Long8,
                                         RF::Long9,     RF::RecordId,      RF::Single1, RF::Single2, RF::Single3,
                                         RF::Single4,   RF::Single5,       RF::Single6, RF::Single7, RF::Single8,
                                         RF::Single9,   RF::Single10};
    static const std::vector<RF> texts1{RF::Description, RF::ItemName, RF::Text30_1,
                                        RF::Text30_2,    RF::Text25_1, RF::Text25_2};
    static const std::vector<RF> texts2{RF::Text25_3, RF::Text20_1, RF::Text20_2, RF::Text20_3, RF::Text20_4,
                                        RF::Text20_5, RF::Text15_1, RF::Text15_2, RF::Text15_3, RF::Text15_4,
                                        RF::Text15_5, RF::Text10_1, RF::Text10_2, RF::Text2_1};
    static const std::vector<RF> none;
    switch (property) {
    case 1: return numbers;
    case 2: return texts1;
    case 3: return texts2;
    default: return none;
    }
}
