// The main of every widget test program: one QApplication for the whole program, named as
// the program under test names itself where its boxes show that name.

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
#ifdef ZARNITH_TEST_DISPLAY_NAME
    QApplication::setApplicationDisplayName(QStringLiteral(ZARNITH_TEST_DISPLAY_NAME));
#endif
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
