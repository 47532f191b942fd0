#pragma once

// An object inspector opened for a test, as the transaction editor opens one: its owner keeps
// the window messages it is sent, its socket is the main window's, pointed at a scripted
// server, and the script regenerations and statement editors it asks for are counted (a test
// may show boxes while the script regenerates, as the script's generation does). Also
// the model objects most tests inspect: a business object, a connector and a transformer.

#include "designer/inspector/UIObjectInspector.h"

#include "designer/common/DesignerMessages.h"
#include "model/OBJBusinessObject.h"
#include "model/OBJConditionalObject.h"
#include "model/OBJConnector.h"
#include "model/OBJConnectorObject.h"
#include "model/OBJTransformer.h"
#include "model/Objbusinessobjectfield.h"
#include "model/Objconnectorobjectfield.h"
#include "model/Objservletmethod.h"
#include "model/Objservletparam.h"
#include "tests/designer/DesignerFixture.h"
#include "tests/support/ScriptedServer.h"
#include "widgets/PropertyGrid.h"

#include <QLineEdit>
#include <QPointer>
#include <QStatusBar>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Stands in for the transaction editor: keeps every window message it is sent, with the new
// name of a rename and the window a closing inspector names.
class InspectorOwner : public QWidget
{
public:
    struct Record {
        int number;
        std::string name; // of a rename
        bool operator==(const Record &) const = default;
    };

    bool event(QEvent *event) override
    {
        if (event->type() != WindowMessageEvent::eventType())
            return QWidget::event(event);
        const auto &message = static_cast<const WindowMessageEvent &>(*event);
        const auto *rename = message.lParamAs<TNAMEINFO>();
        records.push_back({ message.message(), rename ? rename->newName : std::string() });
        if (const auto *window = message.lParamAs<QPointer<QObject>>())
            closed.push_back(window->data());
        return true;
    }

    std::vector<Record> records;
    std::vector<QObject *> closed;
};

inline void addParam(
    TServletParamCollection &params, const std::string &code, const std::string &name)
{
    params.add(std::make_unique<TServletParam>(code, name));
}

inline std::unique_ptr<TBusinessObject> businessObject()
{
    auto node = std::make_unique<TBusinessObject>();
    node->setCode("B1");
    node->setName("BusinessObject1");
    node->setHeight(80);
    node->setLeft(10);
    node->setTop(20);
    node->setWidth(120);
    auto a = std::make_unique<TBusinessObjectField>("Mail.Order.A", "A");
    a->setValue("7");
    node->getFields().add(std::move(a));
    node->getFields().add(std::make_unique<TBusinessObjectField>("Mail.Order.B", "B"));
    return node;
}

// Configuration "Port" (5 characters at most) and the hidden "Password", and an object
// "Customer" with a field and a method.
inline std::unique_ptr<TConnector> connectorNode()
{
    auto node = std::make_unique<TConnector>("K1", "Connector1");
    node->setServletHostName("h1");
    node->setServletTypeName("Files");
    node->setServletDisplayName("Files@h1");
    auto customer = std::make_unique<TConnectorObject>(node.get(), "Customer", "Customer");
    customer->getFields().add(std::make_unique<TConnectorObjectField>("Id", "Id"));
    customer->getMethods().add(std::make_unique<TServletMethod>("Send", "Send"));
    node->getConnectorObjects().add(std::move(customer));
    addParam(node->getParams(), "sysConfigParamName0", "Port");
    addParam(node->getParams(), "sysParamValue0", "1");
    addParam(node->getParams(), "sysConfigParamName1", "Password");
    addParam(node->getParams(), "sysParamValue1", "secret");
    addParam(node->getParams(), "sysParamDisplay1", "False");
    addParam(node->getParams(), "sysParamSize0", "5");
    return node;
}

inline std::unique_ptr<TTransformer> transformerNode()
{
    auto node = std::make_unique<TTransformer>("T1", "Transformer1");
    node->setServletHostName("h2");
    node->setServletTypeName("Calc");
    node->setServletDisplayName("Calc@h2");
    node->getMethods().add(std::make_unique<TServletMethod>("Add", "Add"));
    addParam(node->getParams(), "sysConfigParamName0", "Rate");
    return node;
}

class ObjectInspector : public DesignerFixture
{
protected:
    ObjectInspector()
        : main(makeMainWindow())
    {
        main->ClientSocket1().setAddress("127.0.0.1");
        main->ClientSocket1().setPort(server.port());
    }

    ~ObjectInspector() override
    {
        delete inspector.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TfrmObjectInspector *open(TPersistentEx *object)
    {
        InspectorServices services;
        services.socket = &main->ClientSocket1();
        services.regenerateScript = [this] {
            ++regenerations;
            if (whileRegenerating)
                whileRegenerating();
        };
        services.openStatementEditor
            = [this](TConditionalObject &node) { statementEditors.push_back(&node); };
        inspector = new TfrmObjectInspector(&owner, object, services);
        inspector->refreshProperties();
        inspector->show();
        return inspector;
    }

    std::vector<std::string> rowPaths() const
    {
        std::vector<std::string> paths;
        for (PropertyItem *row : inspector->rmInspector1->rows())
            paths.push_back(row->path());
        return paths;
    }

    PropertyItem *row(const char *path) const { return inspector->rmInspector1->row(path); }

    QLineEdit *editRow(const char *path)
    {
        inspector->rmInspector1->setCurrentRow(row(path));
        return qobject_cast<QLineEdit *>(inspector->rmInspector1->editor());
    }

    std::string status() const { return inspector->StatusBar1->currentMessage().toStdString(); }

    ScriptedServer server;
    std::unique_ptr<TfrmMain> main;
    InspectorOwner owner;
    QPointer<TfrmObjectInspector> inspector;
    int regenerations = 0;
    std::function<void()> whileRegenerating; // what the script's generation shows, if anything
    std::vector<TConditionalObject *> statementEditors;
};
