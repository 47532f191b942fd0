/*
 * Drives the fuzz target with 4000 seeded random inputs, without needing a fuzzer. Inputs are
 * mostly built from keys and values the handler reads, so requests get past the first lookup. They
 * are mixed with random numbers, long runs of one byte, stray bytes and end marks. Every input
 * that breaks the target's invariant is collected and reported at once.
 */
#include "tests/engine/core/RequestFuzzTarget.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{

// Keys and values the catalogue reads, so random requests reach past the first lookup.
const std::vector<std::string> Keys = { "sysServletName", "sysServletHostName",
    "sysServletTypeName", "sysQueryServletName", "sysQueryServletHostName", "sysParamName",
    "sysParamValue", "sysParamName0", "sysParamValue0", "sysParamName1", "sysParamValue1",
    "sysModelName", "sysTransName", "sysTransId", "sysPhaseNumber", "sysLastPhase",
    "sysEngineState", "sysState", "sysParam", "sysValue", "sysNumbOfFailures", "sysFileName",
    "sysData", "sysInstall", "sysReply", "ParamName0", "ParamValue0", "ParamName1", "sysClientId" };
const std::vector<std::string> Values
    = { "", "OrdersDB", "dbhost01", "SQL", "appsrv01", "CurrencyConvert", "DataSource", "hr", "xyz",
          "Timeout", "60", "OrderEntry", "ShipmentNotify", "TX-000412", "TX-000415", "0", "3", "-1",
          "99999999999999999999", "Run", "Halt", "Halt On Failure", "EMail", "True", "False", "a@b",
          "X:\r\n{\r\n}", "\r\n", "//\n", "(((((", "\x01\xff" };

std::string wireString(const std::string &text)
{
    // Appends the NUL byte that ends each string in the input.
    return text + std::string(1, '\0');
}

std::string randomInput(std::mt19937 &random)
{
    auto pick = [&](const std::vector<std::string> &list) { return list[random() % list.size()]; };
    // The selector byte ranges from 0 to 31. Values 30 and 31 fall past the target's 30 request
    // names, so some requests keep a decoded sysRequest or have none.
    std::string bytes(1, static_cast<char>(random() % 32));
    int pairs = static_cast<int>(random() % 6);
    for (int i = 0; i < pairs; ++i) {
        // One key in eight is a decimal number instead of a known key.
        bytes += wireString(random() % 8 == 0 ? std::to_string(random()) : pick(Keys));
        // One value in eight is a run of up to 299 copies of one random byte. If that byte is NUL,
        // the run splits into several strings and shifts the key/value pairing of everything after
        // it.
        bytes += wireString(random() % 8 == 0
                ? std::string(random() % 300, static_cast<char>(random()))
                : pick(Values));
    }
    // One input in four gets a stray byte, a third of the time 0x04. It lands at an index from 1
    // to size, never in front of the selector. bytes always holds the selector here, so the
    // modulus is never zero.
    if (random() % 4 == 0)
        bytes.insert(
            random() % bytes.size() + 1, 1, static_cast<char>(random() % 3 == 0 ? 4 : random()));
    // Half the inputs end with a string made of the single byte 0x04.
    if (random() % 2 == 0)
        bytes += std::string("\x04\0", 2);
    return bytes;
}

TEST(RequestFuzzTest, EveryReplyCarriesAStatusAndRefusalsTheirReason)
{
    // The standard fixes mt19937's output for a given seed, so every run sees the same 4000 inputs
    // and any failure reproduces.
    std::mt19937 random(20240513);
    std::vector<std::string> broken;
    for (int i = 0; i < 4000; ++i) {
        std::string input = randomInput(random);
        if (!handleFuzzInput(reinterpret_cast<const std::uint8_t *>(input.data()), input.size()))
            broken.push_back(input);
    }
    // Comparing against an empty list makes the failure message print every input that broke the
    // invariant.
    EXPECT_EQ(broken, std::vector<std::string> {});
}

} // namespace
