// Deviation files.  A file is a sequence of blocks: header lines, then deviation lines x y z i j k d
// (further tokens ignored), with blank lines between them skipped; a block ends at the first line
// after its deviation lines that is neither a deviation line nor blank.  The first header line that
// holds "name:" (as written, in any case it was written) names the block by the second word
// counted from the key (the key's own word is the first).
#include "algorithms/DeviationFile.h"

#include "algorithms/PointFile.h"
#include "algorithms/TextLines.h"
#include "foundation/DevCloud.h"
#include "platform/ObList.h"
#include "platform/String.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace text_lines;

namespace {

// The values of a deviation line: x, y, z, i, j, k and the deviation.
constexpr int kDeviationValues = 7;
using Deviation = std::array<double, kDeviationValues>;

Deviation ReadDeviation(const char* line) {
    Deviation d{};
    int k = 0;
    ForEachToken(line, [&](const char* t, size_t n) {
        d[static_cast<size_t>(k++)] = ReadNumber(t, n);
        return k < kDeviationValues;
    });
    return d;
}

// The second word counted from "name:" (the key's own word being the first), if the line holds the
// key and a second word follows: 'name: bore1' gives 'bore1', as the point-file headers read it.
std::optional<std::string> NameIn(const std::string& line) {
    const size_t pos = line.find("name:");
    if (pos == std::string::npos)
        return std::nullopt;
    auto skip_word = [&](size_t i) {
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        return i;
    };
    auto skip_space = [&](size_t i) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        return i;
    };
    const size_t start = skip_space(skip_word(pos));
    const size_t end = skip_word(start);
    if (end == start)
        return std::nullopt;
    return line.substr(start, end - start);
}

} // namespace

int IsDeviationLine(const char* line) {
    const BoundedLine copy(line);
    if (copy.Length() == 1)
        return 0;
    const char* s = copy.Start();
    if (!*s || !(std::isdigit(static_cast<unsigned char>(*s)) || std::strchr("(+-.[", *s) != nullptr))
        return 0;
    int tokens = 0;
    bool allNumbers = true;
    ForEachToken(copy.Text(), [&](const char* t, size_t) {
        ++tokens;
        allNumbers = allNumbers && StartsLikeNumber(t[0]);
        return allNumbers;
    });
    return (tokens >= kDeviationValues && allNumbers) ? 1 : 0;
}

CObList* ReadDeviationFile(const char* path) {
    return ReadFileAt(path, [path](std::FILE* f) { return ReadDeviationStream(f, path); });
}

CObList* ReadDeviationStream(std::FILE* f, const char* path) {
    auto reader = std::make_unique<LineReader>(f);
    const std::string base = BaseName(path);
    auto* result = new CObList;
    std::string line;
    bool have = reader->Next(line);
    int block = 0;
    while (have) {
        ++block;
        std::optional<std::string> name;
        while (have && !IsDeviationLine(line.c_str())) {
            if (!name)
                name = NameIn(line.c_str()); // up to an embedded NUL, as a C reader sees the line
            have = reader->Next(line);
        }
        if (!have)
            break; // a trailing header without deviations makes no cloud
        std::vector<Deviation> rows;
        while (have && IsDeviationLine(line.c_str())) {
            rows.push_back(ReadDeviation(line.c_str()));
            have = reader->Next(line);
            while (have && IsBlankLine(line.c_str()))
                have = reader->Next(line);
        }
        auto* cloud = new CDevCloud(static_cast<int>(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i) {
            const Deviation& d = rows[i];
            cloud->SetDeviation(static_cast<int>(i), d[0], d[1], d[2], d[3], d[4], d[5], d[6], 1);
        }
        cloud->SetName(CString(name ? *name : (block == 1 ? base : base + "_" + std::to_string(block - 1))));
        result->AddTail(cloud);
    }
    return result;
}
