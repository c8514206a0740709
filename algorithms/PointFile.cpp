// ASCII point files.  A file is a sequence of blocks: header lines (anything that is not a point line),
// then point lines, possibly divided into rows by blank lines; a block ends at the first line after its
// points that is neither a point line nor blank, which starts the next block's header.  Lines and
// numbers are read as TextLines.h describes.
//
// The file is read in segments of whole lines.  Each segment is cut after line ends into ranges whose
// lines are tested and read on the available cores, each line once and in one pass; the block rules
// then run over the ranges' records in file order, so the clouds are those of reading line by line.

#include "algorithms/PointFile.h"

#include "algorithms/TextLines.h"

#include "foundation/PntCloud.h"
#include "platform/ObList.h"
#include "platform/ParallelRanges.h"
#include "platform/String.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace text_lines;

struct Point {
    double x, y, z;
};

// A line as the C string tests see it: up to its first NUL.
std::string_view AsCString(std::string_view line) {
    const void* nul = std::memchr(line.data(), '\0', line.size());
    return nul ? line.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - line.data())) : line;
}

// IsPointLine and the reading of its x, y and z in one pass over the line (as a C string, at most
// kMaxLine + 1 characters): true for a point line, with its values in p.
bool ReadPointLine(std::string_view line, Point& p) {
    const char* s = line.data();
    const char* const end = s + line.size();
    if (line.size() == 1)
        return false;
    const char* first = s;
    while (first < end && (*first == ' ' || *first == '\t'))
        ++first;
    if (first == end || !(std::isdigit(static_cast<unsigned char>(*first)) || std::strchr("(+-.[", *first)))
        return false;
    double v[3] = {0.0, 0.0, 0.0};
    int tokens = 0;
    while (s < end) {
        while (s < end && IsSeparator(*s))
            ++s;
        if (s == end)
            break;
        if (!StartsLikeNumber(*s))
            return false;
        // No separator can continue a number, so the number read up to the line's end is the
        // token's; the token goes on to the next separator.
        if (tokens < 3) {
            size_t used = 0;
            v[tokens] = ReadNumber(s, static_cast<size_t>(end - s), used);
            s += used;
        }
        while (s < end && !IsSeparator(*s))
            ++s;
        ++tokens;
    }
    if (tokens < 2)
        return false;
    p = {v[0], v[1], v[2]};
    return true;
}

// IsBlankLine of the line as a C string.
bool BlankLine(std::string_view line) {
    if (line.size() == 1)
        return true;
    for (char c : line)
        if (c != ' ')
            return false;
    return true;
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

// A run of a block's points, in one of the stored arrays of points.
struct PointSlice {
    const std::vector<Point>* points;
    size_t first, count;
};

CPntCloud* MakeCloud(const std::vector<PointSlice>& slices, int count, const std::vector<int>& rowStarts) {
    const int rows = rowStarts.size() == 1 ? 0 : static_cast<int>(rowStarts.size());
    auto* cloud = new CPntCloud(count, rows, 0);
    bool planar = true;
    int i = 0;
    for (const PointSlice& slice : slices) {
        for (size_t k = slice.first; k < slice.first + slice.count; ++k, ++i) {
            const Point& p = (*slice.points)[k];
            cloud->SetPoint(i, p.x, p.y, p.z, 1, 0);
            planar = planar && p.z == 0.0;
        }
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
    return BlankLine(line) ? 1 : 0;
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

namespace {

// What the block rules need of one line: a point line with its values, a blank line, or any other
// line with its text (as a C string sees it).
struct LineRecord {
    enum Kind : uint8_t { kPoint, kBlank, kOther } kind;
    uint32_t text; // index of an other line's text
};

// The records of the lines in [begin, end), which starts at a line start: the lines as the line reader
// gives them (at most kMaxLine characters, CR and CR LF ending a line as LF does).
struct LineRange {
    const char* begin = nullptr;
    const char* end = nullptr;
    std::vector<LineRecord> records;
    std::vector<Point> points; // of the point lines, in order
    std::vector<std::string> texts;

    void Add(std::string_view line) {
        line = AsCString(line);
        LineRecord r{LineRecord::kOther, 0};
        Point point{};
        if (ReadPointLine(line, point)) {
            r.kind = LineRecord::kPoint;
            points.push_back(point);
        } else if (BlankLine(line)) {
            r.kind = LineRecord::kBlank;
        } else {
            r.text = static_cast<uint32_t>(texts.size());
            texts.emplace_back(line);
        }
        records.push_back(r);
    }

    void Scan() {
        records.reserve(static_cast<size_t>(end - begin) / 24 + 1);
        points.reserve(static_cast<size_t>(end - begin) / 24 + 1);
        std::string withEnd;
        for (const char* p = begin; p < end;) {
            const size_t room = std::min(kMaxLine, static_cast<size_t>(end - p));
            const void* lf = std::memchr(p, '\n', room);
            size_t run = lf ? static_cast<size_t>(static_cast<const char*>(lf) - p) : room;
            if (const void* cr = std::memchr(p, '\r', run))
                run = static_cast<size_t>(static_cast<const char*>(cr) - p);
            if (run < room && p[run] == '\n') {
                Add(std::string_view(p, run + 1));
                p += run + 1;
            } else if (run < room) {
                // A CR ends the line like a LF; a LF after it belongs to the same line end.
                withEnd.assign(p, run);
                withEnd.push_back('\n');
                Add(withEnd);
                p += run + 1;
                if (p < end && *p == '\n')
                    ++p;
            } else {
                // A full piece of a longer line, or the file's last line without a line end.
                Add(std::string_view(p, run));
                p += run;
            }
        }
    }
};

// The block rules over the records of the file's lines, in order.
class BlockBuilder {
public:
    BlockBuilder(std::string base, CObList* result) : m_base(std::move(base)), m_result(result) {}

    // The range's points are kept (moved) until the blocks that hold them are made.
    void Feed(LineRange& range) {
        m_store.push_back(std::move(range.points));
        const std::vector<Point>* points = &m_store.back();
        size_t next = 0;
        for (const LineRecord& r : range.records) {
            if (m_state == State::kNone)
                StartBlock();
            switch (m_state) {
            case State::kHeader:
                if (r.kind == LineRecord::kPoint) {
                    m_name = m_header.name
                                 ? *m_header.name
                                 : (m_block == 1 ? m_base : m_base + "_" + std::to_string(m_block - 1));
                    m_slices.clear();
                    m_count = 0;
                    m_rowStarts.assign(1, 0);
                    AddPoint(points, next++);
                    m_state = State::kPoints;
                } else if (r.kind == LineRecord::kOther) {
                    m_header.Scan(range.texts[r.text]);
                }
                break;
            case State::kPoints:
            case State::kBlanks:
                if (r.kind == LineRecord::kPoint) {
                    // A point line after one or more blank lines begins a new row.
                    if (m_state == State::kBlanks)
                        m_rowStarts.push_back(m_count);
                    AddPoint(points, next++);
                    m_state = State::kPoints;
                } else if (r.kind == LineRecord::kBlank) {
                    m_state = State::kBlanks;
                } else {
                    // The line ends the block and is the first header line of the next.
                    FinishBlock();
                    StartBlock();
                    m_header.Scan(range.texts[r.text]);
                }
                break;
            case State::kNone:
                break;
            }
        }
    }

    // A trailing header without points makes no cloud.
    void Finish() {
        if (m_state == State::kPoints || m_state == State::kBlanks)
            FinishBlock();
        m_state = State::kNone;
    }

private:
    enum class State { kNone, kHeader, kPoints, kBlanks };

    void StartBlock() {
        ++m_block;
        m_header = Header{};
        m_state = State::kHeader;
    }
    void AddPoint(const std::vector<Point>* points, size_t index) {
        if (!m_slices.empty() && m_slices.back().points == points &&
            m_slices.back().first + m_slices.back().count == index)
            ++m_slices.back().count;
        else
            m_slices.push_back({points, index, 1});
        ++m_count;
    }
    void FinishBlock() {
        CPntCloud* cloud = MakeCloud(m_slices, m_count, m_rowStarts);
        cloud->SetName(CString(m_name));
        if (m_header.probeRadius)
            cloud->SetProbeRadius(*m_header.probeRadius);
        m_result->AddTail(cloud);
        m_slices.clear();
        m_count = 0;
        // Only the array now being read can hold points of later blocks.
        if (!m_store.empty())
            m_store.erase(m_store.begin(), std::prev(m_store.end()));
        m_state = State::kNone;
    }

    std::string m_base;
    CObList* m_result;
    State m_state = State::kNone;
    int m_block = 0;
    Header m_header;
    std::string m_name;
    // Stable addresses: the slices point into these arrays.
    std::list<std::vector<Point>> m_store;
    std::vector<PointSlice> m_slices;
    int m_count = 0;
    std::vector<int> m_rowStarts;
};

// The file is read in segments of whole lines; each segment's lines are read in ranges on the
// available cores, and the records are fed to the block rules in file order.
constexpr size_t kSegmentBytes = size_t{8} << 20;
constexpr size_t kFirstBuffer = size_t{64} << 10;
constexpr size_t kRangeBytes = size_t{64} << 10;

void ReadSegment(const char* begin, const char* end, BlockBuilder& blocks) {
    // Parsing is bound by the cores, not the memory: a range for every core.
    const int count = CountRanges(static_cast<size_t>(end - begin), kRangeBytes, kMaxRanges);
    LineRange ranges[kMaxRanges];
    // Ranges end after a LF, where a line always starts.
    const char* from = begin;
    int used = 0;
    for (int k = 0; k < count && from < end; ++k) {
        const char* to = end;
        if (k + 1 < count) {
            const char* aim = begin + static_cast<size_t>(end - begin) * static_cast<size_t>(k + 1) / count;
            const void* lf = aim > from ? std::memchr(aim, '\n', static_cast<size_t>(end - aim)) : nullptr;
            to = lf ? static_cast<const char*>(lf) + 1 : end;
        }
        ranges[used].begin = from;
        ranges[used].end = to;
        ++used;
        from = to;
    }
    // Each range of lines on a thread of its own: used is at most the ranges the cores take.
    RunInRanges(
        static_cast<size_t>(used), 1,
        [&](size_t first, size_t last) {
            for (size_t k = first; k < last; ++k)
                ranges[k].Scan();
        },
        kMaxRanges);
    for (int k = 0; k < used; ++k)
        blocks.Feed(ranges[k]);
}

} // namespace

CObList* ReadPointStream(std::FILE* f, const char* path) {
    auto* result = new CObList;
    BlockBuilder blocks(BaseName(path), result);
    // The buffer starts small and grows to a segment while the stream goes on, so that small files
    // cost little.
    std::vector<char> buffer(kFirstBuffer);
    size_t have = 0;
    bool first = true, atEnd = false;
    while (!atEnd) {
        if (have == buffer.size())
            buffer.resize(2 * buffer.size());
        const size_t got = std::fread(buffer.data() + have, 1, buffer.size() - have, f);
        have += got;
        atEnd = got == 0 || std::feof(f) || std::ferror(f);
        if (first && (have >= 3 || atEnd)) {
            // A UTF-8 byte-order mark at the start is no part of the first line.
            first = false;
            const auto* b = reinterpret_cast<const unsigned char*>(buffer.data());
            if (have >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
                std::memmove(buffer.data(), buffer.data() + 3, have - 3);
                have -= 3;
            }
        }
        const char* begin = buffer.data();
        const char* end = buffer.data() + have;
        if (!atEnd) {
            if (first || (have == buffer.size() && buffer.size() < kSegmentBytes))
                continue;
            // Up to the last LF; the rest is read with the next segment.
            const char* lf = end;
            while (lf > begin && lf[-1] != '\n')
                --lf;
            if (lf == begin)
                continue; // a segment without a LF: read on to one
            end = lf;
        }
        ReadSegment(begin, end, blocks);
        const size_t rest = static_cast<size_t>(buffer.data() + have - end);
        std::memmove(buffer.data(), end, rest);
        have = rest;
    }
    blocks.Finish();
    return result;
}
