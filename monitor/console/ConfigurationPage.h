#pragma once

// The console's "Configuration" page: the engine's address and port, the engine option
// boxes with their two fields, and the model and process views beside them. The page owns
// its controls (Qt children); the dialog connects their handlers.

#include <QWidget>

class ModelViews;
class QCheckBox;
class QLabel;
class QLineEdit;

class ConfigurationPage : public QWidget
{
    Q_OBJECT

public:
    explicit ConfigurationPage(QWidget *parent = nullptr);

    QLabel *StaticText2 = nullptr;
    QLineEdit *MaskEdit2 = nullptr;
    QLabel *StaticText3 = nullptr;
    QLineEdit *MaskEdit3 = nullptr;
    QCheckBox *CheckBox6 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QCheckBox *CheckBox3 = nullptr;
    QCheckBox *CheckBox4 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QCheckBox *CheckBox5 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLabel *Label7 = nullptr;
    ModelViews *PageControl4 = nullptr;

private:
    QWidget *createConnectionFields();
    QWidget *createOptionBoxes();
    void createOptionFields(QWidget *options);
};
