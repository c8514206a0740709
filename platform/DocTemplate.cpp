// Document templates: making documents, their frames and views, and opening files into them.
#include "platform/DocTemplate.h"

#include "platform/Document.h"
#include "platform/FrameWnd.h"
#include "platform/FrameworkIds.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "platform/WaitCursor.h"
#include "platform/Wnd.h"

#include <QFileInfo>

#include <vector>

// Creates documents, frames and views from runtime classes and tracks the open documents. The base
// class does the creating, the lookups in the description string and the walks over documents,
// while CMultiDocTemplate supplies the list those walks read. OpenDocumentFile drives the
// sequence: document, frame, contents, then the first update of the frame. Document and template
// refer to each other, and a dying document takes itself off the list through RemoveDocument, so a
// pointer still on the list is a live document.
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                           const CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass), m_strDocStrings(AfxLoadString(nIDResource)) {}

CDocTemplate::~CDocTemplate() = default;

// Skips one newline per index, then copies up to the next newline or the end. With
// "Main\nDoc\nNew" and index 1, the search stops at 4, start becomes 5 and end is 8, giving "Doc".
// Too few fields give FALSE, but a field that is present and empty gives TRUE, so callers also
// test for an empty result.
BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
    rString.Empty();
    const std::string& all = m_strDocStrings.str();
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = all.find('\n', start);
        if (start == std::string::npos)
            return FALSE;
        ++start;
    }
    size_t end = all.find('\n', start);
    rString = CString(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
    return TRUE;
}

CDocument* CDocTemplate::CreateNewDocument() {
    CObject* obj = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
    auto* pDoc = dynamic_cast<CDocument*>(obj);
    if (!pDoc) {
        delete obj;
        return nullptr;
    }
    // The call is virtual, so the document joins the derived template's list as well as getting
    // its back pointer.
    AddDocument(pDoc);
    return pDoc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
    // The context lives on this stack frame, so its address is good only until LoadFrame returns.
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    CObject* obj = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
    auto* pFrame = dynamic_cast<CFrameWnd*>(obj);
    if (!pFrame) {
        delete obj;
        return nullptr;
    }
    // A frame that fails to load destroys itself.
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

void CDocTemplate::AddDocument(CDocument* pDoc) {
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc) {
    pDoc->m_pDocTemplate = nullptr;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
    // The pointers are copied first because closing a document normally deletes it and takes it
    // off the list being walked.
    std::vector<CDocument*> docs;
    POSITION pos = GetFirstDocPosition();
    while (pos)
        docs.push_back(GetNextDoc(pos));
    for (CDocument* pDoc : docs) {
        pDoc->OnCloseDocument();
        // A document that keeps itself must still leave the template.
        POSITION still = GetFirstDocPosition();
        while (still) {
            // pDoc may already be deleted here, so it is only compared by address; finding it on
            // the list proves it is still alive.
            if (GetNextDoc(still) == pDoc) {
                RemoveDocument(pDoc);
                break;
            }
        }
    }
}

// Stops at the first document whose SaveModified refuses; documents handled before it stay saved.
BOOL CDocTemplate::SaveAllModified() {
    POSITION pos = GetFirstDocPosition();
    while (pos)
        if (!GetNextDoc(pos)->SaveModified())
            return FALSE;
    return TRUE;
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(const char* lpszPathName, CDocument*& rpDocMatch) {
    rpDocMatch = nullptr;
    // SetPathName stores absolute paths too, so a relative argument can match an open document.
    QString path = QFileInfo(QString::fromUtf8(lpszPathName ? lpszPathName : "")).absoluteFilePath();
    POSITION pos = GetFirstDocPosition();
    while (pos) {
        CDocument* pDoc = GetNextDoc(pos);
        if (!pDoc->GetPathName().IsEmpty() && QString::fromUtf8(pDoc->GetPathName().c_str()) == path) {
            rpDocMatch = pDoc;
            return yesAlreadyOpen;
        }
    }
    CString ext;
    // The extension is compared as a suffix without regard to case, so ".txt" accepts
    // "/a/NOTES.TXT". Without an extension field, a path that is not open counts as foreign.
    if (GetDocString(ext, filterExt) && !ext.IsEmpty() &&
        path.endsWith(QString::fromUtf8(ext.c_str()), Qt::CaseInsensitive))
        return yesAttemptNative;
    return yesAttemptForeign;
}

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass,
                                     const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CMultiDocTemplate::~CMultiDocTemplate() {
    while (!m_docList.IsEmpty()) {
        auto* pDoc = static_cast<CDocument*>(m_docList.RemoveHead());
        // With the back pointer cleared, the document's destructor does not call RemoveDocument on
        // a template that is being destroyed.
        pDoc->m_pDocTemplate = nullptr;
        delete pDoc;
    }
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc) {
    CDocTemplate::AddDocument(pDoc);
    m_docList.AddTail(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc) {
    CDocTemplate::RemoveDocument(pDoc);
    // A document that is not on the list is tolerated, so removing it twice does no harm.
    if (POSITION pos = m_docList.Find(pDoc))
        m_docList.RemoveAt(pos);
}

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const {
    return static_cast<CDocument*>(m_docList.GetNext(rPos));
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    CString name;
    if (!GetDocString(name, docName) || name.IsEmpty())
        name = AfxLoadString(AFX_IDS_UNTITLED);
    CString title;
    // The counter is only read here; OpenDocumentFile raises it once OnNewDocument succeeds, so a
    // failed attempt uses up no number. With a count of 0 and the name "Doc" the title is "Doc1".
    title.Format("%s%u", name.c_str(), m_nUntitledCount + 1);
    pDocument->SetTitle(title);
}

void CMultiDocTemplate::DiscardNewDocument(CFrameWnd* pFrame, CDocument* pDocument) {
    // Destroying the frame detaches the document's only view, and the document deletes itself; a
    // document that never got a view is deleted here.
    pFrame->DestroyWindow();
    // pDocument may dangle after DestroyWindow, so the list is asked by address whether it still
    // exists before it is deleted.
    if (m_docList.Find(pDocument))
        delete pDocument;
}

CDocument* CMultiDocTemplate::OpenDocumentFile(const char* lpszPathName, BOOL bMakeVisible) {
    CDocument* pDocument = CreateNewDocument();
    if (!pDocument) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    // The document must survive a frame that fails half-way.
    BOOL bAutoDelete = pDocument->m_bAutoDelete;
    // Otherwise losing its last view would make the document close and delete itself, and the
    // delete below would run a second time.
    pDocument->m_bAutoDelete = FALSE;
    CFrameWnd* pFrame = CreateNewFrame(pDocument, nullptr);
    // Restored before any later step, since DiscardNewDocument and normal closing rely on the
    // document deleting itself with its last view.
    pDocument->m_bAutoDelete = bAutoDelete;
    if (!pFrame) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        delete pDocument;
        return nullptr;
    }
    // Only a null path means a new document; an empty string takes the open branch.
    if (!lpszPathName) {
        SetDefaultTitle(pDocument);
        if (!bMakeVisible)
            pDocument->m_bEmbedded = TRUE;
        if (!pDocument->OnNewDocument()) {
            DiscardNewDocument(pFrame, pDocument);
            return nullptr;
        }
        ++m_nUntitledCount;
    } else {
        CWaitCursor wait;
        if (!pDocument->OnOpenDocument(lpszPathName)) {
            DiscardNewDocument(pFrame, pDocument);
            return nullptr;
        }
        // Set only after a successful load, so a file that failed to open does not enter the
        // recent-file list.
        pDocument->SetPathName(lpszPathName);
    }
    // Comes last so that the frame and its view first update with the contents in place.
    InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}
