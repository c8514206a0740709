// ASCII point files.  A file is a sequence of blocks: header lines (anything that is not a point line),
// then point lines, possibly divided into rows by blank lines; a block ends at the first line after its
// points that is neither a point line nor blank, which starts the next block's header.  Lines and
// numbers are read as TextLines.h describes.

#include "algorithms/PointFile.h"

#include "algorithms/TextLines.h"

#include "foundation/PntCloud.h"
#include "platform/ObList.h"
#include "platform/String.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace text_lines;

struct Point {
    double x, y, z;
};

Point ReadPoint(const char* line) {
    double v[3] = {0.0, 0.0, 0.0};
    int k = 0;
    ForEachToken(line, [&](const char* t, size_t n) {
        v[k++] = ReadNumber(t, n);
        return k < 3;
    });
    return {v[0], v[1], v[2]};
}

std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
            ++i;
        size_t start = i;
        while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])))
            ++i;
        if (i > start)
            words.push_back(s.substr(start, i - start));
    }
    return words;
}

// The word at `index` (0-based) counted from the start of the key, if there is one.
std::optional<std::string> WordFromKey(const std::string& line, size_t keyPos, size_t index) {
    std::vector<std::string> words = Words(line.substr(keyPos));
    if (index >= words.size())
        return std::nullopt;
    return words[index];
}

// The number that starts the word at `index` from the key; absent when it does not read as one.
std::optional<double> NumberFromKey(const std::string& line, size_t keyPos, size_t index) {
    auto word = WordFromKey(line, keyPos, index);
    if (!word || word->empty() || !StartsLikeNumber((*word)[0]))
        return std::nullopt;
    bool anyDigit = false;
    for (char c : *word)
        anyDigit = anyDigit || std::isdigit(static_cast<unsigned char>(c));
    if (!anyDigit)
        return std::nullopt;
    return ReadNumber(word->data(), word->size());
}

struct Header {
    std::optional<std::string> name;
    std::optional<double> probeRadius;

    void Scan(std::string line) {
        for (char& c : line)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        struct NameKey {
            const char* key;
            size_t word;
        };
        static const NameKey nameKeys[] = {
            {"cloud name:", 2}, {"cloud name", 2}, {"cloud_name:", 1}, {"name:", 1}, {"name", 1},
        };
        struct ProbeKey {
            const char* key;
            size_t word;
            double factor;
        };
        static const ProbeKey probeKeys[] = {
            {"probe radius:", 2, 1.0},   {"probe radius", 2, 1.0},    {"probe_radius:", 1, 1.0},
            {"probe_radius", 1, 1.0},    {"probe diameter:", 2, 0.5}, {"probe diameter", 2, 0.5},
            {"probe_diameter:", 1, 0.5}, {"probe_diameter", 1, 0.5},
        };
        if (!name) {
            for (const NameKey& k : nameKeys) {
                size_t pos = line.find(k.key);
                if (pos == std::string::npos)
                    continue;
                name = WordFromKey(line, pos, k.word);
                break;
            }
        }
        if (!probeRadius) {
            for (const ProbeKey& k : probeKeys) {
                size_t pos = line.find(k.key);
                if (pos == std::string::npos)
                    continue;
                if (auto v = NumberFromKey(line, pos, k.word))
                    probeRadius = *v * k.factor;
                break;
            }
        }
    }
};

CPntCloud* MakeCloud(const std::vector<Point>& points, const std::vector<int>& rowStarts) {
    const int count = static_cast<int>(points.size());
    const int rows = rowStarts.size() == 1 ? 0 : static_cast<int>(rowStarts.size());
    auto* cloud = new CPntCloud(count, rows, 0);
    bool planar = true;
    for (int i = 0; i < count; ++i) {
        const Point& p = points[static_cast<size_t>(i)];
        cloud->SetPoint(i, p.x, p.y, p.z, 1, 0);
        planar = planar && p.z == 0.0;
    }
    if (planar)
        cloud->SetPlanarFlag(true);
    if (rows >= 2) {
        const int first = rowStarts[1] - rowStarts[0];
        bool even = true;
        for (int r = 0; r < rows; ++r) {
            int end = r + 1 < rows ? rowStarts[static_cast<size_t>(r) + 1] : count;
            even = even && end - rowStarts[static_cast<size_t>(r)] == first;
        }
        if (even) {
            cloud->SetGridFlag(true);
            cloud->SetGrid(rows, first);
        } else {
            cloud->SetRowsFlag(true);
            int* starts = cloud->GetRowStarts();
            for (int r = 0; starts && r < rows; ++r)
                starts[r] = rowStarts[static_cast<size_t>(r)];
        }
    }
    return cloud;
}

} // namespace

int IsBlankLine(const char* line) {
    size_t n = std::strlen(line);
    if (n == 1)
        return 1;
    for (size_t i = 0; i < n; ++i)
        if (line[i] != ' ')
            return 0;
    return 1;
}

int IsPointLine(const char* line) {
    const BoundedLine copy(line);
    if (copy.Length() == 1)
        return 0;
    const char* s = copy.Start();
    if (!(std::isdigit(static_cast<unsigned char>(*s)) || std::strchr("(+-.[", *s) != nullptr) || !*s)
        return 0;
    int tokens = 0;
    bool allNumbers = true;
    ForEachToken(copy.Text(), [&](const char* t, size_t) {
        ++tokens;
        allNumbers = allNumbers && StartsLikeNumber(t[0]);
        return allNumbers;
    });
    return (tokens >= 2 && allNumbers) ? 1 : 0;
}

CObList* ReadPointFile(const char* path) {
    return ReadFileAt(path, [path](std::FILE* f) { return ReadPointStream(f, path); });
}

CObList* ReadPointStream(std::FILE* f, const char* path) {
    auto reader = std::make_unique<LineReader>(f);
    const std::string base = BaseName(path);
    auto* result = new CObList;
    std::string line;
    bool have = reader->Next(line);
    int block = 0;
    while (have) {
        ++block;
        Header header;
        while (have && !IsPointLine(line.c_str())) {
            header.Scan(line.c_str()); // up to an embedded NUL, as a C reader sees the line
            have = reader->Next(line);
        }
        std::string name =
            header.name ? *header.name : (block == 1 ? base : base + "_" + std::to_string(block - 1));
        if (!have)
            break; // a trailing header without points makes no cloud
        std::vector<Point> points;
        std::vector<int> rowStarts{0};
        while (have && IsPointLine(line.c_str())) {
            points.push_back(ReadPoint(line.c_str()));
            have = reader->Next(line);
            bool blank = false;
            while (have && IsBlankLine(line.c_str())) {
                blank = true;
                have = reader->Next(line);
            }
            if (blank && have && IsPointLine(line.c_str()))
                rowStarts.push_back(static_cast<int>(points.size()));
        }
        if (points.empty())
            continue;
        CPntCloud* cloud = MakeCloud(points, rowStarts);
        cloud->SetName(CString(name));
        if (header.probeRadius)
            cloud->SetProbeRadius(*header.probeRadius);
        result->AddTail(cloud);
    }
    return result;
}
