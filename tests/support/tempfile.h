#ifndef ZARN_TEST_TEMPFILE_H
#define ZARN_TEST_TEMPFILE_H

// A file with given content in the temporary directory, removed with the
// object. Header-only, so that every suite can use it.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace zarn_test {

class TempFile {
public:
    explicit TempFile(const std::string& content = std::string())
    {
        char name[] = "/tmp/zarn-track-XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd < 0) return;
        m_path = name;
        std::size_t written = 0;
        while (written < content.size()) {
            const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
            if (n <= 0) break;
            written += static_cast<std::size_t>(n);
        }
        ::close(fd);
    }
    ~TempFile()
    {
        if (!m_path.empty()) std::remove(m_path.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return m_path; }
    const char* c_str() const { return m_path.c_str(); }

private:
    std::string m_path;
};

// An empty directory, removed with the object.
class TempDir {
public:
    TempDir()
    {
        char name[] = "/tmp/zarn-dir-XXXXXX";
        if (::mkdtemp(name) != nullptr) m_path = name;
    }
    ~TempDir()
    {
        if (!m_path.empty()) ::rmdir(m_path.c_str());
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const char* c_str() const { return m_path.c_str(); }

private:
    std::string m_path;
};

}  // namespace zarn_test

#endif  // ZARN_TEST_TEMPFILE_H
