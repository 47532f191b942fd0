/*
 * Builds the configuration page: a left column with the host and port fields above the option
 * boxes, and the model views on the right. The constructor makes the connection fields, then the
 * option boxes, then the views, and lays them out side by side. createOptionBoxes makes the mail
 * and count fields through createOptionFields before it builds its grid, because that grid places
 * them next to their boxes. Each control is a Qt child of the page or of one of its inner widgets.
 */
#include "monitor/console/ConfigurationPage.h"

#include "monitor/console/ConsoleControls.h"
#include "monitor/views/ModelViews.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace ConsoleControls;

ConfigurationPage::ConfigurationPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet2"));
    QWidget *fields = createConnectionFields();
    QWidget *options = createOptionBoxes();
    PageControl4 = new ModelViews(this);
    auto *left = new QVBoxLayout;
    left->addWidget(fields);
    left->addSpacing(8);
    left->addWidget(options);
    // The stretch below the options keeps the fields and boxes at the top of the column when the
    // page is taller than they need.
    left->addStretch();
    auto *layout = new QHBoxLayout(this);
    // Both sides take stretch factor 1, so extra width is split evenly between the left column and
    // the views.
    layout->addLayout(left, 1);
    layout->addWidget(PageControl4, 1);
}

QWidget *ConfigurationPage::createConnectionFields()
{
    auto *fields = new QWidget(this);
    StaticText2 = label(fields, "StaticText2", QStringLiteral("Host Name"));
    MaskEdit2 = named<QLineEdit>(fields, "MaskEdit2");
    MaskEdit2->setToolTip(
        QStringLiteral("Type in here the host name on which the exngine is running"));
    StaticText3 = label(fields, "StaticText3", QStringLiteral("Port number"));
    MaskEdit3 = named<QLineEdit>(fields, "MaskEdit3");
    MaskEdit3->setToolTip(QStringLiteral("Type in here the port number for the engine service"));
    // Four places, each a digit or a blank; the blanks are part of the text.
    MaskEdit3->setMaxLength(4);
    // Together with the length cap, a text such as "  80" or "8080" is accepted, while "8a" or
    // "12345" is refused as it is typed.
    MaskEdit3->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9 ]{0,4}")), MaskEdit3));
    // The port starts as four blanks, every place empty; the pattern allows blanks, so this text
    // passes the validator.
    MaskEdit3->setText(QStringLiteral("    "));
    setBase(MaskEdit2, YellowBase);
    setBase(MaskEdit3, YellowBase);
    auto *layout = new QGridLayout(fields);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(StaticText2, 0, 0);
    layout->addWidget(MaskEdit2, 0, 1);
    layout->addWidget(StaticText3, 1, 0);
    layout->addWidget(MaskEdit3, 1, 1);
    return fields;
}

QWidget *ConfigurationPage::createOptionBoxes()
{
    auto *options = new QWidget(this);
    // Each box is created under the options widget with its legacy name as objectName; an empty
    // hint leaves the box without a tooltip, as with CheckBox1.
    auto box = [options](const char *name, const QString &text, const QString &hint) {
        auto *result = named<QCheckBox>(options, name);
        result->setText(text);
        result->setToolTip(hint);
        return result;
    };
    CheckBox6 = box("CheckBox6", QStringLiteral("Use encryption"),
        QStringLiteral("When enableddata transmitted though the network during a "
                       "transaction will be encrypted."));
    CheckBox1 = box("CheckBox1", QStringLiteral("Transaction mode"), QString());
    CheckBox2 = box("CheckBox2", QStringLiteral("Audit trail"),
        QStringLiteral("When eanble an audit trail of the data exchanges during "
                       "each transaction is maintained on the host running the "
                       "Engine."));
    CheckBox3 = box("CheckBox3", QStringLiteral("Restart connectors"),
        QStringLiteral("When enabled the Engine will send a messages to node "
                       "controllers to start and re-start servlets as required."));
    CheckBox4 = box("CheckBox4", QStringLiteral("E-mail on failure"),
        QStringLiteral("Check after having provided an e-mail address. When enabled "
                       "an e-mail will be sent to the address provided after each "
                       "failure of a transaction"));
    CheckBox5 = box("CheckBox5", QStringLiteral("Halt system after"),
        QStringLiteral("Check after having entered a number (1-n) for the limit of "
                       "failed transaction before Engine services are shut down"));
    // The two fields have to exist here, before the layout below adds Edit2 and Edit1 to the grid.
    createOptionFields(options);

    auto *layout = new QGridLayout(options);
    layout->setContentsMargins(0, 0, 0, 0);
    // The first four boxes span all three columns; in the last two rows the box sits in column 0
    // with its field beside it, the address spanning columns 1 and 2 and the count sharing its row
    // with Label7.
    layout->addWidget(CheckBox6, 0, 0, 1, 3);
    layout->addWidget(CheckBox1, 1, 0, 1, 3);
    layout->addWidget(CheckBox2, 2, 0, 1, 3);
    layout->addWidget(CheckBox3, 3, 0, 1, 3);
    layout->addWidget(CheckBox4, 4, 0);
    layout->addWidget(Edit2, 4, 1, 1, 2);
    layout->addWidget(CheckBox5, 5, 0);
    layout->addWidget(Edit1, 5, 1);
    layout->addWidget(Label7, 5, 2);
    return options;
}

// The failure-mail address and the failure count that go with two of the option boxes.
void ConfigurationPage::createOptionFields(QWidget *options)
{
    Edit2 = named<QLineEdit>(options, "Edit2");
    Edit2->setText(QStringLiteral("support@zarnith.example"));
    // Both fields start greyed, each already holding its default text.
    Edit2->setEnabled(false);
    Edit1 = named<QLineEdit>(options, "Edit1");
    Edit1->setText(QStringLiteral("1"));
    Edit1->setEnabled(false);
    // The count is a short number, so its field is kept narrow, leaving column 2 free for the
    // label beside it.
    Edit1->setMaximumWidth(40);
    Label7 = label(options, "Label7", QStringLiteral("Failed transaction/s"));
    setBase(Edit1, YellowBase);
    setBase(Edit2, YellowBase);
    // Each field follows its box when tabbing through the options.
    setTabOrder(CheckBox4, Edit2);
    setTabOrder(Edit2, CheckBox5);
    setTabOrder(CheckBox5, Edit1);
}
