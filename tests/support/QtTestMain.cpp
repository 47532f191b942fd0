// The main of every widget test program: one QApplication for the whole program, titled as
// the program under test titles itself where its boxes show that title.

#ifdef ZARNITH_TEST_DISPLAY_NAME
#include "platform/qt/ApplicationTitle.h"
#endif

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
#ifdef ZARNITH_TEST_DISPLAY_NAME
    setApplicationTitle(QStringLiteral(ZARNITH_TEST_DISPLAY_NAME));
#endif
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
