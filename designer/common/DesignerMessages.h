#pragma once

// The numbers of the window messages the designer's windows send and post to each other
// (see platform/qt/WindowMessage.h for how they travel), and the rename record.
// 1025 has two meanings: WM_SHOWTOOLBAR to the transaction editor, WM_RESETCOLOR to a grip
// control; each receiver's own message map decides.

#include <string>

class TPersistentEx;

inline constexpr int WM_USER = 1024;

inline constexpr int WM_OPENTRANSACTION = WM_USER; // lParam: TransactionHandover
inline constexpr int WM_SHOWTOOLBAR = WM_USER + 1; // wParam non-zero: show the palette
inline constexpr int WM_RESETCOLOR = WM_USER + 1; // to a grip control: repaint
inline constexpr int WM_RESETTOOL = WM_USER + 2; // to the palette
inline constexpr int WM_OBJECTCHANGED = WM_USER + 3; // posted; lParam: the node
inline constexpr int WM_RENAMEOBJECT = WM_USER + 4; // lParam: TNAMEINFO by value
inline constexpr int WM_INSPECTORCLOSED = WM_USER + 5; // lParam: QPointer<QObject>
inline constexpr int WM_REBUILDCONNECTIONS = WM_USER + 6;
inline constexpr int WM_REFRESHINSPECTOR = WM_USER + 7;
inline constexpr int WM_SCRIPTVIEWERCLOSED = WM_USER + 8;
inline constexpr int WM_SETCANVASCOLOR = WM_USER + 9; // posted; wParam: the TColor
inline constexpr int WM_FREEPANEL = WM_USER + 10; // posted; lParam: QPointer<QObject>
inline constexpr int WM_READONLYSTATUS = WM_USER + 11; // wParam: 1 read-only, 0 not
inline constexpr int WM_REFRESHFIELDVALUES = WM_USER + 12;
inline constexpr int WM_SCRIPTLINEEDITED = WM_USER + 13; // lParam: the line's object
inline constexpr int WM_RECOLORBINDINGS = WM_USER + 14;
inline constexpr int WM_TRANSACTIONRENAMED = WM_USER + 15;

// A rename as the object inspector reports it: the object whose name changes (not owned)
// and its new name. It travels inside the message by value.
struct TNAMEINFO {
    TPersistentEx *object = nullptr;
    std::string newName;
};
