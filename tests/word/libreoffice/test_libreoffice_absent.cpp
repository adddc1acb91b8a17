// Built in place of the engine's tests when the LibreOffice SDK was not found.
#include <gtest/gtest.h>

TEST(LibreOfficeEngine, NeedsLibreOffice)
{
    GTEST_SKIP() << "LibreOffice and its SDK (libreoffice-writer, libreoffice-dev) were not "
                    "found when building: the LibreOffice engine is not built";
}
