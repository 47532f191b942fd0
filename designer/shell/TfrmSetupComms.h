#pragma once

// The communication setup dialog: the server's host name or its address, and its port.
// Typing in one of the two fields empties the other (the address field shows "0.0.0.0"
// when it is empty); the host wins when both are filled. The port is a whole number from 1
// to 65535, so applying the dialog can never fail half-way. Its placement is kept in the
// settings file. It only reads from and writes to the socket it is given.

#include <QDialog>

class ClientSocket;
class FormStorage;
class IpEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TfrmSetupComms : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSetupComms(QWidget *owner);

    // Fills the fields from the socket: its host when it has one, else its address.
    void loadFrom(const ClientSocket &socket);
    // Gives the socket the host (emptying its address) or the address (emptying its host),
    // and the port.
    void applyTo(ClientSocket &socket) const;

    QLineEdit *ebHost = nullptr;
    IpEdit *ebIP = nullptr;
    QSpinBox *ebPort = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    FormStorage *FormPlacement1 = nullptr;

private:
    void createFields();
    void createButtons();
    void createPlacementStorage();
    void ebHostChange();
    void ebIPChange();

    bool m_emptyingOther = false;
};
