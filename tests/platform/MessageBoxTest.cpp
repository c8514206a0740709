// Message boxes through the recorder: texts by id and literal, buttons and default icons, answers
// from the script, the answer of an unscripted or impossible one; boxes deferred until the current
// call has returned.
#include "platform/MessageBox.h"

#include "platform/FrameworkIds.h"
#include "platform/Guard.h"
#include "platform/Message.h"
#include "platform/StringTable.h"
#include "platform/UiRecorder.h"
#include "platform/WinApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

TEST(MessageBox, AnswersComeFromTheScriptAndEveryBoxIsRecorded) {
    CWinApp app("Varlix");
    CUiRecorder ui;
    ui.AnswerMessageBox(IDYES);
    ui.AnswerMessageBox(IDCANCEL);
    EXPECT_EQ(AfxMessageBox(AFX_IDP_ASK_TO_SAVE, MB_YESNOCANCEL), IDYES);
    EXPECT_EQ(AfxMessageBox("Cannot create bitmap", MB_OKCANCEL | MB_ICONHAND), IDCANCEL);
    ASSERT_EQ(ui.Events().size(), 2u);
    EXPECT_EQ(ui.Events()[0].text, "Save changes to %1?");
    EXPECT_EQ(ui.Events()[0].caption, "Varlix");
    EXPECT_EQ(ui.Events()[0].nType, MB_YESNOCANCEL | MB_ICONQUESTION); // the default icon of a question
    EXPECT_EQ(ui.Events()[1].nType, MB_OKCANCEL | MB_ICONHAND);        // an icon given stays
    EXPECT_EQ(ui.UnscriptedCount(), 0);
    EXPECT_EQ(ui.PendingAnswers(), 0u);
}

TEST(MessageBox, WithoutAScriptedAnswerTheBoxGetsItsEscapeAnswer) {
    struct Case {
        UINT nType;
        int scripted; // 0: none
        int answer;
    };
    const Case cases[] = {
        {MB_OK, 0, IDOK},       {MB_OKCANCEL, 0, IDCANCEL},
        {MB_YESNO, 0, IDNO},    {MB_YESNOCANCEL, 0, IDCANCEL},
        {MB_YESNO, IDOK, IDNO}, {MB_OK, IDYES, IDOK},
    };
    for (const Case& c : cases) {
        CUiRecorder ui;
        if (c.scripted)
            ui.AnswerMessageBox(c.scripted);
        EXPECT_EQ(AfxMessageBox("?", c.nType), c.answer) << c.nType;
        EXPECT_EQ(ui.UnscriptedCount(), 1);
    }
}

TEST(MessageBox, AnInformingBoxInADeferredScopeIsShownAfterTheCallReturns) {
    CUiRecorder ui;
    std::vector<int> answers;
    {
        CDeferMessageBoxes defer;
        EXPECT_EQ(AfxMessageBox(61546, MB_OK), IDOK);
        ui.AnswerMessageBox(IDNO);
        // A question needs its answer now, deferred or not.
        EXPECT_EQ(AfxMessageBox("Continue?", MB_YESNO), IDNO);
        AfxPostMessageBox("later", MB_OKCANCEL, [&](int a) { answers.push_back(a); });
        EXPECT_EQ(ui.MessageTexts(), std::vector<CString>{"Continue?"});
    }
    EXPECT_FALSE(CDeferMessageBoxes::IsActive());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(ui.MessageTexts(),
              (std::vector<CString>{
                  "Continue?", "The projection plane is not set!\nMeasurement can not continue.", "later"}));
    EXPECT_EQ(answers, std::vector<int>{IDCANCEL});
}

TEST(MessageBox, TheFrameworksHandlerReportsWhatTheLayerRaised) {
    CUiRecorder ui;
    EXPECT_FALSE(AfxCallGuarded([] { throw CArchiveException(CArchiveException::endOfFile, "short"); }));
    EXPECT_FALSE(AfxCallGuarded([] { throw std::bad_alloc(); }));
    EXPECT_TRUE(AfxCallGuarded([] {}));
    // A handler run from the event loop is guarded as well; the loop goes on.
    int after = 0;
    AfxPostCallback([] { throw CMemoryException(); });
    AfxPostCallback([&] { ++after; });
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(after, 1);
    EXPECT_EQ(ui.MessageTexts(),
              (std::vector<CString>{"Command failed.", "Out of memory.", "Out of memory."}));
}

} // namespace
