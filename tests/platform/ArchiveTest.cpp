// The archive's byte layout (golden bytes), object tags, and its refusal of short or hostile input.
#include "platform/Archive.h"
#include "platform/ObList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

namespace {

// Renders at most n bytes from offset from as lowercase hex, high nibble first. The limit is
// tested as i - from < n, not i < from + n, so the default npos cannot wrap the sum when from is
// above zero. An offset past the end gives an empty string.
std::string Hex(const std::vector<uint8_t>& bytes, size_t from = 0, size_t n = std::string::npos) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (size_t i = from; i < bytes.size() && i - from < n; ++i) {
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 15];
    }
    return s;
}

// A small storable class: one 32-bit value and a link to another object.
class CTestNode : public CObject {
    DECLARE_SERIAL(CTestNode)
public:
    LONG value = 0;
    // The node declares no destructor that frees its link, so a test that loads a linked graph has
    // to delete the linked nodes as well.
    CTestNode* link = nullptr;
    // Stores the value and then the link, and loads in the same order; the two branches must stay
    // in step or the golden bytes below no longer match. ReadObject comes back into this method
    // for a new linked node, so a chain of links costs one level of recursion per node.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << value;
            ar.WriteObject(link);
        } else {
            ar >> value;
            link = static_cast<CTestNode*>(ar.ReadObject(RUNTIME_CLASS(CTestNode)));
        }
    }
};
// Schema 1 is part of the golden bytes ("0100" after the new-class tag) and is the number that the
// "wrong schema" case misses with its 7.
IMPLEMENT_SERIAL(CTestNode, CObject, 1)

// Creatable by name like a view or a frame, but never from a file.
class CTestCreatable : public CTestNode {
    DECLARE_DYNCREATE(CTestCreatable)
};
IMPLEMENT_DYNCREATE(CTestCreatable, CTestNode)

class CTestOther : public CObject {
    DECLARE_SERIAL(CTestOther)
};
// Schema 0 matches the two zero bytes in the "unexpected class" case, so that case is refused for
// its class and not for its schema.
IMPLEMENT_SERIAL(CTestOther, CObject, 0)

std::vector<uint8_t> StoreString(const std::string& s) {
    CArchive ar(CArchive::store);
    ar << CString(s);
    return ar.Bytes();
}

TEST(ArchiveStrings, LengthPrefixesAtEveryBoundary) {
    struct Case {
        size_t length;
        const char* prefix;
    };
    // A length up to 254 takes one byte. From 255 an ff byte leads to a 16-bit length, and from
    // 65534 ff ffff leads to a 32-bit one. 65534 would still fit 16 bits, but ff feff is the
    // wide-string marker, so it moves to the long form. 70000 is 0x11170, stored low byte first as
    // 70110100.
    const Case cases[] = {
        {0, "00"},          {254, "fe"},        {255, "ffff00"},    {65533, "fffdff"},
        {65534, "fffffffeff0000"}, {70000, "ffffff70110100"},
    };
    for (const Case& c : cases) {
        std::string text(c.length, 'a');
        auto bytes = StoreString(text);
        std::string prefix = c.prefix;
        // Two hex digits stand for one byte. For 65534 the prefix has 14 digits, so 7 bytes, and
        // the whole must be 65541 bytes long.
        ASSERT_EQ(bytes.size(), prefix.size() / 2 + c.length) << c.length;
        EXPECT_EQ(Hex(bytes, 0, prefix.size() / 2), prefix) << c.length;
        CArchive in(CArchive::load, bytes);
        CString back;
        in >> back;
        EXPECT_EQ(back.str(), text);
        EXPECT_EQ(in.BytesLeft(), 0u);
    }
}

TEST(ArchiveStrings, WideStringMarkerAndOverlongLengthAreRefused) {
    // The first input is the wide-string marker ff feff with a length of 1 and one byte. The
    // second claims 16 characters in the 32-bit form but holds just the three bytes of "abc".
    for (const char* hex : {"fffeff0100", "ffffff10000000616263"}) {
        std::vector<uint8_t> bytes;
        for (const char* p = hex; p[0] && p[1]; p += 2)
            bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
        CArchive in(CArchive::load, bytes);
        CString s;
        EXPECT_THROW(in >> s, CArchiveException) << hex;
    }
}

TEST(ArchiveValues, LittleEndianWordsAndDoubles) {
    CArchive ar(CArchive::store);
    ar << static_cast<BYTE>(0x12) << static_cast<WORD>(0x3456) << static_cast<DWORD>(0x789abcde)
       << static_cast<LONG>(-2) << 1.0;
    // The values follow each other without padding, low byte first: 12, then 3456 as 5634,
    // 789abcde as debc9a78, -2 as feffffff, and 1.0 as the IEEE pattern 3ff0000000000000 reversed.
    EXPECT_EQ(Hex(ar.Bytes()), "125634debc9a78feffffff000000000000f03f");
}

TEST(ArchiveValues, CountsUseTheLongFormFrom0xFFFF) {
    CArchive ar(CArchive::store);
    ar.WriteCount(0xFFFE);
    ar.WriteCount(0xFFFF);
    // 0xFFFE is the largest count in two bytes. 0xFFFF is itself the escape, so that count is
    // written as ffff followed by the 32-bit value ffff0000.
    EXPECT_EQ(Hex(ar.Bytes()), "feffffffffff0000");
    CArchive in(CArchive::load, ar.Bytes());
    EXPECT_EQ(in.ReadCount(), 0xFFFEu);
    EXPECT_EQ(in.ReadCount(), 0xFFFFu);
}

TEST(ArchiveObjects, ListWithNewClassClassIndexAndBackReference) {
    CTestNode a, b;
    a.value = 7;
    b.value = 9;
    CObList list;
    list.AddTail(&a);
    list.AddTail(&b);
    list.AddTail(&a);
    list.AddTail(nullptr);
    CArchive ar(CArchive::store);
    list.Serialize(ar);
    // count 4; a: new class (schema 1, "CTestNode") is index 1, a is 2, value, null link;
    // b: class index 0x8001, b is 3, value, null link; a again: object index 2; null object.
    EXPECT_EQ(Hex(ar.Bytes()),
              "0400"
              "ffff" "0100" "0900" "43546573744e6f6465" "07000000" "0000"
              "0180" "09000000" "0000"
              "0200"
              "0000");

    CArchive in(CArchive::load, ar.Bytes());
    CObList back;
    back.Serialize(in);
    ASSERT_EQ(back.GetCount(), 4);
    POSITION pos = back.GetHeadPosition();
    auto* a2 = static_cast<CTestNode*>(back.GetNext(pos));
    auto* b2 = static_cast<CTestNode*>(back.GetNext(pos));
    // Comparing pointers, not values, shows that the third entry is the first object again and not
    // a second copy of it.
    EXPECT_EQ(back.GetNext(pos), a2);
    EXPECT_EQ(back.GetNext(pos), nullptr);
    EXPECT_EQ(a2->value, 7);
    EXPECT_EQ(b2->value, 9);
    // The list holds a2 twice, so the objects are deleted through their own pointers; deleting
    // along the list would free a2 two times.
    delete a2;
    delete b2;
}

TEST(ArchiveObjects, LargeIndicesUseTheEscapeForm) {
    // Class 1 and 0x7FFF objects (indices 2..0x8000) push the next indices into the 32-bit form.
    std::vector<CTestOther> objects(0x7FFF);
    CArchive ar(CArchive::store);
    for (auto& o : objects)
        ar.WriteObject(&o);
    // Marks where the filler objects end, so that the golden string covers just the four records
    // written next.
    size_t before = ar.Bytes().size();
    CTestNode n;
    ar.WriteObject(&n);               // new class: index 0x8001, object 0x8002
    ar.WriteObject(&objects.back());  // object index 0x8000: escape form
    CTestNode m;
    ar.WriteObject(&m);               // class index 0x8001 in the escape form
    ar.WriteObject(&n);               // object 0x8002 in the escape form
    std::string tail = Hex(ar.Bytes(), before);
    // ff7f is the tag 0x7FFF, which announces a 32-bit index. There the class flag sits in the top
    // bit: class index 0x8001 becomes 0x80008001, stored as 01800080, while object 0x8002 is
    // stored as 02800000.
    EXPECT_EQ(tail, "ffff" "0100" "0900" "43546573744e6f6465" "00000000" "0000"
                    "ff7f" "00800000"
                    "ff7f" "01800080" "00000000" "0000"
                    "ff7f" "02800000");
    CArchive in(CArchive::load, ar.Bytes());
    std::vector<CObject*> loaded;
    for (int i = 0; i < 0x7FFF + 4; ++i)
        loaded.push_back(in.ReadObject(RUNTIME_CLASS(CObject)));
    // Positions 0x7FFF to 0x7FFF + 3 hold n, the last filler, m and n again; the last filler was
    // first read at 0x7FFF - 1. Back references must return the same pointer, and m must be an
    // object of its own although it shares its class with n.
    EXPECT_EQ(loaded[0x7FFF + 1], loaded[0x7FFF - 1]);
    EXPECT_EQ(loaded[0x7FFF + 3], loaded[0x7FFF]);
    EXPECT_NE(loaded[0x7FFF + 2], loaded[0x7FFF]);
    EXPECT_EQ(in.BytesLeft(), 0u);
    // Deletes the fillers and n, then m at 0x7FFF + 2. The two positions left out repeat pointers
    // that are already deleted here.
    for (int i = 0; i < 0x7FFF + 1; ++i)
        delete loaded[static_cast<size_t>(i)];
    delete loaded[0x7FFF + 2];
}

// Takes ints so that character literals and hex values can share one list; each is cut to its low
// byte.
std::vector<uint8_t> Bytes(std::initializer_list<int> v) {
    std::vector<uint8_t> b;
    for (int x : v)
        b.push_back(static_cast<uint8_t>(x));
    return b;
}

TEST(ArchiveObjects, HostileTagsRaiseArchiveErrors) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        CArchiveException::Cause cause;
    };
    // A new-class record: tag ffff, schema 1, name length 9 and the name. The class takes index 1
    // and the object that follows takes index 2, which the cases built on it rely on.
    const std::vector<uint8_t> nodeClass = Bytes({0xff, 0xff, 1, 0, 9, 0, 'C', 'T', 'e', 's', 't', 'N', 'o', 'd', 'e'});
    // The head is taken by value, so nodeClass stays unchanged for the next case.
    auto with = [&](std::vector<uint8_t> head, std::initializer_list<int> rest) {
        for (int x : rest)
            head.push_back(static_cast<uint8_t>(x));
        return head;
    };
    // Where a case has a body, 1, 0, 0, 0 is the node's value and the next two bytes are its link.
    // 0x8002 asks for index 2 as a class, but that is the node being read; 0x0001 asks for index 1
    // as an object, but that is the class. "truncated body" stops after two of the value's four
    // bytes.
    const Case cases[] = {
        {"empty", {}, CArchiveException::endOfFile},
        {"unknown class", Bytes({0xff, 0xff, 0, 0, 3, 0, 'C', 'Z', 'Z'}), CArchiveException::badClass},
        {"zero-length name", Bytes({0xff, 0xff, 0, 0, 0, 0}), CArchiveException::badClass},
        {"wrong schema", Bytes({0xff, 0xff, 7, 0, 9, 0, 'C', 'T', 'e', 's', 't', 'N', 'o', 'd', 'e'}),
         CArchiveException::badSchema},
        {"object index never seen", Bytes({5, 0}), CArchiveException::badIndex},
        {"class index never seen", Bytes({0x01, 0x80}), CArchiveException::badIndex},
        {"big index never seen", Bytes({0xff, 0x7f, 0xff, 0xff, 0xff, 0x7f}), CArchiveException::badIndex},
        {"self-reference as class", with(nodeClass, {1, 0, 0, 0, 0x02, 0x80}), CArchiveException::badIndex},
        {"class index used as object", with(nodeClass, {1, 0, 0, 0, 0x01, 0x00}), CArchiveException::badIndex},
        {"truncated body", with(nodeClass, {1, 0}), CArchiveException::endOfFile},
        {"unexpected class", Bytes({0xff, 0xff, 0, 0, 10, 0, 'C', 'T', 'e', 's', 't', 'O', 't', 'h', 'e', 'r'}),
         CArchiveException::badClass},
        {"abstract class", Bytes({0xff, 0xff, 0xff, 0xff, 7, 0, 'C', 'O', 'b', 'j', 'e', 'c', 't'}),
         CArchiveException::badClass},
        {"creatable class that is not storable",
         Bytes({0xff, 0xff, 0xff, 0xff, 14, 0, 'C', 'T', 'e', 's', 't', 'C', 'r', 'e', 'a', 't', 'a', 'b', 'l', 'e'}),
         CArchiveException::badClass},
    };
    for (const Case& c : cases) {
        CArchive in(CArchive::load, c.bytes);
        try {
            delete in.ReadObject(RUNTIME_CLASS(CTestNode));
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause) << c.what << ": " << e.what();
        }
    }
}

TEST(ArchiveObjects, DeepNestingIsRefusedNotOverflowed) {
    // A chain of new objects, each the link of the one before: far deeper than any document.
    CArchive ar(CArchive::store);
    // Storing this depth has to succeed, since WriteObject stands outside the expectation; the
    // refusal belongs to reading. The last node keeps a null link and ends the chain.
    std::vector<CTestNode> chain(5000);
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        chain[i].link = &chain[i + 1];
    ar.WriteObject(&chain[0]);
    CArchive in(CArchive::load, ar.Bytes());
    EXPECT_THROW(in.ReadObject(RUNTIME_CLASS(CTestNode)), CArchiveException);
}

TEST(ArchiveObjects, HugeListCountIsRefusedBeforeAllocating) {
    // The escape ffff leads to a 32-bit count of 0x7fffffff, with no element bytes behind it. The
    // list must still be empty after the exception.
    CArchive in(CArchive::load, Bytes({0xff, 0xff, 0xff, 0xff, 0xff, 0x7f}));
    CObList list;
    EXPECT_THROW(list.Serialize(in), CArchiveException);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(ArchiveObjects, TruncationAtEveryOffsetRaises) {
    // The two nodes link to each other, so b is read inside a, and the cut can fall at either
    // depth or in a back reference.
    CTestNode a, b;
    a.value = 1;
    a.link = &b;
    b.value = 2;
    b.link = &a;
    CObList list;
    list.AddTail(&a);
    list.AddTail(&b);
    CArchive ar(CArchive::store);
    list.Serialize(ar);
    ar << CString("tail text");
    const auto& full = ar.Bytes();
    // The loop stops one short of the full size, so at least the last byte is missing each time.
    // Where the list is still whole, the string behind it is cut and raises instead.
    for (size_t n = 0; n < full.size(); ++n) {
        CArchive in(CArchive::load, std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(n)));
        CObList back;
        bool raised = false;
        try {
            back.Serialize(in);
            CString s;
            in >> s;
        } catch (const CArchiveException&) {
            raised = true;
        }
        EXPECT_TRUE(raised) << "length " << n;
        // A node read whole may hang on the link of a listed one without being listed itself.
        std::set<CObject*> owned;
        for (POSITION p = back.GetHeadPosition(); p;) {
            auto* node = static_cast<CTestNode*>(back.GetNext(p));
            owned.insert(node);
            if (node->link)
                owned.insert(node->link);
        }
        for (CObject* o : owned)
            delete o;
    }
}

TEST(ArchiveFiles, StoreAndLoadThroughAFile) {
    auto path = (std::filesystem::temp_directory_path() / "varlix_archive_test.bin").string();
    {
        CArchive ar(path, CArchive::store);
        ar << 3.5 << CString("file");
        // Closed before the same path is opened for loading below.
        ar.Close();
    }
    CArchive in(path, CArchive::load);
    double d;
    CString s;
    in >> d >> s;
    EXPECT_EQ(d, 3.5);
    EXPECT_EQ(s, "file");
    std::filesystem::remove(path);
    // A path that cannot be opened raises the file exception, not the archive exception that bad
    // content raises.
    EXPECT_THROW(CArchive(path, CArchive::load), CFileException);
}

TEST(ArchiveModes, ReadingAStoringArchiveIsAnError) {
    CArchive ar(CArchive::store);
    double d;
    EXPECT_THROW(ar >> d, CArchiveException);
    // The archive is empty as well, but the refusal concerns its direction: a loading archive
    // takes no output.
    CArchive in(CArchive::load, {});
    EXPECT_THROW(in << 1.0, CArchiveException);
}

} // namespace
