#include "app/UIL_EN.h"

#include "app/OBJ_Utils.h"
#include "app/klUIL.h"

namespace {
struct Entry {
    int id;
    const char* text;
};
// Ids not listed have an empty text.
const Entry kTexts[] = {
    {35, "Initialising Standard Dialogue Form..."},
    {437, "%s: Critical"},
    {438, "%s: Warning"},
    {439, "%s: Information"},
    {440, "%s: Question"},
    {711, "Baseline % "},
    {2363, "%s Index is invalid."},
    {2364, "Valid Range: %d to %d."},
    {2365, "Index Value: %d."},
    {2366, "Details: %s"},
};
} // namespace

void InitUIL_EN(int Index)
{
    TklUIL* t = objUILs->getItems(Index);
    t->setName(QStringLiteral("English"));
    size_t k = 0;
    const size_t n = sizeof(kTexts) / sizeof(kTexts[0]);
    for (int id = 1; id <= UIL_MaxId; ++id) {
        if (k < n && kTexts[k].id == id)
            t->setUIT(id, QString::fromUtf8(kTexts[k++].text));
        else
            t->setUIT(id, QString());
    }
}
