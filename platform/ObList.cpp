// The object-pointer list and its stored form.
#include "platform/ObList.h"

#include "platform/Archive.h"

// Keeps object pointers in heap nodes linked both ways, with head, tail and count updated together
// by each insertion and removal. The list owns its nodes but not the objects, so a copy has new
// nodes that point to the same objects. A POSITION is the node's address and stays valid until
// that node is removed.
IMPLEMENT_SERIAL(CObList, CObject, 0)

CObList::CObList(const CObList& other) : CObject() { AddTail(other); }

CObList& CObList::operator=(const CObList& other) {
    // Self-assignment must be skipped, because RemoveAll would empty the source before it is
    // copied.
    if (this != &other) {
        RemoveAll();
        AddTail(other);
    }
    return *this;
}

CObList::~CObList() { RemoveAll(); }

// The position must not be null. It moves on before the element is returned, so a caller that kept
// the old position may remove that node and continue. The result refers to the node's own pointer,
// so assigning to it replaces the element.
CObject*& CObList::GetNext(POSITION& pos) const {
    CObListNode* n = pos;
    pos = n->next;
    return n->data;
}

CObject*& CObList::GetPrev(POSITION& pos) const {
    CObListNode* n = pos;
    pos = n->prev;
    return n->data;
}

POSITION CObList::AddHead(CObject* obj) {
    auto* n = new CObListNode{nullptr, m_head, obj};
    if (m_head)
        m_head->prev = n;
    else
        m_tail = n;
    m_head = n;
    ++m_count;
    return n;
}

POSITION CObList::AddTail(CObject* obj) {
    auto* n = new CObListNode{m_tail, nullptr, obj};
    if (m_tail)
        m_tail->next = n;
    else
        m_head = n;
    m_tail = n;
    ++m_count;
    return n;
}

void CObList::AddTail(const CObList& other) {
    // Walk a snapshot of the count so that appending a list to itself ends.
    POSITION pos = other.GetHeadPosition();
    // With A, B appended to itself, i starts at 2 and the list ends as A, B, A, B.
    for (int i = other.GetCount(); i > 0 && pos; --i)
        AddTail(other.GetNext(pos));
}

POSITION CObList::InsertBefore(POSITION pos, CObject* obj) {
    // A null position means the head here, and the tail in InsertAfter. Past this test pos has a
    // predecessor, so pos->prev can be followed.
    if (!pos || pos == m_head)
        return AddHead(obj);
    auto* n = new CObListNode{pos->prev, pos, obj};
    // This must come before pos->prev is overwritten, or the old predecessor could no longer be
    // reached.
    pos->prev->next = n;
    pos->prev = n;
    ++m_count;
    return n;
}

POSITION CObList::InsertAfter(POSITION pos, CObject* obj) {
    if (!pos || pos == m_tail)
        return AddTail(obj);
    auto* n = new CObListNode{pos, pos->next, obj};
    pos->next->prev = n;
    pos->next = n;
    ++m_count;
    return n;
}

CObject* CObList::RemoveHead() {
    // The list must not be empty. The pointer is read first because RemoveAt deletes the node.
    CObject* obj = m_head->data;
    RemoveAt(m_head);
    return obj;
}

CObject* CObList::RemoveTail() {
    CObject* obj = m_tail->data;
    RemoveAt(m_tail);
    return obj;
}

void CObList::RemoveAt(POSITION pos) {
    if (pos->prev)
        pos->prev->next = pos->next;
    else
        m_head = pos->next;
    if (pos->next)
        pos->next->prev = pos->prev;
    else
        m_tail = pos->prev;
    delete pos;
    --m_count;
}

void CObList::RemoveAll() {
    for (CObListNode* n = m_head; n;) {
        CObListNode* next = n->next;
        delete n;
        n = next;
    }
    m_head = m_tail = nullptr;
    m_count = 0;
}

POSITION CObList::Find(const CObject* obj, POSITION after) const {
    // The search starts behind the given position, so passing the last hit finds the next
    // duplicate.
    for (CObListNode* n = after ? after->next : m_head; n; n = n->next)
        if (n->data == obj)
            return n;
    return nullptr;
}

POSITION CObList::FindIndex(int index) const {
    if (index < 0 || index >= m_count)
        return nullptr;
    CObListNode* n = m_head;
    // Index 2 takes two steps from the head, so the cost grows with the index.
    while (index-- > 0)
        n = n->next;
    return n;
}

void CObList::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD>(m_count));
        for (CObListNode* n = m_head; n; n = n->next)
            ar.WriteObject(n->data);
        return;
    }
    DWORD count = ar.ReadCount();
    // Each stored object takes at least its two-byte tag.
    ar.CheckCount(count, 2, "list elements");
    // Elements are appended in stored order, after those the list already holds.
    for (DWORD i = 0; i < count; ++i)
        AddTail(ar.ReadObject(RUNTIME_CLASS(CObject)));
}
