#pragma once
// The scalar types of the framework's interface (32-bit words, BOOL, message parameters, colours) and
// its TRUE/FALSE.  Every header of the stand-in layer takes them from here, so that code written
// against the framework reads as it always did.

#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using BOOL = int;
using UINT = unsigned int;
using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
// Message parameters: wParam unsigned, lParam signed (a rotation bar posts positions down to -180).
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
// An RGB value with red in the low byte.
using COLORREF = uint32_t;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

constexpr WORD LoWord(uintptr_t v) {
    return static_cast<WORD>(v & 0xFFFF);
}
constexpr WORD HiWord(uintptr_t v) {
    return static_cast<WORD>((v >> 16) & 0xFFFF);
}
constexpr WPARAM MakeWParam(WORD lo, WORD hi) {
    return static_cast<WPARAM>(lo) | (static_cast<WPARAM>(hi) << 16);
}
