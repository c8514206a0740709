#pragma once
// The framework's virtual-key codes and mouse-message flags, and how Qt's key and mouse events map to
// them.  Views take their keys as (virtual key, repeat count, flags) and their mouse messages as
// (flags, x, y), whatever toolkit delivers them.  The keypad's digits are their own keys only with
// Num Lock on; with it off the keypad's arrows and page keys are the plain ones.

#include "platform/Types.h"

class QKeyEvent;
class QMouseEvent;

constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_NUMPAD0 = 0x60; // VK_NUMPAD0 + n for the keypad digit n
constexpr UINT VK_NUMPAD2 = 0x62;
constexpr UINT VK_NUMPAD3 = 0x63;
constexpr UINT VK_NUMPAD4 = 0x64;
constexpr UINT VK_NUMPAD6 = 0x66;
constexpr UINT VK_NUMPAD8 = 0x68;
constexpr UINT VK_NUMPAD9 = 0x69;

// Key flags: the key was down before this message (an auto-repeat).
constexpr UINT KF_REPEAT_BIT = 0x4000;

// Mouse flags: buttons and modifier keys held.
constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;
constexpr UINT MK_MBUTTON = 0x0010;

// The virtual key of a key event; 0 for a key the views do not know.
UINT AfxVirtualKeyOf(const QKeyEvent* pEvent);
// The key flags of a key event (KF_REPEAT_BIT for an auto-repeat).
UINT AfxKeyFlagsOf(const QKeyEvent* pEvent);
// The MK_* flags of a mouse event: the buttons held after it and the modifiers.
UINT AfxMouseFlagsOf(const QMouseEvent* pEvent);
