/*
 * These tests check the communications settings dialog. loadFrom copies a ClientSocket's host,
 * address and port into the host field, the address editor and the port spin box, and applyTo
 * writes them back. Host and address exclude each other: typing into one empties or resets the
 * other, and an empty address shows as 0.0.0.0. The port's bounds, the dialog's placement in its
 * own settings section and a fixed size wide enough for the caption are checked too.
 */
#include "designer/shell/TfrmSetupComms.h"

#include "platform/ClientSocket.h"
#include "platform/qt/CaptionRoom.h"
#include "tests/designer/DesignerFixture.h"
#include "widgets/IpEdit.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

class SetupCommsDialogTest : public DesignerFixture
{
protected:
    TfrmSetupComms dialog { nullptr };
    ClientSocket socket;
};

TEST_F(SetupCommsDialogTest, OpensWithTheSocketsHostAndAnEmptyAddress)
{
    socket.setHost("srv");
    socket.setPort(3491);

    dialog.loadFrom(socket);

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Communications Settings"));
    EXPECT_EQ(dialog.ebHost->text(), QStringLiteral("srv"));
    // With a host set, the address editor shows the all-zero form instead of an empty field.
    EXPECT_EQ(dialog.ebIP->text(), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(dialog.ebPort->value(), 3491);
}

TEST_F(SetupCommsDialogTest, OpensWithTheSocketsAddressWhenItHasNoHost)
{
    socket.setAddress("10.1.2.3");
    socket.setPort(4000);

    dialog.loadFrom(socket);

    EXPECT_EQ(dialog.ebHost->text(), QString());
    EXPECT_EQ(dialog.ebIP->text(), QStringLiteral("10.1.2.3"));
}

TEST_F(SetupCommsDialogTest, TypingAnAddressEmptiesTheHostAndKeepsWhatWasTyped)
{
    socket.setHost("srv");
    dialog.loadFrom(socket);

    dialog.ebIP->selectAll();
    QTest::keyClicks(dialog.ebIP, QStringLiteral("10.0.0.5"));
    dialog.ebPort->setValue(4000);
    dialog.applyTo(socket);

    EXPECT_EQ(dialog.ebHost->text(), QString());
    EXPECT_EQ(dialog.ebIP->text(), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(socket.host(), "");
    EXPECT_EQ(socket.address(), "10.0.0.5");
    EXPECT_EQ(socket.port(), 4000);
}

TEST_F(SetupCommsDialogTest, TypingAHostResetsTheAddressAndKeepsWhatWasTyped)
{
    socket.setAddress("10.1.2.3");
    dialog.loadFrom(socket);

    QTest::keyClicks(dialog.ebHost, QStringLiteral("engine"));
    dialog.applyTo(socket);

    EXPECT_EQ(dialog.ebHost->text(), QStringLiteral("engine"));
    EXPECT_EQ(dialog.ebIP->text(), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(socket.host(), "engine");
    EXPECT_EQ(socket.address(), "");
}

TEST_F(SetupCommsDialogTest, PortHoldsOnlyUsablePortNumbers)
{
    dialog.ebPort->setValue(1);
    dialog.ebPort->selectAll();
    QTest::keyClicks(dialog.ebPort, QStringLiteral("70000"));
    // Enter commits the typed 70000; the 1..65535 range must refuse it, so the value stays at or
    // below 65535.
    QTest::keyClick(dialog.ebPort, Qt::Key_Enter);

    EXPECT_EQ(dialog.ebPort->minimum(), 1);
    EXPECT_EQ(dialog.ebPort->maximum(), 65535);
    EXPECT_LE(dialog.ebPort->value(), 65535);
    EXPECT_NE(dialog.ebPort->value(), 70000);
}

TEST_F(SetupCommsDialogTest, PlacementIsStoredInItsOwnSection)
{
    dialog.show();
    // Rejecting closes the dialog, which is when its placement is expected to be written to the
    // settings file read below.
    dialog.reject();

    EXPECT_NE(readIni().find("[TfrmSetupComms]"), std::string::npos);
    EXPECT_NE(readIni().find("NormPos="), std::string::npos);
}

TEST_F(SetupCommsDialogTest, IsWideEnoughToShowItsWholeCaption)
{
    EXPECT_GE(dialog.width(), widthForCaption(QStringLiteral("Communications Settings")));
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
}
