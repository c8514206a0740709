// Fuzz entry for the exchange-file writers: any bytes loaded into a new document, as the document
// entry loads them, and every entity that loaded written as IGES, DXF and STEP into a scratch folder,
// with the document's unit.
//
// What must hold, on any input: each export ends, without a crash and within bounded memory and
// output; the entities are unchanged by the exports (their stored bytes before and after are the
// same); every line of the three files ends in CR LF and holds no other CR or LF; every IGES line is
// 80 columns; the DXF file is group code and value pairs ending in "EOF"; the STEP file ends with
// "END-ISO-10303-21;"; no number written is "nan" or "inf" (an entity whose values are not all
// numbers is skipped with a message).
#include "app/TobrinDoc.h"
#include "export/DxfWriter.h"
#include "export/ExportText.h"
#include "export/IgesWriter.h"
#include "export/StepWriter.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/ObList.h"
#include "platform/UiRecorder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

namespace {

// Room per byte of input for what the writers make of it (a stored point is 24 bytes and becomes a
// few lines of each format), and the fixed text of an empty file.
constexpr size_t kOutputPerInputByte = 256;
constexpr size_t kFixedOutput = 64 * 1024;

std::time_t FixedClock() {
    return 1797642123;
}

// The folder is removed at exit; the path lives on to the end, so the exit handler can still read it.
const std::filesystem::path& Scratch() {
    static const std::filesystem::path* const dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "varlix-fuzz-export-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Scratch(), ec);
        });
        return new std::filesystem::path(pattern);
    }();
    return *dir;
}

std::vector<uint8_t> Stored(CObList& entities) {
    CArchive ar(CArchive::store);
    entities.Serialize(ar);
    return ar.Bytes();
}

// The file's lines without their CR LF; aborts on a line end of another form.
std::vector<std::string> CheckedLines(const std::filesystem::path& path, size_t limit) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.size() > limit)
        std::abort();
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t lf = text.find('\n', start);
        if (lf == std::string::npos || lf == start || text[lf - 1] != '\r')
            std::abort();
        const std::string line = text.substr(start, lf - 1 - start);
        if (line.find('\r') != std::string::npos)
            std::abort();
        lines.push_back(line);
        start = lf + 1;
    }
    return lines;
}

// Whether a field of numbers holds one that printf wrote for a value that is not a number.
bool HasNonFiniteNumber(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of(" ,;()=", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string token = text.substr(start, end - start);
        if (token == "nan" || token == "-nan" || token == "inf" || token == "-inf")
            return true;
        start = end + 1;
    }
    return false;
}

void CheckIges(const std::vector<std::string>& lines) {
    if (lines.empty() || lines.back()[72] != 'T')
        std::abort();
    for (const std::string& line : lines) {
        if (line.size() != 80)
            std::abort();
        if (line[72] == 'P' && HasNonFiniteNumber(line.substr(0, 64)))
            std::abort();
    }
}

void CheckDxf(const std::vector<std::string>& lines) {
    if (lines.size() % 2 != 0 || lines.size() < 2 || lines.back() != "EOF")
        std::abort();
    for (size_t i = 0; i < lines.size(); i += 2) {
        const std::string& code = lines[i];
        const size_t digits = code.find_first_not_of(' ');
        if (digits == std::string::npos || code.find_first_not_of("0123456789", digits) != std::string::npos)
            std::abort();
        // Coordinates, distances and angles (codes 10 to 59, and the extrusion 210 to 239).
        const int n = std::atoi(code.c_str());
        if ((n >= 10 && n <= 59) || (n >= 210 && n <= 239)) {
            char* end = nullptr;
            const double v = std::strtod(lines[i + 1].c_str(), &end);
            if (!std::isfinite(v) || end == lines[i + 1].c_str())
                std::abort();
        }
    }
}

void CheckStep(const std::vector<std::string>& lines) {
    if (lines.empty() || lines.back() != "END-ISO-10303-21;")
        std::abort();
    for (const std::string& line : lines) {
        // Names are quoted (a quote inside doubled), and may say anything.
        std::string numbers;
        bool quoted = false;
        for (char c : line) {
            if (c == '\'')
                quoted = !quoted;
            else if (!quoted)
                numbers += c;
        }
        if (HasNonFiniteNumber(numbers))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CUiRecorder ui;
    ui.Clear();
    SetExportClock(FixedClock);
    CTobrinDoc doc;
    CArchive ar(CArchive::load, std::vector<uint8_t>(data, data + size));
    try {
        doc.Serialize(ar);
    } catch (const CException&) {
        doc.DeleteContents();
        return 0;
    } catch (const std::bad_alloc&) {
        doc.DeleteContents();
        return 0;
    }
    const std::vector<uint8_t> before = Stored(doc.m_entities);
    const size_t limit = kFixedOutput + kOutputPerInputByte * size;
    const std::filesystem::path iges = Scratch() / "part.igs", dxf = Scratch() / "part.dxf",
                                step = Scratch() / "part.stp";

    ExportIges(iges.c_str(), doc.m_entities, doc.m_bMetric, "", "", "", "fuzz start line 1",
               "fuzz start line 2");
    CheckIges(CheckedLines(iges, limit));
    ExportDxf(dxf.c_str(), doc.m_entities);
    CheckDxf(CheckedLines(dxf, limit));
    ExportStep(step.c_str(), doc.m_entities, doc.m_bMetric, "", "", "", "fuzz");
    CheckStep(CheckedLines(step, limit));

    if (Stored(doc.m_entities) != before)
        std::abort();
    doc.DeleteContents();
    return 0;
}
