// GoogleTest main for tests that paint: Qt's offscreen platform, unless one is named, and the
// print process of this build. Tests that
// show windows build it with PELMORA_TEST_WIDGETS for a widgets application.
#ifdef PELMORA_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef PELMORA_PRINT_PROGRAM_PATH
    if (qEnvironmentVariableIsEmpty("PELMORA_PRINT_PROGRAM"))
        qputenv("PELMORA_PRINT_PROGRAM", PELMORA_PRINT_PROGRAM_PATH);
#endif
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    const TestApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
