/*
 * Splits a track file, or a caller-owned text, into lines at each line feed while keeping memory
 * bounded. A file is read in blocks into one buffer by refill. next scans the unread window
 * [m_begin, m_end) for the next feed and hands out a view into that buffer. Text mode scans the
 * caller's text with the same window and never refills, because m_eof starts true. A carriage
 * return before the feed stays part of the line.
 */
#include "motion/trackfilereader.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::size_t kBlock = 65536;

}  // namespace

TrackFileReader::TrackFileReader(const char* path)
{
    if (path == nullptr) return;
    int fd = -1;
    do {
        fd = ::open(path, O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return;
    // A directory opens for reading on Linux but holds no lines.
    struct stat info;
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return;
    }
    m_fd = fd;
    // Any leftover that reaches refill holds at most kMaxLineLength bytes, because a longer one
    // returns LineTooLong first. After the leftover moves to the front, at least kBlock bytes stay
    // free for each read.
    m_buffer.resize(kMaxLineLength + kBlock);
}

TrackFileReader::TrackFileReader(std::string_view text)
    : m_inMemory(true), m_text(text), m_end(text.size()), m_eof(true)
{
}

TrackFileReader::~TrackFileReader()
{
    if (m_fd >= 0) ::close(m_fd);
}

TrackFileReader::Status TrackFileReader::refill()
{
    const std::size_t rest = m_end - m_begin;
    if (rest > 0 && m_begin > 0) std::memmove(m_buffer.data(), m_buffer.data() + m_begin, rest);
    m_begin = 0;
    m_end = rest;
    for (;;) {
        const ssize_t n = ::read(m_fd, m_buffer.data() + m_end, m_buffer.size() - m_end);
        if (n > 0) {
            m_end += static_cast<std::size_t>(n);
            return Status::Line;
        }
        if (n == 0) {
            m_eof = true;
            return Status::Line;
        }
        if (errno != EINTR) return Status::ReadError;
    }
}

TrackFileReader::Status TrackFileReader::next(std::string_view& line)
{
    if (!isOpen()) return Status::ReadError;
    for (;;) {
        const char* begin = data() + m_begin;
        const std::size_t available = m_end - m_begin;
        const void* feed = std::memchr(begin, '\n', available);
        const std::size_t length =
            feed != nullptr ? static_cast<std::size_t>(static_cast<const char*>(feed) - begin) : available;
        if (length > kMaxLineLength) {
            ++m_lineNumber;
            return Status::LineTooLong;
        }
        if (feed != nullptr || (m_eof && available > 0)) {
            ++m_lineNumber;
            line = std::string_view(begin, length);
            m_begin += feed != nullptr ? length + 1 : length;
            return Status::Line;
        }
        if (m_eof) return Status::End;
        if (refill() == Status::ReadError) return Status::ReadError;
    }
}
