/*
 * Checks the Qt side of RegularExpression. Its own properties must be published in a fixed order,
 * and option sets and byte strings must be writable and readable by property name. A component
 * given a QObject owner must be deleted along with that owner, and so must a copy made from it.
 */
#include "regex/Regularexpression.h"

#include <QMetaProperty>
#include <QPointer>
#include <QVariant>

#include <gtest/gtest.h>

using RegexComponent::RegularExpression;
using RegexComponent::RegularExpressionCustom;

// Starting at propertyOffset skips the properties inherited from QObject, so only the component's
// own names are compared, in declaration order.
TEST(RegularExpressionProperties, PublishedInOrder)
{
    const QMetaObject &meta = RegularExpression::staticMetaObject;
    QStringList names;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        names << QString::fromLatin1(meta.property(i).name());
    EXPECT_EQ(names,
        (QStringList { QStringLiteral("MatchOptions"), QStringLiteral("ExpressionOptions"),
            QStringLiteral("Expression"), QStringLiteral("FormatString"),
            QStringLiteral("DirectoryRecursion"), QStringLiteral("MergeCopy"),
            QStringLiteral("StringToMatch"), QStringLiteral("FilesToMatch"),
            QStringLiteral("SaveExtension"), QStringLiteral("Tag") }));
}

// Writing the name "Basic" as bytes through the property sets the whole group of flags checked
// below. Writing an empty MatchSet reads back equal to MatchDefault.
TEST(RegularExpressionProperties, OptionSetsWriteByNameThroughTheirSetters)
{
    RegularExpression regex;
    ASSERT_TRUE(regex.setProperty("ExpressionOptions", QByteArrayLiteral("Basic")));
    EXPECT_EQ(regex.expressionOptions(),
        RegularExpressionCustom::OptionSet(RegularExpressionCustom::CharacterClasses
            | RegularExpressionCustom::Intervals | RegularExpressionCustom::LimitedOperations
            | RegularExpressionCustom::BracesNotOperators
            | RegularExpressionCustom::ParenthesesNotOperators
            | RegularExpressionCustom::BackReferences | RegularExpressionCustom::Basic));
    ASSERT_TRUE(regex.setProperty(
        "MatchOptions", QVariant::fromValue(RegularExpressionCustom::MatchSet())));
    EXPECT_EQ(regex.matchOptions(),
        RegularExpressionCustom::MatchSet(RegularExpressionCustom::MatchDefault));
}

TEST(RegularExpressionProperties, StringsKeepEveryByte)
{
    RegularExpression regex;
    // The length is given explicitly, so the NUL byte and the bytes above 0x7f stay part of the
    // five-byte value. This holds both in GetStringToMatch and when the value is read back through
    // the property.
    const QByteArray bytes("a\0\xff\x80z", 5);
    ASSERT_TRUE(regex.setProperty("StringToMatch", bytes));
    EXPECT_EQ(regex.GetStringToMatch(), std::string("a\0\xff\x80z", 5));
    EXPECT_EQ(regex.property("StringToMatch").toByteArray(), bytes);
    regex.setObjectName(QStringLiteral("RegularExpression1"));
    ASSERT_TRUE(regex.setProperty("Tag", 7));
    EXPECT_EQ(regex.tag(), 7);
}

// The copy is made from an owned original, and both pointers go null when the owner is deleted, so
// the copy has the same owner. QPointer lets the deletions be observed without touching freed
// objects.
TEST(RegularExpressionOwnership, OwnerDeletesTheComponentAndItsCopies)
{
    auto owner = std::make_unique<QObject>();
    QPointer<RegularExpression> original = new RegularExpression(owner.get());
    original->SetExpression("x");
    QPointer<RegularExpression> copy = new RegularExpression(*original);
    EXPECT_TRUE(*copy == *original);
    owner.reset();
    EXPECT_TRUE(original.isNull());
    EXPECT_TRUE(copy.isNull());
}
