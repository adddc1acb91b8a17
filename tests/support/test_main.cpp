#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Tests show their windows offscreen unless a test run asks for a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef ZENIR_TEST_LIBREOFFICE_MODULE
    qputenv("ZENIR_LIBREOFFICE_MODULE", ZENIR_TEST_LIBREOFFICE_MODULE);
#endif
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
