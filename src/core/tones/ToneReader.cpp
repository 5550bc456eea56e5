#include "core/tones/ToneReader.h"

#include <algorithm>
#include <cstring>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One part of an item, [p, end), as a 32-bit integer; false for anything else.
// Hexadecimal is a 32-bit pattern: "$FFFFFFFF" is -1.
bool readInt(const char* p, const char* end, std::int32_t& value) {
    while (p < end && isBlank(*p)) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    const bool hex = p < end && (*p == '$' || (*p == '0' && end - p > 1 && (p[1] == 'x' || p[1] == 'X')));
    if (hex) p += *p == '$' ? 1 : 2;
    if (p == end) return false;

    std::uint64_t v = 0;
    if (hex) {
        for (; p < end; ++p) {
            const int d = hexValue(*p);
            if (d < 0) return false;
            v = v * 16 + unsigned(d);
            if (v > 0xFFFFFFFFu) return false;
        }
        value = std::int32_t(negative ? 0u - std::uint32_t(v) : std::uint32_t(v));
        return true;
    }
    for (; p < end; ++p) {
        const unsigned d = unsigned(*p) - '0';
        if (d > 9) return false;
        v = v * 10 + d;
        if (v > 2147483648u) return false;
    }
    if (v > (negative ? 2147483648u : 2147483647u)) return false;
    value = std::int32_t(negative ? -std::int64_t(v) : std::int64_t(v));
    return true;
}

// Only the low 8 bits of each value count; KeyId stops at 89, Duration stays in 1..32.
Tone fileTone(std::int32_t key, std::int32_t duration) {
    std::uint8_t k = std::uint8_t(key);
    if (k > ToneReader::MaxKeyId) k = ToneReader::MaxKeyId;
    std::uint8_t d = std::uint8_t(duration);
    if (d > ToneReader::MaxDuration) d = ToneReader::MaxDuration;
    if (d < 1) d = 1;
    return {k, d};
}

// Reads an item of the form "<1-3 digits>:<1-3 digits>" followed by a comma or the end
// of the line; returns where the next item begins, or null for an item of another form.
const char* readPlainItem(const char* p, const char* end, ToneList& tones) {
    const auto readDigits = [end](const char*& q, unsigned& value) {
        const char* const begin = q;
        for (value = 0; q < end && q - begin < 3 && unsigned(*q - '0') <= 9; ++q) value = value * 10 + unsigned(*q - '0');
        return q > begin;
    };
    unsigned key = 0, duration = 0;
    const char* q = p;
    if (!readDigits(q, key) || q == end || *q++ != ':' || !readDigits(q, duration)) return nullptr;
    if (q < end && *q != ',') return nullptr;
    tones.push_back(fileTone(std::int32_t(key), std::int32_t(duration)));
    return q < end ? q + 1 : end;
}

// The items of a data line after its "MT,", [p, end), into tones; false when an item fails
// (the tones before it have been appended).
bool readItems(const char* p, const char* const end, ToneList& tones) {
    while (p < end) {
        // The shape every writer produces, "<digits>:<digits>" up to a comma or the end of
        // the line, is read in one pass; any other item takes the general way below.
        if (const char* const next = readPlainItem(p, end, tones)) {
            p = next;
            continue;
        }
        // One item, [p, itemEnd); its first two parts are the runs between colons.
        const char* itemEnd = static_cast<const char*>(std::memchr(p, ',', std::size_t(end - p)));
        if (!itemEnd) itemEnd = end;
        const char* q = p;
        while (q < itemEnd && *q == ':') ++q;
        const char* const keyBegin = q;
        while (q < itemEnd && *q != ':') ++q;
        const char* const keyEnd = q;
        while (q < itemEnd && *q == ':') ++q;
        const char* const durationBegin = q;
        while (q < itemEnd && *q != ':') ++q;
        const char* const durationEnd = q;
        p = itemEnd == end ? end : itemEnd + 1;
        if (keyBegin == keyEnd || durationBegin == durationEnd) continue;  // fewer than two parts
        std::int32_t key = 0, duration = 0;
        if (!readInt(keyBegin, keyEnd, key) || !readInt(durationBegin, durationEnd, duration))
            return false;
        tones.push_back(fileTone(key, duration));
    }
    return true;
}

// The longest part that can still be a 32-bit number once shortened by shortPart: a blank,
// a sign, a "0x", a zero and ten digits, with room to spare.
constexpr std::size_t MaxNumberChars = 64;

// A part of an item (text between colons), perhaps not complete yet, shortened so that it
// reads the same however it goes on: a run of blanks counts as one blank (leading blanks
// are skipped, any other blank fails the number), leading zeros count as two ("00x1" must
// not become the hexadecimal "0x1"), and a part that is still too long for any 32-bit
// number becomes "x", which fails like it.
std::string shortPart(std::string_view part) {
    std::string out;
    for (std::size_t i = 0; i < part.size(); ++i) {
        if (isBlank(part[i]) && !out.empty() && isBlank(out.back())) continue;
        out += part[i];
    }
    std::size_t digits = 0;
    if (digits < out.size() && isBlank(out[digits])) ++digits;
    if (digits < out.size() && (out[digits] == '+' || out[digits] == '-')) ++digits;
    std::size_t keepZeros = 2;
    if (digits < out.size() && out[digits] == '$') {
        digits += 1;
        keepZeros = 1;
    } else if (out.size() - digits > 2 && out[digits] == '0' && (out[digits + 1] == 'x' || out[digits + 1] == 'X')) {
        digits += 2;
        keepZeros = 1;
    }
    std::size_t zeros = 0;
    while (digits + zeros < out.size() && out[digits + zeros] == '0') ++zeros;
    if (zeros > keepZeros) out.erase(digits + keepZeros, zeros - keepZeros);
    return out.size() > MaxNumberChars ? std::string("x") : out;
}

// The last item of a data line, whose end has not arrived yet, shortened so that it reads
// the same: runs of colons count as one, only the first two parts count (a colon after
// the second ends what matters), and each of them is shortened as a part.
void shortenItem(std::string& item) {
    std::string out;
    std::size_t i = 0;
    const auto colons = [&] {
        if (i < item.size() && item[i] == ':') out += ':';
        while (i < item.size() && item[i] == ':') ++i;
    };
    const auto part = [&] {
        const std::size_t begin = i;
        while (i < item.size() && item[i] != ':') ++i;
        out += shortPart(std::string_view(item).substr(begin, i - begin));
    };
    colons();
    part();
    colons();
    part();
    if (i < item.size()) out += ':';
    item = std::move(out);
}

}  // namespace

bool ToneReader::parseLine(std::string_view line, ToneList& tones) {
    line = trimmed(line);
    // Empty lines, comments and anything else that is not a data line carry nothing.
    if (!line.starts_with("MT,")) return true;
    return readItems(line.data() + 3, line.data() + line.size(), tones);
}

void ToneReader::feed(const char* data, std::size_t size) {
    if (!m_sawBinary && size > 0 && std::memchr(data, 0, size)) m_sawBinary = true;
    std::string_view rest(data, size);
    for (std::size_t lf = rest.find('\n'); lf != std::string_view::npos; lf = rest.find('\n')) {
        // A line that lies whole in these bytes is read where it lies; one that began in
        // earlier bytes is finished from what was held of it.
        if (m_lineLength == 0) {
            readWholeLine(rest.substr(0, lf));
        } else {
            take(rest.substr(0, lf));
            lineEnded();
        }
        rest.remove_prefix(lf + 1);
    }
    take(rest);
}

void ToneReader::readWholeLine(std::string_view line) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!parseLine(line, m_tones)) {
        const std::size_t shown = std::min(line.size(), std::size_t(BadLine::MaxChars));
        m_badLines.add(BadLine(m_lineNumber, QString::fromLatin1(line.data(), qsizetype(shown)),
                               line.size() > std::size_t(BadLine::MaxChars)));
    }
    ++m_lineNumber;
}

void ToneReader::finish() {
    if (m_lineLength > 0) lineEnded();
    m_pending = std::string();
}

// Bytes of the current line (no line end among them).
void ToneReader::take(std::string_view piece) {
    if (piece.empty()) return;
    if (m_start.size() < std::size_t(BadLine::MaxChars))
        m_start.append(piece.substr(0, std::size_t(BadLine::MaxChars) - m_start.size()));
    m_lineLength += piece.size();
    m_lastByte = piece.back();

    // Most lines arrive whole: they are told from their own bytes, without a copy.
    if (m_kind == LineKind::Open && m_pending.empty()) {
        while (!piece.empty() && isBlank(piece.front())) piece.remove_prefix(1);
        if (piece.size() >= 3) {
            m_kind = piece.starts_with("MT,") ? LineKind::Data : LineKind::Other;
            if (m_kind == LineKind::Data) takeItems(piece.substr(3));
            return;
        }
    }
    while (!piece.empty() && m_kind == LineKind::Open) {
        const std::string_view slice = piece.substr(0, m_heldBytes);
        piece.remove_prefix(slice.size());
        m_pending.append(slice);
        // The line is trimmed: leading blanks tell nothing.
        std::size_t first = 0;
        while (first < m_pending.size() && isBlank(m_pending[first])) ++first;
        m_pending.erase(0, first);
        if (m_pending.size() < 3) continue;
        if (m_pending.starts_with("MT,")) {
            m_kind = LineKind::Data;
            const std::string items = m_pending.substr(3);
            m_pending.clear();
            takeItems(items);
        } else {
            // Not a data line: nothing of it is read.
            m_kind = LineKind::Other;
            m_pending.clear();
        }
    }
    if (m_kind == LineKind::Data) takeItems(piece);
}

// Bytes of a data line's items: the items they complete are read at once, and only the
// start of the last one, which goes on in the next bytes, is held.
void ToneReader::takeItems(std::string_view piece) {
    const std::size_t last = piece.rfind(',');
    if (last != std::string_view::npos) {
        std::string_view items = piece.substr(0, last);
        if (!m_pending.empty()) {
            // The item begun in earlier bytes ends at the first comma.
            const std::size_t end = std::min(items.find(','), items.size());
            holdItem(items.substr(0, end));
            const bool ok = readItems(m_pending.data(), m_pending.data() + m_pending.size(), m_tones);
            m_pending.clear();
            if (!ok) return failLine();
            items.remove_prefix(std::min(end + 1, items.size()));
        }
        if (!readItems(items.data(), items.data() + items.size(), m_tones)) return failLine();
        piece.remove_prefix(last + 1);
    }
    holdItem(piece);
}

// Adds bytes to the held start of an item, shortening it whenever it grows long.
void ToneReader::holdItem(std::string_view part) {
    while (!part.empty() && m_kind == LineKind::Data) {
        const std::string_view slice = part.substr(0, m_heldBytes);
        part.remove_prefix(slice.size());
        m_pending.append(slice);
        if (m_pending.size() > m_heldBytes / 2) shortenItem(m_pending);
    }
}

void ToneReader::failLine() {
    m_kind = LineKind::Other;
    m_pending.clear();
    m_lineFailed = true;
}

void ToneReader::lineEnded() {
    if (m_kind == LineKind::Data) {
        // A CR just before the LF belongs to the line end; blanks at the end are trimmed.
        if (m_lastByte == '\r' && !m_pending.empty() && m_pending.back() == '\r') m_pending.pop_back();
        while (!m_pending.empty() && isBlank(m_pending.back())) m_pending.pop_back();
        if (!readItems(m_pending.data(), m_pending.data() + m_pending.size(), m_tones)) m_lineFailed = true;
    }
    if (m_lineFailed) {
        const std::uint64_t length = m_lineLength - (m_lastByte == '\r' ? 1 : 0);
        const qsizetype shown = qsizetype(std::min<std::uint64_t>(length, std::uint64_t(BadLine::MaxChars)));
        m_badLines.add(BadLine(m_lineNumber, QString::fromLatin1(m_start.data(), shown),
                               length > std::uint64_t(BadLine::MaxChars)));
    }
    ++m_lineNumber;
    m_kind = LineKind::Open;
    m_lineFailed = false;
    m_lineLength = 0;
    m_lastByte = 0;
    m_start.clear();
    m_pending.clear();
    // A long data line leaves a large buffer behind; the next lines need little.
    if (m_pending.capacity() > 4 * m_heldBytes) m_pending.shrink_to_fit();
}
