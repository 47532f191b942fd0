/*
 * Checks the command script that generateCommandScript writes from a transaction, line by line,
 * together with the node each line is attached to and the prompt boxes a ScopedPrompter records
 * while it runs. TransactionBuilder puts nodes into one transaction coded T, and linesOf turns the
 * generated TStringList into text and node-code pairs that can be compared. The parameterized rows
 * fix the order of sections and the indentation: five spaces for block lines and Ten for their
 * contents. They also fix which links produce lines. Other suites cover how a field quotes its
 * value against the installed connector catalogue and how fields and transactions read an edited
 * line back. The last tests check that a transaction written to bytes and read again gives the
 * same script only after linkReferences.
 */
#include "model/OBJBusinessObject.h"
#include "model/OBJConditionalObject.h"
#include "model/OBJConnection.h"
#include "model/OBJConnector.h"
#include "model/OBJTextObject.h"
#include "model/OBJTransaction.h"
#include "model/Objbusinessobjectfield.h"
#include "platform/TFiler.h"
#include "platform/TStream.h"
#include "platform/TStringList.h"
#include "tests/model/ModelFixtures.h"
#include "tests/support/RecordingPrompter.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <functional>

using namespace std::string_literals;

namespace
{

// A script line as text and the code of the node attached to it ("" for none).
struct ScriptLine {
    std::string text;
    std::string node;
    // The defaulted equality lets EXPECT_EQ compare whole vectors of lines, and the operator<<
    // below makes a mismatch print every line readably.
    bool operator==(const ScriptLine &) const = default;
};

std::ostream &operator<<(std::ostream &out, const ScriptLine &line)
{
    // A line with no node prints as '-', so failure output shows where each line is attached.
    return out << "[" << line.text << "] @" << (line.node.empty() ? "-" : line.node);
}

std::vector<ScriptLine> linesOf(const TStringList &script)
{
    std::vector<ScriptLine> lines;
    for (const TStringList::Line &line : script) {
        // A line's object may be absent or may not be a TPersistentEx; both cases give the empty
        // code, which is how the expected lines mark detached text.
        auto *node = dynamic_cast<const TPersistentEx *>(line.object);
        lines.push_back({ line.text, node ? node->getCode() : "" });
    }
    return lines;
}

std::vector<ScriptLine> generated(TTransaction &transaction)
{
    // Prompts raised while generating go to this recorder and are dropped with it; tests that
    // check the boxes make their own ScopedPrompter instead.
    ScopedPrompter prompts;
    TStringList script;
    generateCommandScript(transaction, script);
    return linesOf(script);
}

// Builds nodes into one transaction, named and coded alike so expected lines stay readable.
class TransactionBuilder
{
public:
    // Every transaction built here has code T, the node that the header line (the name followed by
    // ':') is attached to in the expected lines.
    explicit TransactionBuilder(const std::string &name = "Order")
    {
        m_transaction = std::make_unique<TTransaction>();
        m_transaction->setCode("T");
        m_transaction->setName(name);
    }

    TBusinessObject &businessObject(const std::string &code,
        std::initializer_list<std::pair<const char *, const char *>> fields = {})
    {
        auto node = std::make_unique<TBusinessObject>();
        node->setCode(code);
        node->setName(code);
        for (const auto &[name, value] : fields) {
            // A field code is the owner's code, a dot and the field name (BO and A give BO.A), and
            // that code is what the field's script line is attached to.
            auto field = std::make_unique<TBusinessObjectField>(code + "." + name, name);
            field->setValue(value);
            node->getFields().add(std::move(field));
        }
        // Returns the node now held by the transaction's collection, so callers can go on linking
        // it after the unique_ptr has been moved away.
        return *m_transaction->getBusinessObjects().add(std::move(node));
    }

    TConnector &connector(const std::string &code)
    {
        // Code and name are both set to the same text, so a run_method line shows it either way,
        // for example Mail.
        return *m_transaction->getConnectors().add(std::make_unique<TConnector>(code, code));
    }

    TTextObject &note(const std::string &code, std::initializer_list<const char *> lines)
    {
        auto node = std::make_unique<TTextObject>();
        node->setCode(code);
        node->setName(code);
        for (const char *line : lines)
            node->getLines().add(line);
        return *m_transaction->getTextObjects().add(std::move(node));
    }

    TConditionalObject &conditional(const std::string &code,
        std::initializer_list<const char *> condition, std::initializer_list<const char *> whenTrue,
        std::initializer_list<const char *> whenFalse)
    {
        auto node = std::make_unique<TConditionalObject>();
        node->setCode(code);
        node->setName(code);
        for (const char *line : condition)
            node->getCondition().add(line);
        for (const char *line : whenTrue)
            node->getTrueStatements().add(line);
        for (const char *line : whenFalse)
            node->getFalseStatements().add(line);
        return *m_transaction->getConditionalObjects().add(std::move(node));
    }

    TTransaction &transaction() { return *m_transaction; }

private:
    std::unique_ptr<TTransaction> m_transaction;
};

// The indent of lines inside a block; the block's own braces and its create_bo line use five
// spaces.
const std::string Ten(10, ' ');

} // namespace

TEST(CommandScript, OrderExampleLineForLine)
{
    TransactionBuilder build;
    // B has an empty value, and it must still be written as two quotes.
    TBusinessObject &customer = build.businessObject("BO", { { "A", "7" }, { "B", "" } });
    TConnector &mail = build.connector("Mail");
    // Customer's side of this link is Forward and Mail's is Reverse; the expected script has
    // exactly one run line for the pair.
    linkNodes(customer, "L1", mail, "L2", TConnection::Forward, TConnection::Reverse);
    // The bound object name supplies both the middle part and the setter, so Customer gives
    // Mail.Customer.SetCustomer.
    customer.getBoundObjects().add("Customer");

    ScopedPrompter prompts;
    TStringList script;
    generateCommandScript(build.transaction(), script);
    EXPECT_EQ(linesOf(script),
        (std::vector<ScriptLine> { { "Order:", "T" }, { "{", "" }, { "     create_bo", "BO" },
            { "     {", "BO" }, { Ten + "A = \"7\"", "BO.A" }, { Ten + "B = \"\"", "BO.B" },
            { "     }", "BO" }, { "", "" }, { "     run_method Mail.Customer.SetCustomer", "" },
            { "}", "" } }));
    // One box per writer call: one for the transaction, one for the business object and one for
    // each of its two fields. No box is expected for the connector.
    EXPECT_EQ(prompts->boxes(),
        (std::vector<PromptRecord> {
            { "Hello1", "TTransaction::writeScriptCode", PromptButtons::Ok, PromptIcon::None },
            { "Hello1", "TBusinessObject::writeScriptCode.", PromptButtons::Ok, PromptIcon::None },
            { "Hello1", "TBusinessObjectField::writeScriptCode.", PromptButtons::Ok,
                PromptIcon::None },
            { "Hello1", "TBusinessObjectField::writeScriptCode.", PromptButtons::Ok,
                PromptIcon::None } }));
    // Generating also stores read-only columns. The business object gets 255. Field A gets 14, the
    // length of Ten plus "A = " (10 + 4), where its quoted value starts.
    EXPECT_EQ(customer.getReadOnlyColumn(), 255);
    EXPECT_EQ(customer.getFields().find("BO.A")->getReadOnlyColumn(), 14);
}

// A named row: build adds nodes to a transaction named Proc, and lines is the whole expected
// script, including the header and the braces.
struct ScriptCase {
    const char *name;
    std::function<void(TransactionBuilder &)> build;
    std::vector<ScriptLine> lines;
};

class ScriptGeneration : public testing::TestWithParam<ScriptCase>
{
};

TEST_P(ScriptGeneration, WritesTheLinesWithTheirNodes)
{
    TransactionBuilder build("Proc");
    GetParam().build(build);
    EXPECT_EQ(generated(build.transaction()), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(, ScriptGeneration,
    testing::Values(ScriptCase { "NoNodes", [](TransactionBuilder &) {},
                        { { "Proc:", "T" }, { "{", "" }, { "}", "" } } },
        ScriptCase { "UnconnectedNotesComeFirstAtIndentZero",
            [](TransactionBuilder &b) {
                // N2 is added first, yet N1's lines come first, so notes come out in order of code
                // (here the same as the name) rather than in insertion order. Each note is
                // followed by a blank line and sits at indent zero before the header.
                b.note("N2", { "second note" });
                b.note("N1", { "line one", "line two" });
            },
            { { "// line one", "N1" }, { "// line two", "N1" }, { "", "" },
                { "// second note", "N2" }, { "", "" }, { "Proc:", "T" }, { "{", "" },
                { "}", "" } } },
        ScriptCase { "BusinessObjectWithoutFieldsOrConnections",
            [](TransactionBuilder &b) { b.businessObject("BO"); },
            { { "Proc:", "T" }, { "{", "" }, { "     create_bo", "BO" }, { "     {", "BO" },
                { "     }", "BO" }, { "", "" }, { "}", "" } } },
        ScriptCase { "NoteOfABusinessObjectStandsInsideItsBlockBeforeTheFields",
            [](TransactionBuilder &b) {
                TBusinessObject &bo = b.businessObject("BO", { { "A", "1" } });
                // Linking the note to the business object with 3 on both sides moves its line
                // inside the block at indent ten, ahead of the fields and followed by a blank
                // line.
                linkNodes(b.note("N", { "remark" }), "L1", bo, "L2", 3, 3);
            },
            { { "Proc:", "T" }, { "{", "" }, { "     create_bo", "BO" }, { "     {", "BO" },
                { Ten + "// remark", "N" }, { "", "" }, { Ten + "A = \"1\"", "BO.A" },
                { "     }", "BO" }, { "", "" }, { "}", "" } } },
        ScriptCase { "ConditionWithoutFalseStatements",
            [](TransactionBuilder &b) {
                // Each condition line ends in \r\n inside one script line attached to C. The
                // braces are attached to nothing, and with no false statements no else block
                // appears.
                b.conditional("C", { "a > b" }, { "x = 1", "y = 2" }, {});
            },
            { { "Proc:", "T" }, { "{", "" }, { "     a > b\r\n", "C" }, { "     {", "" },
                { Ten + "x = 1", "C" }, { Ten + "y = 2", "C" }, { "     }", "" }, { "", "" },
                { "}", "" } } },
        ScriptCase { "ConditionOfTwoLinesWithFalseStatements",
            [](TransactionBuilder &b) {
                // Two condition lines join into one script line, with the indent only before the
                // first: "     a > b\r\nand c\r\n". The false statements then get their own else
                // block.
                b.conditional("C", { "a > b", "and c" }, { "x" }, { "y", "z" });
            },
            { { "Proc:", "T" }, { "{", "" }, { "     a > b\r\nand c\r\n", "C" }, { "     {", "" },
                { Ten + "x", "C" }, { "     }", "" }, { "     else", "" }, { "     {", "" },
                { Ten + "y", "C" }, { Ten + "z", "C" }, { "     }", "" }, { "", "" },
                { "}", "" } } },
        ScriptCase { "EmptyConditionWritesOnlyItsNotes",
            [](TransactionBuilder &b) {
                TConditionalObject &c = b.conditional("C", {}, { "x" }, { "y" });
                // An empty condition drops the whole if block and its statements. Only the
                // attached note remains, at indent five and with no blank line after it.
                linkNodes(c, "L1", b.note("N", { "why" }), "L2", 3, 3);
            },
            { { "Proc:", "T" }, { "{", "" }, { "     // why", "N" }, { "}", "" } } },
        ScriptCase { "BusinessObjectsBeforeConditionalsThenRunLines",
            [](TransactionBuilder &b) {
                // The conditional is added first and its code A sorts before Z, yet the business
                // object block is still written first and the run line comes after both.
                b.conditional("A", { "c" }, {}, {});
                TBusinessObject &bo = b.businessObject("Z");
                linkNodes(bo, "L1", b.connector("Mail"), "L2", 1, 0);
                bo.getBoundObjects().add("Cust");
            },
            { { "Proc:", "T" }, { "{", "" }, { "     create_bo", "Z" }, { "     {", "Z" },
                { "     }", "Z" }, { "", "" }, { "     c\r\n", "A" }, { "     {", "" },
                { "     }", "" }, { "", "" }, { "     run_method Mail.Cust.SetCust", "" },
                { "}", "" } } },
        ScriptCase { "TwoConnectorsAndTwoBoundObjectsGiveFourRunLinesByConnection",
            [](TransactionBuilder &b) {
                TBusinessObject &bo = b.businessObject("BO");
                linkNodes(bo, "L2", b.connector("Mail"), "R2", 1, 0);
                // Mail is linked first, under L2, and Fax second, under L1. Fax's lines still come
                // first, and both its link code and its name sort first. Within each connector the
                // bound objects keep their insertion order: Cust, then Addr.
                linkNodes(bo, "L1", b.connector("Fax"), "R1", 1, 0);
                bo.getBoundObjects().add("Cust");
                bo.getBoundObjects().add("Addr");
            },
            { { "Proc:", "T" }, { "{", "" }, { "     create_bo", "BO" }, { "     {", "BO" },
                { "     }", "BO" }, { "", "" }, { "     run_method Fax.Cust.SetCust", "" },
                { "     run_method Fax.Addr.SetAddr", "" },
                { "     run_method Mail.Cust.SetCust", "" },
                { "     run_method Mail.Addr.SetAddr", "" }, { "}", "" } } },
        ScriptCase { "ReverseLinkToAConnectorCallsNothing",
            [](TransactionBuilder &b) {
                TBusinessObject &bo = b.businessObject("BO");
                // Here the connector holds the direction-1 side and the business object's own side
                // is 0, so no run line is written even though Cust is bound.
                linkNodes(b.connector("Mail"), "L1", bo, "L2", 1, 0);
                bo.getBoundObjects().add("Cust");
            },
            { { "Proc:", "T" }, { "{", "" }, { "     create_bo", "BO" }, { "     {", "BO" },
                { "     }", "BO" }, { "", "" }, { "}", "" } } },
        ScriptCase { "ConnectionWithoutFarEndIsSkipped",
            [](TransactionBuilder &b) {
                TBusinessObject &bo = b.businessObject("BO");
                // This connection has a name and Forward direction but no from or to object. No
                // run line results, even though Cust is bound.
                auto unresolved = std::make_unique<TConnection>();
                unresolved->setCode("L1");
                unresolved->setName("Mail");
                unresolved->setDirection(TConnection::Forward);
                bo.getConnections().add(std::move(unresolved));
                bo.getBoundObjects().add("Cust");
                TConditionalObject &c = b.conditional("C", { "c" }, {}, {});
                // A loose connection on the conditional, with no far end, adds no note line and
                // changes nothing else in the block.
                auto loose = std::make_unique<TConnection>();
                loose->setCode("L2");
                loose->setName("Gone");
                loose->setDirection(TConnection::Attachment);
                c.getConnections().add(std::move(loose));
            },
            { { "Proc:", "T" }, { "{", "" }, { "     create_bo", "BO" }, { "     {", "BO" },
                { "     }", "BO" }, { "", "" }, { "     c\r\n", "C" }, { "     {", "" },
                { "     }", "" }, { "", "" }, { "}", "" } } }),
    rowName);

struct QuotingCase {
    const char *name;
    std::string value;
    std::string line;
};

class FieldQuoting : public testing::TestWithParam<QuotingCase>
{
};

TEST_P(FieldQuoting, DropsQuotesOnlyForACatalogueConnectorPrefix)
{
    // Field writing consults the catalogue installed here, and the rows match values against the
    // connector names MailHost:Mail and Fax.
    ScopedConnectorCatalogue catalogue;
    (*catalogue).add(std::make_unique<TConnector>("K1", "MailHost:Mail"));
    (*catalogue).add(std::make_unique<TConnector>("K2", "Fax"));
    TBusinessObjectField field("F", "A");
    field.setValue(GetParam().value);
    ScopedPrompter prompts;
    TStringList script;
    field.writeScriptCode(script);
    EXPECT_EQ(
        linesOf(script), (std::vector<ScriptLine> { { Ten + "A = " + GetParam().line, "F" } }));
}

// A value stays unquoted only when its text before the first dot equals a catalogue connector
// name, ignoring case. So fax matches Fax, Fax2 in Fax2.Fax.x does not, and Fax with no dot is
// quoted.
INSTANTIATE_TEST_SUITE_P(, FieldQuoting,
    testing::Values(QuotingCase { "PlainValueIsQuoted", "7", "\"7\"" },
        QuotingCase { "EmptyValueIsTwoQuotes", "", "\"\"" },
        QuotingCase { "ConnectorPrefixIsNotQuoted", "fax.Customer.Id", "fax.Customer.Id" },
        QuotingCase { "PrefixComparedIgnoringCase", "MAILHOST:MAIL.x", "MAILHOST:MAIL.x" },
        QuotingCase { "OtherPrefixIsQuoted", "Phone.Id", "\"Phone.Id\"" },
        QuotingCase { "ValueWithoutDotIsQuoted", "Fax", "\"Fax\"" },
        QuotingCase { "OnlyTheTextBeforeTheFirstDotCounts", "Fax2.Fax.x", "\"Fax2.Fax.x\"" }),
    rowName);

TEST(FieldWithoutCatalogue, EveryValueIsQuoted)
{
    // With no catalogue installed, ConnectorCollection() is null. Asserting this first means no
    // earlier scope left one behind, and the same connector-prefixed value is then quoted.
    ASSERT_EQ(ConnectorCollection(), nullptr);
    TBusinessObjectField field("F", "A");
    field.setValue("Fax.Customer.Id");
    ScopedPrompter prompts;
    TStringList script;
    field.writeScriptCode(script);
    EXPECT_EQ(script.string(0), Ten + "A = \"Fax.Customer.Id\"");
}

struct ReadBackCase {
    const char *name;
    std::string line;
    std::string value;
};

class FieldReadBack : public testing::TestWithParam<ReadBackCase>
{
};

TEST_P(FieldReadBack, TakesTheValueFromTheEditedLine)
{
    TBusinessObjectField field("F", "A");
    field.setValue("old");
    field.readScriptCode(GetParam().line);
    EXPECT_EQ(field.getValue(), GetParam().value);
}

// Every row replaces "old". The value is the text after '=' with blanks, tabs and the line break
// trimmed and double quotes removed, though three quotes leave one. A line without '=' or an empty
// line still yields a value.
INSTANTIATE_TEST_SUITE_P(, FieldReadBack,
    testing::Values(ReadBackCase { "QuotedValue", Ten + "A = \"abc\"", "abc" },
        ReadBackCase { "QuotesInsideTheValue", "A = a\"b\"c", "abc" },
        ReadBackCase { "ThreeQuotesKeepTheThird", "A = \"\"\"", "\"" },
        ReadBackCase {
            "UnquotedValueAndBlanks", "\tA =   Fax.Customer.Id  \r\n", "Fax.Customer.Id" },
        ReadBackCase { "NothingAfterTheEquals", "A =", "" },
        ReadBackCase { "NoEqualsStartsAtTheSecondCharacter", "  xvalue", "value" },
        ReadBackCase { "EmptyLine", "", "" }),
    rowName);

TEST(TransactionReadBack, RenamesToTheTextBeforeTheColon)
{
    TTransaction transaction;
    // Only the text before the first colon becomes the name; a line without a colon is taken
    // whole.
    transaction.readScriptCode("Proc2:more:text");
    EXPECT_EQ(transaction.getName(), "Proc2");
    transaction.readScriptCode("Whole line");
    EXPECT_EQ(transaction.getName(), "Whole line");
}

TEST(CommandScript, OneBoxPerWriterCallInCallOrder)
{
    TransactionBuilder build;
    TBusinessObject &bo = build.businessObject("BO", { { "A", "1" }, { "B", "2" } });
    linkNodes(build.note("N1", { "x" }), "L1", bo, "L2", 3, 3);
    // N2 is attached to nothing, so its box comes first, before the transaction's. N1's box
    // follows the business object's because that note is written inside its block, ahead of the
    // two fields.
    build.note("N2", { "top" });
    build.conditional("C", { "c" }, {}, {});
    ScopedPrompter prompts;
    TStringList script;
    generateCommandScript(build.transaction(), script);
    EXPECT_EQ(prompts->texts(),
        (std::vector<std::string> { "TTextObject::writeScriptCode", "TTransaction::writeScriptCode",
            "TBusinessObject::writeScriptCode.", "TTextObject::writeScriptCode",
            "TBusinessObjectField::writeScriptCode.", "TBusinessObjectField::writeScriptCode.",
            "TConditionalObject::writeScriptCode." }));
    // Every box has the caption Hello1, so only the text tells the writers apart.
    for (const PromptRecord &box : prompts->boxes())
        EXPECT_EQ(box.caption, "Hello1");
}

TEST(CommandScript, VirtualWritersOfBusinessObjectsAndNotesWriteNothing)
{
    TransactionBuilder build;
    // Calls through the TConnectableObject base add no line and raise no box for these two kinds.
    // Their script text therefore comes only from generateCommandScript.
    TConnectableObject &bo = build.businessObject("BO", { { "A", "1" } });
    TConnectableObject &note = build.note("N", { "x" });
    ScopedPrompter prompts;
    TStringList script;
    bo.writeScriptCode(script);
    note.writeScriptCode(script);
    EXPECT_TRUE(script.empty());
    EXPECT_TRUE(prompts->boxes().empty());
}

TEST(CommandScript, TransactionReadFromAFileAndLinkedGivesTheSameScript)
{
    auto original = makeSampleTransaction();
    std::vector<ScriptLine> before = generated(*original);
    TTransaction copy;
    {
        // Prompts raised while reading the file are captured here and not checked.
        ScopedPrompter prompts;
        TMemoryStream stream(fileBytes(*original));
        TReader reader(stream);
        copy.readData(reader);
    }
    // Linking is what brings back N1's line inside B1's block; the next test shows that line
    // missing without it.
    copy.linkReferences();
    EXPECT_EQ(generated(copy), before);
    // The sample's note stands inside its business object's block.
    EXPECT_NE(std::find(before.begin(), before.end(), ScriptLine { Ten + "// first", "N1" }),
        before.end());
}

TEST(CommandScript, UnlinkedTransactionFromAFileLosesOnlyTheLinkedLines)
{
    auto original = makeSampleTransaction();
    TTransaction copy;
    {
        ScopedPrompter prompts;
        TMemoryStream stream(fileBytes(*original));
        TReader reader(stream);
        copy.readData(reader);
    }
    std::vector<ScriptLine> lines = generated(copy);
    // Without linkReferences the attached note's line is gone, while B1's field line still appears
    // with its attachment to F1.
    EXPECT_EQ(
        std::find(lines.begin(), lines.end(), ScriptLine { Ten + "// first", "N1" }), lines.end());
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), ScriptLine { Ten + "A = \"7\"", "F1" }), lines.end());
}
