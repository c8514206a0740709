#pragma once
// CDocument: the framework's document.  It keeps its title, its path, the modified flag and its views,
// is created by a document template, and is stored and loaded through CArchive by the derived class's
// Serialize.  Opening reads the whole file first (a regular file of bounded size) and loads from
// memory; saving stores into memory and replaces the file only once everything is written, so that a
// failed save leaves the old file as it was.  Failures are reported with the framework's messages
// ("Unexpected file format.", "Failed to open document.", "Failed to save document.") and the open or
// save returns FALSE.  This header includes no widget header.

#include "platform/CmdTarget.h"
#include "platform/ObList.h"

#include <cstdint>

class CArchive;
class CDocTemplate;
class CException;
class CFrameWnd;
class CView;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument() = default;
    // Detaches the remaining views and leaves the template's list.
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const char* lpszTitle);
    const CString& GetPathName() const { return m_strPathName; }
    // Sets the path (made absolute) and the title (its file name); adds it to the recent-file list.
    virtual void SetPathName(const char* lpszPathName, BOOL bAddToMRU = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    // Views, in the order they were added.
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    POSITION GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
    CView* GetNextView(POSITION& rPosition) const;
    int GetViewCount() const { return m_viewList.GetCount(); }
    // Calls OnUpdate of every view but pSender.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);

    // The framework's steps.
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(const char* lpszPathName);
    virtual BOOL OnSaveDocument(const char* lpszPathName);
    // Closes every frame of the document and deletes it (when it deletes itself).
    virtual void OnCloseDocument();
    virtual void DeleteContents();
    // The save prompt "Save changes to %1?" with Yes, No and Cancel for a modified document; FALSE
    // when the user cancelled or the save failed.
    virtual BOOL SaveModified();
    // FALSE when the frame is the document's last and SaveModified refused.
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    virtual void PreCloseFrame(CFrameWnd* pFrame);
    // Called when a view came or went; a document without views closes itself, the frames of one
    // with views are numbered anew.
    virtual void OnChangedViewList();
    // Sets every frame's caption from the title, numbering the frames when there are several
    // ("Varlix1:2").
    void UpdateFrameCounts();
    virtual void ReportSaveLoadException(const char* lpszPathName, const CException* e, BOOL bSaving,
                                         UINT nIDPDefault);
    // Saves to the path (the Save As dialog when none); bReplace makes it the document's path.
    virtual BOOL DoSave(const char* lpszPathName, BOOL bReplace = TRUE);
    virtual BOOL DoFileSave();

    // Command handlers: File/Close, File/Save, File/Save As.
    void OnFileClose();
    void OnFileSave();
    void OnFileSaveAs();

    // The document first, then its template.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // A document deletes itself when its last view goes (FALSE while a template builds its frame).
    BOOL m_bAutoDelete = TRUE;
    BOOL m_bEmbedded = FALSE;

    // The largest file OnOpenDocument reads; anything larger is refused before it is read.
    static constexpr int64_t kMaxDocumentBytes = int64_t{1} << 30;

protected:
    friend class CDocTemplate;
    friend class CMultiDocTemplate;
    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    CObList m_viewList;
    BOOL m_bModified = FALSE;

    DECLARE_MESSAGE_MAP()
};
