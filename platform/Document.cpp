// The document's life: views, title and path, new, open, save, the save prompt and closing.
#include "platform/Document.h"

#include "platform/Archive.h"
#include "platform/DocTemplate.h"
#include "platform/FrameWnd.h"
#include "platform/FrameworkIds.h"
#include "platform/MessageBox.h"
#include "platform/ParallelRanges.h"
#include "platform/StringTable.h"
#include "platform/View.h"
#include "platform/WaitCursor.h"
#include "platform/WinApp.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <new>
#include <vector>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

// clang-format off
BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_CLOSE, &CDocument::OnFileClose)
    ON_COMMAND(ID_FILE_SAVE, &CDocument::OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs)
END_MESSAGE_MAP()
// clang-format on

namespace {
QString Utf8(const char* s) {
    return QString::fromUtf8(s ? s : "");
}
CString FromQt(const QString& s) {
    return CString(s.toUtf8().toStdString());
}

// Large files are read in ranges of at least this size on several threads: the copy out of the
// page cache is bound by memory, which one core does not saturate.
constexpr size_t kReadRangeBytes = size_t{1} << 20;

// Reads bytes [begin, end) of the file at their offsets; false on an error or an early end.
bool ReadRange(int fd, uint8_t* bytes, size_t begin, size_t end) {
    while (begin < end) {
        const ssize_t n = ::pread(fd, bytes + begin, end - begin, static_cast<off_t>(begin));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        begin += static_cast<size_t>(n);
    }
    return true;
}

// Reads a whole document file; false (with the cause) when it is no regular file, too large, or
// unreadable.  The bytes go from the file straight into a buffer of its size, in few large reads;
// the buffer is not cleared first, so every byte is touched once.
bool ReadDocumentFile(const char* lpszPathName, std::unique_ptr<uint8_t[]>& bytes, size_t& size,
                      CFileException::Cause& cause) {
    QFileInfo info(Utf8(lpszPathName));
    cause = CFileException::fileNotFound;
    if (!info.exists())
        return false;
    cause = CFileException::generic;
    if (!info.isFile() || info.size() > CDocument::kMaxDocumentBytes)
        return false;
    const int fd = ::open(QFile::encodeName(info.filePath()).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        cause = CFileException::accessDenied;
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= CDocument::kMaxDocumentBytes;
    size = ok ? static_cast<size_t>(st.st_size) : 0;
    if (ok) {
        bytes.reset(new (std::nothrow) uint8_t[size > 0 ? size : 1]);
        ok = bytes != nullptr;
    }
    if (ok) {
        std::atomic<bool> failed{false};
        RunInRanges(size, kReadRangeBytes, [&](size_t begin, size_t end) {
            if (!ReadRange(fd, bytes.get(), begin, end))
                failed = true;
        });
        ok = !failed;
    }
    // A file that grows while it is read is not taken in part.
    uint8_t more = 0;
    ok = ok && ::pread(fd, &more, 1, static_cast<off_t>(size)) == 0;
    ::close(fd);
    if (!ok) {
        bytes.reset();
        size = 0;
    }
    return ok;
}
} // namespace

CDocument::~CDocument() {
    while (!m_viewList.IsEmpty())
        static_cast<CView*>(m_viewList.RemoveHead())->SetDocument(nullptr);
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(const char* lpszTitle) {
    m_strTitle = lpszTitle;
    UpdateFrameCounts();
    if (CWinApp* pApp = AfxGetApp())
        if (auto* pMain = dynamic_cast<CFrameWnd*>(pApp->m_pMainWnd))
            pMain->OnUpdateFrameTitle(TRUE);
}

void CDocument::SetPathName(const char* lpszPathName, BOOL bAddToMRU) {
    QFileInfo info(Utf8(lpszPathName));
    m_strPathName = FromQt(info.absoluteFilePath());
    SetTitle(FromQt(info.fileName()));
    if (bAddToMRU)
        if (CWinApp* pApp = AfxGetApp())
            pApp->AddToRecentFileList(m_strPathName);
}

void CDocument::AddView(CView* pView) {
    if (!pView || m_viewList.Find(pView))
        return;
    m_viewList.AddTail(pView);
    pView->SetDocument(this);
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView) {
    POSITION pos = m_viewList.Find(pView);
    if (!pos)
        return;
    m_viewList.RemoveAt(pos);
    pView->SetDocument(nullptr);
    OnChangedViewList();
}

CView* CDocument::GetNextView(POSITION& rPosition) const {
    return static_cast<CView*>(m_viewList.GetNext(rPosition));
}

void CDocument::OnChangedViewList() {
    if (m_bAutoDelete && m_viewList.IsEmpty()) {
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

void CDocument::UpdateFrameCounts() {
    POSITION pos = GetFirstViewPosition();
    while (pos)
        if (CFrameWnd* pFrame = GetNextView(pos)->GetParentFrame())
            pFrame->OnUpdateFrameTitle(TRUE);
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
    POSITION pos = GetFirstViewPosition();
    while (pos) {
        CView* pView = GetNextView(pos);
        if (pView != pSender)
            pView->OnUpdate(pSender, lHint, pHint);
    }
}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(const char* lpszPathName) {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
    CFileException::Cause cause;
    if (!ReadDocumentFile(lpszPathName, bytes, size, cause)) {
        CFileException e(cause, lpszPathName ? lpszPathName : "", "cannot read the document");
        ReportSaveLoadException(lpszPathName, &e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    DeleteContents();
    SetModifiedFlag(TRUE); // dirty while it loads
    // Even an empty file goes through Serialize, which refuses it: an empty file is no document.
    try {
        CArchive ar(std::move(bytes), size);
        Serialize(ar);
    } catch (const CException& e) {
        DeleteContents();
        ReportSaveLoadException(lpszPathName, &e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    } catch (const std::bad_alloc&) {
        DeleteContents();
        CMemoryException e;
        ReportSaveLoadException(lpszPathName, &e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(const char* lpszPathName) {
    CArchive ar(CArchive::store);
    try {
        Serialize(ar);
    } catch (const CException& e) {
        ReportSaveLoadException(lpszPathName, &e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    } catch (const std::bad_alloc&) {
        CMemoryException e;
        ReportSaveLoadException(lpszPathName, &e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    // The old file is replaced only once the new one is complete.  Unbuffered, a write that the disk
    // cuts short (full, over quota) fails at once: through the buffer it would surface only in the
    // flush inside commit, which does not report it and would put a truncated file in place.
    QSaveFile f(Utf8(lpszPathName));
    const auto& bytes = ar.Bytes();
    bool ok = f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
              f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) ==
                  static_cast<qint64>(bytes.size()) &&
              f.commit();
    if (!ok) {
        CFileException e(CFileException::accessDenied, lpszPathName ? lpszPathName : "",
                         "cannot write the document");
        ReportSaveLoadException(lpszPathName, &e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument() {
    // No self-deletion while the frames go; each frame detaches its views as it is destroyed.
    BOOL bAutoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    while (!m_viewList.IsEmpty()) {
        CView* pView = static_cast<CView*>(m_viewList.GetHead());
        if (CFrameWnd* pFrame = pView->GetParentFrame()) {
            PreCloseFrame(pFrame);
            pFrame->DestroyWindow();
        }
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == pView)
            RemoveView(pView);
    }
    m_bAutoDelete = bAutoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

void CDocument::DeleteContents() {}

BOOL CDocument::SaveModified() {
    if (!IsModified())
        return TRUE;
    CString name;
    if (m_strPathName.IsEmpty()) {
        name = m_strTitle.IsEmpty() ? AfxLoadString(AFX_IDS_UNTITLED) : m_strTitle;
    } else {
        name = FromQt(QFileInfo(Utf8(m_strPathName)).fileName());
    }
    CString prompt;
    AfxFormatString1(prompt, AFX_IDP_ASK_TO_SAVE, name);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDYES:
        return DoFileSave();
    case IDNO:
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrame) {
    POSITION pos = GetFirstViewPosition();
    while (pos)
        if (GetNextView(pos)->GetParentFrame() != pFrame)
            return TRUE; // another frame still shows the document
    return SaveModified();
}

void CDocument::PreCloseFrame(CFrameWnd*) {}

void CDocument::ReportSaveLoadException(const char*, const CException* e, BOOL bSaving, UINT nIDPDefault) {
    UINT nIDP = nIDPDefault;
    if (dynamic_cast<const CMemoryException*>(e))
        nIDP = AFX_IDP_FAILED_MEMORY_ALLOC;
    else if (!bSaving && dynamic_cast<const CArchiveException*>(e))
        nIDP = AFX_IDP_FAILED_INVALID_FORMAT;
    AfxMessageBox(nIDP, MB_OK | MB_ICONEXCLAMATION);
}

BOOL CDocument::DoSave(const char* lpszPathName, BOOL bReplace) {
    CString newName = lpszPathName ? CString(lpszPathName) : CString();
    if (newName.IsEmpty()) {
        newName = m_strPathName;
        if (bReplace && newName.IsEmpty()) {
            newName = m_strTitle;
            // A title is no path: keep what comes before a folder separator.
            int bad = newName.Find('/');
            if (bad >= 0)
                newName = newName.Left(bad);
            CString ext;
            if (m_pDocTemplate && m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt) &&
                !ext.IsEmpty())
                newName += ext;
        }
        CWinApp* pApp = AfxGetApp();
        if (!pApp || !pApp->DoPromptFileName(newName, AFX_IDS_SAVEFILE, 0, FALSE, m_pDocTemplate))
            return FALSE;
    }
    CWaitCursor wait;
    if (!OnSaveDocument(newName))
        return FALSE;
    if (bReplace)
        SetPathName(newName);
    return TRUE;
}

BOOL CDocument::DoFileSave() {
    QFileInfo info(Utf8(m_strPathName));
    if (m_strPathName.IsEmpty() || (info.exists() && !info.isWritable()))
        return DoSave(nullptr);
    return DoSave(m_strPathName);
}

void CDocument::OnFileClose() {
    if (!SaveModified())
        return;
    OnCloseDocument();
}

void CDocument::OnFileSave() {
    DoFileSave();
}

void CDocument::OnFileSaveAs() {
    DoSave(nullptr);
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
