#pragma once

// TPersistentEx: the root class of every model object (nodes, connections, catalogue items,
// the transaction). It holds the object's code (its key in every collection), name, version,
// rank and time stamp, reads and writes its part of the transaction file, and renders its
// identity as XML. Model objects live on the heap and are owned by a collection or by the
// object holding them; never copy one by value.

#include "platform/TDateTime.h"
#include "platform/TObject.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class TReader;
class TStream;
class TStringList;
class TWriter;

// The shared compression state every model object refers to; kept while any model object
// lives. Nothing in the program uses its contents.
struct TZlib {
    std::array<char, 65536> buffer {};
    std::function<void(int)> progressHook;
    std::function<void(const std::string &, int)> messageHook;
};

class TPersistentEx : public TObject
{
public:
    TPersistentEx();
    TPersistentEx(std::string code, std::string name);
    explicit TPersistentEx(std::string code);
    // The code is n in decimal.
    explicit TPersistentEx(int n);
    // Copies rank, spare values, code, name, version and code prefix of source.
    explicit TPersistentEx(const TPersistentEx *source);
    TPersistentEx(const TPersistentEx &) = delete;
    ~TPersistentEx() override;

    // The name of the object's most derived class ("TBusinessObject"), as the file stores it.
    virtual const char *className() const { return "TPersistentEx"; }

    virtual std::string getGroupString() const { return m_code; }
    // Copies code, name and version only.
    virtual TPersistentEx &operator=(const TPersistentEx &other);
    virtual void setFullList(TStringList *list) { m_fullList = list; }
    virtual void setSubsetList(TStringList *list) { m_subsetList = list; }
    virtual void setRank(short value) { m_rank = value; }
    virtual void decRank(short value) { m_rank = static_cast<short>(m_rank - value); }
    virtual void incRank(short value) { m_rank = static_cast<short>(m_rank + value); }
    virtual void readData(TReader &reader);
    virtual void writeData(TWriter &writer) const;
    virtual void writeXML(TStream &stream) const;
    // Kept by every class; shows nothing and returns 0.
    virtual int showDialog(TObject *owner, bool flag);
    // Replaces the code by a fresh one from the reference factory and returns it. Collections
    // holding the object keep it under the code it had when it was added.
    virtual std::string makeCode();

    const std::string &getName() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string &getCode() const { return m_code; }
    void setCode(std::string code) { m_code = std::move(code); }
    std::int8_t getVersion() const { return m_version; }
    void setVersion(std::int8_t version) { m_version = version; }
    short getRank() const { return m_rank; }
    TDateTime getTimeStamp() const { return m_timeStamp; }
    const std::string &getCodePrefix() const { return m_codePrefix; }
    // Gives the code back to the reference factory, which may issue it again.
    void removeCode();

    static void writeXMLStartTag(TStream &stream, std::string_view tag);
    static void writeXMLEndTag(TStream &stream, std::string_view tag);
    static void writeXMLContent(TStream &stream, std::string_view tag, std::string_view content);
    static void writeXMLContent(TStream &stream, std::string_view tag, const char *content);
    // "Yes" or "No".
    static void writeXMLContent(TStream &stream, std::string_view tag, bool content);
    static void writeXMLContent(TStream &stream, std::string_view tag, int content);
    // The date in the short date form.
    static void writeXMLContent(TStream &stream, std::string_view tag, TDateTime content);

    // Model objects alive now, and the shared state they keep (null while none lives).
    static int liveCount();
    static const TZlib *sharedZlib();

protected:
    // The writers set the version they write (0 for most classes, 1 before XML) on a
    // constant object, as the file format has always done.
    void storeVersion(std::int8_t version) const { m_version = version; }
    // The identity part of the XML form: code, name, version.
    void writeXMLIdentity(TStream &stream) const;

private:
    void init();

    TDateTime m_timeStamp;
    mutable bool m_modified = false;
    short m_rank = 0;
    short m_spare1 = 0;
    short m_spare2 = 0;
    std::string m_code;
    std::string m_name;
    mutable std::int8_t m_version = 0;
    std::string m_codePrefix;
    TStringList *m_fullList = nullptr; // not owned
    TStringList *m_subsetList = nullptr; // not owned
};
