// Reading Music Tone files. The scanner works on the raw bytes: a Latin-1 byte is one
// character, so splitting at "," and ":" byte by byte gives exactly the fields the text
// splitter gives, without building a string per field; the common item shape is read
// eight bytes at a time.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "core/tones/ToneFile.h"
#include "core/text/AnsiText.h"
#include "core/text/MessageFormat.h"

namespace ToneFile {
namespace {

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

inline int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Only the low 8 bits of each value count; KeyId stops at 89, Duration stays in 1..32.
inline void addTone(ToneList& tones, std::int32_t key, std::int32_t duration) {
    std::uint8_t k = std::uint8_t(key);
    if (k >= MaxFileKeyId) k = MaxFileKeyId;
    std::uint8_t d = std::uint8_t(duration);
    if (d > MaxFileDuration) d = MaxFileDuration;
    if (d < 1) d = 1;
    tones.push_back({k, d});
}

bool readInt(const char* p, const char* end, std::int32_t& value) {
    while (p < end && isBlank(*p)) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    if (p == end) return false;

    std::uint64_t v = 0;
    const bool dollar = *p == '$';
    if (dollar || (*p == '0' && end - p > 1 && (p[1] == 'x' || p[1] == 'X'))) {
        // Hexadecimal is a 32-bit pattern: "$FFFFFFFF" is -1.
        p += dollar ? 1 : 2;
        if (p == end) return false;
        for (; p < end; ++p) {
            const int d = hexDigit(*p);
            if (d < 0) return false;
            v = v * 16 + std::uint64_t(d);
            if (v > 0xFFFFFFFFu) return false;
        }
        const std::uint32_t bits = negative ? 0u - std::uint32_t(v) : std::uint32_t(v);
        value = std::int32_t(bits);
        return true;
    }
    for (; p < end; ++p) {
        const unsigned d = unsigned(static_cast<unsigned char>(*p)) - unsigned('0');
        if (d > 9) return false;
        v = v * 10 + d;
        if (v > 2147483648u) return false;
    }
    if (!negative && v > 2147483647u) return false;
    value = negative ? std::int32_t(-std::int64_t(v)) : std::int32_t(v);
    return true;
}

// The three digit values at the low bytes of x (already "- '0'"), read as an n-digit number.
inline unsigned digitsValue(std::uint64_t x, int n) {
    const unsigned d0 = unsigned(x & 0xFF), d1 = unsigned(x >> 8 & 0xFF), d2 = unsigned(x >> 16 & 0xFF);
    const unsigned values[3] = {d0, d0 * 10 + d1, d0 * 100 + d1 * 10 + d2};
    return values[n - 1];
}

// Reads an item "<1-3 digits>:<1-3 digits>," from the 8 bytes at p, testing all of them at
// once; returns the item's length with its comma, or 0 when the bytes have another shape.
inline int wordItem(const char* p, unsigned& key, unsigned& duration) {
    if constexpr (std::endian::native != std::endian::little) return 0;
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    const std::uint64_t x = w ^ 0x3030303030303030ull;  // digits become 0..9
    // The top bit of each byte that is not 0..9.
    const std::uint64_t other =
        (((x & 0x7F7F7F7F7F7F7F7Full) + 0x7676767676767676ull) | x) & 0x8080808080808080ull;
    if (!other) return 0;
    const int k = std::countr_zero(other) >> 3;
    if (k == 0 || k > 3 || p[k] != ':') return 0;
    const std::uint64_t rest = other >> (8 * (k + 1));
    if (!rest) return 0;
    const int n = std::countr_zero(rest) >> 3;
    if (n == 0 || n > 3 || p[k + 1 + n] != ',') return 0;
    key = digitsValue(x, k);
    duration = digitsValue(x >> (8 * (k + 1)), n);
    return k + n + 2;
}

bool parseLine(const char* b, const char* e, ToneList& tones) {
    while (b < e && isBlank(*b)) ++b;
    while (e > b && isBlank(e[-1])) --e;
    // Empty lines, comments and anything else that is not a data line carry nothing.
    if (e - b < 3 || b[0] != 'M' || b[1] != 'T' || b[2] != ',') return true;

    const char* p = b + 3;
    while (p < e) {
        if (*p == ',') {
            ++p;
            continue;
        }
        // The shape every writer produces, "<1-3 digits>:<1-3 digits>" up to a comma or
        // the end, is read in one pass; anything else takes the general path below.
        if (e - p >= 8) {
            unsigned key = 0, duration = 0;
            if (const int length = wordItem(p, key, duration)) {
                addTone(tones, std::int32_t(key), std::int32_t(duration));
                p += length;
                continue;
            }
        }
        {
            const char* q = p;
            unsigned key = 0, duration = 0;
            const char* stop = std::min(e, q + 3);
            while (q < stop && unsigned(*q - '0') <= 9) key = key * 10 + unsigned(*q++ - '0');
            if (q > p && q < e && *q == ':') {
                const char* durBegin = ++q;
                stop = std::min(e, q + 3);
                while (q < stop && unsigned(*q - '0') <= 9) duration = duration * 10 + unsigned(*q++ - '0');
                if (q > durBegin && (q == e || *q == ',')) {
                    addTone(tones, std::int32_t(key), std::int32_t(duration));
                    p = q;
                    continue;
                }
            }
        }
        // One item: [p, itemEnd). Its parts are the runs between colons.
        const char* itemEnd = static_cast<const char*>(std::memchr(p, ',', std::size_t(e - p)));
        if (!itemEnd) itemEnd = e;
        const char* q = p;
        while (q < itemEnd && *q == ':') ++q;
        const char* keyBegin = q;
        while (q < itemEnd && *q != ':') ++q;
        const char* keyEnd = q;
        while (q < itemEnd && *q == ':') ++q;
        const char* durBegin = q;
        while (q < itemEnd && *q != ':') ++q;
        const char* durEnd = q;
        if (keyBegin != keyEnd && durBegin != durEnd) {
            std::int32_t key = 0, duration = 0;
            if (!readInt(keyBegin, keyEnd, key) || !readInt(durBegin, durEnd, duration))
                return false;
            addTone(tones, key, duration);
        }
        p = itemEnd;
    }
    return true;
}

QString reason(int error) { return QString::fromStdString(std::generic_category().message(error)); }

}  // namespace

void Add_MusicTone(ToneList& tones, std::int32_t key, std::int32_t duration) {
    addTone(tones, key, duration);
}

bool ReadInt32(std::string_view text, std::int32_t& value) {
    return readInt(text.data(), text.data() + text.size(), value);
}

bool Parse_MusicToneLine(std::string_view line, ToneList& tones) {
    return parseLine(line.data(), line.data() + line.size(), tones);
}

bool Parse_MusicToneLine(const QString& line, ToneList& tones) {
    const QByteArray bytes = toAnsi(line);
    return parseLine(bytes.constData(), bytes.constData() + bytes.size(), tones);
}

void TMusicToneReader::readLine(const char* begin, const char* end) {
    if (end > begin && end[-1] == '\r') --end;
    if (!parseLine(begin, end, m_tones))
        m_badLines.append(QString::fromLatin1(begin, qsizetype(end - begin)));
}

void TMusicToneReader::feed(const char* data, std::size_t size) {
    const char* p = data;
    const char* const end = data + size;
    while (p < end) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
        if (!lf) break;
        if (m_pending.empty()) {
            readLine(p, lf);
        } else {
            m_pending.append(p, lf);
            readLine(m_pending.data(), m_pending.data() + m_pending.size());
            m_pending.clear();
        }
        p = lf + 1;
    }
    m_pending.append(p, end);
}

void TMusicToneReader::finish() {
    if (!m_pending.empty()) readLine(m_pending.data(), m_pending.data() + m_pending.size());
    m_pending.clear();
    m_pending.shrink_to_fit();
}

LoadResult Load(const QString& path, ToneList& tones) {
    LoadResult result;
    if (path.isEmpty()) return result;
    const std::size_t before = tones.size();

    // O_NONBLOCK: opening a FIFO must not hang; only regular files are read below.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (error != ENOENT && error != ENOTDIR) {
            result.status = LoadResult::Status::Failed;
            result.error = reason(error);
        }
        return result;
    }

    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        result.status = LoadResult::Status::Failed;
        result.error = reason(errno);
    } else if (S_ISDIR(st.st_mode)) {
        result.status = LoadResult::Status::Failed;
        result.error = reason(EISDIR);
    } else if (!S_ISREG(st.st_mode)) {
        // A device or a pipe may never end; a tone file is always a plain file.
        result.status = LoadResult::Status::Failed;
        result.error = QStringLiteral("Not a regular file");
    } else {
        TMusicToneReader reader(tones);
        std::vector<char> buffer(std::size_t(256) * 1024);
        result.status = LoadResult::Status::Read;
        for (;;) {
            const ssize_t n = ::read(fd, buffer.data(), buffer.size());
            if (n > 0) {
                reader.feed(buffer.data(), std::size_t(n));
                continue;
            }
            if (n == 0) {
                reader.finish();
                break;
            }
            if (errno == EINTR || errno == EAGAIN) continue;
            // The tones of the complete lines read so far stay; the cut line is dropped.
            result.status = LoadResult::Status::Failed;
            result.error = reason(errno);
            break;
        }
        result.badLines = reader.badLines();
    }
    ::close(fd);
    result.added = tones.size() - before;
    return result;
}

QString ProblemText(const QString& path, const LoadResult& result, int maxLines) {
    QStringList parts;
    if (result.status == LoadResult::Status::Failed) {
        QString text = formatMessage(QStringLiteral("Could not read \"%s\": %s."), {path, result.error});
        if (result.added > 0)
            text += formatMessage(QStringLiteral("\nThe %d tones read before the error were kept."),
                           {static_cast<long long>(result.added)});
        parts.append(text);
    }
    const qsizetype bad = result.badLines.size();
    if (bad > 0) {
        QString text = bad == 1 ? formatMessage(QStringLiteral("1 line of \"%s\" could not be read:"), {path})
                                : formatMessage(QStringLiteral("%d lines of \"%s\" could not be read:"),
                                         {static_cast<long long>(bad), path});
        const qsizetype shown = std::min<qsizetype>(bad, std::max(maxLines, 0));
        for (qsizetype i = 0; i < shown; ++i) text += u'\n' + result.badLines[i];
        if (bad > shown)
            text += formatMessage(QStringLiteral("\n... and %d more."), {static_cast<long long>(bad - shown)});
        parts.append(text);
    }
    return parts.join(QStringLiteral("\n\n"));
}

}  // namespace ToneFile
