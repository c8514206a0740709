#pragma once
// Message boxes: a text (literal or by string id), a set of buttons and an icon, answered with the id
// of the button pressed.  They go through the user-interface service (platform/UiService.h): the
// program shows a real box, tests answer from a script.  This header includes no widget header, so
// that the geometry code can report through it.
//
// Inside an incoming call that must return before anything is shown (an automation call from the
// controller), a CDeferMessageBoxes scope turns every box that only informs (OK button alone) into a
// posted one, shown once the call has returned; AfxPostMessageBox posts a box explicitly.

#include "platform/String.h"
#include "platform/Types.h"

#include <functional>

// Buttons.
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_TYPEMASK = 0x000F;
// Icons.
constexpr UINT MB_ICONHAND = 0x0010, MB_ICONSTOP = 0x0010, MB_ICONERROR = 0x0010;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030, MB_ICONWARNING = 0x0030;
constexpr UINT MB_ICONASTERISK = 0x0040, MB_ICONINFORMATION = 0x0040;
constexpr UINT MB_ICONMASK = 0x00F0;
// Default button.
constexpr UINT MB_DEFBUTTON1 = 0x0000;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_DEFBUTTON3 = 0x0200;
constexpr UINT MB_DEFMASK = 0x0F00;

// Answers (also the results of modal dialogs).
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows the text with the application's name as caption.  Without an icon in nType, an OK or
// OK/Cancel box gets the exclamation mark and a Yes/No box the question mark.
int AfxMessageBox(const char* lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));

// Shows the box after the current call has returned; onAnswer, when given, receives the answer.
void AfxPostMessageBox(const char* lpszText, UINT nType = MB_OK, std::function<void(int)> onAnswer = {});
void AfxPostMessageBox(UINT nIDPrompt, UINT nType = MB_OK, std::function<void(int)> onAnswer = {});

// The answer a box gives when nobody can be asked: OK, or Cancel/No where the box has them.
int AfxEscapeAnswer(UINT nType);
// Whether the answer is one of the buttons of the box.
bool AfxIsAnswerOf(UINT nType, int nAnswer);

// While one lives, a box with the OK button alone is posted instead of shown and answers IDOK at once;
// a box that asks a question is still shown, since its caller needs the answer.
class CDeferMessageBoxes {
public:
    CDeferMessageBoxes();
    ~CDeferMessageBoxes();
    CDeferMessageBoxes(const CDeferMessageBoxes&) = delete;
    CDeferMessageBoxes& operator=(const CDeferMessageBoxes&) = delete;
    static bool IsActive();
};
