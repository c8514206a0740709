// The string table: the resource holds the program's texts exactly (blanks at either end kept), the
// reader refuses malformed lines, and "%1"/"%2" are filled in one pass.
#include "platform/StringTable.h"

#include "platform/FrameworkIds.h"

#include <gtest/gtest.h>

namespace {

TEST(StringTable, TheResourceHoldsTheTextsAsTheyAreShown) {
    struct Case {
        UINT nID;
        const char* text;
    };
    // The cases are chosen for what a loader easily damages: blanks at the start, double blanks
    // inside, line breaks, quotes and a lone bracket.
    const Case cases[] = {
        {AFX_IDP_ASK_TO_SAVE, "Save changes to %1?"},
        {AFX_IDP_FAILED_INVALID_FORMAT, "Unexpected file format."},
        {AFX_IDP_PARSE_INT_RANGE, "Please enter an integer between %1 and %2."},
        {20001, "OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
        {20003, "\nVarlix\nMVarlix\nVarlix Files (*.qvt)\n.qvt\nVarlix.Document\nVarlix Document"},
        {61486, " create the third point "},
        {61451, "   JAN 31"},
        {61538, "The default layer is in hidden status.  Would you like\nto set 'show' on the default layer "
                "and then "
                "set it as\nthe current layer?"},
        {32827, "[Measure Spline"},
        {32977, " Midpoint of Two Points"},
        {34104, "99"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AfxLoadString(c.nID), c.text) << c.nID;
    CString s;
    // An id that is not in the table makes the load return false and leaves the string empty.
    EXPECT_FALSE(s.LoadString(1));
    EXPECT_TRUE(s.IsEmpty());
}

TEST(StringTable, MalformedLinesAreRefusedAndTheRestRead) {
    CStringTable table;
    const char* text = "# comment\n"
                       "\n"
                       "100\t\"plain\"\r\n"
                       "101\t\"tab\\there \\\"quoted\\\" back\\\\slash\"\n"
                       "102 \"no tab\"\n"
                       "103\tno quotes\n"
                       "104\t\"bad \\q escape\"\n"
                       "105\t\"inner \" quote\"\n"
                       "0\t\"zero id\"\n"
                       "70000\t\"too large\"\n"
                       "x1\t\"not a number\"\n"
                       "106\t\"\"\n"
                       "107\t\"unterminated";
    EXPECT_EQ(table.Load(text), 8);
    EXPECT_EQ(table.GetCount(), 3u);
    CString s;
    // The escapes for tab, quote and backslash are each turned into their single character.
    ASSERT_TRUE(table.Lookup(101, s));
    EXPECT_EQ(s, "tab\there \"quoted\" back\\slash");
    ASSERT_TRUE(table.Lookup(100, s));
    EXPECT_EQ(s, "plain");
    // An empty text is a valid entry, so the result of Lookup, not the text, tells whether an id
    // exists.
    EXPECT_TRUE(table.Lookup(106, s));
    EXPECT_FALSE(table.Lookup(104, s));
}

TEST(StringTable, MarkersAreFilledInOnePass) {
    // The inserted text holds a "%2" of its own, which a second pass over the result would wrongly
    // replace.
    EXPECT_EQ(AfxFormatText("Save changes to %1?", "a %2 b"), "Save changes to a %2 b?");
    EXPECT_EQ(AfxFormatText("between %1 and %2.", "2", "99999"), "between 2 and 99999.");
    // A null argument fills its marker with nothing; "%3" and a lone "%" are no markers and stay.
    EXPECT_EQ(AfxFormatText("%3 %1%", nullptr), "%3 %");
    CString s;
    // This form takes the pattern from the string table by its id instead of from the caller.
    AfxFormatString2(s, AFX_IDP_PARSE_INT_RANGE, "0", "99");
    EXPECT_EQ(s, "Please enter an integer between 0 and 99.");
}

} // namespace
