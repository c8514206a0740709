#pragma once
// CObList: the framework's doubly linked list of object pointers, walked by POSITION.  It refers to
// its objects and never deletes them; ownership is the caller's.  Serialize stores the count and then
// each object with WriteObject, and loads them back with ReadObject.

#include "platform/Object.h"

#include <cstddef>

class CArchive;
struct CObListNode;
using POSITION = CObListNode*;

struct CObListNode {
    CObListNode* prev;
    CObListNode* next;
    CObject* data;
};

class CObList : public CObject {
    DECLARE_SERIAL(CObList)
public:
    CObList() = default;
    CObList(const CObList& other);
    CObList& operator=(const CObList& other);
    ~CObList() override;

    int GetCount() const { return m_count; }
    int GetSize() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    CObject*& GetHead() { return m_head->data; }
    CObject* GetHead() const { return m_head->data; }
    CObject*& GetTail() { return m_tail->data; }
    CObject* GetTail() const { return m_tail->data; }
    POSITION GetHeadPosition() const { return m_head; }
    POSITION GetTailPosition() const { return m_tail; }

    // Returns the element at pos and moves pos to the next (previous) one, null after the end.
    CObject*& GetNext(POSITION& pos) const;
    CObject*& GetPrev(POSITION& pos) const;
    CObject*& GetAt(POSITION pos) const { return pos->data; }
    void SetAt(POSITION pos, CObject* obj) { pos->data = obj; }

    POSITION AddHead(CObject* obj);
    POSITION AddTail(CObject* obj);
    void AddTail(const CObList& other);
    POSITION InsertBefore(POSITION pos, CObject* obj);
    POSITION InsertAfter(POSITION pos, CObject* obj);
    CObject* RemoveHead();
    CObject* RemoveTail();
    void RemoveAt(POSITION pos);
    void RemoveAll();

    // The first position holding obj at or after `after` (the head when null), or null.
    POSITION Find(const CObject* obj, POSITION after = nullptr) const;
    // The position of the index-th element (0-based), or null when out of range.
    POSITION FindIndex(int index) const;

    void Serialize(CArchive& ar) override;

private:
    CObListNode* m_head = nullptr;
    CObListNode* m_tail = nullptr;
    int m_count = 0;
};
