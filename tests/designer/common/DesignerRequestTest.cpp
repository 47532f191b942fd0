/*
 * Checks that a designer request encodes to exact wire bytes: each row gives a request, a client
 * id and the expected bytes, and one parameterized test compares them.
 */
#include "designer/common/DesignerRequest.h"

#include "model/SocketMsg.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace
{

// The wire field holds NUL-separated key/value pairs ending in a 0x04 byte and a NUL.
struct EnvelopeCase {
    const char *name;
    std::string request;
    std::string clientId;
    std::string wire;
};

class DesignerRequestEnvelope : public testing::TestWithParam<EnvelopeCase>
{
};

TEST_P(DesignerRequestEnvelope, GoesOnTheWireAsTheServerKnowsIt)
{
    const EnvelopeCase &row = GetParam();
    EXPECT_EQ(encodeMessage(designerRequest(row.request, row.clientId)), row.wire);
}

// The s suffix makes each literal a std::string that keeps its embedded NULs; the registration row
// expects no sysDebug or sysReply pairs.
INSTANTIATE_TEST_SUITE_P(, DesignerRequestEnvelope,
    testing::Values(
        EnvelopeCase { "CatalogueAsksForReplyAndDebug", "List Servlet Types", "Brisquel",
            "sysClientId\0Brisquel\0sysDebug\0True\0sysReply\0True\0"
            "sysRequest\0List Servlet Types\0\x04\0"s },
        EnvelopeCase { "InspectorAsksForReplyAndDebug", "Get Config Values", "Lumivar",
            "sysClientId\0Lumivar\0sysDebug\0True\0sysReply\0True\0"
            "sysRequest\0Get Config Values\0\x04\0"s },
        EnvelopeCase { "RegistrationGoesWithoutReplyAndDebug", "Register Transaction", "Lumivar",
            "sysClientId\0Lumivar\0sysRequest\0Register Transaction\0\x04\0"s }),
    rowName);

} // namespace
