// CSortedList: linking, unlinking and the bottom-up merge sort on the next links.
#include "foundation/SortedList.h"

CSortedList::CSortedList() : m_pHead(&m_headNode), m_pTail(&m_tailNode) {
    m_headNode.m_pPrev = m_pHead;
    m_headNode.m_pNext = m_pTail;
    m_tailNode.m_pPrev = m_pHead;
    m_tailNode.m_pNext = m_pTail;
}

CSortedList::~CSortedList() {
    // The nodes belong to whoever filled the list; they are only let go.
    if (m_pHead->m_pNext != m_pTail)
        UnlinkAll();
}

CSortedListNode* CSortedList::GetAt(int n) const {
    // A negative index is refused like one past the end.
    if (n < 0 || n >= m_nCount)
        return nullptr;
    CSortedListNode* node = m_pHead->m_pNext;
    for (int i = 0; i < n && node != m_pTail; ++i)
        node = node->m_pNext;
    // A count that callers left larger than the chain still gives none, never the sentinel.
    return node == m_pTail ? nullptr : node;
}

void CSortedList::AddTail(CSortedListNode* node) { InsertAfter(m_pTail->m_pPrev, node); }

void CSortedList::InsertAfter(CSortedListNode* where, CSortedListNode* node) {
    CSortedListNode* next = where->m_pNext;
    node->m_pPrev = where;
    node->m_pNext = next;
    where->m_pNext = node;
    next->m_pPrev = node;
    ++m_nCount;
}

void CSortedList::DeleteAll() {
    CSortedListNode* node = m_pHead->m_pNext;
    while (node != m_pTail) {
        CSortedListNode* next = node->m_pNext;
        delete node;
        node = next;
    }
    m_pHead->m_pNext = m_pTail;
    m_pTail->m_pPrev = m_pHead;
    m_nCount = 0;
}

void CSortedList::UnlinkAll() {
    // The links are cleared too, so that no node keeps pointing into this list's sentinels.
    CSortedListNode* node = m_pHead->m_pNext;
    while (node != m_pTail) {
        CSortedListNode* next = node->m_pNext;
        node->m_pNext = node->m_pPrev = nullptr;
        node = next;
    }
    m_pHead->m_pNext = m_pTail;
    m_pTail->m_pPrev = m_pHead;
    m_nCount = 0;
}

CSortedListNode* CSortedList::Merge(CSortedListNode* first, CSortedListNode* second, CSortedListNode*& last,
                                    SortedListCompare cmp) const {
    CSortedListNode* merged = m_pTail;
    CSortedListNode** link = &merged;
    last = nullptr;
    while (first != m_pTail && second != m_pTail) {
        CSortedListNode*& taken = cmp(first, second) > 0 ? second : first;
        *link = taken;
        last = taken;
        link = &taken->m_pNext;
        taken = taken->m_pNext;
    }
    CSortedListNode* rest = first != m_pTail ? first : second;
    *link = rest;
    for (; rest != m_pTail; rest = rest->m_pNext)
        last = rest;
    return merged;
}

void CSortedList::Sort(SortedListCompare cmp) {
    CSortedListNode* first = m_pHead->m_pNext;
    // Runs of length run are merged pairwise, pass after pass, until one pass makes a single merge.
    for (long long run = 1; first != m_pTail && first->m_pNext != m_pTail; run *= 2) {
        CSortedListNode* rest = first;
        CSortedListNode* sorted = m_pTail;
        CSortedListNode* sortedLast = nullptr;
        int merges = 0;
        while (rest != m_pTail) {
            ++merges;
            // Cut off a run of `run` nodes and the following one of up to `run` nodes.
            CSortedListNode* a = rest;
            CSortedListNode* end = a;
            for (long long i = 1; i < run && end->m_pNext != m_pTail; ++i)
                end = end->m_pNext;
            CSortedListNode* b = end->m_pNext;
            end->m_pNext = m_pTail;
            rest = m_pTail;
            if (b != m_pTail) {
                end = b;
                for (long long i = 1; i < run && end->m_pNext != m_pTail; ++i)
                    end = end->m_pNext;
                rest = end->m_pNext;
                end->m_pNext = m_pTail;
            }
            CSortedListNode* last = nullptr;
            CSortedListNode* merged = Merge(a, b, last, cmp);
            if (sortedLast)
                sortedLast->m_pNext = merged;
            else
                sorted = merged;
            sortedLast = last;
        }
        first = sorted;
        if (merges <= 1)
            break;
    }
    // The sort set only the next links: one walk rebuilds the prev links.
    m_pHead->m_pNext = first;
    CSortedListNode* prev = m_pHead;
    for (CSortedListNode* node = first; node != m_pTail; node = node->m_pNext) {
        node->m_pPrev = prev;
        prev = node;
    }
    m_pTail->m_pPrev = prev;
}
