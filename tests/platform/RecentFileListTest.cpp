// The recent-file list: most recent first, a path added again moves to the top, eight entries at
// most, kept in the profile; its File menu entries; opening an entry, and one that no longer opens.
#include "FrameworkFixture.h"

#include "platform/FrameworkIds.h"
#include "platform/MessageBox.h"
#include "platform/RecentFileList.h"

#include <QMenu>

namespace {

class RecentFileListTest : public FrameworkTest {
protected:
    // The base class makes m_app, so its SetUp runs first. The section is removed before the
    // settings are loaded; the other way round the list would start with entries of an earlier
    // test.
    void SetUp() override {
        FrameworkTest::SetUp();
        m_app->WriteProfileString("Recent File List", nullptr, nullptr);
        m_app->LoadStdProfileSettings(8);
    }
    std::vector<CString> Names(const CRecentFileList& list) {
        std::vector<CString> names;
        // GetSize counts the slots, filled or not, so empty ones are skipped to leave just the
        // names in their order.
        for (int i = 0; i < list.GetSize(); ++i)
            if (!list[i].IsEmpty())
                names.push_back(list[i]);
        return names;
    }
    // The File popup as it looks when it opens.
    CMenu* OpenFileMenu() {
        CMenu* file = m_main->GetMenu()->GetSubMenu(0);
        // The entries are brought up to date when the popup opens, so a test has to call this
        // again after it changes the list.
        CMenu::RunInitMenuPopup(file->GetSafeMenu());
        return file;
    }
};

TEST_F(RecentFileListTest, MostRecentFirstDuplicatesToTheTopEightAtMost) {
    CRecentFileList& list = *m_app->m_pRecentFileList;
    // Ten additions to eight slots push out 1 and 2 and leave 10 down to 3. Adding 5 again moves
    // it to the front without losing another entry.
    for (int i = 1; i <= 10; ++i)
        list.Add(("/p/" + std::to_string(i) + ".qvt").c_str());
    list.Add("/p/5.qvt");
    EXPECT_EQ(Names(list), (std::vector<CString>{"/p/5.qvt", "/p/10.qvt", "/p/9.qvt", "/p/8.qvt", "/p/7.qvt",
                                                 "/p/6.qvt", "/p/4.qvt", "/p/3.qvt"}));
    // Index 1 holds "/p/10.qvt"; once it is removed the later entries move up by one, so
    // "/p/9.qvt" takes its place and seven remain.
    list.Remove(1);
    EXPECT_EQ(list[1], "/p/9.qvt");
    EXPECT_EQ(list.GetCount(), 7);
    // An index outside the list gives an empty string, on either side of the range.
    EXPECT_EQ(list[-1], "");
    EXPECT_EQ(list[99], "");

    // Another start reads the same list.
    CRecentFileList again(ID_FILE_MRU_FILE1, "Recent File List", "File%d", 8);
    // Nothing here asks the first list to save itself, so equal names show that its changes had
    // already reached the profile.
    again.ReadList();
    EXPECT_EQ(Names(again), Names(list));
    EXPECT_EQ(m_app->GetProfileString("Recent File List", "File1"), "/p/5.qvt");
}

TEST_F(RecentFileListTest, TheFileMenuShowsTheEntriesOrItsPlaceholder) {
    CMenu* file = OpenFileMenu();
    CString text;
    file->GetMenuString(ID_FILE_MRU_FILE1, text, MF_BYCOMMAND);
    EXPECT_EQ(text, "Recent File");
    // With no entries the placeholder keeps the first command id but cannot be chosen.
    EXPECT_FALSE(file->GetItemAction(ID_FILE_MRU_FILE1, MF_BYCOMMAND)->isEnabled());

    m_app->AddToRecentFileList("/p/a.qvt");
    m_app->AddToRecentFileList("/p/R&D.qvt");
    file = OpenFileMenu();
    const UINT count = file->GetMenuItemCount();
    std::vector<CString> items;
    for (UINT i = 0; i < count; ++i) {
        file->GetMenuString(i, text, MF_BYPOSITION);
        items.push_back(text);
    }
    // A single "&" marks the access key in a menu text, so the one in "R&D" is doubled to be shown
    // as itself. The empty texts are the separators.
    EXPECT_EQ(items, (std::vector<CString>{"&New\tCtrl+N", "&Open...\tCtrl+O", "", "&1 /p/R&&D.qvt",
                                           "&2 /p/a.qvt", "", "E&xit"}));
    // Positions count from 0, so 4 is the second file, whose id is one past the first.
    EXPECT_EQ(file->GetMenuItemID(4), ID_FILE_MRU_FILE1 + 1);
    EXPECT_TRUE(file->GetItemAction(ID_FILE_MRU_FILE1, MF_BYCOMMAND)->isEnabled());
}

TEST_F(RecentFileListTest, OpeningAnEntryMovesItUpAndOneThatFailsLeavesTheList) {
    std::string path = ScratchPath("recent.tst");
    WriteDocument(path, "r", 1);
    m_app->AddToRecentFileList(path.c_str());
    m_app->AddToRecentFileList("/no/such/file.tst");
    // The missing file was added last and sits at index 0, so id + 1 means recent.tst. Opening it
    // swaps the two, and the same id means the missing file below.
    EXPECT_TRUE(m_app->OnOpenRecentFile(ID_FILE_MRU_FILE1 + 1));
    EXPECT_EQ((*m_app->m_pRecentFileList)[0], path.c_str());
    EXPECT_EQ(m_template->GetDocumentCount(), 1);

    // The command counts as handled although the document did not open; the failure shows in the
    // message and in the entry's removal.
    EXPECT_TRUE(m_main->SendCommand(ID_FILE_MRU_FILE1 + 1));
    EXPECT_EQ(m_ui->MessageTexts(), std::vector<CString>{"Failed to open document."});
    EXPECT_EQ(m_app->m_pRecentFileList->GetCount(), 1);
    // An empty slot opens nothing.
    EXPECT_TRUE(m_app->OnOpenRecentFile(ID_FILE_MRU_FILE1 + 5));
    EXPECT_EQ(m_template->GetDocumentCount(), 1);
}

} // namespace
