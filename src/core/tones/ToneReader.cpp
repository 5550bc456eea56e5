#include "core/tones/ToneReader.h"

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

}  // namespace

bool ToneReader::parseLine(std::string_view line, ToneList& tones) {
    line = trimmed(line);
    // Empty lines, comments and anything else that is not a data line carry nothing.
    if (!line.starts_with("MT,")) return true;
    const char* p = line.data() + 3;
    const char* const end = line.data() + line.size();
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

void ToneReader::readLine(std::string_view line) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!parseLine(line, m_tones))
        m_badLines.append(QString::fromLatin1(line.data(), qsizetype(line.size())));
}

void ToneReader::feed(const char* data, std::size_t size) {
    std::string_view rest(data, size);
    for (std::size_t lf = rest.find('\n'); lf != std::string_view::npos; lf = rest.find('\n')) {
        if (m_pending.empty()) {
            readLine(rest.substr(0, lf));
        } else {
            m_pending.append(rest.substr(0, lf));
            readLine(m_pending);
            m_pending.clear();
        }
        rest.remove_prefix(lf + 1);
    }
    m_pending.append(rest);
}

void ToneReader::finish() {
    if (!m_pending.empty()) readLine(m_pending);
    m_pending.clear();
    m_pending.shrink_to_fit();
}
