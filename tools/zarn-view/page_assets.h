#pragma once

#include <cstddef>
#include <string>

namespace zarnview {

// One file of the page, compiled into the program from assets/.
struct PageAsset {
    const char* path;  // request path, e.g. "/app.js"
    const char* contentType;
    const unsigned char* data;
    std::size_t size;
};

// Null for a path that is not part of the page.
const PageAsset* findPageAsset(const std::string& path);

}  // namespace zarnview
