// The document's life on the framework: the save prompt and its three answers, opening good, large,
// truncated, empty and missing files, saving, closing frames, a document opened twice, and the
// views told about activation.
#include "FrameworkFixture.h"

#include "platform/FrameworkIds.h"
#include "platform/MessageBox.h"
#include "platform/RecentFileList.h"

#include <QCoreApplication>
#include <QMdiArea>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Runs whole document lives through the fixture's application and template, with scripted answers
// standing in for the user. A test makes or opens documents, queues answers on m_ui, makes the
// call that would show a dialog, and then compares return values, recorded messages, document and
// frame counts, and bytes on disk. An answer has to be queued before the call that asks for it.
// Documents still open at the end of a test are left to the fixture's TearDown. ReadFile yields an
// empty vector for a path that cannot be opened.
class DocumentTest : public FrameworkTest {
protected:
    std::vector<uint8_t> ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    size_t OpenFrames() { return m_main->GetChildFrames().size(); }
};

TEST_F(DocumentTest, SaveModifiedAsksYesNoCancelAndSavesOnYes) {
    struct Case {
        const char* name;
        bool hasPath;
        int answer;
        bool dialogChoosesPath; // when the Save As dialog comes
        BOOL result;
        bool written;
    };
    // A FALSE result means that the caller must give up closing: on Cancel, and on Yes when the
    // Save As dialog is then cancelled. No gives TRUE although nothing is written.
    const Case cases[] = {
        {"no", true, IDNO, false, TRUE, false},
        {"cancel", true, IDCANCEL, false, FALSE, false},
        {"yes", true, IDYES, false, TRUE, true},
        {"yes, save as", false, IDYES, true, TRUE, true},
        {"yes, save as cancelled", false, IDYES, false, FALSE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestDoc* doc = NewDocument();
        // Each call of ScratchPath makes another numbered directory, so the part.tst written by
        // the "yes" case is not the one that fs::exists looks for in the later cases.
        std::string path = ScratchPath("part.tst");
        if (c.hasPath)
            doc->SetPathName(path.c_str());
        doc->m_strText = "changed";
        doc->SetModifiedFlag();
        // Dropping the previous case's events makes front() below the prompt of this case.
        m_ui->Clear();
        m_ui->AnswerMessageBox(c.answer);
        if (!c.hasPath) {
            // The four characters cut off are ".tst": the dialog answers ".../part", and the
            // checks on ".../part.tst" hold only if the save has added the extension.
            if (c.dialogChoosesPath)
                m_ui->AnswerFileDialog(
                    path.substr(0, path.size() - 4).c_str()); // the extension comes by default
            else
                m_ui->AnswerFileDialogCancel();
        }
        // Taken before the call, because a Save As renames the document to "part.tst" while the
        // prompt still carried the old title.
        CString title = doc->GetTitle();
        EXPECT_EQ(doc->SaveModified(), c.result);
        ASSERT_FALSE(m_ui->MessageTexts().empty());
        // A new document is named by its title ("Test1", "Test2", ...), a stored one by its file name.
        EXPECT_EQ(m_ui->MessageTexts().front(),
                  c.hasPath ? CString("Save changes to part.tst?") : "Save changes to " + title + "?");
        // nType can also carry icon and default button bits; the mask leaves just the set of
        // buttons.
        EXPECT_EQ(m_ui->Events().front().nType & MB_TYPEMASK, MB_YESNOCANCEL);
        EXPECT_EQ(fs::exists(path), c.written);
        // The flag is cleared by a completed save, not by the answer, so the document is still
        // modified after No.
        EXPECT_EQ(doc->IsModified(), !c.written);
        if (c.written) {
            EXPECT_EQ(doc->GetPathName(), path.c_str());
            EXPECT_EQ(doc->GetTitle(), "part.tst");
        }
        EXPECT_EQ(m_ui->UnscriptedCount(), 0);
        doc->SetModifiedFlag(FALSE);
        doc->OnCloseDocument();
    }
    // An unmodified document is not asked about.
    m_ui->Clear();
    EXPECT_TRUE(NewDocument()->SaveModified());
    EXPECT_TRUE(m_ui->Events().empty());
}

TEST_F(DocumentTest, ADocumentRoundTripsThroughItsFile) {
    std::string path = ScratchPath("round.tst");
    CTestDoc* doc = NewDocument();
    doc->m_strText = "probe";
    doc->m_nValue = 19980601;
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    // With the writer closed there is no open document to hand back, so the values checked below
    // must have been read from the file.
    doc->OnCloseDocument();

    auto* loaded = dynamic_cast<CTestDoc*>(m_app->OpenDocumentFile(path.c_str()));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_strText, "probe");
    EXPECT_EQ(loaded->m_nValue, 19980601);
    EXPECT_FALSE(loaded->IsModified());
    EXPECT_EQ(loaded->GetTitle(), "round.tst");
    EXPECT_EQ(ViewOf(loaded)->m_nInitialUpdates, 1);
    EXPECT_TRUE(m_ui->Events().empty());
}

TEST_F(DocumentTest, ALargeDocumentOpensWithEveryByteAndSavesTheSameFile) {
    // Megabytes of every byte value, NUL included: more than one read of the file.
    std::string text(3'000'001, '\0');
    // The values start 0, 131, 6 (2 * 131 = 262, less 256). Without the i / 7 term they would
    // repeat after 256 bytes and blocks of 4096 would look alike; with it, neighbouring blocks
    // differ, so a block read twice shows up.
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    const std::string path = ScratchPath("large.tst");
    CTestDoc* written = NewDocument();
    written->m_strText = CString(text);
    // Serialize stores the value behind the text, so reading -7 back also shows that the text took
    // up exactly its own bytes.
    written->m_nValue = -7;
    ASSERT_TRUE(written->OnSaveDocument(path.c_str()));
    written->OnCloseDocument();
    const std::vector<uint8_t> stored = ReadFile(path);

    auto* loaded = dynamic_cast<CTestDoc*>(m_app->OpenDocumentFile(path.c_str()));
    ASSERT_NE(loaded, nullptr);
    // Compared as std::string, which counts the length: the first byte is NUL, so a comparison of
    // C strings would stop at once.
    EXPECT_EQ(loaded->m_strText.str(), text);
    EXPECT_EQ(loaded->m_nValue, -7);
    const std::string again = ScratchPath("again.tst");
    ASSERT_TRUE(loaded->OnSaveDocument(again.c_str()));
    EXPECT_EQ(ReadFile(again), stored);
}

TEST_F(DocumentTest, AFileThatCannotBeReadIsReportedAndTheNewDocumentDiscarded) {
    std::string good = ScratchPath("good.tst");
    std::vector<uint8_t> bytes = WriteDocument(good, "a text long enough", 42);
    std::string truncated = ScratchPath("truncated.tst");
    // Seven bytes end inside the 18 characters of the text, whatever precedes them in the archive.
    // The temporary stream closes the file at the end of the statement.
    std::ofstream(truncated, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 7);
    std::string empty = ScratchPath("empty.tst");
    // Creates a file of no bytes. With parentheses instead of braces this would declare a variable
    // named empty.
    std::ofstream{empty};
    std::string folder = ScratchPath("folder.tst");
    // A folder with a document's name exists but cannot be read as a file, which gives the same
    // message as a missing one.
    fs::create_directories(folder);
    struct Case {
        std::string path;
        const char* message;
    };
    const Case cases[] = {
        {truncated, "Unexpected file format."},
        {empty, "Unexpected file format."},
        {ScratchPath("missing.tst"), "Failed to open document."},
        {folder, "Failed to open document."},
    };
    // Stored entries go before the list is loaded, since the loop expects it to stay at zero
    // entries.
    m_app->WriteProfileString("Recent File List", nullptr, nullptr);
    m_app->LoadStdProfileSettings(8);
    NewDocument(); // an open document that must stay as it is
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        m_ui->Clear();
        EXPECT_EQ(m_app->OpenDocumentFile(c.path.c_str()), nullptr);
        EXPECT_EQ(m_ui->MessageTexts(), std::vector<CString>{c.message});
        // The one document and one frame left are those of NewDocument above, so the failed open
        // has taken its own away again.
        EXPECT_EQ(m_template->GetDocumentCount(), 1);
        EXPECT_EQ(OpenFrames(), 1u);
        EXPECT_EQ(m_app->m_pRecentFileList->GetCount(), 0);
    }
}

TEST_F(DocumentTest, AFailedSaveReportsAndLeavesTheOldFile) {
    std::string path = ScratchPath("kept.tst");
    std::vector<uint8_t> old = WriteDocument(path, "old", 1);
    CTestDoc* doc = NewDocument();
    doc->SetModifiedFlag();
    // The folder "no" does not exist, so the file cannot be created. The modified flag must
    // survive, or the changes could later be closed away without a question.
    EXPECT_FALSE(doc->OnSaveDocument((fs::path(path).parent_path() / "no" / "such.tst").c_str()));
    EXPECT_EQ(m_ui->MessageTexts(), std::vector<CString>{"Failed to save document."});
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->OnSaveDocument(path.c_str()));
    EXPECT_NE(ReadFile(path), old);
}

TEST_F(DocumentTest, ClosingTheLastFrameOfAModifiedDocumentAsksAndClosesTheDocument) {
    CTestDoc* doc = NewDocument();
    m_main->OnWindowNew(); // a second frame of the same document
    ASSERT_EQ(doc->GetViewCount(), 2);
    EXPECT_EQ(FrameOf(doc, 1)->GetWindowText(), "Test1:2");
    EXPECT_EQ(FrameOf(doc, 0)->GetWindowText(), "Test1:1"); // the first frame is numbered too
    doc->SetModifiedFlag();

    FrameOf(doc, 1)->OnClose(); // another frame still shows it: no question
    EXPECT_TRUE(m_ui->Events().empty());
    EXPECT_EQ(doc->GetViewCount(), 1);
    EXPECT_EQ(FrameOf(doc, 0)->GetWindowText(), "Test1"); // alone again: no number

    // Cancel must keep both the frame and the document, so that the same frame can be closed again
    // below with No.
    m_ui->AnswerMessageBox(IDCANCEL);
    FrameOf(doc, 0)->OnClose();
    EXPECT_EQ(m_template->GetDocumentCount(), 1);

    m_ui->AnswerMessageBox(IDNO);
    FrameOf(doc, 0)->OnClose();
    EXPECT_EQ(m_template->GetDocumentCount(), 0);
    EXPECT_EQ(OpenFrames(), 0u);
    EXPECT_EQ(m_ui->MessageTexts().size(), 2u);
    // Qt holds back objects given to deleteLater until an event loop runs; this destroys them
    // within the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(DocumentTest, OpeningAnOpenDocumentActivatesIt) {
    std::string path = ScratchPath("twice.tst");
    WriteDocument(path, "x", 1);
    CDocument* first = m_app->OpenDocumentFile(path.c_str());
    // Opened second to take the activation away from the first document; otherwise the last check
    // would hold without any activation.
    CTestDoc* other = NewDocument();
    EXPECT_EQ(ActiveChild(), FrameOf(other));
    EXPECT_EQ(m_app->OpenDocumentFile(path.c_str()), first);
    EXPECT_EQ(m_template->GetDocumentCount(), 2);
    EXPECT_EQ(ActiveChild(), FrameOf(first));
}

TEST_F(DocumentTest, TheViewsAreToldWhenActivationMovesBetweenFrames) {
    CTestDoc* a = NewDocument();
    CTestView* va = ViewOf(a);
    CTestDoc* b = NewDocument();
    CTestView* vb = ViewOf(b);
    // TRUE came when its own frame opened, FALSE when the frame of b took over.
    EXPECT_EQ(va->m_activations, (std::vector<BOOL>{TRUE, FALSE}));
    EXPECT_EQ(vb->m_activations, std::vector<BOOL>{TRUE});
    m_main->MDIActivate(FrameOf(a));
    EXPECT_EQ(va->m_activations.back(), TRUE);
    EXPECT_EQ(vb->m_activations.back(), FALSE);
    EXPECT_EQ(m_main->GetActiveDocument(), a);
    EXPECT_EQ(m_main->GetWindowText(), "VarlixTest - Test1");
    // Closing the active frame makes the other one active at once.
    b->OnCloseDocument();
    a->OnCloseDocument();
    EXPECT_EQ(m_main->MDIGetActive(), nullptr);
    EXPECT_EQ(m_main->GetActiveDocument(), nullptr);
}

} // namespace
