/*
 * Checks the link helpers on a TTransaction. The node helper builds a business object or connector
 * with a code and name, gives ownership to the transaction's matching collection, and returns a
 * reference that stays usable while the collection holds it. makeLink puts one connection on each
 * end; these are followed with pairedConnection and checked after removal, renaming and
 * recoloring. TPersistentEx::liveCount shows that a refused node is freed.
 */
#include "model/TransactionLinks.h"

#include "model/OBJConnection.h"
#include "tests/model/ModelFixtures.h"

#include <gtest/gtest.h>

namespace
{

class TransactionLinksTest : public testing::Test
{
protected:
    template <class T> T &node(const std::string &code, const std::string &name)
    {
        // The reference is taken before the move so the test keeps a handle. TBusinessObject goes
        // to business objects and every other T to connectors.
        auto made = std::make_unique<T>();
        made->setCode(code);
        made->setName(name);
        T &raw = *made;
        if constexpr (std::is_same_v<T, TBusinessObject>)
            transaction.getBusinessObjects().add(std::move(made));
        else
            transaction.getConnectors().add(std::move(made));
        return raw;
    }

    ScopedClock clock { 1'700'000'000 };
    TTransaction transaction;
};

TEST_F(TransactionLinksTest, LinkHoldsOneConnectionAtEachEnd)
{
    TBusinessObject &a = node<TBusinessObject>("1", "A");
    TConnector &b = node<TConnector>("2", "B");
    b.setServletDisplayName("Mail");
    // The forward connection is named after target B, copies its servlet display name, and starts
    // Silver. Its pair sits on b as Reverse.
    TConnection *forward = makeLink(a, b, false);

    ASSERT_NE(forward, nullptr);
    EXPECT_EQ(forward->getName(), "B");
    EXPECT_EQ(forward->getServletDisplayName(), "Mail");
    EXPECT_EQ(forward->getDirection(), TConnection::Forward);
    EXPECT_EQ(forward->getColor(), NodeColors::Silver);
    TConnection *back = pairedConnection(*forward);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getFromObject(), &b);
    EXPECT_EQ(back->getToObject(), &a);
    EXPECT_EQ(back->getDirection(), TConnection::Reverse);
    EXPECT_EQ(pairedConnection(*back), forward);
}

TEST_F(TransactionLinksTest, OppositeLinksBetweenTheSameNodesPairByDirection)
{
    TBusinessObject &a = node<TBusinessObject>("1", "A");
    TBusinessObject &b = node<TBusinessObject>("2", "B");
    TConnection *there = makeLink(a, b, false);
    TConnection *back = makeLink(b, a, false);

    // With a to b and b to a both present, removing the first link must not take the second's
    // connections. b keeps back, and a keeps back's Reverse partner, so pairs are matched by
    // direction and not only by endpoints.
    removeConnections(linkOf(*there));

    ASSERT_EQ(a.getConnections().size(), 1u);
    ASSERT_EQ(b.getConnections().size(), 1u);
    EXPECT_EQ(b.getConnections().begin()->second.get(), back);
    EXPECT_EQ(a.getConnections().begin()->second->getDirection(), TConnection::Reverse);
}

TEST_F(TransactionLinksTest, RenamedNodeTakesTheConnectionsNamingItAlong)
{
    TBusinessObject &a = node<TBusinessObject>("1", "A");
    TBusinessObject &b = node<TBusinessObject>("2", "B");
    TConnection *forward = makeLink(a, b, false);
    renameNode(transaction, b, "Renamed");

    EXPECT_EQ(b.getName(), "Renamed");
    EXPECT_EQ(forward->getName(), "Renamed");
    // connectionsPointingTo lists the holding node with each connection, here a with forward.
    EXPECT_EQ(
        connectionsPointingTo(transaction, b), (std::vector<HeldConnection> { { &a, forward } }));
}

TEST_F(TransactionLinksTest, BusinessObjectWithoutFieldsOrForwardLinksStaysSilver)
{
    TBusinessObject &a = node<TBusinessObject>("1", "A");
    TConnector &c = node<TConnector>("2", "C");
    makeLink(c, a, false);

    // a holds only the Reverse end of c's link, so nothing changes color and recolorBindings
    // returns false.
    EXPECT_FALSE(recolorBindings(transaction));
    EXPECT_EQ(a.getConnections().begin()->second->getColor(), NodeColors::Silver);
}

} // namespace

namespace
{

TEST_F(TransactionLinksTest, NodeWhoseCodeIsTakenIsRefusedAndFreed)
{
    node<TBusinessObject>("1", "A");
    int alive = TPersistentEx::liveCount();
    auto clash = std::make_unique<TBusinessObject>();
    clash->setCode("1");

    // Code "1" is taken, so the node is refused; the unchanged live count shows it was freed too.
    EXPECT_FALSE(addNode(transaction, std::move(clash)));
    EXPECT_EQ(TPersistentEx::liveCount(), alive);
    EXPECT_EQ(transaction.getBusinessObjects().size(), 1u);
}

TEST_F(TransactionLinksTest, NodesGoIntoAndOutOfTheCollectionOfTheirKind)
{
    auto note = std::make_unique<TTextObject>();
    note->setCode("N");
    TTextObject *raw = note.get();
    // A TTextObject goes to the text-object collection and can be found there by its code.
    ASSERT_TRUE(addNode(transaction, std::move(note)));
    EXPECT_EQ(transaction.getTextObjects().find("N"), raw);

    EXPECT_TRUE(removeNode(transaction, *raw));
    EXPECT_TRUE(transaction.getTextObjects().empty());
}

} // namespace
