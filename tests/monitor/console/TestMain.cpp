// The console tests need one QApplication, named as the program names it.

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Zarnith Kestrow"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
