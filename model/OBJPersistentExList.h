#pragma once

// TPersistentExList: the owning collection of model objects, over the element class T. It keeps
// its elements in ascending byte order of their codes (the order of every walk), finds them by
// code or name, lists their names for pick lists, and reads, writes and renders itself as a
// list of the transaction file and the XML form. It owns its elements: remove, clear and the
// destructor delete them. An element whose code changes stays held under the code it had when
// it was added.

#include "model/OBJPersistentEx.h"
#include "model/SYSObjectMapping.h"
#include "platform/TFiler.h"
#include "platform/TStream.h"
#include "platform/TStringList.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

class TBusinessObject;
class TBusinessObjectField;
class TConditionalObject;
class TConnection;
class TConnector;
class TConnectorObject;
class TConnectorObjectField;
class TServletMethod;
class TServletParam;
class TTextObject;
class TTransformer;

template <class T> class TPersistentExList
{
public:
    using Elements = std::map<std::string, std::unique_ptr<T>>;

    // True when the element's name equals the text byte by byte.
    class TNameEquals
    {
    public:
        explicit TNameEquals(std::string text)
            : m_text(std::move(text))
        {
        }
        bool operator()(const T &element) const { return element.getName() == m_text; }

    private:
        std::string m_text;
    };

    // True when the element's name equals the text with both lower-cased.
    class TNameEqualsLower
    {
    public:
        explicit TNameEqualsLower(const std::string &text)
            : m_text(lowerCase(text))
        {
        }
        bool operator()(const T &element) const { return lowerCase(element.getName()) == m_text; }

    private:
        std::string m_text;
    };

    TPersistentExList() = default;
    virtual ~TPersistentExList() = default;
    TPersistentExList(const TPersistentExList &) = delete;
    TPersistentExList &operator=(const TPersistentExList &) = delete;

    // Takes element in under its current code and returns it. When an element with that code
    // is already held, nothing is taken: returns null and element stays with the caller.
    T *add(std::unique_ptr<T> &element)
    {
        T *raw = element.get();
        if (!raw)
            return nullptr;
        const std::string &code = raw->getCode();
        // Files hold elements in code order: appending after the last one needs no search.
        if (m_elements.empty() || m_elements.rbegin()->first < code) {
            m_elements.emplace_hint(m_elements.end(), code, std::move(element));
            return raw;
        }
        auto [place, inserted] = m_elements.try_emplace(code);
        if (!inserted)
            return nullptr;
        place->second = std::move(element);
        return raw;
    }
    // As above; a refused element is deleted.
    T *add(std::unique_ptr<T> &&element) { return add(element); }

    // Deletes every element, in code order.
    void clear()
    {
        if (m_names)
            m_names->clear();
        for (auto &entry : m_elements)
            entry.second.reset();
        m_elements.clear();
    }

    // Deletes the element held under code; nothing happens when none is.
    void remove(const std::string &code)
    {
        auto found = m_elements.find(code);
        if (found == m_elements.end())
            return;
        forgetName(found->second.get());
        m_elements.erase(found);
    }
    // Deletes this element, wherever it is held (also after its code changed).
    void remove(const T *element)
    {
        auto found = m_elements.find(element->getCode());
        if (found == m_elements.end() || found->second.get() != element)
            found = std::find_if(m_elements.begin(), m_elements.end(),
                [element](const auto &entry) { return entry.second.get() == element; });
        if (found == m_elements.end())
            return;
        forgetName(found->second.get());
        m_elements.erase(found);
    }

    // Null when nothing is held under code.
    T *find(const std::string &code) const
    {
        auto found = m_elements.find(code);
        return found == m_elements.end() ? nullptr : found->second.get();
    }
    // The first element in code order whose name is name, or null.
    T *findByName(const std::string &name) const { return findFirst(TNameEquals(name)); }
    // The first element in code order whose name is text ignoring letter case, or null.
    T *findByNameLower(const std::string &text) const requires std::is_same_v<T, TConnector>
    {
        return findFirst(TNameEqualsLower(text));
    }

    // One line per element in code order: its name, with the element attached. The list stays
    // the collection's and is only refilled by the next call; a removed element's line keeps
    // its text but loses its object.
    TStringList &getNames()
    {
        if (!m_names)
            m_names = std::make_unique<TStringList>();
        m_names->clear();
        for (const auto &[code, element] : m_elements)
            m_names->add(element->getName(), element.get());
        return *m_names;
    }

    std::size_t size() const { return m_elements.size(); }
    bool empty() const { return m_elements.empty(); }
    typename Elements::const_iterator begin() const { return m_elements.begin(); }
    typename Elements::const_iterator end() const { return m_elements.end(); }

    // Reads a list of objects; those of class T (or derived) are added, others are dropped.
    // A read error passes on; the elements added so far stay.
    void readData(TReader &reader)
    {
        reader.readListBegin();
        while (!reader.endOfList()) {
            std::unique_ptr<TPersistentEx> object = readObject(reader);
            if (auto *element = dynamic_cast<T *>(object.get())) {
                object.release();
                add(std::unique_ptr<T>(element));
            }
        }
        reader.readListEnd();
    }

    // A list holding, per element in code order, its class name and its data.
    void writeData(TWriter &writer) const
    {
        writer.writeListBegin();
        for (const auto &[code, element] : m_elements) {
            writer.writeString(element->className());
            element->writeData(writer);
        }
        writer.writeListEnd();
    }

    void writeXML(TStream &stream) const
    {
        std::string tag = std::string(T::staticClassName()) + "Collection";
        TPersistentEx::writeXMLStartTag(stream, tag);
        for (const auto &[code, element] : m_elements)
            element->writeXML(stream);
        TPersistentEx::writeXMLEndTag(stream, tag);
    }

private:
    static std::string lowerCase(std::string text)
    {
        std::transform(text.begin(), text.end(), text.begin(),
            [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text;
    }

    template <class Predicate> T *findFirst(const Predicate &predicate) const
    {
        for (const auto &[code, element] : m_elements) {
            if (predicate(*element))
                return element.get();
        }
        return nullptr;
    }

    void forgetName(const T *element)
    {
        for (std::size_t i = 0; m_names && i < m_names->count(); ++i) {
            if (m_names->object(i) == element)
                m_names->setObject(i, nullptr);
        }
    }

    Elements m_elements;
    // Made by the first getNames: most collections (a field's connections) never list names.
    std::unique_ptr<TStringList> m_names;
};

using TBusinessObjectCollection = TPersistentExList<TBusinessObject>;
using TConnectorCollection = TPersistentExList<TConnector>;
using TTextObjectCollection = TPersistentExList<TTextObject>;
using TConditionalObjectCollection = TPersistentExList<TConditionalObject>;
using TTransformerCollection = TPersistentExList<TTransformer>;
using TConnectionCollection = TPersistentExList<TConnection>;
using TBusinessObjectFieldCollection = TPersistentExList<TBusinessObjectField>;
using TConnectorObjectCollection = TPersistentExList<TConnectorObject>;
using TServletParamCollection = TPersistentExList<TServletParam>;
using TConnectorObjectFieldCollection = TPersistentExList<TConnectorObjectField>;
using TServletMethodCollection = TPersistentExList<TServletMethod>;
