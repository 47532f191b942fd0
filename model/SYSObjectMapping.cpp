/*
 * Turns a class name read from the transaction file into a new object of that class with its data
 * read. A static registry maps each name to a factory function. readObject reads the name, looks
 * it up, and calls the factory inside a NestingLevel guard. Each object read inside another
 * therefore raises the reader's depth counter while it is read, and lowers it again afterwards,
 * even when reading throws.
 */
#include "SYSObjectMapping.h"

#include "model/OBJBusinessObject.h"
#include "model/OBJConditionalObject.h"
#include "model/OBJConnection.h"
#include "model/OBJConnector.h"
#include "model/OBJConnectorObject.h"
#include "model/OBJTextObject.h"
#include "model/OBJTransaction.h"
#include "model/OBJTransformer.h"
#include "model/Objbusinessobjectfield.h"
#include "model/Objconnectorobjectfield.h"
#include "model/Objservletmethod.h"
#include "model/Objservletparam.h"
#include "platform/LibraryError.h"
#include "platform/TFiler.h"

namespace
{

template <class T> std::unique_ptr<TPersistentEx> makeAndRead(TReader &reader)
{
    auto object = std::make_unique<T>();
    object->readData(reader);
    return object;
}

std::unique_ptr<TPersistentEx> makeConnectorObjectAndRead(TReader &reader)
{
    // Built from a null pointer and two empty strings instead of by default; readData then
    // supplies its stored data.
    auto object = std::make_unique<TConnectorObject>(nullptr, "", "");
    object->readData(reader);
    return object;
}

// Counts one level of nesting for as long as an object is being read.
class NestingLevel
{
public:
    explicit NestingLevel(TReader &reader)
        : m_reader(reader)
    {
        // The check comes before the increment, so a reader already at depth 32 refuses the next
        // object. The throw leaves the depth unchanged, because no destructor runs for an
        // unfinished constructor.
        if (reader.nestingDepth() >= MaxObjectNesting)
            throw ReadError("Invalid property value");
        reader.setNestingDepth(reader.nestingDepth() + 1);
    }
    // Runs both on a normal return and when the factory throws, so the depth goes back to its
    // value from before this object.
    ~NestingLevel() { m_reader.setNestingDepth(m_reader.nestingDepth() - 1); }
    NestingLevel(const NestingLevel &) = delete;
    NestingLevel &operator=(const NestingLevel &) = delete;

private:
    TReader &m_reader;
};

} // namespace

const std::map<std::string, ObjectReadFunction, std::less<>> &SystemObjectMap()
{
    static const std::map<std::string, ObjectReadFunction, std::less<>> registry {
        { "TBusinessObject", &makeAndRead<TBusinessObject> },
        { "TBusinessObjectField", &makeAndRead<TBusinessObjectField> },
        { "TConditionalObject", &makeAndRead<TConditionalObject> },
        { "TConnection", &makeAndRead<TConnection> },
        { "TConnector", &makeAndRead<TConnector> },
        { "TConnectorObject", &makeConnectorObjectAndRead },
        { "TConnectorObjectField", &makeAndRead<TConnectorObjectField> },
        { "TServletMethod", &makeAndRead<TServletMethod> },
        { "TServletParam", &makeAndRead<TServletParam> },
        { "TTextObject", &makeAndRead<TTextObject> },
        { "TTransaction", &makeAndRead<TTransaction> },
        { "TTransformer", &makeAndRead<TTransformer> },
    };
    return registry;
}

std::unique_ptr<TPersistentEx> readObject(TReader &reader)
{
    // The std::less<> comparator lets the string_view be looked up without first building a
    // std::string from it.
    auto entry = SystemObjectMap().find(reader.readStringView());
    if (entry == SystemObjectMap().end())
        return nullptr;
    // The guard is made only for a known name, so an unknown name returns null without touching
    // the depth.
    NestingLevel level(reader);
    return entry->second(reader);
}
