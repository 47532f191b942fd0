/*
 * Gives every persistent object its code, name and version, files them as two strings and an
 * integer, and renders them as XML elements. Every constructor goes through init, which counts
 * live objects and creates the shared TZlib when none exists. The destructor releases it when the
 * count returns to zero. Codes are taken from the reference factory and given back to it.
 */
#include "OBJPersistentEx.h"

#include "model/OBJReferenceFactory.h"
#include "platform/TFiler.h"
#include "platform/TStream.h"

#include <memory>

namespace
{

// Raised by init and lowered by the destructor; when it falls to zero, the shared zlib is
// released.
int useCount = 0;
std::unique_ptr<TZlib> zlib;

} // namespace

TPersistentEx::TPersistentEx()
{
    init();
}

TPersistentEx::TPersistentEx(std::string code, std::string name)
    : m_code(std::move(code))
    , m_name(std::move(name))
{
    init();
}

TPersistentEx::TPersistentEx(std::string code)
    : m_code(std::move(code))
{
    init();
}

TPersistentEx::TPersistentEx(int n)
    : m_code(std::to_string(n))
{
    init();
}

// Copies the identity, rank, spares and code prefix from source; the modified flag and time stamp
// are not copied, and init counts the new object.
TPersistentEx::TPersistentEx(const TPersistentEx *source)
    : TObject()
    , m_rank(source->m_rank)
    , m_spare1(source->m_spare1)
    , m_spare2(source->m_spare2)
    , m_code(source->m_code)
    , m_name(source->m_name)
    , m_version(source->m_version)
    , m_codePrefix(source->m_codePrefix)
{
    init();
}

TPersistentEx::~TPersistentEx()
{
    if (--useCount == 0)
        zlib.reset();
}

void TPersistentEx::init()
{
    if (!zlib)
        zlib = std::make_unique<TZlib>();
    ++useCount;
}

TPersistentEx &TPersistentEx::operator=(const TPersistentEx &other)
{
    m_code = other.m_code;
    m_name = other.m_name;
    m_version = other.m_version;
    return *this;
}

void TPersistentEx::readData(TReader &reader)
{
    m_code = reader.readString();
    m_name = reader.readString();
    // Only the low byte of the version is kept, as a signed value: 200 reads back as -56.
    m_version = static_cast<std::int8_t>(reader.readInteger());
    m_timeStamp = TDateTime::now();
    m_modified = false;
}

void TPersistentEx::writeData(TWriter &writer) const
{
    writer.writeString(m_code);
    writer.writeString(m_name);
    writer.writeInteger(m_version);
    // Writing counts as saving, so the object is no longer marked modified.
    m_modified = false;
}

void TPersistentEx::writeXML(TStream &stream) const
{
    writeXMLIdentity(stream);
}

int TPersistentEx::showDialog(TObject *, bool)
{
    return 0;
}

std::string TPersistentEx::makeCode()
{
    m_code = TReferenceFactory::instance().newCode(m_codePrefix, 5);
    return m_code;
}

void TPersistentEx::removeCode()
{
    // Gives the code back to the factory but leaves m_code as it is.
    TReferenceFactory::instance().releaseCode(m_code);
}

void TPersistentEx::writeXMLStartTag(TStream &stream, std::string_view tag)
{
    stream.writeText("<");
    stream.writeText(tag);
    stream.writeText(">");
}

void TPersistentEx::writeXMLEndTag(TStream &stream, std::string_view tag)
{
    stream.writeText("</");
    stream.writeText(tag);
    stream.writeText(">");
}

void TPersistentEx::writeXMLContent(TStream &stream, std::string_view tag, std::string_view content)
{
    writeXMLStartTag(stream, tag);
    stream.writeText(content);
    writeXMLEndTag(stream, tag);
}

void TPersistentEx::writeXMLContent(TStream &stream, std::string_view tag, const char *content)
{
    writeXMLContent(stream, tag, std::string_view(content));
}

void TPersistentEx::writeXMLContent(TStream &stream, std::string_view tag, bool content)
{
    // Booleans render as Yes or No, integers in decimal and dates as their short date string.
    writeXMLContent(stream, tag, std::string_view(content ? "Yes" : "No"));
}

void TPersistentEx::writeXMLContent(TStream &stream, std::string_view tag, int content)
{
    writeXMLContent(stream, tag, std::string_view(std::to_string(content)));
}

void TPersistentEx::writeXMLContent(TStream &stream, std::string_view tag, TDateTime content)
{
    writeXMLContent(stream, tag, std::string_view(content.shortDateString()));
}

int TPersistentEx::liveCount()
{
    return useCount;
}

const TZlib *TPersistentEx::sharedZlib()
{
    return zlib.get();
}

void TPersistentEx::writeXMLIdentity(TStream &stream) const
{
    writeXMLContent(stream, "Code", std::string_view(m_code));
    writeXMLContent(stream, "Name", std::string_view(m_name));
    // Cast to int so the byte-sized version prints as a number.
    writeXMLContent(stream, "Version", static_cast<int>(m_version));
}
