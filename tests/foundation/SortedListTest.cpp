// CSortedList: the stable merge sort against std::stable_sort, the links after a sort, GetAt, and
// who destroys the nodes.
#include "foundation/SortedList.h"

#include "platform/Object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

int g_alive = 0;

// A node like the samplers' sample point: a list node and an object part, with a key and its
// insertion order.
struct KeyNode : public CSortedListNode, public CObject {
    KeyNode(double key, int order) : key(key), order(order) { ++g_alive; }
    ~KeyNode() override { --g_alive; }
    double key;
    int order;
};

int CompareKeys(const CSortedListNode* a, const CSortedListNode* b) {
    const double ka = static_cast<const KeyNode*>(a)->key, kb = static_cast<const KeyNode*>(b)->key;
    return ka > kb ? 1 : (ka < kb ? -1 : 0);
}

void Fill(CSortedList& list, const std::vector<double>& keys) {
    for (std::size_t i = 0; i < keys.size(); ++i)
        list.AddTail(new KeyNode(keys[i], static_cast<int>(i)));
}

// The (key, order) pairs in list order, checking every link on the way.
std::vector<std::pair<double, int>> Walk(const CSortedList& list) {
    std::vector<std::pair<double, int>> out;
    const CSortedListNode* prev = list.GetHead();
    EXPECT_EQ(prev->m_pPrev, list.GetHead());
    EXPECT_EQ(list.GetTail()->m_pNext, list.GetTail());
    for (const CSortedListNode* node = list.GetFirst(); node != list.GetTail(); node = node->m_pNext) {
        EXPECT_EQ(node->m_pPrev, prev);
        const KeyNode* k = static_cast<const KeyNode*>(node);
        out.emplace_back(k->key, k->order);
        prev = node;
    }
    EXPECT_EQ(list.GetLast(), prev);
    EXPECT_EQ(static_cast<int>(out.size()), list.GetCount());
    return out;
}

TEST(SortedList, SortIsStableAndAgreesWithStdStableSort) {
    std::mt19937 rng(17);
    for (int n : {0, 1, 2, 3, 4, 5, 7, 8, 9, 16, 31, 100, 1000, 1025}) {
        std::uniform_int_distribution<int> pick(0, n / 3 + 1);  // many equal keys
        std::vector<double> keys(n);
        for (double& k : keys)
            k = pick(rng);
        CSortedList list;
        Fill(list, keys);
        list.Sort(CompareKeys);
        std::vector<std::pair<double, int>> expected;
        for (int i = 0; i < n; ++i)
            expected.emplace_back(keys[i], i);
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        EXPECT_EQ(Walk(list), expected) << "n = " << n;
        list.DeleteAll();
    }
    EXPECT_EQ(g_alive, 0);
}

TEST(SortedList, DocumentedKeysAndALambdaComparator) {
    CSortedList list;
    Fill(list, {3, 1, 2, 1});
    list.Sort(CompareKeys);
    const std::vector<std::pair<double, int>> expected = {{1, 1}, {1, 3}, {2, 2}, {3, 0}};
    EXPECT_EQ(Walk(list), expected);
    // Descending by a capturing comparator.
    int calls = 0;
    list.Sort([&calls](const CSortedListNode* a, const CSortedListNode* b) {
        ++calls;
        return -CompareKeys(a, b);
    });
    const std::vector<std::pair<double, int>> descending = {{3, 0}, {2, 2}, {1, 1}, {1, 3}};
    EXPECT_EQ(Walk(list), descending);
    EXPECT_GT(calls, 0);
    list.DeleteAll();
}

TEST(SortedList, EmptyAndSingleLists) {
    CSortedList empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.GetFirst(), empty.GetTail());
    EXPECT_EQ(empty.GetLast(), empty.GetHead());
    empty.Sort(CompareKeys);
    EXPECT_TRUE(Walk(empty).empty());
    EXPECT_EQ(empty.GetAt(0), nullptr);

    CSortedList one;
    Fill(one, {4});
    one.Sort(CompareKeys);
    EXPECT_EQ(Walk(one).size(), 1u);
    one.DeleteAll();
}

TEST(SortedList, GetAtRefusesNegativeAndPastTheEnd) {
    CSortedList list;
    Fill(list, {5, 6, 7});
    EXPECT_EQ(static_cast<KeyNode*>(list.GetAt(0))->key, 5);
    EXPECT_EQ(static_cast<KeyNode*>(list.GetAt(2))->key, 7);
    EXPECT_EQ(list.GetAt(3), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_EQ(list.GetAt(1 << 30), nullptr);
    // A count raised by hand past the chain still yields none rather than the tail sentinel.
    list.m_nCount = 5;
    EXPECT_EQ(list.GetAt(3), nullptr);
    list.m_nCount = 3;
    list.DeleteAll();
}

TEST(SortedList, OwnershipOfTheNodes) {
    std::vector<KeyNode*> kept;
    {
        CSortedList list;
        Fill(list, {1, 2, 3});
        for (int i = 0; i < 3; ++i)
            kept.push_back(static_cast<KeyNode*>(list.GetAt(i)));
        // Nodes linked by hand between neighbours, with the count adjusted by the caller.
        KeyNode* extra = new KeyNode(1.5, 9);
        CSortedListNode* first = list.GetFirst();
        extra->m_pPrev = first;
        extra->m_pNext = first->m_pNext;
        first->m_pNext->m_pPrev = extra;
        first->m_pNext = extra;
        ++list.m_nCount;
        kept.push_back(extra);
        EXPECT_EQ(static_cast<KeyNode*>(list.GetAt(1))->key, 1.5);
    }
    // The list is gone; its nodes are not, and they point nowhere.
    EXPECT_EQ(g_alive, 4);
    for (KeyNode* k : kept) {
        EXPECT_EQ(k->m_pNext, nullptr);
        EXPECT_EQ(k->m_pPrev, nullptr);
    }

    CSortedList other;
    for (KeyNode* k : kept)
        other.AddTail(k);
    other.UnlinkAll();
    EXPECT_EQ(other.GetCount(), 0);
    EXPECT_TRUE(other.IsEmpty());
    EXPECT_EQ(g_alive, 4);

    CSortedList owner;
    for (KeyNode* k : kept)
        owner.AddTail(k);
    owner.DeleteAll();
    EXPECT_EQ(g_alive, 0);
    EXPECT_EQ(owner.GetCount(), 0);

    // Deleting through the object part destroys the whole node.
    CObject* object = new KeyNode(0, 0);
    delete object;
    EXPECT_EQ(g_alive, 0);
}

} // namespace
