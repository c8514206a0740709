#pragma once
// CSortedList: an intrusive doubly linked list with a stable merge sort.  The adaptive samplers keep
// their sample points in one (a sample point derives from CSortedListNode), sort them by parameter
// and walk them in order.  The list refers to its nodes and never owns them: the destructor and
// UnlinkAll only let go of them, DeleteAll destroys them.
//
// Two sentinel nodes, owned by the list, bound the chain: head.next is the first node (the tail
// when empty), tail.prev the last (the head when empty); head.prev is the head and tail.next the
// tail, so a walk that runs past the end stays on the tail.  Callers may link nodes themselves
// between two neighbours and adjust m_nCount, or use AddTail and InsertAfter, which do both.

#include "foundation/FunctionRef.h"

class CSortedListNode {
public:
    CSortedListNode() = default;
    virtual ~CSortedListNode() = default;
    // A node's links belong to the list it is in; a copy starts unlinked.
    CSortedListNode(const CSortedListNode&) {}
    CSortedListNode& operator=(const CSortedListNode&) { return *this; }

    CSortedListNode* m_pNext = nullptr;
    CSortedListNode* m_pPrev = nullptr;
};

// cmp(a, b) > 0 when a belongs after b.
using SortedListCompare = FunctionRef<int(const CSortedListNode*, const CSortedListNode*)>;

class CSortedList {
public:
    CSortedList();
    ~CSortedList();
    CSortedList(const CSortedList&) = delete;
    CSortedList& operator=(const CSortedList&) = delete;

    int GetCount() const { return m_nCount; }
    bool IsEmpty() const { return m_pHead->m_pNext == m_pTail; }
    // The first and last nodes; the tail and head sentinels when the list is empty.
    CSortedListNode* GetFirst() const { return m_pHead->m_pNext; }
    CSortedListNode* GetLast() const { return m_pTail->m_pPrev; }
    CSortedListNode* GetHead() const { return m_pHead; }
    CSortedListNode* GetTail() const { return m_pTail; }

    // The n-th node after the head (0: the first); none when n is negative or not below the count.
    CSortedListNode* GetAt(int n) const;

    // Link a node at the end, or after `where` (a node of this list or its head); count + 1.
    void AddTail(CSortedListNode* node);
    void InsertAfter(CSortedListNode* where, CSortedListNode* node);

    // Unlinks and destroys every node through its virtual destructor; count 0.
    void DeleteAll();
    // Empties the list and leaves the nodes alive, unlinked, for another owner; count 0.
    void UnlinkAll();

    // Sorts ascending by cmp, stable: equal nodes keep their order.  Relinks only, allocates nothing.
    void Sort(SortedListCompare cmp);

    // Merges two sorted runs, each ending at the tail sentinel, into one that also ends there: a
    // node of the second run goes first only when cmp(first, second) > 0.  Returns the merged run's
    // first node and sets `last` to its last node.  Only the next links are set.
    CSortedListNode* Merge(CSortedListNode* first, CSortedListNode* second, CSortedListNode*& last,
                           SortedListCompare cmp) const;

    int m_nCount = 0;
    CSortedListNode* m_pHead;
    CSortedListNode* m_pTail;

private:
    CSortedListNode m_headNode;
    CSortedListNode m_tailNode;
};
