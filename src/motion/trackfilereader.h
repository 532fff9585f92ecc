#ifndef ZARN_TRACKFILEREADER_H
#define ZARN_TRACKFILEREADER_H

#include <cstddef>
#include <string_view>
#include <vector>

// Reads a track file line by line in large blocks. A line is handed out
// without its line feed; the last line needs none. Memory stays bounded
// whatever the file holds: a line longer than kMaxLineLength is an error,
// not an allocation.
class TrackFileReader {
public:
    static constexpr std::size_t kMaxLineLength = 65536;

    enum class Status {
        Line,         // `line` holds the next line
        End,          // no more lines
        LineTooLong,  // the next line exceeds kMaxLineLength; reading stops
        ReadError     // the file could not be read; reading stops
    };

    // Opens the file. A null path, a missing or unopenable file and a
    // directory leave the reader closed.
    explicit TrackFileReader(const char* path);
    // Reads the lines of `text` in place, by the same rules; `text` must
    // outlive the reader.
    explicit TrackFileReader(std::string_view text);
    ~TrackFileReader();
    TrackFileReader(const TrackFileReader&) = delete;
    TrackFileReader& operator=(const TrackFileReader&) = delete;

    bool isOpen() const { return m_fd >= 0 || m_inMemory; }

    // `line` stays valid until the next call.
    Status next(std::string_view& line);

    // 1-based number of the line last handed out (or found too long).
    int lineNumber() const { return m_lineNumber; }

private:
    // Moves the unread rest to the front and reads one more block.
    Status refill();

    const char* data() const { return m_inMemory ? m_text.data() : m_buffer.data(); }

    int m_fd = -1;
    bool m_inMemory = false;
    std::string_view m_text;
    std::vector<char> m_buffer;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    bool m_eof = false;
    int m_lineNumber = 0;
};

#endif  // ZARN_TRACKFILEREADER_H
