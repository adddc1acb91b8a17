#include "review/page.h"

namespace zenir {

const char *pageLabelName(PageLabel label)
{
    static const char *const names[pageLabelCount] = {"Head_1",  "Head_2",  "Head_3",
                                                      "Head_4",  "Head_51", "Head_52",
                                                      "Foot_11", "Foot_12", "Foot_2"};
    return names[int(label)];
}

} // namespace zenir
