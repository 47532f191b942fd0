// Orvanel's start-up against the real stand-in engine: the catalogue holds the engine's
// seeded connectors and transformers.

#include "designer/shell/UIMain.h"

#include "model/OBJConnectorObject.h"
#include "model/Objservletmethod.h"
#include "tests/designer/DesignerFixture.h"
#include "tests/support/qt/RunningEngine.h"

#include <QAction>
#include <QTest>

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <set>

namespace
{

using Names = std::set<std::string>;

// What the seed announces, per catalogue code: the connector objects' or the methods' names.
std::map<std::string, Names> seededServlets(const std::string &kind, const char *part)
{
    // Reads the same seed file the engine is started with below, so the expectation follows
    // whatever the seed holds; a missing or malformed file makes parse throw and fails the test.
    std::ifstream file(STANDIN_SEED_PATH);
    nlohmann::json seed = nlohmann::json::parse(file);
    std::map<std::string, Names> servlets;
    for (const auto &servlet : seed.at("servlets")) {
        // Servlets of the other kind are skipped, so connectors and transformers are collected by
        // separate calls.
        if (servlet.at("kind") != kind)
            continue;
        // The key is host and type joined by a colon, e.g. host "h1" and type "Mail" give
        // "h1:Mail". The entry is created before any name is read, so a seeded servlet that lists
        // nothing still appears, with an empty set.
        Names &names = servlets[servlet.at("host").get<std::string>() + ":"
            + servlet.at("type").get<std::string>()];
        // A listed item may be a plain string or an object carrying "name"; an absent or non-array
        // part leaves the set empty.
        if (servlet.contains(part) && servlet.at(part).is_array())
            for (const auto &item : servlet.at(part))
                names.insert(item.is_string() ? item.get<std::string>()
                                              : item.at("name").get<std::string>());
    }
    return servlets;
}

} // namespace

class StandinEngineTest : public DesignerFixture
{
};

TEST_F(StandinEngineTest, CatalogueHoldsTheSeededConnectorsAndTransformers)
{
    // The engine is given the seed path, so what it announces is what seededServlets reads from
    // the same file.
    RunningEngine engine(RunningEngine::PortChoice::AnyFree,
        { QStringLiteral("--seed"), QStringLiteral(STANDIN_SEED_PATH) });
    // A port of 0 means the engine never came up; ASSERT stops here rather than comparing against
    // an empty catalogue.
    ASSERT_NE(engine.port(), 0) << "the stand-in engine did not start";
    // The ini is written before the window is made, so the window's client socket points at the
    // engine's free port.
    writeIni("[TfrmMain]\nClientSocket1_Host=127.0.0.1\nClientSocket1_Port="
        + std::to_string(engine.port()) + "\n");
    auto window = makeMainWindow();

    window->FormCreate();

    // Builds the catalogue's code-to-object-names map in the same shape seededServlets returns, so
    // the two compare with one EXPECT_EQ.
    std::map<std::string, Names> connectors;
    for (const auto &[code, connector] : *ConnectorCollection()) {
        Names &objects = connectors[code];
        for (const auto &[objectCode, object] : connector->getConnectorObjects())
            objects.insert(object->getName());
    }
    std::map<std::string, Names> seededConnectors = seededServlets("Connector", "objects");
    // A seeded connector that lists no objects takes over whatever the catalogue holds for it, so
    // only connectors with listed objects are checked name by name.
    for (auto &[code, objects] : seededConnectors) {
        if (objects.empty())
            objects = connectors[code]; // its objects depend on its configuration
    }
    std::map<std::string, Names> transformers;
    for (const auto &[code, transformer] : *TransformerCollection()) {
        Names &methods = transformers[code];
        for (const auto &[methodCode, method] : transformer->getMethods())
            methods.insert(method->getName());
    }

    EXPECT_TRUE(prompts->boxes().empty());
    EXPECT_TRUE(window->aNewTransaction->isEnabled());
    EXPECT_EQ(connectors, seededConnectors);
    EXPECT_EQ(transformers, seededServlets("Transformer", "methods"));
    // Two empty maps would compare equal, so this proves the catalogue actually received
    // connectors.
    EXPECT_FALSE(connectors.empty());
}
